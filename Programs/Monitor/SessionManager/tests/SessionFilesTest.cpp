// Saving a stopped session, handing it to a stand-in for the diary's
// receiver window over the window-message layer, opening saved sessions
// and reading the older one-file layout, with real files in a real folder.
#include "Programs/Monitor/SessionManager/SessionManagerImp.h"
#include "Programs/Monitor/SessionManager/HandOverAnswer.h"
#include "Programs/Monitor/SessionManager/SessionName.h"
#include "Programs/Monitor/ApplicationManager/SessionData.h"
#include "MonitorLink/Files/MonitorProtocol.h"
#include "MonitorLink/Files/TLogTransferFile.h"

#include "Common/Storage/LogFile.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "testing/TestSupport/ChildProcess.h"
#include "testing/TestSupport/FakeWindow.h"

#include "SessionTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <iterator>
#include <unistd.h>

namespace {

using namespace Vaskel::Monitor;
using namespace SessionTest;
using Vaskel::ModelToolkit::TValueModel;
using Vaskel::SwToolkit::time_type;
using Vaskel::Testing::FakeWindow;
namespace Os = Vaskel::Os;
namespace fs = std::filesystem;

// The windows of this binary live in a private runtime folder, and its
// error log in a file the tests read.
class Environment : public testing::Environment {
public:
    void SetUp() override
    {
        ::setenv("XDG_RUNTIME_DIR", m_folder.path.c_str(), 1);
        Vaskel::SetErrorLogFile((m_folder.path / "errors.txt").string());
    }

private:
    TempFolder m_folder;
};
[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new Environment);

std::string ErrorLogText()
{
    std::ifstream file(Vaskel::ErrorLogFileName());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class Messages : public Vaskel::SwToolkit::IObserver<const ShowErrorMessageEvent&>,
                 public Vaskel::SwToolkit::IObserver<const OpenSessionChartEvent&> {
public:
    Messages()
    {
        ShowErrorMessageEvent::Publisher().Subscribe(this);
        OpenSessionChartEvent::Publisher().Subscribe(this);
    }
    ~Messages()
    {
        ShowErrorMessageEvent::Publisher().Unsubscribe(this);
        OpenSessionChartEvent::Publisher().Unsubscribe(this);
    }
    void Notify(const ShowErrorMessageEvent& event) override { shown.push_back(event.Value().Message); }
    void Notify(const OpenSessionChartEvent&) override { ++charts; }

    std::vector<std::string> shown;
    int charts = 0;
};

std::vector<std::string> Paths(const std::vector<LogTransferData>& logs)
{
    std::vector<std::string> paths;
    for (const auto& log : logs)
        paths.push_back(log.Path());
    return paths;
}

class SessionFilesTest : public ::testing::Test {
protected:
    SessionFilesTest()
    {
        athletes[7] = Athlete(7, "Seven", 70, 107);
        athletes[2] = Athlete(2, "Two", 20, 102);
        athletes[5] = Athlete(5, "Five", 50, 105);
        athletes[5].MonitoringOnly = 1;
        MonitorMessageHandler::Instance().SetTargetWindow(diary.Handle());
        MonitorMessageHandler::Instance().SetWaitPump([this] { diary.Dispatch(); });
        // The stand-in diary answers at once: a hand-over it never answers
        // fails within seconds, not after the program's two minutes.
        MonitorMessageHandler::Instance().SetSendTimeout(std::chrono::seconds(10));
        diary.Answer = [this](const Os::WindowMessage& message) -> Os::LRESULT {
            return message.data ? answer : 0;
        };
    }
    ~SessionFilesTest() override
    {
        manager.reset();
        MonitorMessageHandler::Instance().SetWaitPump({});
        MonitorMessageHandler::Instance().SetSendTimeout(std::chrono::minutes(2));
    }

    SessionManagerImp::Surroundings Surroundings()
    {
        SessionManagerImp::Diary diaryEnd{
            [] { return MonitorMessageHandler::Instance().HasTarget(); }, [this] { return team; },
            [] { return 4; },
            [](const ManagerMessage& message) -> std::optional<long long> {
                return MonitorMessageHandler::Instance().SendForAnswer(message);
            }};
        SessionManagerImp::Surroundings surroundings{
            FindIn(athletes), [this] { return folder.path.string(); }, [this] { return now; }, belts.Source(), &tick,
            diaryEnd};
        // A save cut short as by a kill at the step numbered cutAt.
        surroundings.SaveStep = [this](const std::string&) {
            if (steps++ == cutAt)
                ::_exit(9);
        };
        return surroundings;
    }
    // Records a session of the given athletes for `seconds` and stops it.
    void Record(std::initializer_list<int> ids, int seconds = 3)
    {
        for (int id : ids)
            Publish<AthleteVisibleEvent>(AthleteVisibleData{id, true});
        ++now.minute;   // every session's logs get names of their own
        Publish<StartSessionEvent>(StartSessionData{});
        for (int i = 0; i < seconds; ++i) {
            tick.SetValue(tick.GetValue() + 1);
            for (int id : ids)
                belts.Tick(athletes[id].BeltId, 120);
        }
        Publish<StopSessionEvent>(StopSessionData{});
    }
    SaveSessionResult Save(const char* name)
    {
        SaveSessionResult result = SaveSessionResult::Saved;
        Publish<SaveSessionFileEvent>(SaveSessionFileData{name, &result});
        return result;
    }
    void Open(const fs::path& path) { Publish<OpenSessionFileEvent>(OpenSessionFileData{path.c_str()}); }
    // Hands a saved session over again from its file ("Hand over" in the
    // session list); the logs the transfer file lists.
    std::vector<std::string> HandOverFile(const fs::path& session)
    {
        const std::string path = session.string();
        SaveSessionResult result = SaveSessionResult::NotWritten;
        Publish<HandOverSessionFileEvent>(HandOverSessionData{&path, &result});
        EXPECT_EQ(result, SaveSessionResult::Saved);
        std::vector<LogTransferData> handed;
        int coach = 0;
        TLogTransferFile(Transfer().string()).Read(handed, coach);
        return Paths(handed);
    }
    std::string LogOf(int id) { return manager->CollectorOf(id)->LogPath(); }
    fs::path Transfer() const { return folder.path / "Monitor_Logs.dat"; }
    std::vector<std::string> Listed(const fs::path& session)
    {
        SessionData data(session.string());
        std::vector<std::string> paths;
        for (const auto& record : data.LogFilePathsModel().GetValue())
            paths.push_back(SessionData::PathOf(record));
        return paths;
    }

    std::map<int, AthleteData> athletes;
    TempFolder folder;
    Belts belts;
    TValueModel<unsigned> tick{0};
    time_type now{2008, 3, 7, 9, 5, 3, 0};
    bool team = true;
    int steps = 0;
    int cutAt = -1;
    Os::LRESULT answer = 2;
    FakeWindow diary{ManagerReceiverClass};
    Messages messages;
    std::unique_ptr<SessionManagerImp> manager = std::make_unique<SessionManagerImp>(Surroundings());
};

TEST(SessionNameTest, OneFileNameComponentOfAtMost200Bytes)
{
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"Monday intervals", true}, {"Jörg's run 2", true}, {std::string(200, 'a'), true},
        {std::string(201, 'a'), false}, {"", false}, {"   ", false}, {"..", false}, {"a/b", false},
        {"a\\b", false}, {"tab\there", false}, {"line\nbreak", false}, {"cost \xC2\xA4", false},
        {"a*b", false}, {"a<b", false}, {"a>b", false}, {"a[b", false}, {"a]b", false}, {"a=b", false},
        {"a+b", false}, {"a\"b", false}, {"a,b", false}, {"a.b", false}, {"a:b", false}, {"a#b", false},
        {"a%b", false}, {"a&b", false}, {"a?b", false}, {"a|b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidSessionName(c.name), c.valid) << c.name;

    TempFolder folder;
    EXPECT_EQ(SessionFilePathOf(folder.path.string(), "Monday"), (folder.path / "Monday.log").string());
    EXPECT_FALSE(SessionFilePathOf(folder.path.string(), "../Monday"));
    // A name whose file is a link out of the folder is not written through.
    fs::create_symlink("/tmp/elsewhere.log", folder.path / "Linked.log");
    EXPECT_FALSE(SessionFilePathOf(folder.path.string(), "Linked"));
}

TEST_F(SessionFilesTest, SavingListsEveryAthleteAndHandsOverOnlyTheDiarysOwn)
{
    athletes[9] = Athlete(9, "Nine", 90, 0);   // created in the monitor, unknown to the diary
    for (bool isTeam : {true, false}) {
        SCOPED_TRACE(isTeam);
        team = isTeam;
        diary.received.clear();
        Record({7, 2, 5, 9});
        const std::vector<std::string> logs = {LogOf(2), LogOf(5), LogOf(7), LogOf(9)};

        EXPECT_EQ(Save("Monday"), SaveSessionResult::Saved);

        EXPECT_EQ(Listed(folder.path / "Monday.log"), logs);
        TLogTransferFile transfer(Transfer().string());
        std::vector<LogTransferData> handed;
        int coach = 0;
        transfer.Read(handed, coach);
        EXPECT_EQ(Paths(handed), (std::vector<std::string>{logs[0], logs[2]}));
        EXPECT_EQ(coach, 4);
        char name[64] = {};
        transfer.SessionNameModel.GetText(name, sizeof name);
        EXPECT_STREQ(name, "Monday");
        EXPECT_EQ(transfer.DurationModel.GetValue(), 3.0);
        EXPECT_EQ(transfer.StartTimeModel.GetValue().hour, 9);

        ASSERT_EQ(diary.received.size(), 1u);
        EXPECT_EQ(diary.received[0].message, Os::WM_COPYDATA);
        EXPECT_EQ(diary.received[0].data.number, isTeam ? 3u : 2u);
        ASSERT_EQ(diary.received[0].data.bytes.size(), 500u);
        EXPECT_STREQ(reinterpret_cast<const char*>(diary.received[0].data.bytes.data()), Transfer().c_str());
        EXPECT_NE(ErrorLogText().find("Send 2 logs to manager\n"), std::string::npos);

        // Handed over: the session is over.
        EXPECT_EQ(manager->CollectorOf(2), nullptr);
        EXPECT_TRUE(manager->ChartAthletesModel().GetValue().empty());
        EXPECT_EQ(manager->SessionTimeModel().GetValue(), 0);
        for (const auto& log : logs)
            EXPECT_TRUE(fs::exists(log)) << log;
    }
    // Each hand-over says how many logs the diary took, and that the
    // session holds more.
    EXPECT_EQ(messages.shown, std::vector<std::string>(2, "The diary has all 2 logs handed over: 2 new, 0 it had "
                                                          "already. Kept with the monitor (monitoring only or not in "
                                                          "the diary): 2."));
}

TEST_F(SessionFilesTest, AHandOverTheDiaryDoesNotConfirmKeepsTheSessionForAnotherTry)
{
    Record({7, 2, 5});
    const fs::path session = folder.path / "Tuesday.log";

    answer = 1;   // one of the two logs taken
    EXPECT_EQ(Save("Tuesday"), SaveSessionResult::NotHandedOver);
    EXPECT_TRUE(fs::exists(session));
    EXPECT_TRUE(fs::exists(Transfer()));
    ASSERT_NE(manager->CollectorOf(2), nullptr);
    EXPECT_EQ(manager->SessionTimeModel().GetValue(), 3);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].find("1 of the 2 logs handed over"), std::string::npos) << messages.shown[0];
    EXPECT_NE(messages.shown[0].find("press Hand over to try again"), std::string::npos) << messages.shown[0];

