// What the user is told when the data module cannot put a log's file where
// it belongs: the words of the diary, never a file's path or the name of the
// code that failed. Each failure is made real on the disk of a real diary: a
// folder stands where the log's file has to go.
#include "Common/Db/ADOQuery.h"
#include "Data/TrData.h"

#include "Data/tests/TrDataLogsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace Vaskel {
namespace {

namespace fs = std::filesystem;

class TrDataMessagesTest : public Testing::TrDataLogsFixture {
protected:
    // A folder with something in it where the file of `id` goes: neither a
    // rename nor a write nor a removal can take its place.
    void BlockFileOf(int id)
    {
        std::error_code ignored;
        fs::remove(LogPath(id), ignored);
        fs::create_directories(LogPath(id) / "held");
    }

    // The ID the next new item gets (the database numbers them on).
    int NextItemId()
    {
        Db::TADOQuery query(&m_data->Cnn);
        query.SetSQL("SELECT seq FROM sqlite_sequence WHERE name = 'Item'");
        query.Open();
        return query.Fields(0).AsInteger() + 1;
    }

    std::vector<std::string> DataFolderNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder / "Data"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Neither a path, a log file's name, nor a name of the code.
    static void ExpectNoInnards(const std::string& message)
    {
        for (const char* innard : {"/", ".dat", "TTrData", "::", "->", "Log"})
            EXPECT_EQ(message.find(innard), std::string::npos) << innard << " in: " << message;
    }

    int StoredLogOf(int athlete, int parent)
    {
        return NewStoredLog(athlete, parent, [](Training::TrainingLog& log) {
            log.GetLogName().SetValue("Morning run");
            log.GetHrSamples().SetValue({120, 130});
        });
    }
};

TEST_F(TrDataMessagesTest, AMergedLogWhoseFileCannotBePutInPlaceIsToldInTheDiarysWords)
{
    const int anna = NewTestAthlete("Anna");
    const int source = StoredLogOf(anna, anna);
    BlockFileOf(NextItemId());
    const int items = CountRows("Item");
    const std::vector<std::string> before = DataFolderNames();
    m_messages.clear();

    EXPECT_EQ(m_data->CreateLog(source, {800, 805, 790}), -1);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0],
              "The merged log was not stored: its file cannot be put in place in the diary's data folder");
    ExpectNoInnards(m_messages[0]);
    // Nothing of the merge stays: no item, no copy beside the logs.
    EXPECT_EQ(CountRows("Item"), items);
    EXPECT_EQ(DataFolderNames(), before);
}

TEST_F(TrDataMessagesTest, AMovedLogWhoseFileCannotBeWrittenIsToldInTheDiarysWords)
{
    const int anna = NewTestAthlete("Anna");
    const int bea = NewTestAthlete("Bea");
    const int log = StoredLogOf(anna, anna);
    m_data->LoadPersonNames();
    m_logs->Unload(log);
    BlockFileOf(log);
    m_messages.clear();

    ValueEvents::ChangeItemParentEvent move(ValueEvents::ChangeItemParent{log, bea});
    ValueEvents::ChangeItemParentEvent::Publisher().Notify(move);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0],
              "The log was moved, but its file could not be written: it still names the athlete it had before.");
    ExpectNoInnards(m_messages[0]);
    EXPECT_EQ(Column("Item", log, "ParentId").AsInteger(), bea);
}

TEST_F(TrDataMessagesTest, ADeletedLogWhoseFileCannotBeRemovedIsToldInTheDiarysWords)
{
    const int anna = NewTestAthlete("Anna");
    const int log = StoredLogOf(anna, anna);
    m_logs->Unload(log);
    BlockFileOf(log);
    m_messages.clear();

    m_data->DeleteItemFromCalendar(log, 6);
    EXPECT_EQ(CountRows("Item", "ID = " + std::to_string(log)), 0);
    ASSERT_EQ(m_messages.size(), 1u);
    // The system's reason, in the language of the system's texts.
    EXPECT_EQ(m_messages[0], "The file of a deleted log could not be removed: " +
                                 std::make_error_code(std::errc::directory_not_empty).message());
    ExpectNoInnards(m_messages[0]);
}

} // namespace
} // namespace Vaskel
