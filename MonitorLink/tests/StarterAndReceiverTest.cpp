// Starting the team monitor with a manager file from a real database, and
// the receiver window answering a stand-in monitor over the window-message
// layer: editions, running messages, athletes and the coaches file.
#include "MonitorLink/MonitorStarter.h"
#include "MonitorLink/TrainingWinMessageReceiver.h"
#include "MonitorLink/Files/TAthletesFile.h"
#include "MonitorLink/Files/TCoachesFile.h"

#include "MonitorLinkFixture.h"

#include "Common/OS/Registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace Vaskel::Monitor::Testing {
namespace {

using Vaskel::Testing::FakeWindow;

// The stream is a temporary, so the stub is written and closed before its permissions are set. The
// starter tests never run it, because they pass their own launch callback.
void MakeProgram(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n";
    fs::permissions(path, fs::perms::owner_all);
}

// Writing again under the same root replaces the earlier value, which the lookup test relies on
// when it points one root at several paths in turn. The ASSERT returns only from this helper: a
// failed write marks the test as failed, but the caller goes on.
void Register(Os::Registry::Root root, const fs::path& program)
{
    ASSERT_TRUE(Os::Registry(root).WriteString(MonitorRegistryKey, MonitorPathValue, program.string()));
}

// A size below the record's cuts off its tail, and a larger one leaves zeros behind it. Tests pass
// a size to send a record of the wrong length.
std::vector<std::uint8_t> Bytes(const AthleteCopyRecord& record, std::size_t size = sizeof(AthleteCopyRecord))
{
    std::vector<std::uint8_t> bytes(size, 0);
    std::memcpy(bytes.data(), &record, std::min(size, sizeof record));
    return bytes;
}

// Pads the path with zeros to the fixed record length. The path must be shorter than
// LogTransferPathSize, so that a zero byte still follows it.
std::vector<std::uint8_t> PathRecord(const fs::path& path)
{
    std::vector<std::uint8_t> bytes(LogTransferPathSize, 0);
    std::memcpy(bytes.data(), path.c_str(), path.string().size());
    return bytes;
}

// A record that ProfileOf accepts as it stands; the refusal cases each spoil a copy of it.
// Neighbouring metric flags alternate and the zone values all differ, so a mix-up of adjacent
// fields shows in the checks. Tests that store the athlete replace TeamId 12 with the fixture's
// user.
AthleteCopyRecord Anna()
{
    AthleteCopyRecord record;
    record.YearOfBirth = 1985;
    CopyText(record.Name, "Anna Berg");
    // The fraction matters: 61.9 has to arrive as 61, whereas rounding would give 62.
    record.Weight = 61.9;
    record.Height = 172;
    record.IsMale = 0;
    record.IsSmoking = 1;
    record.ActivityClass = 6.5;
    record.AltitudeIsMetric = 1;
    record.TemperatureIsMetric = 0;
    record.DistanceIsMetric = 1;
    record.PressureIsMetric = 0;
    record.WeightIsMetric = 1;
    record.SpeedUnit = 2;
    record.TeamId = 12;
    record.MonitorAthleteId = 7;
    record.HRZoneValue1 = 110;
    record.HRZoneValue2 = 125;
    record.HRZoneValue3 = 140;
    record.HRZoneValue4 = 155;
    record.HRZoneValue5 = 170;
    return record;
}

using StarterTest = MonitorLinkFixture;

// Adds the sources from the weakest to the strongest, so each step shows the new one overriding
// those already in place.
TEST_F(StarterTest, TheProgramBesideWinsThenTheUsersThenTheMachines)
{
    const fs::path beside = m_diaryFolder / MonitorProgramName;
    const fs::path user = m_folder / "user" / "Pulsora";
    const fs::path machine = m_folder / "machine" / "Pulsora";
    MakeProgram(user);
    MakeProgram(machine);
    // Both programs exist on disk by now, but neither is registered nor in the diary folder, so
    // existence alone is not enough.
    EXPECT_EQ(FindMonitorProgram(m_diaryFolder), std::nullopt);

    Register(Os::Registry::Root::LocalMachine, machine);
    EXPECT_EQ(FindMonitorProgram(m_diaryFolder), machine);
    // A user entry whose file is missing does not end the search; the machine's entry is still
    // used.
    Register(Os::Registry::Root::CurrentUser, m_folder / "user" / "missing");
    EXPECT_EQ(FindMonitorProgram(m_diaryFolder), machine);
    Register(Os::Registry::Root::CurrentUser, user);
    EXPECT_EQ(FindMonitorProgram(m_diaryFolder), user);
    MakeProgram(beside);
    EXPECT_EQ(FindMonitorProgram(m_diaryFolder), beside);
    // A registered folder or a relative path is no program.
    Register(Os::Registry::Root::CurrentUser, m_folder);
    Register(Os::Registry::Root::LocalMachine, "Pulsora");
    // With the program beside gone, only the two unusable entries remain: a folder that exists and
    // a bare relative name.
    fs::remove(beside);
    EXPECT_EQ(FindMonitorProgram(m_diaryFolder), std::nullopt);
}

// Runs the starter for both editions and reads the manager file back with TAthletesFile. Both
// passes use the same file name, so the second also shows that an existing file is replaced.
TEST_F(StarterTest, TheMonitorStartsWithAManagerFileNamingTheCoachsAthletes)
{
    const fs::path program = m_diaryFolder / MonitorProgramName;
    MakeProgram(program);
    const int a = NewTestAthlete("Ada");
    const int b = NewTestAthlete("Bo");
    const int c = NewTestAthlete("Cy");
    for (bool team : {true, false}) {
        SCOPED_TRACE(team);
        fs::path started;
        std::vector<std::string> arguments;
        // Stands in for launching the process: it records the call and reports success, which
        // makes Start() return true. The captured variables are declared before the starter and so
        // outlive it.
        TMonitorStarter starter(4711, {m_diaryFolder, team, [&](const fs::path& p, const std::vector<std::string>& args) {
                                           started = p;
                                           arguments = args;
                                           return true;
                                       }});
        ASSERT_TRUE(starter.Start());
        const fs::path file = m_diaryFolder / "Manager_Athletes.dat";
        EXPECT_EQ(started, program);
        EXPECT_EQ(arguments, std::vector<std::string>{file.string()});

        std::vector<MonitorAthleteData> athletes;
        std::string coach;
        int coachId = 0, window = 0;
        // Starts as the opposite of the expected value, so a Read that left it untouched would
        // fail the check below.
        bool isTeam = !team;
        TAthletesFile(file.string()).Read(athletes, coach, coachId, window, isTeam);
        std::vector<int> ids;
        for (const auto& athlete : athletes)
            ids.push_back(athlete.ID);
        if (team) {
            // Looks for the three new athletes rather than comparing whole lists, since the file
            // may name others too.
            for (int id : {a, b, c})
                EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
        } else {
            EXPECT_NE(std::find(ids.begin(), ids.end(), m_user), ids.end());
        }
        EXPECT_EQ(coach, "Coach");
        EXPECT_EQ(coachId, m_user);
        EXPECT_EQ(window, 4711);
        EXPECT_EQ(isTeam, team);
        struct stat info;
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        // The mask drops the file type bits. What remains must be 0600: only the owner may read or
        // write a file that names athletes.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
}

// The missing manager file shows that the program is looked up before anything is written.
TEST_F(StarterTest, WithoutAProgramNothingIsAskedOrWritten)
{
    bool launched = false;
    TMonitorStarter starter(1, {m_diaryFolder, true, [&](const fs::path&, const std::vector<std::string>&) {
                                    return launched = true;
                                }});
    EXPECT_FALSE(starter.Start());
    EXPECT_FALSE(launched);
    EXPECT_FALSE(fs::exists(m_diaryFolder / "Manager_Athletes.dat"));
}

// The program is in place, so the unwritable file is the only reason for Start() to fail. The file
// must therefore be written before the launch.
TEST_F(StarterTest, AManagerFileThatCannotBeWrittenStartsNothing)
{
    MakeProgram(m_diaryFolder / MonitorProgramName);
    // A folder of the same name makes opening the file for writing fail, whereas permission bits
    // would not stop root.
    fs::create_directories(m_diaryFolder / "Manager_Athletes.dat");   // in the way, even for root
    bool launched = false;
    TMonitorStarter starter(1, {m_diaryFolder, true, [&](const fs::path&, const std::vector<std::string>&) {
                                    return launched = true;
                                }});
    EXPECT_FALSE(starter.Start());
    EXPECT_FALSE(launched);
}

TEST(ReceiverProfileTest, ARecordBecomesAProfileOfTheEdition)
{
    const AthleteCopyRecord record = Anna();
    // The current year is passed in, so the limit on the year of birth does not depend on the
    // clock.
    const auto team = TTrainingWinMessageReceiver::ProfileOf(record, true, 2026);
    ASSERT_TRUE(team);
    EXPECT_EQ(team->Type, 2);
    EXPECT_EQ(team->ParentId, 12);
    // The monitor's own number, 7 in this record, is not taken over as the profile's ID.
    EXPECT_EQ(team->ID, -1);
    EXPECT_EQ(team->Name, "Anna Berg");
    EXPECT_EQ(team->Weight, 61);   // toward zero
    EXPECT_EQ(team->Length, 172.0);
    EXPECT_EQ(team->YearOfBirth, 1985);
    EXPECT_FALSE(team->IsMale);
    EXPECT_TRUE(team->IsSmoking);
    EXPECT_EQ(team->ActivityClass, 6.5);
    EXPECT_TRUE(team->AltitudeIsMetric);
    EXPECT_FALSE(team->TemperatureIsMetric);
    EXPECT_FALSE(team->PressureIsMetric);
    EXPECT_EQ(team->SpeedUnit, 2);
    EXPECT_EQ(team->HRZoneValue1, 110);
    EXPECT_EQ(team->HRZoneValue5, 170);
    // Five zone values bound six zones, hence six colours. Anna() sets none of them; ProfileOf
    // supplies them.
    EXPECT_EQ((std::vector<int>{team->HRZone1Color, team->HRZone2Color, team->HRZone3Color, team->HRZone4Color,
                                team->HRZone5Color, team->HRZone6Color}),
              (std::vector<int>{0xFF0000, 0xF0CAA6, 0xC0C0C0, 0x00FFFF, 0x800080, 0x0000FF}));

    const auto training = TTrainingWinMessageReceiver::ProfileOf(record, false, 2026);
    ASSERT_TRUE(training);
    // The same record gives another type here, and its TeamId 12 is dropped in favour of -1.
    EXPECT_EQ(training->Type, 0);
    EXPECT_EQ(training->ParentId, -1);

    // Each case spoils one field of an otherwise accepted record, so a refusal can only come from
    // that field. The lambdas capture nothing, which lets them convert to plain function pointers.
    const struct {
        const char* what;
        void (*spoil)(AthleteCopyRecord&);
    } refused[] = {
        {"blank name", [](AthleteCopyRecord& r) { CopyText(r.Name, "  "); }},
        {"born 1800", [](AthleteCopyRecord& r) { r.YearOfBirth = 1800; }},
        {"born next year", [](AthleteCopyRecord& r) { r.YearOfBirth = 2027; }},
        {"39.9 kg", [](AthleteCopyRecord& r) { r.Weight = 39.9; }},
        {"251 kg", [](AthleteCopyRecord& r) { r.Weight = 251; }},
        {"99 cm", [](AthleteCopyRecord& r) { r.Height = 99; }},
        {"301 cm", [](AthleteCopyRecord& r) { r.Height = 301; }},
        {"zone 29", [](AthleteCopyRecord& r) { r.HRZoneValue2 = 29; }},
        {"zone 241", [](AthleteCopyRecord& r) { r.HRZoneValue5 = 241; }},
    };
    for (const auto& c : refused) {
        // A fresh copy for each case keeps one fault from hiding the next.
        AthleteCopyRecord spoilt = record;
        c.spoil(spoilt);
        EXPECT_FALSE(TTrainingWinMessageReceiver::ProfileOf(spoilt, true, 2026)) << c.what;
    }
}

using ReceiverTest = MonitorLinkFixture;

TEST_F(ReceiverTest, EachEditionTakesOnlyItsOwnKindsAndRunningMessage)
{
    FakeWindow monitor(MonitorHandlerClass);
    // Registering the same string gives the same number throughout, so sender and receiver agree
    // on a message by its name alone.
    const unsigned ready = Os::RegisterWindowMessage("ManagerReady987");
    for (bool team : {true, false}) {
        SCOPED_TRACE(team);
        TTrainingWinMessageReceiver& receiver = MakeReceiver(team);
        const unsigned own = Os::RegisterWindowMessage(team ? "MonitorIsRunning1235" : "MonitorIsRunningTraining222");
        const unsigned other = Os::RegisterWindowMessage(team ? "MonitorIsRunningTraining222" : "MonitorIsRunning1235");
        // Drops what the previous pass left, since the checks below count messages and index them
        // from zero.
        monitor.received.clear();

        receiver.Window().Deliver({other, 0, 1, nullptr});
        EXPECT_FALSE(m_running.GetValue());
        // The lParam carries the state: 5 shows that values other than 1 also mean running, and 0
        // means stopped.
        receiver.Window().Deliver({own, 0, 5, nullptr});
        EXPECT_TRUE(m_running.GetValue());
        receiver.Window().Deliver({own, 0, 0, nullptr});
        EXPECT_FALSE(m_running.GetValue());
        // Both of the edition's own messages draw a ready answer, the one reporting a stop
        // included. Its wParam tells the monitor which window to send to.
        ASSERT_TRUE(monitor.WaitFor(2));
        for (const auto& message : monitor.received) {
            EXPECT_EQ(message.message, ready);
            EXPECT_EQ(message.wParam, receiver.GetHandle());
            EXPECT_EQ(message.lParam, 0);
        }

        // The other edition's kinds are not taken: nothing is stored.
        const int athletes = CountRows("Item", "Name = 'Anna Berg'");
        AthleteCopyRecord record = Anna();
        record.TeamId = m_user;
        // The record itself is valid, so the 0 can only come from its kind: the team edition
        // refuses 8 and the training edition 7.
        EXPECT_EQ(Send(monitor, team ? 8 : 7, Bytes(record)), 0);
        EXPECT_EQ(Send(monitor, team ? 2 : 3, PathRecord(m_monitorFolder / "x")), 0);
        // Compared with the earlier count rather than with zero, because the second pass still
        // finds the athlete stored by the first.
        EXPECT_EQ(CountRows("Item", "Name = 'Anna Berg'"), athletes);
        const auto answer = Send(monitor, team ? 7 : 8, Bytes(record));
        ASSERT_TRUE(answer);
        EXPECT_GT(*answer, 0);
        EXPECT_EQ(CountRows("Item", "Name = 'Anna Berg' AND Type = " + std::to_string(team ? 2 : 0)), 1);
        ASSERT_TRUE(monitor.WaitFor(3));   // the answer for the athlete
        // Index 2 follows the two ready answers. A reply to the other edition's running message
        // would have shifted it.
        EXPECT_EQ(monitor.received[2].message, Os::RegisterWindowMessage("MonitorAthleteAdded125123"));
    }
}

// Two windows share the monitor's class, so finding a window by class would not be enough to pick
// the right one.
TEST_F(ReceiverTest, TheAnswerForAStoredAthleteGoesToTheMonitorThatSentIt)
{
    TTrainingWinMessageReceiver& receiver = MakeReceiver(true);
    FakeWindow sender(MonitorHandlerClass);
    FakeWindow bystander(MonitorHandlerClass);
    AthleteCopyRecord record = Anna();
    record.TeamId = m_user;

    EXPECT_EQ(Send(sender, 7, Bytes(record, 167)), 0);   // one byte short
    EXPECT_EQ(CountRows("Item", "Name = 'Anna Berg'"), 0);
    AthleteCopyRecord nameless = record;
    CopyText(nameless.Name, "");
    EXPECT_EQ(Send(sender, 7, Bytes(nameless)), 0);

    const auto answer = Send(sender, 7, Bytes(record));
    ASSERT_TRUE(answer);
    ASSERT_TRUE(sender.WaitFor(1));
    // Being the first message received, it also shows that the two refused records drew no
    // message, only the 0 result.
    EXPECT_EQ(sender.received[0].message, Os::RegisterWindowMessage("MonitorAthleteAdded125123"));
    EXPECT_EQ(sender.received[0].wParam, 7u);
    // The ID returned by the send is repeated in the message, and it is the key for loading the
    // athlete below.
    EXPECT_EQ(sender.received[0].lParam, *answer);
    // The result is ignored on purpose: the wait only gives a stray message 100 ms to arrive
    // before the list is checked.
    bystander.WaitFor(1, std::chrono::milliseconds(100));
    EXPECT_TRUE(bystander.received.empty());

    TCoachAthleteData stored;
    stored.ID = int(*answer);
    stored.Type = 2;
    // The event carries a pointer, so the handler fills in this very object; ID and Type, set
    // beforehand, say which athlete to load.
    TCoachAthleteData* pointer = &stored;
    GetCoachAthleteEvent get(GetCoachAthlete{pointer});
    GetCoachAthleteEvent::Publisher().Notify(get);
    EXPECT_EQ(stored.Name, "Anna Berg");
    EXPECT_EQ(stored.Weight, 61);
    EXPECT_EQ(stored.MaxHR, 190);   // computed before the save
    EXPECT_EQ(stored.EpocLevel4, 150);
    EXPECT_EQ(stored.HRZoneValue3, 140);
    (void)receiver;
}

// Drives the receiver through published events instead of window messages, so the reference
// returned by MakeReceiver is not needed.
TEST_F(ReceiverTest, TheCoachListReplacesTheCoachesFileForTheUserOnly)
{
    MakeReceiver(true);
    const fs::path file = m_diaryFolder / "Manager_Coaches.dat";
    {
        ManagerCoachData old;
        CopyText(old.Name, "Old coach");
        TCoachesFile(file.string()).Write({old});
    }
    // An empty list still rewrites the file: the old coach must be gone, not kept for want of a
    // replacement.
    ValueEvents::SendMonitorCoachFileDataEvent none(ValueEvents::MonitorCoachFileData{{}, m_diaryFolder.string() + "/"});
    ValueEvents::SendMonitorCoachFileDataEvent::Publisher().Notify(none);
    EXPECT_TRUE(TCoachesFile(file.string()).Read().empty());

    // This event carries no coach data, only two zeros, so the name found in the file must come
    // from the handling side.
    ValueEvents::CreateMonitorFileDataEvent ask(ValueEvents::CreateMonitorFileData{0, 0});
    ValueEvents::CreateMonitorFileDataEvent::Publisher().Notify(ask);
    const auto coaches = TCoachesFile(file.string()).Read();
    ASSERT_EQ(coaches.size(), 1u);
    EXPECT_STREQ(coaches[0].Name, "Coach");
    struct stat info;
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

} // namespace
} // namespace Vaskel::Monitor::Testing