    // A diary that never answers.
    MonitorMessageHandler::Instance().SetWaitPump({});
    MonitorMessageHandler::Instance().SetSendTimeout(std::chrono::milliseconds(300));
    EXPECT_EQ(Save("Tuesday"), SaveSessionResult::NotHandedOver);
    ASSERT_NE(manager->CollectorOf(7), nullptr);
    EXPECT_EQ(messages.shown.size(), 2u);
    diary.WaitFor(2);   // let the stalled send go

    // The user tries again and the diary takes both.
    MonitorMessageHandler::Instance().SetWaitPump([this] { diary.Dispatch(); });
    answer = 2;
    EXPECT_EQ(Save("Tuesday"), SaveSessionResult::Saved);
    EXPECT_EQ(manager->CollectorOf(7), nullptr);
    EXPECT_EQ(Listed(session).size(), 3u);
}

// The diary's answer file, as the diary writes it beside the transfer file.
void WriteAnswer(const fs::path& folder, const std::vector<std::string>& lines)
{
    std::ofstream file(folder / "Monitor_Logs_Answer.txt");
    for (const auto& line : lines)
        file << line << "\n";
}

TEST(HandOverAnswerTest, OnlyWholeLinesOfAKnownStateAreTakenAndNothingBeyondAMegabyte)
{
    TempFolder folder;
    WriteAnswer(folder.path, {"imported\t\t/s/a.vml\t", "refused\tathlete\t/s/b.vml\tNot in the diary.",
                              "failed\tstore\t/s/c.vml\tNo room\x07 left.", "deleted\tx\t/s/d.vml\tunknown state",
                              "refused\tonly two fields", "", std::string(9000, 'x')});
    const auto lines = HandOverAnswer::Read(folder.path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].Taken());
    EXPECT_EQ(lines[1].Path, "/s/b.vml");
    EXPECT_EQ(lines[1].Text, "Not in the diary.");
    EXPECT_FALSE(lines[1].Taken());
    EXPECT_EQ(lines[2].Text, "No room  left.");   // no control characters reach a message

    std::ofstream(folder.path / HandOverAnswer::FileName, std::ios::app) << std::string(HandOverAnswer::LargestFile, '\n');
    EXPECT_TRUE(HandOverAnswer::Read(folder.path).empty());
    HandOverAnswer::Remove(folder.path);
    EXPECT_FALSE(fs::exists(folder.path / HandOverAnswer::FileName));
    fs::create_symlink("/etc/passwd", folder.path / HandOverAnswer::FileName);
    EXPECT_TRUE(HandOverAnswer::Read(folder.path).empty());
}

