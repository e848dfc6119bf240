// The record that hands an athlete to the diary, byte for byte, and the
// diary's answer moving it into the diary's list.
#include "Programs/Monitor/AthleteManager/tests/AthleteTestSupport.h"
#include "Programs/Monitor/MessageHandler/MonitorMessageHandler.h"
#include "MonitorLink/Files/MonitorProtocol.h"
#include "MonitorLink/Files/MonitorRecords.h"

#include "Common/OS/WindowMessages.h"
#include "Common/SWToolkit/tests/LogCapture.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <poll.h>

namespace {

using namespace AthleteTest;
using Vaskel::SwToolkit::Testing::LogCapture;
namespace Os = Vaskel::Os;
using Bytes = std::array<unsigned char, 168>;

// Google Test runs SetUp before the first test and TearDown after the last, so all tests of the
// program share one fresh runtime folder.
class RuntimeFolder : public testing::Environment {
public:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so this has to be a writable array. setenv copies
        // the text, so the array may end with this method.
        char folder[] = "/tmp/handover-runtime-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        m_folder = folder;
        ::setenv("XDG_RUNTIME_DIR", folder, 1);
    }
    void TearDown() override { fs::remove_all(m_folder); }

private:
    fs::path m_folder;
};
// The call has to happen during static initialisation, before the tests start. Google Test owns
// the environment and deletes it.
[[maybe_unused]] testing::Environment* const runtimeFolder = testing::AddGlobalTestEnvironment(new RuntimeFolder);

// The expected record written field by field at its offsets.
struct Expected {
    // Starts zeroed, so a byte that is never put is expected to be 0.
    Bytes bytes{};
    template <class T>
    void Put(std::size_t offset, T value)
    {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
    }
    // Copies no terminator; the zeroed bytes supply it.
    void Name(const std::string& text) { std::memcpy(bytes.data() + 4, text.data(), text.size()); }
};

// The message must hold at least 168 bytes, as the length is not checked here.
Bytes BytesOf(const ManagerMessage& message)
{
    Bytes bytes;
    std::memcpy(bytes.data(), message.Data, bytes.size());
    return bytes;
}

class HandOverTest : public testing::Test {
protected:
    // Declared before the manager, which is built from it and destroyed first.
    Coach coach;
    AthleteManagerImp manager{coach.Surroundings()};

    // Ann (1) with her personal data entered in the sender dialog.
    void FillAnn(bool metric)
    {
        Publish(AthleteChangedData{1});
        manager.NameModel(-1).SetText(std::string(120, 'a').c_str());
        manager.WeightModel().SetValue(72.5);
        manager.HeightModel().SetValue(180);
        manager.ActivityLevelSelection().SetSelection(7);   // 7.5
        manager.GenderSelection().SetSelection(1);         // female
        manager.SmokerModel().SetValue(true);
        manager.MetricUnitsModel().SetValue(metric);
        int index = 0;
        char text[8];
        // Finds the year by its text, so the test does not depend on where the list begins.
        while (manager.YearOfBirthSelection().GetItemText(index, text, sizeof text) && std::string(text) != "1980")
            ++index;
        manager.YearOfBirthSelection().SetSelection(index);
    }
};

TEST_F(HandOverTest, TheRecordCarriesTheEntryInTheEditionsKind)
{
    struct Case {
        bool corvane;
        bool metric;
        std::int8_t kind;
        std::int32_t teamId;
    };
    const Case cases[] = {{true, true, 7, 12}, {false, false, 8, -1}};
    // Set once for both cases: the second still expects -1, so the coach id is not simply passed
    // on.
    coach.application.managerCoachId.SetValue(12);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        coach.application.isCorvane.SetValue(c.corvane);
        coach.sent.clear();
        FillAnn(c.metric);
        Publish(SendAthleteToManagerData{});
        ASSERT_EQ(coach.sent.size(), 1u);
        EXPECT_EQ(coach.sent[0].Type, c.kind);

        Expected expected;
        expected.Put<std::int32_t>(0, 1980);
        // The 120 letters entered are cut to 99. They fill bytes 4 to 102, and byte 103 stays 0 as
        // the terminator.
        expected.Name(std::string(99, 'a'));
        expected.Put<double>(104, 72.5);
        expected.Put<std::int32_t>(112, 180);
        expected.Put<std::uint8_t>(116, 0);
        expected.Put<std::uint8_t>(117, 1);
        expected.Put<double>(120, 7.5);
        // Five one-byte flags, all following the one metric setting.
        for (std::size_t flag = 128; flag <= 132; ++flag)
            expected.Put<std::uint8_t>(flag, c.metric ? 1 : 0);
        expected.Put<std::int32_t>(136, c.metric ? 1 : 2);
        expected.Put<std::int32_t>(140, c.teamId);
        expected.Put<std::int32_t>(144, 1);
        // The zones expect 100, 120, 140, 160 and 180 at offsets 148 to 164; the last ends at 168,
        // the size of the record.
        for (int zone = 0; zone < 5; ++zone)
            expected.Put<std::int32_t>(148 + 4 * std::size_t(zone), 100 + 20 * zone);
        // Padding is copied from the record into the expectation, so it always matches: 118 and
        // 119 come before the double at 120, 133 to 135 before the integer at 136. Every other
        // byte must agree.
        const Bytes got = BytesOf(coach.sent[0]);
        // Padding after the unit flags is not fixed.
        for (std::size_t i : {118u, 119u, 133u, 134u, 135u})
            expected.bytes[i] = got[i];
        EXPECT_EQ(got, expected.bytes);
    }
}

