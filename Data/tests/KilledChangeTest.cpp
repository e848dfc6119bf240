// A deletion or a merge killed at any moment, then a start on the same
// folder: the database intact, every log whole (Item row, Log row, file) and
// nothing else left; an unfinished merge is undone, a finished one kept.
// And a log stored through a reserved ID over a file that no log holds.
#include "Data/tests/KilledChange.h"
#include "Data/tests/TrDataLogsFixture.h"

#include "Data/LogEvents.h"
#include "Data/WholeLogFile.h"
#include "Common/SWToolkit/DateTime.h"
#include "Common/Storage/TrainingLogFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace Vaskel {
namespace {

namespace fs = std::filesystem;
using Testing::DiaryState;

class KilledChangeTest : public Testing::TrDataLogsFixture {
protected:
    // A stored log whose item is named `name`, its beats one a second.
    int NamedLog(const std::string& name)
    {
        const int id = NewStoredLog(m_athlete, -1, [&](Training::TrainingLog& log) {
            log.GetLogName().SetValue(name);
            log.GetDuration().SetValue(60.0);
            log.GetIbiSamples().SetValue(std::vector<double>(60, 1000.0));
        });
        m_data->Cnn.Execute("UPDATE Item SET Name = ? WHERE ID = ?", {name, id});
        return id;
    }

    // No log left, rows or files, for the next case of a table.
    void RemoveEveryLog()
    {
        m_data->Cnn.Execute("DELETE FROM Log");
        m_data->Cnn.Execute("DELETE FROM Item WHERE Type IN (3, 5, 6, 10, 11, 12)");
        for (const auto& entry : fs::directory_iterator(m_folder / "Data"))
            if (entry.path().filename().string().starts_with("Log"))
                fs::remove(entry.path());
    }

    DiaryState StateAfterStart()
    {
        Reopen();
        return Testing::ReadDiaryState(m_data->Cnn, m_folder / "Data");
    }

    void SetUp() override
    {
        TrDataLogsFixture::SetUp();
        m_athlete = NewTestAthlete("Anna");
    }