TEST(HandOverAnswerTest, ARetryIsOfferedOnlyWhereTheDiaryMayTakeTheLogLater)
{
    const struct {
        const char* state;
        const char* reason;
        bool mayTakeLater;
    } cases[] = {{"refused", "deleted", false}, {"refused", "path", false}, {"refused", "athlete", true},
                 {"failed", "store", true},     {"failed", "damaged", false}};
    for (const auto& c : cases)
        EXPECT_EQ((HandOverAnswerLine{c.state, c.reason, "/s/a.vml", ""}.MayTakeLater()), c.mayTakeLater)
            << c.state << " " << c.reason;
}

TEST(HandOverAnswerTest, TheCountTellsNewLogsFromThoseTheDiaryHad)
{
    const std::vector<HandOverAnswerLine> lines = {{"imported", "", "/s/a.vml", ""},
                                                   {"indiary", "", "/s/b.vml", ""},
                                                   {"indiary", "", "/s/c.vml", ""},
                                                   {"refused", "deleted", "/s/d.vml", "Gone."}};
    const HandOverCount count = HandOverCount::Of(lines, 3);
    EXPECT_EQ(count.New, 1);
    EXPECT_EQ(count.AlreadyThere, 2);
    EXPECT_EQ(count.Taken(), 3);
    // A diary that wrote no lines said only how many it has.
    const HandOverCount bare = HandOverCount::Of({}, 2);
    EXPECT_EQ(bare.New, 2);
    EXPECT_EQ(bare.AlreadyThere, 0);
    EXPECT_EQ(HandOverCount::Of({}, std::nullopt).Taken(), 0);
}

