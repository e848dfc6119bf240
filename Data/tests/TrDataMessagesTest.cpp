// What the user is told when the data module cannot put a log's file where
// it belongs: the words of the diary, never a file's path or the name of the
// code that failed. Each failure is made real on the disk of a real diary: a
// folder stands where the log's file has to go.
#include "Common/Db/ADOQuery.h"
#include "Data/TrData.h"

#include "Data/PendingLogFiles.h"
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
    const int items = CountRows("Item");
    const std::vector<std::string> before = DataFolderNames();
    m_messages.clear();

    // A taken name is passed over when the ID is chosen: the file's place
    // is taken once the merged log's ID is noted, before the copy moves in.
    std::string blocked;
    Training::TPendingLogFiles::SetLineNotedHook([&](const std::string& line) {
        const std::string prefix = "unfinished ";
        if (blocked.empty() && line.starts_with(prefix)) {
            blocked = line.substr(prefix.size());
            fs::create_directories(m_folder / "Data" / blocked / "held");
        }
    });
    EXPECT_EQ(m_data->CreateLog(source, {800, 805, 790}), -1);
    Training::TPendingLogFiles::SetLineNotedHook(nullptr);
    ASSERT_FALSE(blocked.empty()) << "no log was noted before its file was put in place";
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0],
              "The merged log was not stored: its file cannot be put in place in the diary's data folder");
    ExpectNoInnards(m_messages[0]);
    // Nothing of the merge stays: no item, no copy beside the logs (the
    // folder in the way is the test's).
    EXPECT_EQ(CountRows("Item"), items);
    std::vector<std::string> after = DataFolderNames();
    std::erase(after, blocked);
    EXPECT_EQ(after, before);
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
