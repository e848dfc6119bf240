// A whole log stored in two halves with its file written in between, on
// another thread: the rows and the file come together or not at all, and
// the file holds the bytes the one-step store writes.
#include "Data/WholeLogFile.h"

#include "Common/Db/ADOQuery.h"
#include "Data/PendingLogFiles.h"
#include "Data/tests/TrDataLogsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include <unistd.h>

namespace Vaskel {
namespace {

namespace fs = std::filesystem;
using Training::TPendingLogFiles;
using Training::TrainingLog;

class WrittenLogTest : public Testing::TrDataLogsFixture {
protected:
    fs::path Data() const { return m_folder / "Data"; }

    static std::string Bytes(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The files of the data folder that are neither the database's nor a note.
    std::vector<std::string> LogFolderFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Data())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("Log", 0) == 0 || name.rfind(".vlf-", 0) == 0)
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    int Reserve(std::string& file, TPendingLogFiles* note)
    {
        int id = -1;
        ValueEvents::ReserveWholeLogEvent reserve(ValueEvents::ReserveWholeLog{&id, &file, note});
        ValueEvents::ReserveWholeLogEvent::Publisher().Notify(reserve);
        return id;
    }

    // The file written on a thread of its own, as the package import does.
    static std::unique_ptr<TrainingLog> WriteElsewhere(const std::string& file, int id)
    {
        std::unique_ptr<TrainingLog> log;
        std::thread writer([&] { log = Training::WriteWholeLogFile(file, id, Fill); });
        writer.join();
        return log;
    }

    void Insert(int id, TrainingLog* log, int parent, const std::string& name = "Evening run")
    {
        ValueEvents::InsertWrittenLogEvent insert(
            ValueEvents::InsertWrittenLog{id, log, 3, parent, name, 40000.75, false});
        ValueEvents::InsertWrittenLogEvent::Publisher().Notify(insert);
    }

    static void Fill(TrainingLog& log, int id)
    {
        Testing::FillEveryField(log);
        log.GetLogId().SetValue(id);
    }
};

TEST_F(WrittenLogTest, ALogWrittenElsewhereIsStoredWholeWithTheBytesOfTheOneStepStore)
{
    const int athlete = NewTestAthlete("Anna");
    // The one-step store first, in a transaction then rolled back: the same
    // ID is given again below.
    std::string direct;
    int directId = -1;
    {
        Db::TTransaction outer(m_data->Cnn);
        ValueEvents::InsertWholeLogEvent store(
            ValueEvents::InsertWholeLog{&directId, 3, athlete, "Evening run", 40000.75, Fill, false});
        ValueEvents::InsertWholeLogEvent::Publisher().Notify(store);
        ASSERT_GT(directId, 0);
        direct = Bytes(LogPath(directId));
        outer.Rollback();
    }
    m_logs->Discard(directId);
    fs::remove(LogPath(directId));
    ASSERT_FALSE(direct.empty());

    const fs::path noteFile = TPendingLogFiles::NoteOfProcess(Data(), ::getpid());
    TPendingLogFiles note(noteFile, true);
    std::string file;
    const int id = Reserve(file, &note);
    EXPECT_EQ(id, directId);
    EXPECT_EQ(file, LogPath(id).string());
    // Noted before anything is written; not made by the reservation.
    EXPECT_NE(Bytes(noteFile).find("Log" + std::to_string(id) + ".dat\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(LogPath(id)));

    std::unique_ptr<TrainingLog> log = WriteElsewhere(file, id);
    ASSERT_TRUE(log);
    EXPECT_EQ(Bytes(LogPath(id)), direct);
    EXPECT_EQ(CountRows("Item", "ID = " + std::to_string(id)), 0);
    Insert(id, log.get(), athlete);
    log.reset();
    EXPECT_EQ(Bytes(LogPath(id)), direct);   // the rows write nothing into the file

    Reopen();
    EXPECT_EQ(Column("Item", id, "Type").AsInteger(), 3);
    EXPECT_EQ(Column("Item", id, "Name").AsString(), "Evening run");
    EXPECT_EQ(Column("Item", id, "ParentId").AsInteger(), athlete);
    EXPECT_DOUBLE_EQ(Column("Item", id, "Date").AsFloat(), 40000.75);
    EXPECT_EQ(Column("Log", id, "MaxHR").AsInteger(), 117);
    EXPECT_EQ(Column("Log", id, "IbiFile").AsString(), "text 52");
    std::shared_ptr<TrainingLog> stored = m_logs->GetLog(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetLogId().GetValue(), id);
    Testing::ExpectEveryField(*stored);
    std::vector<int> heartRates;
    m_data->GetHrDataVector(id, heartRates);
    EXPECT_EQ(heartRates, (std::vector<int>{69, 70, 71}));
    // The next item takes the ID after.
    int next = -1;
    ValueEvents::InsertIntoItemTableEvent item(ValueEvents::InsertIntoItemTable{&next, 4, m_user, "Folder", 0});
    ValueEvents::InsertIntoItemTableEvent::Publisher().Notify(item);
    EXPECT_EQ(next, id + 1);
}

// A reserved ID is never given to another item, even when its log is never
// stored; rows that cannot be added leave neither the file nor a temporary.
TEST_F(WrittenLogTest, RowsThatCannotBeAddedLeaveNoFile)
{
    const int athlete = NewTestAthlete("Anna");
    const std::vector<std::string> before = LogFolderFiles();
    struct Case {
        const char* what;
        bool itemBetween;   // another item is made between the halves
        std::string name;
    };
    const Case cases[] = {
        {"an item made in between", true, "Evening run"},
        {"a name beyond the Item column (50 characters)", false, std::string(51, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int items = CountRows("Item");
        std::string file;
        const int id = Reserve(file, nullptr);
        ASSERT_GT(id, 0);
        std::unique_ptr<TrainingLog> log = WriteElsewhere(file, id);
        ASSERT_TRUE(fs::exists(LogPath(id)));
        int other = -1;
        if (c.itemBetween) {
            ValueEvents::InsertIntoItemTableEvent item(ValueEvents::InsertIntoItemTable{&other, 4, m_user, "Folder", 0});
            ValueEvents::InsertIntoItemTableEvent::Publisher().Notify(item);
            EXPECT_EQ(other, id + 1);
        }
        EXPECT_THROW(Insert(id, log.get(), athlete, c.name), std::runtime_error);
        log.reset();
        EXPECT_FALSE(fs::exists(LogPath(id)));
        EXPECT_EQ(LogFolderFiles(), before);
        EXPECT_EQ(CountRows("Item"), items + (c.itemBetween ? 1 : 0));
        EXPECT_EQ(CountRows("Item", "ID = " + std::to_string(id)), 0);
        EXPECT_EQ(CountRows("Log", "ID = " + std::to_string(id)), 0);
    }
}

// A file that cannot be written leaves nothing, and its log never writes later.
TEST_F(WrittenLogTest, AFileThatCannotBeWrittenLeavesNothing)
{
    const std::vector<std::string> before = LogFolderFiles();
    const std::string file = (Data() / "no such folder" / "Log5.dat").string();
    EXPECT_THROW(Training::WriteWholeLogFile(file, 5, Fill), std::runtime_error);
    EXPECT_THROW(Training::WriteWholeLogFile(LogPath(6).string(), 6,
                                             [](TrainingLog&, int) { throw std::runtime_error("refused"); }),
                 std::runtime_error);
    EXPECT_FALSE(fs::exists(LogPath(6)));
    EXPECT_EQ(LogFolderFiles(), before);
}

} // namespace
} // namespace Vaskel
