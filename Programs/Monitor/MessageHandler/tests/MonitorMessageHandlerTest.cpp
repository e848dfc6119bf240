// The monitor's messages to a stand-in for the diary's receiver window.
#include "Programs/Monitor/MessageHandler/MonitorMessageHandler.h"

#include "MonitorLink/Files/MonitorProtocol.h"
#include "MonitorLink/Files/MonitorRecords.h"
#include "Programs/Monitor/MonitorEvents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <poll.h>

namespace {

using namespace Vaskel::Monitor;
namespace Os = Vaskel::Os;

// Every window of this test binary lives in one private runtime folder.
class RuntimeFolder : public testing::Environment {
public:
    // Global environments are set up before the first test, so the variable is in place when the
    // test bodies create their windows. mkdtemp writes the final name into its argument, hence the
    // writable array.
    void SetUp() override
    {
        char folder[] = "/tmp/handler-runtime-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        m_folder = folder;
        ::setenv("XDG_RUNTIME_DIR", folder, 1);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

private:
    std::filesystem::path m_folder;
};
// GoogleTest takes ownership of the environment and deletes it, so nothing here may. Registering
// it from a static initialiser puts it in place before the tests are run.
[[maybe_unused]] testing::Environment* const runtimeFolder = testing::AddGlobalTestEnvironment(new RuntimeFolder);

// The diary's receiver: records what it gets and answers `answer`.
struct Diary {
    // The callback captures this, so a Diary must stay where it was built. A message with data
    // also fills records and senders; its wParam is the sending window.
    explicit Diary(const char* className = ManagerReceiverClass)
        : window(className, "", [this](const Os::WindowMessage& message) {
              messages.push_back(message.message);
              lParams.push_back(message.lParam);
              if (message.data) {
                  records.push_back(*message.data);
                  senders.push_back(message.wParam);
              }
              return answer;
          })
    {
    }
    // Dispatches until `count` messages arrived (generous bound).
    void WaitFor(std::size_t count)
    {
        // Each poll lasts at most 100 ms, so the deadline is looked at again even when nothing
        // arrives. Running out of time is not reported; the caller's expectations on the lists
        // must show it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (messages.size() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd entry{window.Descriptor(), POLLIN, 0};
            if (::poll(&entry, 1, 100) > 0)
                window.Dispatch();
        }
    }