    int m_athlete = -1;
};

TEST_F(KilledChangeTest, ADeletionKilledBetweenItsRowAndItsFileLeavesNoFile)
{
    NamedLog("Kept");
    const int deleted = NamedLog("Deleted");
    Reopen();
    StopThreads();
    ASSERT_TRUE(Testing::KilledIn([&] {
        // DeleteLog's first half: the rows' deletion committed, the file not removed yet.
        Db::TTransaction transaction(m_data->Cnn);
        m_data->ItemTable.Locate("ID", deleted);
        m_data->ItemTable.Delete();
        transaction.Commit();
        ::raise(SIGKILL);
    }));
    ASSERT_TRUE(fs::exists(LogPath(deleted)));

    const DiaryState state = StateAfterStart();
    EXPECT_TRUE(state.intact);
    EXPECT_EQ(state.logs, std::vector<std::string>{"Kept"});
    EXPECT_EQ(state.strays, std::vector<std::string>{});
}

struct MergeKill {
    const char* moment;
    std::function<void(TTrData& data, Training::LogManager& logs, int watch)> work;   // killed in it
    std::vector<std::string> logs;   // after the next start
};

TEST_F(KilledChangeTest, AMergeKilledAtAnyMomentIsStoredWholeOrNotAtAll)
{
    const std::vector<int> beats(60, 1000);
    const auto timeLine = [](Training::LogManager& logs, int id) {
        // As the merged log gets its own start: the file first, then the rows.
        std::shared_ptr<Training::TrainingLog> log = logs.GetLog(id);
        auto lock = log->Lock();
        log->GetStartTime().SetValue(log->GetStartTime().GetValue() - 30.0 / 86400);
        log->Save();
    };
    const MergeKill kills[] = {
        {"inside CreateLog, its copy made and its item added",
         [&](TTrData& data, Training::LogManager&, int watch) {
             Testing::KillWhenNoted("unfinished ");
             data.CreateLog(watch, beats);
         },
         {"Watch"}},
        {"before the time line",
         [&](TTrData& data, Training::LogManager&, int watch) {
             if (data.CreateLog(watch, beats) > 0)
                 ::raise(SIGKILL);
         },
         {"Watch"}},
        {"the time line in the file, not in the rows",
         [&](TTrData& data, Training::LogManager& logs, int watch) {
             const int merged = data.CreateLog(watch, beats);
             timeLine(logs, merged);
             ::raise(SIGKILL);
         },
         {"Watch"}},
        {"finished",
         [&](TTrData& data, Training::LogManager& logs, int watch) {
             const int merged = data.CreateLog(watch, beats);
             timeLine(logs, merged);
             data.StoreLogSummary(merged);
             ValueEvents::LogStoreFinishedEvent::Publisher().Notify(
                 ValueEvents::LogStoreFinishedEvent(ValueEvents::LogStoreFinished{merged}));
             ::raise(SIGKILL);
         },
         {"Watch", "Watch_merged"}},
    };
    for (const MergeKill& kill : kills) {
        SCOPED_TRACE(kill.moment);
        RemoveEveryLog();
        const int watch = NamedLog("Watch");
        Reopen();
        LogIn(m_user);
        StopThreads();
        ASSERT_TRUE(Testing::KilledIn([&] { kill.work(*m_data, *m_logs, watch); }));

        const DiaryState state = StateAfterStart();
        LogIn(m_user);
        EXPECT_TRUE(state.intact);
        EXPECT_EQ(state.logs, kill.logs);
        EXPECT_EQ(state.strays, std::vector<std::string>{});
    }
}

// The two roads that make a new log and its file at once: the download
// (InstantiateLog, the log filled, CommitLog) and a log that arrives whole
// (InsertWholeLog, as a record received from the community service).
struct NewLogRoad {
    const char* name;
    std::string logName;   // the new log's item
    // Stores a log of many samples; `between` runs once its item is made,
    // before its file is written.
    std::function<void(TTrData& data, int athlete, const std::function<void()>& between)> store;
};

struct NewLogKill {
    const char* moment;
    std::function<void(TTrData& data)> prepare;   // before the store
    std::function<void(TTrData& data)> between;   // once the item is made
    bool kept;                                     // the new log after the next start
};

// More than the size limit below, whatever the file's encoding of a sample.
constexpr std::size_t ManySamples = 1 << 20;
constexpr rlim_t FileLimit = 1 << 20;

TEST_F(KilledChangeTest, ANewLogKilledAtAnyMomentIsStoredWholeOrNotAtAllAndPassesOverAFileNoLogHolds)
{
    const auto fillMany = [](Training::TrainingLog& log) {
        log.GetDuration().SetValue(double(ManySamples));
        log.GetHrSamples().SetValue(std::vector<int>(ManySamples, 121));
    };
    const NewLogRoad roads[] = {
        {"download", SwToolkit::DateTime::FromFields(2008, 5, 1, 12, 30, 45, 0).Format("%c"),
         [&](TTrData& data, int athlete, const std::function<void()>& between) {
             Training::TrainingLog* log = data.InstantiateLog(athlete, athlete, 6, "2008-05-01 12:30:45.500");
             {
                 auto lock = log->Lock();
                 fillMany(*log);
             }
             between();
             data.CommitLog(log);
         }},
        {"stored whole", "Received",
         [&](TTrData&, int athlete, const std::function<void()>& between) {
             int id = -1;
             ValueEvents::InsertWholeLogEvent store(ValueEvents::InsertWholeLog{
                 &id, 3, athlete, "Received", 39000.0,
                 [&](Training::TrainingLog& log, int) {
                     fillMany(log);
                     between();
                 },
                 false});
             ValueEvents::InsertWholeLogEvent::Publisher().Notify(store);
         }},
    };
    const auto none = [](TTrData&) {};
    const NewLogKill kills[] = {
        {"as its item is noted", [](TTrData&) { Testing::KillWhenNoted("unfinished "); }, none, false},
        {"with its item, before its file", none, [](TTrData&) { ::raise(SIGKILL); }, false},
        {"while its file is written", none, [](TTrData&) { Testing::KillWhenAFileGrowsPast(FileLimit); }, false},
        {"in the commit of its Log row", none, [](TTrData& data) { Testing::KillInCommit(data.Cnn, 1); }, false},
        {"once stored", none, none, true},
    };
    for (const NewLogRoad& road : roads)
        for (const NewLogKill& kill : kills) {
            SCOPED_TRACE(std::string(road.name) + ", killed " + kill.moment);
            RemoveEveryLog();
            const int kept = NamedLog("Kept");
            // Under the next ID, a file that no log holds.
            const fs::path orphan = LogPath(kept + 1);
            std::ofstream(orphan, std::ios::binary) << "not this log's";
            Reopen();
            LogIn(m_user);
            StopThreads();
            // A log of a million samples: a sanitizer build on two busy
            // cores takes more than ten seconds to store it.
            ASSERT_TRUE(Testing::KilledIn(
                [&] {
                    kill.prepare(*m_data);
                    road.store(*m_data, m_athlete, [&] { kill.between(*m_data); });
                    ::raise(SIGKILL);
                },
                std::chrono::seconds(120)));

            const DiaryState state = StateAfterStart();
            LogIn(m_user);
            EXPECT_TRUE(state.intact);
            std::vector<std::string> logs{"Kept"};
            if (kill.kept)
                logs.push_back(road.logName);
            std::sort(logs.begin(), logs.end());
            EXPECT_EQ(state.logs, logs);
            EXPECT_EQ(state.strays, std::vector<std::string>{"file " + orphan.filename().string() + " without rows"});
            std::ifstream left(orphan, std::ios::binary);
            EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(left), {}) == "not this log's")
                << "the file no log holds was written over";
            if (kill.kept) {
                EXPECT_EQ(Training::TrainingLogFields(LogPath(kept + 2).string()).HrSamples.Get().size(), ManySamples);
            }
        }
}

