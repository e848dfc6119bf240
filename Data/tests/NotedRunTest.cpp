// Which run a note of unfinished writes belongs to, and what its lines say.
// A note is taken up only once the very process that wrote it has ended (a
// later process given its id keeps it neither standing nor ends a running
// one's), no new log takes an ID a standing note names, and a line that is
// not exactly what a run writes changes nothing.
#include "Data/PendingLogFiles.h"

#include "Common/Storage/TrainingLogFields.h"
#include "Data/LogEvents.h"
#include "Data/MonitorExchange.h"
#include "Data/WholeLogFile.h"
#include "Data/tests/KilledChange.h"
#include "Data/tests/TrDataLogsFixture.h"
#include "testing/TestSupport/ChildProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace Vaskel {
namespace {

namespace fs = std::filesystem;
using Training::TPendingLogFiles;

constexpr std::size_t StoredSamples = 600;

class NotedRunTest : public Testing::TrDataLogsFixture {
protected:
    fs::path Data() const { return m_folder / "Data"; }

    static std::string Bytes(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The ID the Item table gives next: one above the sequence SQLite keeps
    // for a table of AUTOINCREMENT keys.
    int NextItemId()
    {
        Db::TADOQuery query(&m_data->Cnn);
        query.SetSQL("SELECT seq FROM sqlite_sequence WHERE name = 'Item'");
        query.Open();
        return query.Fields(0).AsInteger() + 1;
    }

    // A log that arrives whole, as a record received from the service.
    int StoreWhole(const std::string& name)
    {
        int id = -1;
        ValueEvents::InsertWholeLogEvent store(ValueEvents::InsertWholeLog{
            &id, 3, m_athlete, name, 39000.0,
            [](Training::TrainingLog& log, int) {
                log.GetDuration().SetValue(double(StoredSamples));
                log.GetHrSamples().SetValue(std::vector<int>(StoredSamples, 131));
            },
            false});
        ValueEvents::InsertWholeLogEvent::Publisher().Notify(store);
        return id;
    }

    // Forks `body` with no thread of the diary's running (the module and its
    // log manager are closed for the fork and opened again after it).
    Testing::ChildProcess ForkAlone(const std::function<int()>& body)
    {
        m_data.reset();
        m_logs.reset();
        Testing::ChildProcess child = Testing::ChildProcess::Run(body);
        Reopen();
        LogIn(m_user);
        return child;
    }

    // A process id that no process has now.
    pid_t EndedProcessId()
    {
        Testing::ChildProcess child = ForkAlone([] { return 0; });
        const pid_t id = child.pid();
        return child.ExitCode() == 0 ? id : -1;
    }

    void SetUp() override
    {
        TrDataLogsFixture::SetUp();
        m_athlete = NewTestAthlete("Anna");
    }

    int m_athlete = -1;
};

// Waits, with a bound, for the child to say it is ready (a byte on the pipe).
bool Ready(int fd)
{
    pollfd ready{fd, POLLIN, 0};
    char byte = 0;
    return ::poll(&ready, 1, 10000) == 1 && ::read(fd, &byte, 1) == 1;
}

struct StandingNote {
    const char* run;
    // Writes the note of the child `pid` naming the log `id` as unfinished;
    // in the child itself when `inChild`.
    std::function<void(const fs::path& data, pid_t pid, int id)> write;
    bool inChild;
    bool standsAtStart;   // the run still counts as going at the next start
};

// A note naming a process that is not the diary (a child of the test),
// then a store, then that process's end, then a start: the stored log is
// whole, whatever the note's run.
TEST_F(NotedRunTest, ALogStoredWhileAnotherProcessHasTheIdOfANoteOutlivesThatProcess)
{
    const StandingNote notes[] = {
        {"a killed run whose id a later process has",
         [](const fs::path& data, pid_t pid, int id) {
             std::ofstream(TPendingLogFiles::NoteOfChange(data, pid, "newlog1"))
                 << "process " << pid << " 1\n.vlf-" << pid << "-*.tmp\nunfinished Log" << id << ".dat\n";
         },
         false, false},
        {"a run of an older version, its id in use",
         [](const fs::path& data, pid_t pid, int id) {
             std::ofstream(TPendingLogFiles::NoteOfChange(data, pid, "newlog1"))
                 << ".vlf-" << pid << "-*.tmp\nunfinished Log" << id << ".dat\n";
         },
         false, true},
        {"a run still going",
         [](const fs::path& data, pid_t, int id) {
             // Never destroyed: the note stays while the run goes on.
             auto* note = new TPendingLogFiles(TPendingLogFiles::NoteOfChange(data, ::getpid(), "newlog1"));
             note->NoteUnfinished(data / ("Log" + std::to_string(id) + ".dat"));
         },
         true, true},
    };
    for (const StandingNote& note : notes) {
        SCOPED_TRACE(note.run);
        const int noted = NextItemId();
        int ready[2] = {-1, -1};
        int hold[2] = {-1, -1};
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(hold), 0);
        const fs::path data = Data();
        Testing::ChildProcess child = ForkAlone([&] {
            ::close(ready[0]);
            ::close(hold[1]);
            if (note.inChild)
                note.write(data, ::getpid(), noted);
            char byte = 1;
            if (::write(ready[1], &byte, 1) != 1)
                return 2;
            while (::read(hold[0], &byte, 1) > 0) {
            }
            return 0;
        });
        ::close(ready[1]);
        ::close(hold[0]);
        ASSERT_TRUE(Ready(ready[0]));
        ::close(ready[0]);
        if (!note.inChild)
            note.write(data, child.pid(), noted);
        const fs::path noteFile = TPendingLogFiles::NoteOfChange(data, child.pid(), "newlog1");

        Reopen();
        LogIn(m_user);
        EXPECT_EQ(fs::exists(noteFile), note.standsAtStart);
        const int stored = StoreWhole("Received");
        ASSERT_GT(stored, 0);
        if (note.standsAtStart) {
            EXPECT_NE(stored, noted) << "a new log took an ID a standing note names";
        }

        ::close(hold[1]);
        ASSERT_EQ(child.ExitCode(), 0);
        Reopen();
        LogIn(m_user);
        const Testing::DiaryState state = Testing::ReadDiaryState(m_data->Cnn, Data());
        EXPECT_TRUE(state.intact);
        EXPECT_EQ(state.logs, std::vector<std::string>{"Received"});
        EXPECT_EQ(state.strays, std::vector<std::string>{});
        EXPECT_EQ(Training::TrainingLogFields(LogPath(stored).string()).HrSamples.Get().size(), StoredSamples);
        m_data->DeleteLog(stored);
    }
}

// Lines and names that are not exactly what a run writes, in notes of ended
// runs or of this running process: a stored log and a file of the user's
// stay as they are.
TEST_F(NotedRunTest, ANoteLineNotExactlyAsWrittenChangesNothing)
{
    const int kept = NewStoredLog(m_athlete, -1);
    m_data->Cnn.Execute("UPDATE Item SET Name = 'Kept' WHERE ID = ?", {kept});
    const pid_t ended = EndedProcessId();
    ASSERT_GT(ended, 0);
    const std::string k = std::to_string(kept);
    const std::string dead = std::to_string(ended);
    const std::string self = std::to_string(::getpid());
    // A file of the user's whose name only looks like a log's, of an ID no log has.
    const std::string users = "Log0" + std::to_string(kept + 50) + ".dat";
    std::ofstream(Data() / users, std::ios::binary) << "the user's";
    const std::string deadNote = "Trevalix." + dead + ".split.pending";
    const std::string selfNote = "Trevalix." + self + ".split.pending";
    const std::string exact = "unfinished Log" + k + ".dat\n";
    const struct {
        std::string note;
        std::string text;
    } cases[] = {
        // Lines of an ended run's note.
        {deadNote, "unfinished Log0" + k + ".dat\n"},
        {deadNote, "unfinished Log+" + k + ".dat\n"},
        {deadNote, "unfinished Log-" + k + ".dat\n"},
        {deadNote, "unfinished Log " + k + ".dat\n"},
        {deadNote, "unfinished  Log" + k + ".dat\n"},
        {deadNote, " unfinished Log" + k + ".dat\n"},
        {deadNote, "unfinished Log" + k + ".dat \n"},
        {deadNote, "unfinished\tLog" + k + ".dat\n"},
        {deadNote, "unfinished Log" + k + ".dat\r\n"},
        {deadNote, "Unfinished Log" + k + ".dat\n"},
        {deadNote, "unfinished log" + k + ".dat\n"},
        {deadNote, "unfinished Log" + k + ".DAT\n"},
        {deadNote, "unfinishedLog" + k + ".dat\n"},
        {deadNote, "unfinished ./Log" + k + ".dat\n"},
        {deadNote, "unfinished Log" + k + "\n"},
        {deadNote, users + "\n"},
        {deadNote, "unfinished " + users + "\n"},
        // Names of no note a run writes, holding the exact line.
        {"Trevalix.0" + dead + ".split.pending", exact},
        {"Trevalix.+" + dead + ".split.pending", exact},
        {"Trevalix. " + dead + ".pending", exact},
        {"Trevalix.0" + dead + ".pending", exact},
        // This running process's note: a writer line not as written, or of
        // another process, never makes it an ended run's.
        {selfNote, "process 0" + self + " 1\n" + exact},
        {selfNote, "process +" + self + " 1\n" + exact},
        {selfNote, "process " + self + "  1\n" + exact},
        {selfNote, "process " + self + " 01\n" + exact},
        {selfNote, "process " + self + " 1 \n" + exact},
        {selfNote, " process " + self + " 1\n" + exact},
        {selfNote, "Process " + self + " 1\n" + exact},
        {selfNote, "process " + dead + " 1\n" + exact},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note + ": " + c.text);
        std::ofstream(Data() / c.note, std::ios::binary) << c.text;
        Reopen();
        LogIn(m_user);
        const Testing::DiaryState state = Testing::ReadDiaryState(m_data->Cnn, Data());
        EXPECT_EQ(state.logs, std::vector<std::string>{"Kept"});
        EXPECT_FALSE(Column("Log", kept, "ID").IsNull());
        EXPECT_EQ(Bytes(Data() / users), "the user's");
        fs::remove(Data() / c.note);
    }
}