    Os::LRESULT answer = 1;
    std::vector<unsigned> messages;
    std::vector<Os::LPARAM> lParams;
    std::vector<Os::CopyDataRecord> records;
    std::vector<Os::WPARAM> senders;
    // Declared last so that it is built after the answer and the lists its callback uses, and
    // destroyed before them.
    Os::TMessageWindow window;
};

// Keeps a copy of each SetAthleteToManagerData published during its lifetime, in order. It must
// unsubscribe on destruction because the publisher is process-wide and would keep a pointer to a
// dead observer.
class Answers : public Vaskel::SwToolkit::IObserver<const SetAthleteToManagerEvent&> {
public:
    Answers() { SetAthleteToManagerEvent::Publisher().Subscribe(this); }
    ~Answers() { SetAthleteToManagerEvent::Publisher().Unsubscribe(this); }
    void Notify(const SetAthleteToManagerEvent& event) override { heard.push_back(event.Value()); }
    std::vector<SetAthleteToManagerData> heard;
};

// The handler is shared by the tests, so its target, pump and pending ids outlive a test body.
// Each test therefore sets its own target.
MonitorMessageHandler& Handler()
{
    return MonitorMessageHandler::Instance();
}

TEST(MonitorMessageHandler, TheRunningMessageOfTheEditionGoesOnlyToTheDiarysWindow)
{
    // A live window of the wrong class must be refused, and the announcement after it must fail
    // for want of a target.
    Diary stranger("SomeOtherClass");
    EXPECT_FALSE(Handler().SetTargetWindow(stranger.window.Handle()));
    EXPECT_FALSE(Handler().AnnounceRunning(true, true));

    Diary diary;
    ASSERT_TRUE(Handler().SetTargetWindow(diary.window.Handle()));
    struct Case {
        bool isTeam;
        bool running;
        const char* name;
        Os::LPARAM lParam;
    };
    const Case cases[] = {{true, true, "MonitorIsRunning1235", 1},
                          {true, false, "MonitorIsRunning1235", 0},
                          {false, true, "MonitorIsRunningTraining222", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without clearing, the message of the case before would already satisfy WaitFor(1) and
        // the new one would not be awaited.
        diary.messages.clear();
        diary.lParams.clear();
        ASSERT_TRUE(Handler().AnnounceRunning(c.isTeam, c.running));
        // The announcement is posted, so it returns before the diary's callback has run; the
        // message arrives only by dispatching here.
        diary.WaitFor(1);
        EXPECT_EQ(diary.messages, std::vector<unsigned>{Os::RegisterWindowMessage(c.name)});
        EXPECT_EQ(diary.lParams, std::vector<Os::LPARAM>{c.lParam});
    }
}

TEST(MonitorMessageHandler, RecordsGoOutByteForByteWithTheDiarysAnswer)
{
    Diary diary;
    ASSERT_TRUE(Handler().SetTargetWindow(diary.window.Handle()));
    // The diary is served by this thread, while the send waits.
    Handler().SetWaitPump([&diary] { diary.window.Dispatch(); });
    const std::string path = "/home/coach/Pulsora/Coach/Sessions/Monitor_Logs.dat";   // 51 bytes

    for (std::int8_t type : {std::int8_t(2), std::int8_t(3)}) {
        SCOPED_TRACE(int(type));
        diary.records.clear();
        ManagerMessage message;
        message.CoachId = 12;
        message.Type = type;
        std::memcpy(message.Data, path.data(), path.size());
        // The path fills bytes 0 to 50 and byte 51 stays zero, so the filler lies in bytes 52 to
        // 61. The expected record has zeros there, which catches a send that copies Data whole.
        std::memset(message.Data + path.size() + 1, 'x', 10);   // meaningless bytes after the zero
        EXPECT_TRUE(Handler().Send(message));
        ASSERT_EQ(diary.records.size(), 1u);
        EXPECT_EQ(diary.records[0].number, std::uint64_t(type));
        // CoachId 12 appears nowhere in the expected 500 bytes, since only the type and the path
        // travel.
        std::vector<std::uint8_t> expected(500, 0);
        std::memcpy(expected.data(), path.data(), path.size());
        EXPECT_EQ(diary.records[0].bytes, expected);
        EXPECT_EQ(diary.senders[0], Handler().Window().Handle());
    }
    for (std::int8_t type : {std::int8_t(7), std::int8_t(8)}) {
        SCOPED_TRACE(int(type));
        diary.records.clear();
        AthleteCopyRecord athlete;
        athlete.YearOfBirth = 1970;
        CopyText(athlete.Name, "Anna");
        athlete.TeamId = 12;
        athlete.MonitorAthleteId = 7;
        ManagerMessage message;
        message.Type = type;
        std::memcpy(message.Data, &athlete, sizeof athlete);
        EXPECT_TRUE(Handler().Send(message));
        ASSERT_EQ(diary.records.size(), 1u);
        EXPECT_EQ(diary.records[0].number, std::uint64_t(type));
        // Data holds 500 bytes, but only the 168 of the athlete record may go out.
        ASSERT_EQ(diary.records[0].bytes.size(), 168u);
        EXPECT_EQ(std::memcmp(diary.records[0].bytes.data(), &athlete, 168), 0);
    }
    diary.records.clear();
    ManagerMessage other;
    // Type 5 falls to the default case of SendForAnswer, so it is refused before any record is
    // sent.
    other.Type = 5;
    EXPECT_FALSE(Handler().Send(other));
    ManagerMessage tooLong;
    tooLong.Type = 3;
    // All 500 bytes are nonzero, so no terminator is found and the length of 500 exceeds the
    // limit.
    std::memset(tooLong.Data, 'p', 500);
    EXPECT_FALSE(Handler().Send(tooLong));
    EXPECT_TRUE(diary.records.empty());

    diary.answer = 0;
    ManagerMessage refused;
    // Data is left empty, which is a path of length 0 and is still sent; Send turns false only
    // through the diary's answer of 0.
    refused.Type = 2;
    EXPECT_FALSE(Handler().Send(refused));
    // The pump refers to the local diary, so it is removed before that diary goes out of scope.
    Handler().SetWaitPump({});
}

TEST(MonitorMessageHandler, OnlyTheAnswerForAnAthleteSentAndNotYetAnsweredCounts)
{
    Diary diary;
    ASSERT_TRUE(Handler().SetTargetWindow(diary.window.Handle()));
    Handler().SetWaitPump([&diary] { diary.window.Dispatch(); });
    AthleteCopyRecord athlete;
    athlete.MonitorAthleteId = 7;
    ManagerMessage message;
    message.Type = 7;
    std::memcpy(message.Data, &athlete, sizeof athlete);
    // This send puts id 7 into the pending set, which the calls to WndProc below rely on.
    ASSERT_TRUE(Handler().Send(message));

    Answers answers;
    const unsigned added = Os::RegisterWindowMessage("MonitorAthleteAdded125123");
    // Calling WndProc directly needs no dispatching. Id 9 is not pending and raises nothing; the
    // first answer for 7 raises the event with 1234 and retires the id, so 4321 is dropped.
    Handler().WndProc({added, 9, 55, nullptr});     // never sent
    Handler().WndProc({added, 7, 1234, nullptr});
    Handler().WndProc({added, 7, 4321, nullptr});   // answered already
    ASSERT_EQ(answers.heard.size(), 1u);
    EXPECT_EQ(answers.heard[0].AthleteId, 7);
    EXPECT_EQ(answers.heard[0].ManagerItemId, 1234);
    Handler().SetWaitPump({});
}

} // namespace