TEST_F(SessionFilesTest, ARefusedHandOverKeepsEveryFileAndCanBeRepeatedFromTheSessionFile)
{
    Record({7, 2, 5});   // 5 is monitoring only
    const std::vector<std::string> logs = {LogOf(2), LogOf(5), LogOf(7)};
    const fs::path session = folder.path / "Friday.log";
    // The diary takes Two's log and refuses Seven's: Seven was deleted there.
    diary.Answer = [&](const Os::WindowMessage& message) -> Os::LRESULT {
        WriteAnswer(folder.path, {"imported\t\t" + logs[0] + "\t",
                                  "refused\tathlete\t" + logs[2] + "\tThe athlete of this log is not in the diary."});
        return message.data ? 1 : 0;
    };
    EXPECT_EQ(Save("Friday"), SaveSessionResult::NotHandedOver);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].find("The diary has 1 of the 2 logs handed over: 1 new, 0 it had already."),
              std::string::npos);
    // The athlete by name; the diary may take the log once the athlete is the coach's again.
    EXPECT_NE(messages.shown[0].find("\nSeven: The athlete of this log is not in the diary.\n    " + logs[2]),
              std::string::npos)
        << messages.shown[0];
    EXPECT_NE(messages.shown[0].find("press Hand over to try again"), std::string::npos) << messages.shown[0];
    EXPECT_EQ(messages.shown[0].find(fs::path(logs[0]).stem().string()), std::string::npos) << messages.shown[0];

    // The coach closes the window and keeps the session for later.
    Publish<KeepSessionEvent>(KeepSessionData{});
    EXPECT_EQ(manager->CollectorOf(7), nullptr);
    EXPECT_EQ(manager->RecordingCount(), 0);
    for (const auto& log : logs)
        EXPECT_TRUE(fs::exists(log)) << log;
    EXPECT_EQ(Listed(session), logs);
    std::vector<LogTransferData> handed;
    int coach = 0;
    TLogTransferFile(Transfer().string()).Read(handed, coach);
    EXPECT_EQ(Paths(handed), (std::vector<std::string>{logs[0], logs[2]}));

    // The diary is stopped: nobody answers, and nothing goes.
    MonitorMessageHandler::Instance().SetWaitPump({});
    MonitorMessageHandler::Instance().SetSendTimeout(std::chrono::milliseconds(300));
    const std::string path = session.string();
    SaveSessionResult result = SaveSessionResult::Saved;
    Publish<HandOverSessionFileEvent>(HandOverSessionData{&path, &result});
    EXPECT_EQ(result, SaveSessionResult::NotHandedOver);
    diary.WaitFor(2);
    for (const auto& log : logs)
        EXPECT_TRUE(fs::exists(log)) << log;
    EXPECT_TRUE(fs::exists(session));

    // Later the diary knows Seven again and takes both.
    MonitorMessageHandler::Instance().SetWaitPump([this] { diary.Dispatch(); });
    diary.Answer = [](const Os::WindowMessage& message) -> Os::LRESULT { return message.data ? 2 : 0; };
    messages.shown.clear();
    Publish<HandOverSessionFileEvent>(HandOverSessionData{&path, &result});
    EXPECT_EQ(result, SaveSessionResult::Saved);
    ASSERT_EQ(diary.received.size(), 3u);
    EXPECT_EQ(diary.received[2].data.number, 3u);
    TLogTransferFile(Transfer().string()).Read(handed, coach);
    EXPECT_EQ(Paths(handed), (std::vector<std::string>{logs[0], logs[2]}));
    char name[64] = {};
    TLogTransferFile(Transfer().string()).SessionNameModel.GetText(name, sizeof name);
    EXPECT_STREQ(name, "Friday");
    EXPECT_EQ(messages.shown, std::vector<std::string>{"The diary has all 2 logs handed over: 2 new, 0 it had "
                                                       "already. Kept with the monitor (monitoring only or not in "
                                                       "the diary): 1."});
    EXPECT_FALSE(fs::exists(folder.path / "Monitor_Logs_Answer.txt"));
}

