// A training database of two users, the second with 20,000 logs (Item and
// Log rows), made once in a temporary folder.
#include "Common/Db/ADOConnection.h"
#include "Common/Db/ADOQuery.h"
#include "Common/Db/ADOTable.h"
#include "Common/Db/DataSetGuards.h"
#include "Data/TrainingDatabase.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

using namespace Vaskel;

// Times filtered opens, locates, a lookup, a full walk, a join query and committed renames against
// one database file. The first benchmark to ask for the file builds it and later ones in the
// process reuse it, so setup stays outside the timed loops and a committed change is seen by
// whatever runs afterwards. Benchmarks that need open tables create their own pair on a private
// connection. The generated keys count on the two users taking item IDs 1 and 2, which gives log i
// the ID i + 3.
constexpr int LogCount = 20000;
constexpr int Owner = 2;

const std::filesystem::path& Database()
{
    static const std::filesystem::path file = [] {
        auto folder = std::filesystem::temp_directory_path() / ("db-bench-" + std::to_string(::getpid()));
        // Process IDs come round again, so a folder left by an earlier run is cleared first.
        std::filesystem::remove_all(folder);
        auto path = folder / "training.mdb";
        Training::CreateTrainingDatabase(path);
        Db::TADOConnection connection;
        connection.SetDatabaseFile(path);
        Db::TTransaction transaction(connection);
        connection.Execute("INSERT INTO Item (Name, Type, OwnerId, ParentId) VALUES ('One', 0, 1, -1), ('Two', 0, 2, -1)");
        for (int i = 0; i < LogCount; ++i) {
            // Three logs a day: log 0 starts at 45000.0, log 3 at 45001.0.
            connection.Execute("INSERT INTO Item (Name, Type, OwnerId, ParentId, Date) VALUES (?, 3, ?, 2, ?)",
                               {"Log " + std::to_string(i), Owner, 45000.0 + i / 3.0});
            // The log row takes the ID of the item inserted just before it, which the join below
            // relies on; another insert in between would pair it with the wrong item.
            connection.Execute("INSERT INTO Log (ID, AthleteId, AvgHR, Duration, Notes) VALUES (?, 2, 130, 3600, 'n')",
                               {static_cast<long long>(connection.LastInsertRowId())});
        }
        transaction.Commit();
        return path;
    }();
    return file;
}

struct Tables {
    Tables()
    {
        connection.SetDatabaseFile(Database());
        // Of the items inserted above, this passes 'Two' and the 20,000 logs; 'One' belongs to
        // owner 1.
        items.SetFilter("OwnerId = " + std::to_string(Owner) + " AND TYPE<> 9");
        items.SetFiltered(true);
        items.Open();
        logs.Open();
    }
    // Declared before the tables that take its address, so it is built first and destroyed last.
    Db::TADOConnection connection;
    Db::TADOTable items{&connection, "Item"};
    Db::TADOTable logs{&connection, "Log"};
};

void OpenFilteredItemTable(benchmark::State& state)
{
    Db::TADOConnection connection;
    connection.SetDatabaseFile(Database());
    for (auto _ : state) {
        Db::TADOTable items(&connection, "Item");
        items.SetFilter("OwnerId = 2 AND TYPE<> 9");
        items.SetFiltered(true);
        items.Open();
        benchmark::DoNotOptimize(items.RecordCount());
    }
}
BENCHMARK(OpenFilteredItemTable)->Unit(benchmark::kMillisecond);

void LocateLogById(benchmark::State& state)
{
    Tables tables;
    int id = 3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tables.logs.Locate("ID", id));
        // Steps by 3 and shifts at each wrap (19998, 20001, 4, 7), so every ID from 3 to 20002
        // comes up once in 20,000 iterations.
        id = id % LogCount + 3;
    }
}
BENCHMARK(LocateLogById);

void LocateItemByName(benchmark::State& state)
{
    Tables tables;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tables.items.Locate("Name", "Log " + std::to_string(i)));
        // 7919 shares no factor with 20,000, so the names jump about (0, 7919, 15838, 3757) and
        // none repeats until all have been sought.
        i = (i + 7919) % LogCount;
    }
}
BENCHMARK(LocateItemByName);

void WalkAllLogs(benchmark::State& state)
{
    Tables tables;
    for (auto _ : state) {
        double total = 0;
        for (tables.logs.First(); !tables.logs.Eof(); tables.logs.Next())
            total += tables.logs.FieldByName("Duration").AsFloat();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(WalkAllLogs)->Unit(benchmark::kMillisecond);

void LookupStartTime(benchmark::State& state)
{
    Tables tables;
    int id = 3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tables.items.Lookup("ID", id, "Date"));
        id = id % LogCount + 3;
    }
}
BENCHMARK(LookupStartTime);

void LogsOfAnAthleteQuery(benchmark::State& state)
{
    Tables tables;
    for (auto _ : state) {
        Db::TADOQuery query(&tables.connection);
        query.SetSQL("SELECT Item.ID, Item.Name, Item.Date, Log.AvgHR FROM Item JOIN Log ON Log.ID = Item.ID "
                     "WHERE Item.ParentId = ? ORDER BY Item.Date");
        // The logs were inserted with ParentId 2, the same number as Owner, so all 20,000 match.
        query.Parameters().Add(Owner);
        query.Open();
        benchmark::DoNotOptimize(query.RecordCount());
    }
}
BENCHMARK(LogsOfAnAthleteQuery)->Unit(benchmark::kMillisecond);

void RenameInTransaction(benchmark::State& state)
{
    Tables tables;
    int i = 0;
    for (auto _ : state) {
        Db::TTransaction transaction(tables.connection);
        tables.items.Locate("ID", 3 + i % LogCount);
        Db::EditRecord(tables.items, [&] { tables.items.FieldByName("Name").SetValue("Renamed " + std::to_string(i)); });
        transaction.Commit();
        ++i;
    }
}
// The renames stay in the shared file. Benchmarks run in the order they are registered, so this
// one comes last, after LocateItemByName has searched for the "Log i" names.
BENCHMARK(RenameInTransaction);

} // namespace