// Nothing clears the sent list between the attempts, so the single check at the end covers all
// six.
TEST_F(HandOverTest, NothingGoesOutForAKnownAthleteIncompleteDataOrNoAthlete)
{
    LogCapture log;
    Publish(AthleteChangedData{3});   // the diary's own
    manager.WeightModel().SetValue(70);
    manager.HeightModel().SetValue(170);
    manager.ActivityLevelSelection().SetSelection(0);
    Publish(SendAthleteToManagerData{});

    // Ann has no activity level; Bob misses the weight, then has a height out of range.
    Publish(AthleteChangedData{1});
    manager.WeightModel().SetValue(70);
    manager.HeightModel().SetValue(180);
    Publish(SendAthleteToManagerData{});
    Publish(AthleteChangedData{2});
    manager.HeightModel().SetValue(180);
    manager.ActivityLevelSelection().SetSelection(3);
    Publish(SendAthleteToManagerData{});
    // With the weight filled in, only the height is left to stop Bob's record; 99 and 301 lie on
    // either side of the 180 that the test above sends.
    manager.WeightModel().SetValue(70);
    for (int height : {99, 301}) {
        manager.HeightModel().SetValue(height);
        Publish(SendAthleteToManagerData{});
    }
    Publish(CreateMonitorAthleteData{});
    Publish(SendAthleteToManagerData{});
    EXPECT_TRUE(coach.sent.empty());
    EXPECT_NE(log.Text().find("Sending an athlete to Manager failed: 0\n"), std::string::npos);
}

// A stand-in for the diary's receiver: answers every athlete record with
// its new item id, as the diary does.
struct Diary {
    // The callback runs when the window is dispatched, which the test below does from the
    // handler's wait pump.
    Diary()
        : window(ManagerReceiverClass, "", [](const Os::WindowMessage& message) -> Os::LRESULT {
              if (!message.data)
                  return 0;
              AthleteCopyRecord record;
              // Copied out rather than cast, as a byte buffer need not be aligned for the record.
              std::memcpy(&record, message.data->bytes.data(), sizeof record);
              // wParam names the window to answer. The answer is posted, not sent, so it waits in
              // that window's queue until the test dispatches it; it pairs the athlete's own id
              // with the new item id 700.
              Os::PostMessage(Os::HWND(message.wParam), Os::RegisterWindowMessage(MonitorAthleteAdded),
                              Os::WPARAM(record.MonitorAthleteId), 700);
              return 1;
          })
    {
    }
    Os::TMessageWindow window;
};

TEST_F(HandOverTest, TheDiarysAnswerMovesTheAthleteToTheDiarysList)
{
    MonitorMessageHandler& handler = MonitorMessageHandler::Instance();
    Diary diary;
    ASSERT_TRUE(handler.SetTargetWindow(diary.window.Handle()));
    // The diary's window belongs to this same thread, so it can take the record during Send only
    // if the wait itself dispatches it.
    handler.SetWaitPump([&diary] { diary.window.Dispatch(); });
    AthleteManagerImp::Surroundings surroundings = coach.Surroundings();
    // Replaces the fixture's recording sender with the real handler. The fixture's manager stays
    // alive beside the linked one and hears the same events.
    surroundings.SendToDiary = [&handler](const ManagerMessage& message) { return handler.Send(message); };
    AthleteManagerImp linked(surroundings);
    coach.application.isCorvane.SetValue(true);

    Publish(AthleteChangedData{1});
    Publish(UpdateAthleteBeltModelData{1, 12});
    // The belt and its 133 are set before the hand-over, so the checks at the end show that both
    // survive the move.
    coach.beltHr[12].SetValue(133);
    linked.WeightModel().SetValue(60);
    linked.HeightModel().SetValue(165);
    linked.ActivityLevelSelection().SetSelection(4);
    Publish(SendAthleteToManagerData{});

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The list starts with athlete 3 alone, so a size of 2 means the answer was handled. Polling
    // in steps of 100 ms lets the deadline end the loop when no answer comes.
    while (coach.application.managerAthletes.GetValue().size() < 2 && std::chrono::steady_clock::now() < deadline) {
        pollfd entry{handler.Window().Descriptor(), POLLIN, 0};
        if (::poll(&entry, 1, 100) > 0)
            handler.Window().Dispatch();
    }
    // The handler is a process-wide instance and the pump refers to the local diary, so the pump
    // must go before the diary does.
    handler.SetWaitPump({});
    EXPECT_EQ(coach.IdsOf(coach.application.monitorAthletes.GetValue()), std::vector<int>{2});
    EXPECT_EQ(coach.IdsOf(coach.application.managerAthletes.GetValue()), (std::vector<int>{3, 1}));
    EXPECT_EQ(coach.application.managerAthletes.GetValue()[1].ManagerAthleteId, 700);
    EXPECT_EQ(coach.application.managerAthletes.GetValue()[1].BeltId, 12);
    EXPECT_EQ(linked.CurrentHrModel(1).GetValue(), 133);
    EXPECT_FALSE(linked.RemoveAthlete(1));
    // Selects the athlete again, so the edit flags are checked for its place in the diary's list.
    Publish(AthleteChangedData{1});
    EXPECT_TRUE(linked.ManagerEditEnabledModel().GetValue());
    EXPECT_FALSE(linked.MonitorEditEnabledModel().GetValue());
}

} // namespace