TEST_F(SessionFilesTest, ALogOfAnAthleteTheDiaryDeletedIsKeptAndNotOfferedAgain)
{
    struct Left {
        void On(const AthleteLeftDiaryEvent& e) { ids.push_back(e.Value().AthleteId); }
        std::vector<int> ids;
        Vaskel::SwToolkit::TValueEventObserverProxy<Left, AthleteLeftDiaryEvent> p{this, &Left::On};
    } left;
    Record({7, 2});
    const std::vector<std::string> logs = {LogOf(2), LogOf(7)};
    diary.Answer = [&](const Os::WindowMessage& message) -> Os::LRESULT {
        WriteAnswer(folder.path, {"imported\t\t" + logs[0] + "\t",
                                  "refused\tdeleted\t" + logs[1] + "\tThe athlete is no longer in the diary."});
        return message.data ? 1 : 0;
    };
    // Nothing a second try could change: the session ends as saved.
    EXPECT_EQ(Save("Sunday"), SaveSessionResult::Saved);
    EXPECT_EQ(manager->RecordingCount(), 0);
    // The refusal names the athlete, the reason and where the recording is
    // kept, and offers no retry.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].find("The diary has 1 of the 2 logs handed over: 1 new, 0 it had already."),
              std::string::npos)
        << messages.shown[0];
    EXPECT_NE(messages.shown[0].find("\nSeven: The athlete is no longer in the diary.\n    " + logs[1]),
              std::string::npos)
        << messages.shown[0];
    EXPECT_EQ(messages.shown[0].find("try again"), std::string::npos) << messages.shown[0];
    // The monitor drops Seven (its own id 7) from its lists.
    EXPECT_EQ(left.ids, std::vector<int>{7});
    athletes.erase(7);

    // Handed over again from its file, the session offers Two's log alone,
    // which the diary has already.
    const fs::path session = folder.path / "Sunday.log";
    diary.Answer = [&](const Os::WindowMessage& message) -> Os::LRESULT {
        WriteAnswer(folder.path, {"indiary\t\t" + logs[0] + "\t"});
        return message.data ? 1 : 0;
    };
    messages.shown.clear();
    EXPECT_EQ(HandOverFile(session), std::vector<std::string>{logs[0]});
    EXPECT_EQ(messages.shown, std::vector<std::string>{"The diary has all 1 logs handed over: 0 new, 1 it had "
                                                       "already. Kept with the monitor (monitoring only or not in "
                                                       "the diary): 1."});
    EXPECT_EQ(Listed(session), logs);
    EXPECT_TRUE(fs::exists(logs[1]));
}