struct NotedNewLogRoad {
    const char* name;
    std::function<int(TTrData& data, int athlete, int user)> make;   // the new log's ID
};

// Every road that makes a new log gives it its ID in one place: past a file
// that no log holds (left as it is) and past an ID a running change's note
// names.
TEST_F(NotedRunTest, EveryNewLogPassesOverAFileNoLogHoldsAndAnIdANoteNames)
{
    const NotedNewLogRoad roads[] = {
        {"the manual log's item",
         [](TTrData&, int athlete, int) {
             int id = -1;
             ValueEvents::InsertIntoItemTableEvent::Publisher().Notify(ValueEvents::InsertIntoItemTableEvent(
                 ValueEvents::InsertIntoItemTable{&id, 5, athlete, "new_manual_log", 39000.0}));
             return id;
         }},
        {"a split part's item",
         [this](TTrData&, int athlete, int) {
             TPendingLogFiles note(TPendingLogFiles::NoteOfChange(Data(), ::getpid(), "split"), true);
             int id = -1;
             ValueEvents::InsertIntoItemTableEvent::Publisher().Notify(ValueEvents::InsertIntoItemTableEvent(
                 ValueEvents::InsertIntoItemTable{&id, 3, athlete, "part", 39000.0, &note}));
             return id;
         }},
        {"the team hand-over's item",
         [](TTrData&, int athlete, int user) {
             int id = -1;
             ValueEvents::InsertMonitorLogEvent::Publisher().Notify(ValueEvents::InsertMonitorLogEvent(
                 ValueEvents::InsertMonitorLogData{&id, user, 6, athlete, "team run", 39000.0}));
             return id;
         }},
        {"a download", [](TTrData& data, int athlete, int) {
             Training::TrainingLog* log = data.InstantiateLog(athlete, athlete, 6, "2008-05-01 12:30:45.500");
             data.CommitLog(log);
             return data.ItemTable.FieldByName("ID").AsInteger();
         }},
        {"a log stored whole", [this](TTrData&, int, int) { return StoreWhole("Received"); }},
        {"a reserved log",
         [](TTrData&, int, int) {
             int id = -1;
             std::string file;
             ValueEvents::ReserveWholeLogEvent::Publisher().Notify(
                 ValueEvents::ReserveWholeLogEvent(ValueEvents::ReserveWholeLog{&id, &file, nullptr}));
             return id;
         }},
    };
    for (const NotedNewLogRoad& road : roads) {
        SCOPED_TRACE(road.name);
        const int next = NextItemId();
        const fs::path planted = LogPath(next);
        std::ofstream(planted, std::ios::binary) << "not this log's";
        const fs::path running = TPendingLogFiles::NoteOfChange(Data(), ::getpid(), "other");
        std::ofstream(running) << "unfinished Log" << next + 1 << ".dat\n";

        EXPECT_EQ(road.make(*m_data, m_athlete, m_user), next + 2);
        EXPECT_EQ(Bytes(planted), "not this log's");
        fs::remove(running);
        fs::remove(planted);
    }
}

} // namespace
} // namespace Vaskel
