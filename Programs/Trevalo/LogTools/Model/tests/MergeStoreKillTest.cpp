// The merge wizard's store killed at any moment, then a start on the same
// folder: the merged log is there whole, on its own time line, or not at
// all, and nothing else is left behind.
#include "Programs/Trevalo/LogTools/Model/LogMergeController.h"

#include "Data/tests/KilledChange.h"
#include "Programs/Trevalo/LogTools/Model/tests/LogMergeFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Vaskel::Training {
namespace {

using Testing::Pairs;

class MergeStoreKillTest : public Testing::MergeDiaryFixture {
protected:

    int Download(const Testing::StoredLogSpec& spec)
    {
        const int id = NewStoredLog(m_athlete, m_athlete, [&](TrainingLog& log) { Testing::FillLog(log, spec); });
        m_data->Cnn.Execute("UPDATE Item SET Name = ? WHERE ID = ?", {spec.name, id});
        return id;
    }

    Testing::RecordingAnalyzer m_queue;
};

struct MergeStoreKill {
    const char* moment;
    std::function<void(TTrData& data)> arm;   // where the child is killed; null: after the store
    std::vector<std::string> logs;           // after the next start
};

TEST_F(MergeStoreKillTest, TheMergedLogIsStoredWholeOrNotAtAll)
{
    constexpr double BeltStart = 39000.5;
    const MergeStoreKill kills[] = {
        {"its copy made, its rows not committed", [](TTrData&) { Testing::KillWhenNoted("unfinished "); },
         {"Belt", "Watch"}},
        {"inside the commit of its time line's rows", [](TTrData& data) { Testing::KillInCommit(data.Cnn, 2); },
         {"Belt", "Watch"}},
        {"the time line in its rows, before its item's type",
         [](TTrData& data) { Testing::KillInCommit(data.Cnn, 3); }, {"Belt", "Watch"}},
        {"after the store", nullptr, {"Belt", "Watch", "Watch_merged"}},
    };
    for (const MergeStoreKill& kill : kills) {
        SCOPED_TRACE(kill.moment);
        m_data->Cnn.Execute("DELETE FROM Log");
        m_data->Cnn.Execute("DELETE FROM Item WHERE Type = 6");
        for (const auto& entry : std::filesystem::directory_iterator(m_folder / "Data"))
            if (entry.path().filename().string().starts_with("Log"))
                std::filesystem::remove(entry.path());
        // The belt began 6 s before the watch: the merged log starts with it.
        const int watch = Download({"Watch", BeltStart + 6.0 / 86400, 34, Pairs(3, 20), {}});
        const int belt = Download({"Belt", BeltStart, 40, Pairs(0, 20), {}});
        StopThreads();
        ASSERT_TRUE(Testing::KilledIn([&] {
            LogMergeController controller(&m_queue);
            Testing::LoadAndAlign(controller, watch, belt);
            if (!controller.GetCorrected())
                return;
            if (kill.arm)
                kill.arm(*m_data);
            controller.GetStoreMergedLogCommand().Execute();
            if (controller.GetMergedLogId() > 0)
                ::raise(SIGKILL);
        }));

        Testing::PlugCommunicator(nullptr);
        Reopen();
        LogIn(m_user);
        Testing::PlugCommunicator(m_data.get());
        const Testing::DiaryState state = Testing::ReadDiaryState(m_data->Cnn, m_folder / "Data");
        EXPECT_TRUE(state.intact);
        EXPECT_EQ(state.logs, kill.logs);
        EXPECT_EQ(state.strays, std::vector<std::string>{});
        Db::TADOQuery merged(&m_data->Cnn);
        merged.SetSQL("SELECT Date FROM Item WHERE Name = 'Watch_merged'");
        merged.Open();
        if (!merged.IsEmpty()) {
            EXPECT_NEAR(merged.Fields(0).AsFloat(), BeltStart, 0.5 / 86400);   // its own start, in its row
        }
    }
}

} // namespace
} // namespace Vaskel::Training