// Monitoring Only is the coach's word for the session it applied to: the
// session file keeps it, so that a monitor started anew (which starts with
// nobody monitoring only) hands over later what the first hand-over did.
TEST_F(SessionFilesTest, ASessionHandedOverAfterARestartKeepsBackItsMonitoringOnlyAthletes)
{
    Record({7, 2, 5});   // 5 is monitoring only
    const std::vector<std::string> logs = {LogOf(2), LogOf(5), LogOf(7)};
    answer = 2;
    ASSERT_EQ(Save("Monday"), SaveSessionResult::Saved);

    // An older session file, saved before sessions kept that word.
    Record({7, 2, 5});
    const std::vector<std::string> olderLogs = {LogOf(2), LogOf(5), LogOf(7)};
    ASSERT_EQ(Save("Recorded"), SaveSessionResult::Saved);
    {
        SessionData older((folder.path / "Older.log").string());
        older.SessionNameModel().SetText("Older");
        std::vector<SessionFilePath> records(olderLogs.size());
        for (std::size_t i = 0; i < olderLogs.size(); ++i)
            ASSERT_TRUE(SessionData::MakePath(olderLogs[i], records[i]));
        older.LogFilePathsModel().SetValue(records);
        ASSERT_TRUE(older.Save());
        EXPECT_FALSE(older.HeldBack());
    }
    EXPECT_EQ(SessionData((folder.path / "Monday.log").string()).HeldBack(), std::vector<int>{5});

    // The monitor ends; the next one has nobody monitoring only.
    manager.reset();
    athletes[5].MonitoringOnly = 0;
    manager = std::make_unique<SessionManagerImp>(Surroundings());

    answer = 2;
    EXPECT_EQ(HandOverFile(folder.path / "Monday.log"), (std::vector<std::string>{logs[0], logs[2]}));
    // Without the word kept, today's choices decide.
    answer = 3;
    EXPECT_EQ(HandOverFile(folder.path / "Older.log"), olderLogs);
}

TEST_F(SessionFilesTest, DiscardDeletesTheRecordingsAndEveryFileThatNamesThem)
{
    // Never saved: only the logs.
    Record({7, 2, 5});
    std::vector<std::string> logs = {LogOf(2), LogOf(5), LogOf(7)};
    EXPECT_EQ(manager->RecordingCount(), 3);
    int deleted = -1;
    Publish<DiscardSessionEvent>(DiscardData{&deleted});
    EXPECT_EQ(deleted, 3);
    for (const auto& log : logs)
        EXPECT_FALSE(fs::exists(log)) << log;

    // A transfer file of an earlier session stays; a session the diary did
    // not take goes with its session file and its transfer file.
    // (The shown athletes stay shown: each session records all three.)
    Record({});
    ASSERT_EQ(Save("Earlier"), SaveSessionResult::Saved);
    const std::string earlier = Listed(folder.path / "Earlier.log").at(0);
    Record({});
    logs = {LogOf(2), LogOf(5), LogOf(7)};
    answer = 0;
    ASSERT_EQ(Save("Refused"), SaveSessionResult::NotHandedOver);
    ASSERT_TRUE(fs::exists(Transfer()));
    Publish<DiscardSessionEvent>(DiscardData{&deleted});
    EXPECT_EQ(deleted, 3);
    EXPECT_FALSE(fs::exists(folder.path / "Refused.log"));
    EXPECT_FALSE(fs::exists(Transfer()));
    for (const auto& log : logs)
        EXPECT_FALSE(fs::exists(log)) << log;
    EXPECT_TRUE(fs::exists(folder.path / "Earlier.log"));
    EXPECT_TRUE(fs::exists(earlier));
}

