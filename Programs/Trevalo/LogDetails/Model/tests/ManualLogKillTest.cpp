// A hand-entered log killed at each step of its making, from its item to
// its Create, then a start on the same folder: the log is there whole (Item
// row, Log row and file) or not at all, the other logs as they were, and
// nothing else is left (no item without its Log row, no file without its
// rows, no temporary file, no note).
#include "Programs/Trevalo/LogDetails/Model/ManualLogStore.h"

#include "Common/SWToolkit/DateTime.h"
#include "Data/LogEvents.h"
#include "Data/tests/KilledChange.h"
#include "Programs/Trevalo/LogDetails/Model/tests/RootFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Vaskel::Training {
namespace {

using Testing::AtEvent;
using Testing::KillAtEvent;

class ManualLogKillTest : public Testing::RootFixture {
protected:
    // The dialog's road: the log made, its entries typed and committed
    // through the facade, then kept.
    int MakeManualLog()
    {
        const int id = BeginManualLog(*m_logs, m_athlete, 39000.5, m_data.get());
        if (id <= 0)
            return id;
        Facade().Rebind();
        Facade().m_editLogNameText.SetText("Swim");
        if (!Facade().CommitLogEdits(m_athlete, "Anna"))
            return 0;
        KeepManualLog(id, "Anna", m_athlete);
        return id;
    }

    // No log but the one named "Kept", for the next case of a table.
    void KeepOnly(int kept)
    {
        m_data->Cnn.Execute("DELETE FROM Log WHERE ID <> ?", {kept});
        m_data->Cnn.Execute("DELETE FROM Item WHERE Type IN (3, 5, 6, 10, 11, 12) AND ID <> ?", {kept});
        const std::string keptFile = LogPath(kept).filename().string();
        for (const auto& entry : std::filesystem::directory_iterator(m_folder / "Data")) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("Log") && name != keptFile)
                std::filesystem::remove(entry.path());
        }
    }
};

// Larger than nothing a step writes before the log's own file.
constexpr rlim_t FileLimit = 64;

struct ManualLogKill {
    const char* moment;
    // Run in the child before the road; what it arms lives as long as the child.
    std::function<void(TTrData& data, std::vector<std::shared_ptr<void>>& armed)> arm;
    bool kept;               // the hand-entered log after the next start
    bool savedAgain = false; // once kept, killed while an edit saves its file again
};

template <class Record>
std::shared_ptr<void> Kill()
{
    return std::make_shared<KillAtEvent<Record>>(1);
}

template <class Record>
std::shared_ptr<void> At(std::function<void()> action)
{
    return std::make_shared<AtEvent<Record>>(1, std::move(action));
}

TEST_F(ManualLogKillTest, AHandEnteredLogKilledAtAnyStepIsStoredWholeOrNotAtAll)
{
    using namespace ValueEvents;
    using Armed = std::vector<std::shared_ptr<void>>;
    const auto nothing = [](TTrData&, Armed&) {};
    const ManualLogKill kills[] = {
        {"as its item is noted", [](TTrData&, Armed&) { Testing::KillWhenNoted("unfinished "); }, false},
        {"in the commit of its item", [](TTrData& data, Armed&) { Testing::KillInCommit(data.Cnn, 1); }, false},
        {"with its item, before its Log row", [](TTrData&, Armed& armed) { armed.push_back(Kill<InsertLogToDB>()); },
         false},
        {"while its file is written",
         [](TTrData&, Armed& armed) {
             armed.push_back(At<InsertLogToDB>([] { Testing::KillWhenAFileGrowsPast(FileLimit); }));
         },
         false},
        {"in the commit of its Log row",
         [](TTrData& data, Armed& armed) {
             armed.push_back(At<InsertLogToDB>([&data] { Testing::KillInCommit(data.Cnn, 1); }));
         },
         false},
        {"made, with the dialog open", [](TTrData&, Armed& armed) { armed.push_back(Kill<SelectItemFromTree>()); },
         false},
        {"its entries in its file, before its rows",
         [](TTrData&, Armed& armed) { armed.push_back(Kill<SaveManualLog>()); }, false},
        {"in the commit of its rows",
         [](TTrData& data, Armed& armed) {
             armed.push_back(At<SaveManualLog>([&data] { Testing::KillInCommit(data.Cnn, 1); }));
         },
         false},
        {"its rows stored, before it is kept",
         [](TTrData&, Armed& armed) { armed.push_back(Kill<LogStoreFinished>()); }, false},
        {"once kept", nothing, true},
        {"kept, then while its file is written again", nothing, true, true},
    };
    const int kept = Store([](TrainingLog& log) { log.GetLogName().SetValue("Kept"); });
    m_data->Cnn.Execute("UPDATE Item SET Name = 'Kept' WHERE ID = ?", {kept});
    for (const ManualLogKill& kill : kills) {
        SCOPED_TRACE(kill.moment);
        KeepOnly(kept);
        Restart();
        LogIn(m_user);
        StopThreads();
        ASSERT_TRUE(Testing::KilledIn([&] {
            Armed armed;
            kill.arm(*m_data, armed);
            const int id = MakeManualLog();
            if (id > 0 && kill.savedAgain) {
                std::shared_ptr<TrainingLog> log = m_logs->GetLog(id);
                auto lock = log->Lock();
                log->GetLogNotes().SetValue(std::string(4096, 'n'));
                Testing::KillWhenAFileGrowsPast(FileLimit);
                log->Save();
            }
            ::raise(SIGKILL);
        }));

        Restart();
        LogIn(m_user);
        const Testing::DiaryState state = Testing::ReadDiaryState(m_data->Cnn, m_folder / "Data");
        EXPECT_TRUE(state.intact);
        const std::vector<std::string> logs =
            kill.kept ? std::vector<std::string>{"Kept", "Swim"} : std::vector<std::string>{"Kept"};
        EXPECT_EQ(state.logs, logs);
        EXPECT_EQ(state.strays, std::vector<std::string>{});
    }
}

} // namespace
} // namespace Vaskel::Training
