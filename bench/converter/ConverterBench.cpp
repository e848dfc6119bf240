// Old databases made once per size in a temporary folder, converted into a
// fresh destination on every iteration.
#include "Programs/Converter/Model/Pairing.h"
#include "Programs/Converter/Model/TOstrelMain.h"
#include "Programs/Converter/TestKit/OldDatabaseFixture.h"

#include "Common/SWToolkit/IniFile.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

using namespace Vaskel;
using namespace Vaskel::Converter;

constexpr int SamplesPerLog = 3600;

// A converter folder whose old database holds one user and `logs` recorded
// logs with an hour of samples each.
const std::filesystem::path& OldFolder(int logs)
{
    // Kept for the whole process, so a size is built once however often its benchmark is entered.
    // The map holds pointers to the folders, so the returned path stays valid when another size is
    // added.
    static std::map<int, std::unique_ptr<TestKit::TempFolder>> folders;
    auto& folder = folders[logs];
    if (!folder) {
        folder = std::make_unique<TestKit::TempFolder>();
        std::filesystem::create_directories(folder->Path() / "Old" / "Data");
        TestKit::OldDatabaseFixture old(folder->Path() / "Old" / "Data" / "k7.vdb");
        TestKit::RowTable items{{"ITEMID", "NAME", "TYPE", "PARENT", "USERID", "STARTTIME", "D_CUSTOM1"}, {}};
        items.rows.push_back({1, "Anna", 0, 0, 0, Db::Variant(), Db::Variant()});
        TestKit::RowTable points{{"LOGID", "TYPE", "SAMPLETIME", "I_CUSTOM1", "LATITUDE"}, {}};
        for (int log = 0; log < logs; ++log) {
            // Log ids start at 100, clear of the user's id 1, which is also the parent and the
            // owner of the logs.
            const int id = 100 + log;
            items.rows.push_back({id, "Log " + std::to_string(log), 59, 1, 1, 38000.0 + log, 3600.0});
            // Sample s carries its second, a value cycling from 120 to 159 and a latitude field of
            // s * 2.5. With 1,000 logs this makes 3,600,000 rows, held in memory until
            // AddTrackPoints takes them.
            for (int s = 0; s < SamplesPerLog; ++s)
                points.rows.push_back({id, 8, static_cast<double>(s), 120 + s % 40, s * 2.5});
        }
        old.AddItems(items);
        old.AddTrackPoints(points);
        std::filesystem::create_directories(folder->Path() / "bin");
        // Points the converter, which is started on bin, to the old database's folder beside it.
        SwToolkit::TIniFile(folder->Path() / "bin" / "Ostrel.ini")
            .WriteString("UPDATE", "LOCATION", (folder->Path() / "Old").string());
    }
    return folder->Path();
}

void BM_SilentRunOfRecordedLogs(benchmark::State& state)
{
    const int logs = static_cast<int>(state.range(0));
    const std::filesystem::path& folder = OldFolder(logs);
    for (auto _ : state) {
        // Emptying the destination and constructing the converter stay off the clock. The data
        // folder is removed first, so a run does not meet logs converted by an earlier one.
        state.PauseTiming();
        const auto data = folder / "bin" / "Data";
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        TestKit::MakeDestination(data / "training.mdb");
        TOstrelMain main(folder / "bin");
        state.ResumeTiming();
        const auto result = main.RunConversion(true);
        if (result != TOstrelMain::TRunResult::Completed)
            state.SkipWithError(result == TOstrelMain::TRunResult::EndedEarly ? "no old database found"
                                                                              : "the run failed (see Ostrelrun.log)");
    }
    // The logs of all iterations over the measured time: 1,000 logs in one iteration of 4 s show
    // as 250.
    state.counters["logs/s"] = benchmark::Counter(static_cast<double>(logs) * state.iterations(),
                                                  benchmark::Counter::kIsRate);
}
// The iteration count is fixed at one, as the library would otherwise choose how often to repeat
// these long runs.
BENCHMARK(BM_SilentRunOfRecordedLogs)->Arg(1000)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond);

// Times only the pairing of folders: both databases are filled and opened before the loop. User 1
// exists on both sides and is paired by hand in m_profilePairs, which gives the folder paths a
// common root.
void BM_MatchFolderPaths(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    TestKit::TempFolder folder;
    TestKit::OldDatabaseFixture old(folder / "k7.vdb");
    TestKit::RowTable source{{"ITEMID", "NAME", "TYPE", "PARENT", "USERID"}, {{1, "Anna", 0, 0, 0}}};
    TestKit::MakeDestination(folder / "training.mdb");
    Db::TADOConnection target;
    target.SetDatabaseFile(folder / "training.mdb");
    target.Open();
    target.Execute("INSERT INTO Item (ID, Name, Type, ParentId, OwnerId) VALUES (1, 'Anna', 0, -1, 1)");
    {
        // One transaction spares a commit for each of the thousands of inserts. It ends with this
        // block, before targetDb opens the same file and needs to see the rows.
        Db::TTransaction transaction(target);
        // Folders nested ten deep, the same tree on both sides.
        for (int i = 0; i < items; ++i) {
            // Every tenth folder hangs from the user and the others from the folder before: i = 0
            // has parent 1, i = 1 has parent 100, i = 9 has parent 108, and i = 10 starts again at
            // 1. So 5,000 folders form 500 chains.
            const int parent = i % 10 == 0 ? 1 : 100 + i - 1;
            // A folder has type 3 in the old database and type 4 in the new one; name, id and
            // parent are the same on both sides.
            source.rows.push_back({100 + i, "Folder " + std::to_string(i), 3, parent, 1});
            target.Execute("INSERT INTO Item (ID, Name, Type, ParentId, OwnerId) VALUES (?, ?, 4, ?, 1)",
                           {100 + i, "Folder " + std::to_string(i), parent});
        }
        transaction.Commit();
    }
    old.AddItems(source);
    TADOData sourceDb(TADOData::TAccess::ReadOnlyCopy, {});
    TADOData targetDb(TADOData::TAccess::InPlace, {});
    sourceDb.OpenDataBase(old.File().string(), "");
    targetDb.OpenDataBase((folder / "training.mdb").string(), "");
    TConversionState conversion;
    conversion.m_profilePairs = {{1, 1}};
    for (auto _ : state) {
        MatchFolderPaths(conversion, sourceDb, targetDb);
        // The conversion state is shared by the iterations, so this also fails if a repeated call
        // piles new pairs on the earlier ones.
        if (static_cast<int>(conversion.m_folderPairs.size()) != items)
            state.SkipWithError("not every folder was paired");
    }
}
BENCHMARK(BM_MatchFolderPaths)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