TEST_F(SessionFilesTest, ASaveCutShortAtAnyFileLeavesOneWholeRound)
{
    // Round one is saved whole.
    Record({7, 2});
    const std::vector<std::string> first = {LogOf(2), LogOf(7)};
    ASSERT_EQ(Save("Monday"), SaveSessionResult::Saved);
    const fs::path session = folder.path / "Monday.log";
    auto bytesOf = [](const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    const std::string firstSession = bytesOf(session);
    const std::string firstTransfer = bytesOf(Transfer());

    // Round two of another session under the same name, cut short at each
    // step in a child process: before the journal, before each file is
    // moved into place, and after the last.
    Record({7, 2});
    const std::vector<std::string> second = {LogOf(2), LogOf(7)};
    for (int cut = 0; cut < 4; ++cut) {
        SCOPED_TRACE(cut);
        std::ofstream(session, std::ios::binary | std::ios::trunc) << firstSession;
        std::ofstream(Transfer(), std::ios::binary | std::ios::trunc) << firstTransfer;
        steps = 0;
        cutAt = cut;
        Vaskel::Testing::ChildProcess child = Vaskel::Testing::ChildProcess::Run([&] {
            Save("Monday");
            return 0;   // not reached: the hook ends the child first
        });
        ASSERT_TRUE(child.started());
        const int code = child.ExitCode();
        ASSERT_NE(code, -1) << "the child did not exit within its bound";
        EXPECT_EQ(code, 9);
        cutAt = -1;

        // The next start settles the folder before anything reads it.
        SessionManagerImp restarted(Surroundings());
        std::vector<LogTransferData> handed;
        int coach = 0;
        TLogTransferFile(Transfer().string()).Read(handed, coach);
        const std::vector<std::string>& round = cut == 0 ? first : second;
        EXPECT_EQ(Listed(session), round);
        EXPECT_EQ(Paths(handed), round);
        EXPECT_FALSE(fs::exists(folder.path / ".saving"));
    }
    // Uncut, the save goes on to the diary.
    EXPECT_EQ(Save("Monday"), SaveSessionResult::Saved);
    EXPECT_EQ(Listed(session), second);
}

TEST_F(SessionFilesTest, AnAthleteTheDiaryTakesDuringTheRecordingIsHandedOverWithTheSession)
{
    athletes[9] = Athlete(9, "Nine", 90, 0);   // created in the monitor
    Publish<AthleteVisibleEvent>(AthleteVisibleData{9, true});
    Publish<StartSessionEvent>(StartSessionData{});
    tick.SetValue(tick.GetValue() + 1);
    const std::string log = LogOf(9);
    // "Send to Manager" answered: the diary's id for the athlete.
    Publish<SetAthleteToManagerEvent>(SetAthleteToManagerData{9, 190});
    tick.SetValue(tick.GetValue() + 1);
    Publish<StopSessionEvent>(StopSessionData{});

    answer = 1;
    EXPECT_EQ(Save("Joined"), SaveSessionResult::Saved);
    std::vector<LogTransferData> handed;
    int coach = 0;
    TLogTransferFile(Transfer().string()).Read(handed, coach);
    EXPECT_EQ(Paths(handed), std::vector<std::string>{log});
    EXPECT_EQ(AthleteLog(log).AthleteIdModel().GetValue(), 190);
    // Every log new to the diary: told in the words of every other whole hand-over.
    EXPECT_EQ(messages.shown, std::vector<std::string>{"The diary has all 1 logs of the session: 1 new, 0 it had already."});
}

TEST_F(SessionFilesTest, NothingIsSentWhenAFileCannotBeWrittenOrTheNameIsRefused)
{
    Record({7, 2});
    // A folder in the way of the file makes it unwritable, even for root.
    fs::create_directory(folder.path / "Blocked.log");
    EXPECT_EQ(Save("Blocked"), SaveSessionResult::NotWritten);
    for (const char* name : {"../Escape", "a/b", "", "x.y"})
        EXPECT_EQ(Save(name), SaveSessionResult::NameRefused) << name;
    EXPECT_FALSE(fs::exists(folder.path.parent_path() / "Escape.log"));

    fs::create_directory(Transfer());
    EXPECT_EQ(Save("Wednesday"), SaveSessionResult::NotWritten);
    EXPECT_TRUE(diary.received.empty());
    EXPECT_NE(manager->CollectorOf(7), nullptr);
    EXPECT_EQ(messages.shown.size(), 6u);
}

TEST_F(SessionFilesTest, AMonitorWithoutTheDiarySavesWithoutAHandOver)
{
    MonitorMessageHandler::Instance().SetTargetWindow(0);
    Record({7});
    EXPECT_EQ(Save("Alone"), SaveSessionResult::NotLinked);
    EXPECT_TRUE(fs::exists(Transfer()));
    EXPECT_TRUE(diary.received.empty());
    EXPECT_EQ(manager->CollectorOf(7), nullptr);
    // The coach is told that nothing reached the diary.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].find("no diary is linked"), std::string::npos) << messages.shown[0];
}

TEST_F(SessionFilesTest, OpeningASessionSelectsAllItsLogsEvenWhenTheyWereDeleted)
{
    Record({7, 2});
    const std::string two = LogOf(2);
    const std::string seven = LogOf(7);
    ASSERT_EQ(Save("Thursday"), SaveSessionResult::Saved);
    const fs::path session = folder.path / "Thursday.log";

    Open(session);
    EXPECT_EQ(messages.charts, 1);
    char name[512] = {};
    manager->SessionNameModel().GetText(name, sizeof name);
    EXPECT_EQ(name, session.string());
    auto logs = manager->SessionLogsModel().GetValue();
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0]->MonitorIdModel().GetValue(), 2);
    EXPECT_EQ(logs[1]->MonitorIdModel().GetValue(), 7);
    EXPECT_EQ(logs[0]->HrSamplesModel().GetValue().size(), 3u);
    EXPECT_EQ(manager->SelectedLogsModel().GetValue(), logs);

    fs::remove(two);
    fs::remove(seven);
    Open(session);
    logs = manager->SessionLogsModel().GetValue();
    ASSERT_EQ(logs.size(), 2u);
    for (const auto& log : logs) {
        EXPECT_EQ(log->MonitorIdModel().GetValue(), 0);
        EXPECT_TRUE(log->HrSamplesModel().GetValue().empty());
    }
    EXPECT_EQ(manager->SelectedLogsModel().GetValue().size(), 2u);

    Open(folder.path / "Missing.log");
    EXPECT_TRUE(manager->SessionLogsModel().GetValue().empty());
    EXPECT_TRUE(manager->SelectedLogsModel().GetValue().empty());
    EXPECT_EQ(messages.charts, 3);
}