// A file under the next ID that no log holds (a store of an older version
// killed before its rows) is passed over: the log takes the next free ID,
// the file is left as it is.
TEST_F(KilledChangeTest, AReservedIdPassesOverAFileNoLogHolds)
{
    const int held = NamedLog("Kept");
    const fs::path orphan = LogPath(held + 1);
    std::ofstream(orphan, std::ios::binary) << "not this log's";
    int reserved = -1;
    std::string file;
    ValueEvents::ReserveWholeLogEvent reserve(ValueEvents::ReserveWholeLog{&reserved, &file, nullptr});
    ASSERT_NO_THROW(ValueEvents::ReserveWholeLogEvent::Publisher().Notify(reserve));
    EXPECT_EQ(reserved, held + 2);
    EXPECT_EQ(file, LogPath(held + 2).string());
    std::unique_ptr<Training::TrainingLog> log =
        Training::WriteWholeLogFile(file, reserved, [](Training::TrainingLog& written, int) {
            written.GetLogName().SetValue("Imported");
            written.GetDuration().SetValue(60.0);
        });
    ValueEvents::InsertWrittenLogEvent insert(
        ValueEvents::InsertWrittenLog{reserved, log.get(), 6, m_athlete, "Imported", 39000.0, false});
    ASSERT_NO_THROW(ValueEvents::InsertWrittenLogEvent::Publisher().Notify(insert));
    EXPECT_EQ(Testing::ReadDiaryState(m_data->Cnn, m_folder / "Data").logs,
              (std::vector<std::string>{"Imported", "Kept"}));
    std::ifstream left(orphan, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(left), {}), "not this log's");
}

// A merged log too takes the next ID whose name no file holds.
TEST_F(KilledChangeTest, AMergedLogPassesOverAFileNoLogHolds)
{
    const int watch = NamedLog("Watch");
    const fs::path orphan = LogPath(watch + 1);
    std::ofstream(orphan, std::ios::binary) << "not this log's";
    const int merged = m_data->CreateLog(watch, std::vector<int>(60, 1000));
    EXPECT_EQ(merged, watch + 2);
    ValueEvents::LogStoreFinishedEvent::Publisher().Notify(
        ValueEvents::LogStoreFinishedEvent(ValueEvents::LogStoreFinished{merged}));
    EXPECT_EQ(Testing::ReadDiaryState(m_data->Cnn, m_folder / "Data").logs,
              (std::vector<std::string>{"Watch", "Watch_merged"}));
    std::ifstream left(orphan, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(left), {}), "not this log's");
}

} // namespace
} // namespace Vaskel
