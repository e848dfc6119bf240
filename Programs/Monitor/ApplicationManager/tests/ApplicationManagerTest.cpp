// Start-up from the diary's manager file: folders, coach file, the merge of
// the athletes, and the announcement to the diary.
#include "Programs/Monitor/ApplicationManager/ApplicationManagerImp.h"

#include "MonitorLink/Files/MonitorProtocol.h"
#include "MonitorLink/Files/TAthletesFile.h"
#include "Programs/Monitor/MonitorEvents.h"

#include "Common/OS/WindowMessages.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/SWToolkit/tests/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <filesystem>
#include <poll.h>
#include <unistd.h>

namespace {

using namespace Vaskel::Monitor;
namespace fs = std::filesystem;
namespace Os = Vaskel::Os;

class ApplicationManagerTest : public testing::Test {
protected:
    // The folder name holds the process id and the test's name, so that tests running at the same
    // time do not share files.
    ApplicationManagerTest()
        : m_program(fs::temp_directory_path() /
                    ("appmanager-" + std::to_string(::getpid()) + "-" +
                     testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        // An earlier run that was cut off may have left a folder under the same process id.
        fs::remove_all(m_program);
        fs::create_directories(m_program);
        ::setenv("XDG_RUNTIME_DIR", m_program.c_str(), 1);   // the windows of this test
    }
    ~ApplicationManagerTest() override { fs::remove_all(m_program); }

    // Plays the diary's part: writes the athletes with coach "Carl", coach id 12 and the window
    // that is to receive the announcements. A second call replaces the file at the same path.
    std::string WriteManagerFile(const std::vector<MonitorAthleteData>& athletes, Os::HWND window, bool isTeam)
    {
        const std::string path = (m_program / TAthletesFile::FileName).string();
        fs::remove(path);
        TAthletesFile(path).Write(athletes, "Carl", 12, int(window), isTeam);
        return path;
    }

    fs::path m_program;
};

// Zone 3 is derived from the maximum so that a merge can be checked on both: a maximum of 185
// gives 145.
MonitorAthleteData FromDiary(const std::string& name, int id, int maxHr)
{
    MonitorAthleteData athlete;
    CopyText(athlete.Name, name);
    athlete.ID = id;
    athlete.MaxHR = maxHr;
    athlete.HRZoneValue3 = maxHr - 40;
    return athlete;
}

// Stands in for the diary's main window and records each message with its lParam. The window's
// callback holds this object's address, so the object must stay where it was built.
struct DiaryWindow {
    DiaryWindow()
        : window(ManagerReceiverClass, "", [this](const Os::WindowMessage& message) {
              messages.emplace_back(message.message, message.lParam);
              return Os::LRESULT(0);
          })
    {
    }
    // Dispatches until count messages have arrived or 20 seconds have passed. Running out of time
    // is not reported here, so the caller has to check the number of messages itself.
    void WaitFor(std::size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (messages.size() < count && std::chrono::steady_clock::now() < deadline) {
            // The poll ends after 100 ms at the latest, so the deadline is looked at again even
            // when nothing arrives.
            pollfd entry{window.Descriptor(), POLLIN, 0};
            if (::poll(&entry, 1, 100) > 0)
                window.Dispatch();
        }
    }
    // Declared before the window, whose callback appends to it, so it exists for as long as the
    // window can deliver.
    std::vector<std::pair<unsigned, Os::LPARAM>> messages;
    Os::TMessageWindow window;
};

TEST_F(ApplicationManagerTest, WithoutAManagerFileTheLocalCoachStartsWithANewCoachFile)
{
    // An empty path and a path to a missing file lead to the same local start; only the second is
    // logged as an error.
    for (const std::string& path : {std::string(), (m_program / "missing.dat").string()}) {
        SCOPED_TRACE(path);
        Vaskel::SwToolkit::Testing::LogCapture log;
        {
            // The manager is gone before the coach file is looked for below.
            ApplicationManagerImp manager;
            manager.SetApplicationFolder(m_program.string());
            manager.LoadManagerFile(path);
            EXPECT_FALSE(manager.managerLink.GetValue());
            EXPECT_EQ(manager.SessionFolder(), (m_program / "Monitor Coach" / "Sessions").string());
            EXPECT_TRUE(fs::is_directory(m_program / "Monitor Coach" / "Sessions"));
            char lap[16];
            // The arrays count from zero while the texts count from one: index 1 is "Mark 2", and
            // index 4 is the fifth target zone.
            manager.lapDescs[1].GetText(lap, sizeof lap);
            EXPECT_STREQ(lap, "Mark 2");
            EXPECT_EQ(manager.targetZones[4].GetValue(), 75);
            EXPECT_EQ(manager.generalColors[0].GetValue(), 0x00FFB89C);
        }
        EXPECT_TRUE(fs::exists(m_program / "Monitor Coach" / "Coach.vmc"));
        const std::string expected =
            path.empty() ? "" : "Error opening manager file: " + path + " File not found \n";
        // Compares two truth values: the error must be logged exactly when a path was given.
        EXPECT_EQ(log.Text().find("Error opening manager file") != std::string::npos, !path.empty());
        if (!path.empty()) {
            EXPECT_NE(log.Text().find(expected), std::string::npos);
        }
        // Without this the second path would find the first one's coach file and would no longer
        // test a new one.
        fs::remove_all(m_program / "Monitor Coach");
    }
}

TEST_F(ApplicationManagerTest, TheDiarysAthletesAreMergedAndTheMonitorAnnouncedAndClosed)
{
    DiaryWindow diary;
    // Registering the same name gives the same message number, so what the window receives can be
    // compared with it.
    const unsigned running = Os::RegisterWindowMessage("MonitorIsRunning1235");
    {
        // The block ends the manager's life, and the closing announcement is expected from that.
        ApplicationManagerImp manager;
        manager.SetApplicationFolder(m_program.string());
        // Two entries share the diary id 102, to show that an id is taken once and that the first
        // entry wins.
        manager.LoadManagerFile(WriteManagerFile(
            {FromDiary("Anna", 101, 190), FromDiary("Ben", 102, 180), FromDiary("Ben again", 102, 170)},
            diary.window.Handle(), true));
        EXPECT_TRUE(manager.managerLink.GetValue());
        EXPECT_TRUE(manager.isCorvane.GetValue());
        EXPECT_EQ(manager.managerCoachId.GetValue(), 12);
        auto athletes = manager.managerAthletes.GetValue();
        ASSERT_EQ(athletes.size(), 2u);   // the second 102 is dropped
        // The monitor numbers the athletes itself from 1; these ids are not the diary's 101 and
        // 102.
        EXPECT_EQ(athletes[0].AthleteId, 1);
        EXPECT_EQ(athletes[1].AthleteId, 2);
        // Give Anna a belt and a monitoring-only mark, as the monitor would.
        athletes[0].BeltId = 17;
        // Saved together with the belt, but the two fare differently at the next start: the belt
        // stays 17 and the mark comes back as 0.
        athletes[0].MonitoringOnly = 1;
        manager.managerAthletes.SetValue(athletes);
        manager.SaveApplicationData();
    }
    // Opening is announced with lParam 1 and closing with 0, in that order.
    diary.WaitFor(2);
    ASSERT_EQ(diary.messages.size(), 2u);
    EXPECT_EQ(diary.messages[0], std::make_pair(running, Os::LPARAM(1)));
    EXPECT_EQ(diary.messages[1], std::make_pair(running, Os::LPARAM(0)));

    // The next start: Anna changed, Ben gone, Cid and Dora new.
    ApplicationManagerImp manager;
    manager.SetApplicationFolder(m_program.string());
    // Anna shares only the diary id 101 with her saved record. She keeps athlete id 1 and belt 17,
    // while name, maximum and zones come from the diary again.
    manager.LoadManagerFile(WriteManagerFile(
        {FromDiary("Anna B.", 101, 185), FromDiary("Cid", 103, 200), FromDiary("Dora", 104, 195)},
        diary.window.Handle(), true));
    const auto athletes = manager.managerAthletes.GetValue();
    ASSERT_EQ(athletes.size(), 3u);
    EXPECT_STREQ(athletes[0].Name, "Anna B.");
    EXPECT_EQ(athletes[0].AthleteId, 1);
    EXPECT_EQ(athletes[0].BeltId, 17);
    EXPECT_EQ(athletes[0].MaxHr, 185);
    EXPECT_EQ(athletes[0].HrZone3, 145);
    EXPECT_EQ(athletes[0].MonitoringOnly, 0);
    EXPECT_STREQ(athletes[1].Name, "Cid");
    // Ben's number 2 is not given out again although he is gone; the new athletes continue with 3
    // and 4.
    EXPECT_EQ(athletes[1].AthleteId, 3);
    EXPECT_EQ(athletes[2].AthleteId, 4);
    char lap[16];
    manager.lapDescs[0].GetText(lap, sizeof lap);
    EXPECT_STREQ(lap, "Mark 1");   // the coach file of the first run, not new values again
}

TEST_F(ApplicationManagerTest, ValidatorsTakeBeltsAndHeartRatesInRange)
{
    ApplicationManagerImp manager;
    manager.SetApplicationFolder(m_program.string());
    manager.LoadManagerFile("");
    // Holds belt 17, so that a belt inside the range can still be refused as taken.
    AthleteData holder;
    holder.AthleteId = 1;
    holder.BeltId = 17;
    manager.monitorAthletes.SetValue({holder});
    struct Case {
        int value;
        bool belt;
        bool accepted;
        const char* message;
    };
    // Both ends of each range are tried with their neighbours outside it. An empty message means
    // that nothing may be published for an accepted value.
    const Case cases[] = {
        {-1, true, false, "Belt id not in acceptable range ( 0 - 65535 )"},
        {0, true, true, ""},
        {65535, true, true, ""},
        {65536, true, false, "Belt id not in acceptable range ( 0 - 65535 )"},
        {17, true, false, "Belt already assigned to another athlete"},
        {29, false, false, "HR value should be between 30 - 240"},
        {30, false, true, ""},
        {240, false, true, ""},
        {241, false, false, "HR value should be between 30 - 240"},
    };
    // Subscribes for its own lifetime only. The publisher keeps its address, so it must not be
    // copied or moved.
    struct Errors : Vaskel::SwToolkit::IObserver<const ShowErrorMessageEvent&> {
        Errors() { ShowErrorMessageEvent::Publisher().Subscribe(this); }
        ~Errors() { ShowErrorMessageEvent::Publisher().Unsubscribe(this); }
        void Notify(const ShowErrorMessageEvent& event) override { last = event.Value().Message; }
        std::string last;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // A fresh observer for each case, so that last cannot still hold the message of the case
        // before.
        Errors errors;
        auto& validator = c.belt ? manager.beltIdValidator : manager.hrValueValidator;
        EXPECT_EQ(validator.Call(c.value), c.accepted);
        EXPECT_EQ(errors.last, c.message);
    }
    const auto years = manager.yearOfBirthChoices.GetValue();
    // Each choice pairs the value with its text.
    EXPECT_EQ(years.front(), std::make_pair(1896, std::string("1896")));
    const auto levels = manager.activityLevelChoices.GetValue();
    // The size is asserted first because index 7 is read next.
    ASSERT_EQ(levels.size(), 13u);
    EXPECT_EQ(levels[7].second, "7.5");
}

} // namespace

namespace {

TEST_F(ApplicationManagerTest, TheSessionFileListAndItsRenameAndDeleteRules)
{
    ApplicationManagerImp manager;
    manager.SetApplicationFolder(m_program.string());
    manager.LoadManagerFile("");
    const fs::path sessions = manager.SessionFolder();
    // Two session files and one with another ending, which the list has to leave out.
    for (const char* name : {"Morning.log", "Evening.log", "notes.txt"})
        std::ofstream(sessions / name) << "x";
    // 14:30:59 local time: the list shows 14:30:58.
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so 2 is March and appears as month 3 in
    // the row below.
    local.tm_year = 2008 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 7;
    local.tm_hour = 14;
    local.tm_min = 30;
    local.tm_sec = 59;
    // A negative value lets mktime find out whether daylight saving time applies on that day.
    local.tm_isdst = -1;
    const std::time_t stamp = std::mktime(&local);
    // Access time and modification time, both set to the same second.
    const timespec times[2] = {{stamp, 0}, {stamp, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (sessions / "Morning.log").c_str(), times, 0), 0);

    // The list is filled by the manager's handler for this event, so the event has to be sent
    // before sessionFiles is read.
    ListSessionFilesEvent list(ListSessionFilesData{});
    ListSessionFilesEvent::Publisher().Notify(list);
    auto rows = manager.sessionFiles.GetValue();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(manager.sessionFileCount.GetValue(), 2);
    // Searched by name, so the test does not depend on the order of the rows.
    const auto morning = std::find_if(rows.begin(), rows.end(), [](auto& r) { return r.Name == "Morning.log"; });
    ASSERT_NE(morning, rows.end());
    EXPECT_EQ(morning->Path, (sessions / "Morning.log").string());
    EXPECT_EQ(morning->Time, (Vaskel::SwToolkit::time_type{2008, 3, 7, 14, 30, 58, 0}));

    // This check takes a session name without the extension, whereas the rename check takes whole
    // file names, the old one first. Keeping the old name is allowed although that file exists.
    EXPECT_FALSE(manager.sessionNameFreeCheck.Call("Morning"));
    EXPECT_TRUE(manager.sessionNameFreeCheck.Call("Noon"));
    EXPECT_TRUE(manager.renameAllowedCheck.Call("Morning.log", "Morning.log"));
    EXPECT_FALSE(manager.renameAllowedCheck.Call("Morning.log", "Evening.log"));
    EXPECT_TRUE(manager.renameAllowedCheck.Call("Morning.log", "Noon.log"));

    // Starts at a value that is neither success nor left unnoticed: 0 can only come from the
    // handler.
    int result = -1;
    // The new path comes first, then the old one: Morning.log becomes Noon.log.
    RenameSessionFileEvent rename(RenameFileData{(sessions / "Noon.log").string(), (sessions / "Morning.log").string(),
                                                 &result});
    RenameSessionFileEvent::Publisher().Notify(rename);
    EXPECT_EQ(result, 0);
    // result is still 0 from the rename before, so a value other than 0 shows that the handler
    // wrote it again.
    RenameSessionFileEvent missing(RenameFileData{(sessions / "B.log").string(), (sessions / "Gone.log").string(),
                                                  &result});
    RenameSessionFileEvent::Publisher().Notify(missing);
    EXPECT_NE(result, 0);

    // The event carries a pointer to this string, so the string has to outlive the Notify call.
    const std::string evening = (sessions / "Evening.log").string();
    DeleteSessionFileEvent remove(DeleteSessionData{&evening});
    DeleteSessionFileEvent::Publisher().Notify(remove);
    // No list event is sent here: the handlers for rename and delete refill the list themselves.
    rows = manager.sessionFiles.GetValue();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Name, "Noon.log");
}

TEST_F(ApplicationManagerTest, SessionFileEventsActOnlyOnSessionFilesInsideTheSessionsFolderAndSaySoWhenTheyFail)
{
    ApplicationManagerImp manager;
    manager.SetApplicationFolder(m_program.string());
    manager.LoadManagerFile("");
    const fs::path sessions = manager.SessionFolder();
    // Other.log lies outside the Sessions folder and serves as a forbidden source, for the rename
    // and later for the delete.
    for (const fs::path& file : {sessions / "Morning.log", sessions / "Late.log", m_program / "Other.log"})
        std::ofstream(file) << "x";
    std::vector<std::string> errors;
    // shown is declared before proxy, so the pointer is set by the time the proxy can deliver a
    // message.
    struct Errors {
        void On(const ShowErrorMessageEvent& event) { shown->push_back(event.Value().Message); }
        std::vector<std::string>* shown;
        Vaskel::SwToolkit::TValueEventObserverProxy<Errors, ShowErrorMessageEvent> proxy{this, &Errors::On};
    } observer{&errors};

    // The third target starts with the text of the Sessions path, yet its dots lead to Moved.log
    // in the coach's folder. Comparing the path's beginning as text would let it through.
    struct Case {
        fs::path from, to;
    };
    // Out of the folder, into it from outside, over a file that appeared after the list was read.
    for (const Case& c : {Case{sessions / "Morning.log", m_program / "Morning.log"},
                          Case{m_program / "Other.log", sessions / "Other.log"},
                          Case{sessions / "Morning.log", sessions / ".." / "Sessions" / ".." / "Moved.log"},
                          Case{sessions / "Morning.log", sessions / "Late.log"}}) {
        SCOPED_TRACE(c.to.string());
        errors.clear();
        // Starts as success, so a handler that did nothing would fail the check below.
        int result = 0;
        RenameSessionFileEvent rename(RenameFileData{c.to.string(), c.from.string(), &result});
        RenameSessionFileEvent::Publisher().Notify(rename);
        EXPECT_NE(result, 0);
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 tests only the beginning; whatever follows the first line is left
        // open.
        EXPECT_EQ(errors[0].rfind("The session could not be renamed:\n", 0), 0u);
        // A refused rename must leave the source in place.
        EXPECT_TRUE(fs::exists(c.from));
    }
    EXPECT_EQ(manager.sessionFileCount.GetValue(), 2);   // refilled after each

    errors.clear();
    const std::string outside = (m_program / "Other.log").string();
    DeleteSessionFileEvent remove(DeleteSessionData{&outside});
    DeleteSessionFileEvent::Publisher().Notify(remove);
    EXPECT_TRUE(fs::exists(outside));
    ASSERT_EQ(errors.size(), 1u);
    // Here the path belongs to the checked beginning, so the message has to name the file that was
    // refused.
    EXPECT_EQ(errors[0].rfind("The session could not be deleted:\n" + outside, 0), 0u);
}

// The second argument is the athlete who is to get the belt. Athlete 4 holds belt 17 and may keep
// it, while athlete 5 is refused.
TEST_F(ApplicationManagerTest, AnAthletesOwnBeltIsNoConflictForThatAthlete)
{
    ApplicationManagerImp manager;
    manager.SetApplicationFolder(m_program.string());
    manager.LoadManagerFile("");
    AthleteData holder;
    holder.AthleteId = 4;
    holder.BeltId = 17;
    manager.monitorAthletes.SetValue({holder});
    EXPECT_TRUE(manager.ValidateBeltIdFor(17, 4));
    EXPECT_FALSE(manager.ValidateBeltIdFor(17, 5));
}

} // namespace