// An older session file: every athlete's samples in the one file.
class OldSessionFile {
public:
    explicit OldSessionFile(const fs::path& path) : m_file(path.string()) {}
    OldSessionFile& Count(int count) { return Set("LogCount", count); }
    OldSessionFile& SampleRate(int rate) { return Set("SAMPLERATE", rate); }
    OldSessionFile& Athlete(int i, const char* name, int device, std::vector<int> samples)
    {
        m_file.SetValue("ATHLETE" + std::to_string(i), std::string(name));
        if (device)
            Set("DEVICEID" + std::to_string(i), device);
        if (!samples.empty())
            m_file.SetValue("SAMPLES" + std::to_string(i), samples);
        return *this;
    }
    void Save()
    {
        m_file.SetValue("STARTTIME", 39509.4);
        ASSERT_TRUE(m_file.Save());
    }

private:
    OldSessionFile& Set(const std::string& name, int value)
    {
        m_file.SetValue(name, value);
        return *this;
    }
    Vaskel::Storage::LogFile m_file;
};

TEST_F(SessionFilesTest, OlderSessionFilesBecomeLogsInMemoryThatNoneSelects)
{
    struct Case {
        const char* title;
        int count;
        int rate;   // 0: no entry
        int present;
        std::vector<int> monitorIds;
        std::vector<int> devices;
        std::vector<std::size_t> sampleCounts;
        int interval;
    };
    const Case cases[] = {
        {"three athletes", 3, 5, 3, {1, 2, 3}, {11, 12, 13}, {3, 3, 3}, 5},
        {"no sample rate", 2, 0, 2, {1, 2}, {11, 12}, {3, 3}, 2},
        {"a count beyond the athletes", 1000000000, 1, 2, {1, 2}, {11, 12}, {3, 3}, 1},
        {"no athlete", 0, 1, 2, {}, {}, {}, 1},
        {"a second athlete without samples or device", 2, 1, -2, {1, 2}, {11, 0}, {3, 0}, 1},
    };
    // The working folder holds a file named like an athlete; it is neither
    // read nor written.
    TempFolder working;
    const fs::path previous = fs::current_path();
    fs::current_path(working.path);
    { std::ofstream("Anna") << "not a log"; }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const fs::path path = folder.path / (std::string(c.title) + ".log");
        OldSessionFile file(path);
        file.Count(c.count);
        if (c.rate)
            file.SampleRate(c.rate);
        const char* names[] = {"Anna", "Bert", "Cleo"};
        for (int i = 0; i < std::abs(c.present); ++i) {
            const bool bare = c.present < 0 && i == 1;
            file.Athlete(i, names[i], bare ? 0 : 11 + i, bare ? std::vector<int>{} : std::vector<int>{100, 101, 102});
        }
        file.Save();

        Open(path);
        const auto logs = manager->SessionLogsModel().GetValue();
        ASSERT_EQ(logs.size(), c.monitorIds.size());
        for (std::size_t i = 0; i < logs.size(); ++i) {
            EXPECT_EQ(logs[i]->MonitorIdModel().GetValue(), c.monitorIds[i]);
            EXPECT_EQ(logs[i]->DeviceIdModel().GetValue(), c.devices[i]);
            EXPECT_EQ(logs[i]->HrSamplesModel().GetValue().size(), c.sampleCounts[i]);
            EXPECT_EQ(logs[i]->StoreIntervalModel().GetValue(), c.interval);
            char name[16] = {};
            logs[i]->AthleteNameModel().GetText(name, sizeof name);
            EXPECT_STREQ(name, names[i]);
        }
        EXPECT_TRUE(manager->SelectedLogsModel().GetValue().empty());
    }
    manager.reset();   // the logs go
    EXPECT_EQ(working.Files(), std::vector<std::string>{"Anna"});
    std::ifstream anna(working.path / "Anna");
    std::string text;
    std::getline(anna, text);
    EXPECT_EQ(text, "not a log");
    fs::current_path(previous);
}

} // namespace
