// Sessions handed over by the team monitor becoming training logs in a real
// database and Data folder: the fields of a log, its laps and series, the
// owners by edition, failures that leave nothing behind, refused paths, a
// second hand-over, and the lap averages after the analysis.
#include "MonitorLink/MonitorLogImport.h"
#include "MonitorLink/Files/AthleteLog.h"
#include "MonitorLink/Files/TLogTransferFile.h"

#include "MonitorLinkFixture.h"
#include "Data/tests/KilledChange.h"

#include "Common/Db/ADOQuery.h"
#include "Common/OS/FunctorMgr.h"
#include "Common/OS/Registry.h"
#include "Common/SWToolkit/ShowMessage.h"
#include "Data/TrainingLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

namespace Vaskel::Monitor::Testing {
namespace {

using SwToolkit::time_type;

// Builds one lap record in whole seconds: `lapTime` is the lap's own length, `sessionTime` the
// mark counted from the session's start. Two laps of 300 s thus carry the marks 300 and 600. The
// colour is a fixed value that no test here compares.
MonitorLapData Lap(int lapTime, int sessionTime, int number, int hr, const char* text)
{
    MonitorLapData lap;
    lap.LapTime = lapTime;
    lap.SessionTime = sessionTime;
    lap.LapNumber = number;
    lap.HeartRate = hr;
    CopyText(lap.Text, text);
    lap.Color = 0x0000F2;
    return lap;
}

// Plays the monitor's side of a hand-over on disk. WriteLog leaves session logs in the sessions
// folder, WriteTransfer lists them in the transfer file, and Import reads that file into the
// diary; the remaining helpers look at what came of it in the answer file, the Data folder and the
// Item table. The logs must be written before the transfer file is imported, since the transfer
// file holds no more than their paths.
class MonitorLogImportTest : public MonitorLinkFixture {
protected:
    fs::path Sessions() const { return m_monitorFolder / "Coach" / "Sessions"; }

    // A session log as the monitor writes it.
    fs::path WriteLog(const std::string& file, int athleteId, double duration = 10, int storeInterval = 1,
                      std::vector<double> intervals = {820, 815, 830}, std::vector<MonitorLapData> laps = {})
    {
        // The file name is the caller's: writing the same name again goes to the same path, so
        // tests that need several logs give each its own name.
        const fs::path path = Sessions() / file;
        AthleteLog log(path.string());
        log.AthleteIdModel().SetValue(athleteId);
        // The name is "Ada" whatever the athlete's ID, so a report on a refused log names Ada too.
        // A test that needs another name has to open the log again and change it.
        log.AthleteNameModel().SetText("Ada");
        log.MonitorIdModel().SetValue(3);
        log.StartTimeModel().SetValue(time_type{2008, 2, 14, 9, 30, 0, 0});
        log.DurationModel().SetValue(duration);
        log.LogAnalyzedModel().SetValue(false);
        log.StoreIntervalModel().SetValue(storeInterval);
        // One sample for each full second: a duration of 10.5 gives 10 samples. The cast needs a
        // duration of zero or more, which is why a negative one is put into a finished log
        // afterwards. The steady 120 also makes it visible that the diary's own series starts as
        // zeros and not as a copy of these.
        log.HrSamplesModel().SetValue(std::vector<int>(std::size_t(duration), 120));
        log.IbiSamplesModel().SetValue(intervals);
        log.LapsModel().SetValue(laps);
        // EXPECT and not ASSERT, here and in WriteTransfer: gtest's ASSERT macros return without a
        // value, which a function returning a path cannot do.
        EXPECT_TRUE(log.Save());
        return path;
    }
    fs::path WriteTransfer(const std::vector<fs::path>& logs, int coachId)
    {
        // The import reads a transfer file under this name alone, so each call replaces the list
        // written before. A test that hands over twice with different logs cannot go back to the
        // first list.
        const fs::path path = Sessions() / "Monitor_Logs.dat";
        TLogTransferFile transfer(path.string());
        transfer.SessionNameModel.SetText("Tuesday");
        transfer.StartTimeModel.SetValue(time_type{2008, 2, 14, 9, 30, 0, 0});
        transfer.DurationModel.SetValue(600.0);
        std::vector<LogTransferData> records;
        for (const auto& log : logs) {
            LogTransferData record;
            EXPECT_TRUE(record.SetPath(log.string()));
            // The records keep the order of `logs`; the tests rely on it when they compare skipped
            // paths and answers by position.
            records.push_back(record);
        }
        EXPECT_TRUE(transfer.Write(records, coachId));
        return path;
    }
    MonitorLogImport::Result Import(const fs::path& transfer, int kind = MonitorLogImport::TeamKind)
    {
        // A new importer for each hand-over, so a log handed over twice has to be recognised from
        // what the diary stored, not from anything the importer object remembers.
        MonitorLogImport import(ImportServices());
        return import.ImportTransferFile(transfer.string(), kind);
    }
    std::shared_ptr<Training::TrainingLog> Log(int id) { return m_logs->GetLog(id); }
    std::vector<std::string> AnswerLines() const
    {
        // A missing answer file gives no lines and no error, so a test that indexes into the
        // result counts on the file having been written.
        std::ifstream in(Sessions() / MonitorLogImport::AnswerFileName);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    std::vector<std::string> DataFiles()
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder / "Data"))
            if (entry.path().extension() == ".dat")
                names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order. Sorted as text, "Log10.dat" comes before
        // "Log9.dat", so a list to compare with must be sorted the same way and not by ID.
        std::sort(names.begin(), names.end());
        return names;
    }
    int ItemColumn(int id, const std::string& column)
    {
        Db::TADOQuery query(&m_data->Cnn);
        // A bound parameter can stand for a value but not for a column name, so the column goes
        // into the SQL text and the ID is bound. No row gives -1, which is none of the types or
        // IDs the tests expect.
        query.SetSQL("SELECT " + column + " FROM Item WHERE ID = ?");
        query.Parameters().Add(id);
        query.Open();
        return query.IsEmpty() ? -1 : query.Fields(0).AsInteger();
    }
};

TEST_F(MonitorLogImportTest, ALogBecomesAnAnalysedTypeSixLogWithTheAthletesValues)
{
    const int ada = NewTestAthlete("Ada");
    // The monitor's series opens with an empty placeholder for an athlete
    // there from the start: it goes, the beats stay where they were heard.
    const fs::path log = WriteLog("Ada_1.vml", ada, 10, 1, {0, 815, 830},
                                  {Lap(300, 300, 1, 141, "Warm up"), Lap(300, 600, 2, 0, "End Of Session")});
    const auto result = Import(WriteTransfer({log}, m_user));
    ASSERT_EQ(result.imported.size(), 1u);
    EXPECT_EQ(result.inDiary, 1);
    const int id = result.imported[0];
    // The fixture's Analyze just notes the ID it is given. No analysis runs, so everything checked
    // below is the state the import itself leaves.
    EXPECT_EQ(m_analyzed, std::vector<int>{id});

    Reopen();   // read back from the file
    auto stored = Log(id);
    // The lock is held while the fields are read, as the log object is shared with the log
    // manager.
    auto lock = stored->Lock();
    EXPECT_EQ(stored->GetLogId().GetValue(), id);
    EXPECT_EQ(stored->GetAthleteName().GetValue(), "Ada");
    EXPECT_EQ(stored->GetAthleteId().GetValue(), ada);
    EXPECT_EQ(stored->GetLogFileName().GetValue(), "Data/Log" + std::to_string(id) + ".dat");
    // The start time is a count of days with the time of day as its fraction: 09:30 is 9.5 / 24 =
    // 0.3958. The tolerance of 1e-9 days is less than a tenth of a millisecond.
    EXPECT_NEAR(stored->GetStartTime().GetValue(), 39492.0 + 9.5 / 24, 1e-9);   // 2008-02-14 09:30
    EXPECT_NE(stored->GetLogName().GetValue().find(" / "), std::string::npos);
    EXPECT_EQ(stored->GetDuration().GetValue(), 10.0);
    EXPECT_EQ(stored->GetIbiSamples().GetValue(), (std::vector<double>{815, 830}));
    EXPECT_EQ(stored->GetStoreInterval().GetValue(), 1);
    EXPECT_EQ(stored->GetLogType().GetValue(), 6);
    EXPECT_FALSE(stored->GetLogAnalyzed().GetValue());
    EXPECT_EQ(stored->GetFeeling().GetValue(), 2);
    // The age belongs to the session's year, 2008, and so is 28 however much later the test runs.
    EXPECT_EQ(stored->GetLogNxAge().GetValue(), 2008 - 1980);
    EXPECT_EQ(stored->GetLogNxLength().GetValue(), 181);
    EXPECT_EQ(stored->GetLogWeight().GetValue(), 72.0);
    EXPECT_EQ(stored->GetPersonalWeight().GetValue(), 72.0);
    EXPECT_EQ(stored->GetLogNxMaxHr().GetValue(), 190);
    EXPECT_TRUE(stored->GetLogNxIsMale().GetValue());
    EXPECT_FALSE(stored->GetLogNxSmoking().GetValue());
    EXPECT_EQ(stored->GetLogNxActivityClass().GetValue(), 7.5);
    EXPECT_EQ(stored->GetLogNxMaxMet().GetValue(), 15.5);
    EXPECT_EQ(stored->GetLogNxLungVolume().GetValue(), 5.25);
    EXPECT_EQ(stored->GetLogPersonalEpocLevel1().GetValue(), 25.0);
    EXPECT_EQ(stored->GetLogPersonalEpocLevel4().GetValue(), 150.0);
    EXPECT_EQ(stored->GetRestingHr().GetValue(), 48);
    EXPECT_EQ(stored->GetDistance().GetValue(), 0.0);
    EXPECT_EQ(stored->GetMaxHr().GetValue(), 0);
    // Ten seconds at one sample a second make ten steps. The series have their full length but
    // hold zeros, although the monitor's log carries a rate of 120: the rates are left for the
    // analysis to fill.
    EXPECT_EQ(stored->GetHrSamples().GetValue(), std::vector<int>(10, 0));
    EXPECT_EQ(stored->GetAltitudeSamples().GetValue(), std::vector<int>(10, 0));
    EXPECT_EQ(stored->GetDistanceSamples().GetValue(), std::vector<double>(10, 0.0));
    EXPECT_EQ(stored->GetSpeedSamples().GetValue(), std::vector<double>(10, 0.0));
    const auto laps = stored->GetLaps().GetValue();
    ASSERT_EQ(laps.size(), 2u);
    EXPECT_EQ(laps[0].SplitTime, 300.0);
    EXPECT_EQ(laps[0].LapTime, 300.0);
    EXPECT_STREQ(laps[0].Name, "Warm up");
    EXPECT_EQ(laps[0].HR, 141);
    // The rate the monitor noted at the lap's end is kept as HR, while the average stays 0 until
    // UpdateLapHeartRates runs on analysed samples.
    EXPECT_EQ(laps[0].AvgHR, 0);
    EXPECT_EQ(laps[1].SplitTime, 600.0);
    EXPECT_EQ(laps[1].LapTime, 300.0);

    EXPECT_EQ(ItemColumn(id, "Type"), 6);
    // The athlete is the parent of the log's Item row and the coach its owner; in the training
    // edition both are the user.
    EXPECT_EQ(ItemColumn(id, "ParentID"), ada);
    EXPECT_EQ(ItemColumn(id, "OwnerID"), m_user);
    EXPECT_EQ(CountRows("Log", "ID = " + std::to_string(id)), 1);
    const auto sessions = m_sessions->Sessions().GetValue();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_STREQ(sessions[0]->Name, "Tuesday");
    EXPECT_EQ(sessions[0]->Duration, 600.0);
    EXPECT_EQ(sessions[0]->CoachId, m_user);
    EXPECT_EQ(sessions[0]->LogIds[0], id);
    // The session's list of log IDs ends at the first 0.
    EXPECT_EQ(sessions[0]->LogIds[1], 0);
}

TEST_F(MonitorLogImportTest, StoreStepsCoverTheWholeDuration)
{
    const int ada = NewTestAthlete("Ada");
    const struct {
        double duration;
        int interval;
        // The number of steps is the duration divided by the interval, rounded up so that the last
        // part of a step is covered: 10.5 / 1 gives 11, and 10 / 3 gives 4 (seconds 0, 3, 6 and
        // 9). An interval of 0 gives no samples instead of a division by zero.
        std::size_t samples;
    } cases[] = {{10, 1, 10}, {10.5, 1, 11}, {10, 3, 4}, {10, 0, 0}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        // The counter gives each case a file of its own, as the import has to take each as a new
        // log for the check on `imported` to hold.
        const fs::path log = WriteLog("Ada_" + std::to_string(++n) + ".vml", ada, c.duration, c.interval);
        const auto result = Import(WriteTransfer({log}, m_user));
        ASSERT_EQ(result.imported.size(), 1u);
        auto stored = Log(result.imported[0]);
        EXPECT_EQ(stored->GetHrSamples().GetValue().size(), c.samples);
        // The speed series is sized like the heart rates; readers may walk them with one index.
        EXPECT_EQ(stored->GetSpeedSamples().GetValue().size(), c.samples);
    }
}

TEST_F(MonitorLogImportTest, OwnersFollowTheEdition)
{
    // Team edition: the coach owns the log of the coach's athlete.
    const int ada = NewTestAthlete("Ada");
    const auto team = Import(WriteTransfer({WriteLog("Ada_t.vml", ada)}, m_user), MonitorLogImport::TeamKind);
    ASSERT_EQ(team.imported.size(), 1u);
    EXPECT_EQ(ItemColumn(team.imported[0], "OwnerID"), m_user);
    EXPECT_EQ(ItemColumn(team.imported[0], "ParentID"), ada);

    // Training edition: the user is athlete and owner.
    const int user = NewUser("Runner");
    const auto training =
        Import(WriteTransfer({WriteLog("Runner.vml", user)}, user), MonitorLogImport::TrainingKind);
    ASSERT_EQ(training.imported.size(), 1u);
    EXPECT_EQ(ItemColumn(training.imported[0], "OwnerID"), user);
    EXPECT_EQ(ItemColumn(training.imported[0], "ParentID"), user);

    // Athlete 0, another coach's athlete, or another user in the training
    // edition: skipped.
    const int other = NewUser("Other");
    // The foreign athlete is made while the other coach is logged in, then the first coach
    // returns; the hand-over below runs as the first coach.
    LogIn(other);
    const int foreign = NewTestAthlete("Foreign", other);
    LogIn(m_user);
    const auto refused = Import(WriteTransfer({WriteLog("Zero.vml", 0), WriteLog("Foreign.vml", foreign)}, m_user));
    EXPECT_TRUE(refused.imported.empty());
    // Both count as skipped, not as failed: they were turned down before anything was stored.
    EXPECT_EQ(refused.skipped.size(), 2u);
    const auto notThatUser =
        Import(WriteTransfer({WriteLog("Other.vml", other)}, user), MonitorLogImport::TrainingKind);
    EXPECT_TRUE(notThatUser.imported.empty());
    // None for the refused hand-overs.
    EXPECT_EQ(m_sessions->Sessions().GetValue().size(), 1u);
    // The session list shows one coach at a time. The coach's list has the team session, and after
    // the switch the user's list has the training one, so a refused hand-over would show up as a
    // second entry in either.
    m_sessions->SetCoach(user);
    EXPECT_EQ(m_sessions->Sessions().GetValue().size(), 1u);
}

TEST_F(MonitorLogImportTest, AFailedLogLeavesNoRowsAndTheOthersGoOn)
{
    const int ada = NewTestAthlete("Ada");
    // The database refuses the Log row of a log 777 s long.
    Db::TADOQuery trigger(&m_data->Cnn);
    // The trigger aborts the insert for this one duration, so the failure comes from the database
    // in the middle of storing a log and not from a check made beforehand.
    trigger.SetSQL("CREATE TRIGGER refuse BEFORE INSERT ON Log WHEN NEW.Duration = 777"
                   " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    trigger.ExecSQL();
    const auto before = DataFiles();
    // The log that fails stands between two that succeed: the first must survive the failure and
    // the third must still be tried.
    const auto result = Import(WriteTransfer(
        {WriteLog("Ada_1.vml", ada, 10), WriteLog("Ada_2.vml", ada, 777), WriteLog("Ada_3.vml", ada, 20)}, m_user));
    ASSERT_EQ(result.imported.size(), 2u);
    EXPECT_EQ(result.failed.size(), 1u);
    EXPECT_EQ(result.inDiary, 2);
    // The failed log's Item row has to go along with its Log row, otherwise three items would be
    // counted here.
    EXPECT_EQ(CountRows("Item", "Type = 6"), 2);
    EXPECT_EQ(CountRows("Log"), 2);
    auto files = before;
    for (int id : result.imported)
        files.push_back("Log" + std::to_string(id) + ".dat");
    std::sort(files.begin(), files.end());
    // The folder holds what it held before plus one file for each imported log, so the failed one
    // has left no file either.
    EXPECT_EQ(DataFiles(), files);
    EXPECT_EQ(Log(result.imported[1])->GetDuration().GetValue(), 20.0);
    const auto sessions = m_sessions->Sessions().GetValue();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0]->LogIds[0], result.imported[0]);
    // The IDs close up: the third log takes the second place in the session. A 0 left in place of
    // the failed log would end the list early.
    EXPECT_EQ(sessions[0]->LogIds[1], result.imported[1]);
    EXPECT_EQ(sessions[0]->LogIds[2], 0);
    // The "T" passed in does not appear in the text, because the transfer file gives the session a
    // name and the report uses that.
    EXPECT_EQ(MonitorLogImport::Report(result, "T"),
              "Some logs of the session \"Tuesday\" were not imported:\nAda: The diary could not store the log.");
}

TEST_F(MonitorLogImportTest, OnlyPlainLogsBesideAPlainTransferFileOfTheMonitorAreRead)
{
    const int ada = NewTestAthlete("Ada");
    const fs::path good = WriteLog("Ada_1.vml", ada);
    // A log outside the sessions folder, a link to a good log, a missing log.
    const fs::path outside = m_folder / "Ada_out.vml";
    // An exact copy of a log that is taken, so its place outside the sessions folder is the one
    // thing that can get it refused.
    fs::copy_file(good, outside);
    const fs::path link = Sessions() / "Linked.vml";
    // The link lies in the right folder and leads to a log that is itself accepted; it is refused
    // for being a link.
    fs::create_symlink(good, link);
    const fs::path missing = Sessions() / "Missing.vml";
    const auto result = Import(WriteTransfer({outside, link, missing, good}, m_user));
    EXPECT_EQ(result.imported.size(), 1u);
    // Skipped paths come back as they were listed, with the link's own path and not that of the
    // log it leads to. The accepted log stands last in the list, which shows that refusals do not
    // end the run.
    EXPECT_EQ(result.skipped, (std::vector<std::string>{outside.string(), link.string(), missing.string()}));
    EXPECT_EQ(result.listed, 4);

    // A transfer file elsewhere, or under another name, is not read at all.
    const fs::path elsewhere = m_folder / "Monitor_Logs.dat";
    fs::copy_file(Sessions() / "Monitor_Logs.dat", elsewhere);
    // The content is the same as that of the file read above, so `listed` staying 0 means the file
    // was turned away before its records were counted.
    EXPECT_EQ(Import(elsewhere).listed, 0);
    const fs::path renamed = Sessions() / "Other.dat";
    fs::copy_file(Sessions() / "Monitor_Logs.dat", renamed);
    EXPECT_EQ(Import(renamed).listed, 0);
    EXPECT_EQ(CountRows("Item", "Type = 6"), 1);
}

TEST_F(MonitorLogImportTest, ASecondHandOverAddsNothing)
{
    const int ada = NewTestAthlete("Ada");
    const int bo = NewTestAthlete("Bo");
    const fs::path transfer = WriteTransfer({WriteLog("Ada.vml", ada), WriteLog("Bo.vml", bo)}, m_user);
    const auto first = Import(transfer);
    ASSERT_EQ(first.imported.size(), 2u);
    const auto again = Import(transfer);
    // `inDiary` counts the listed logs the diary now holds, whenever they came; `imported` has
    // just those added by this run.
    EXPECT_EQ(again.inDiary, 2);
    EXPECT_TRUE(again.imported.empty());
    EXPECT_EQ(CountRows("Item", "Type = 6"), 2);
    EXPECT_EQ(m_sessions->Sessions().GetValue().size(), 1u);

    // Analysed, a log is of type 3; handed over again it is still the same log.
    {
        auto log = Log(first.imported[0]);
        auto lock = log->Lock();
        // The type is kept in two places, the log's file and its Item row, and both are changed as
        // an analysis would leave them. The lock ends with the block, before the next import.
        log->GetLogType().SetValue(3);
        ASSERT_TRUE(log->Save());
    }
    ASSERT_TRUE(m_data->SetLogItemType(first.imported[0], 3));
    const auto afterAnalysis = Import(transfer);
    EXPECT_EQ(afterAnalysis.inDiary, 2);
    EXPECT_TRUE(afterAnalysis.imported.empty());
    // One log is now of type 3 and the other still of type 6, so both types are counted to catch a
    // duplicate of either.
    EXPECT_EQ(CountRows("Item", "Type IN (3, 6)"), 2);
    EXPECT_EQ(m_sessions->Sessions().GetValue().size(), 1u);
}

TEST_F(MonitorLogImportTest, TheReceiverAnswersTheMonitorWithTheLogsInTheDiary)
{
    const int ada = NewTestAthlete("Ada");
    const fs::path transfer = WriteTransfer({WriteLog("Ada.vml", ada), WriteLog("Nobody.vml", 0)}, m_user);
    MakeReceiver(true);
    // The monitor the diary starts lives in the monitor folder.
    const fs::path program = m_monitorFolder / "Pulsora";
    { std::ofstream(program) << "#!/bin/sh\n"; }
    fs::permissions(program, fs::perms::owner_all);
    ASSERT_TRUE(Os::Registry(Os::Registry::Root::CurrentUser).WriteString("Software\\Vaskel\\Monitor", "exepath", program.string()));
    // The receiver in place goes before the new one is built. Assigning the new one directly would
    // construct it while the old one still had its window.
    m_receiver.reset();
    TTrainingWinMessageReceiver::Setup setup;
    setup.TeamEdition = true;
    setup.DiaryFolder = m_diaryFolder;
    setup.Import = ImportServices();
    setup.Import.MonitorFolder = nullptr;   // found as the registered program's folder
    m_receiver = std::make_unique<TTrainingWinMessageReceiver>(std::move(setup));

    std::vector<std::string> shown;
    // The handler refers to the local `shown`, so the previous handler is put back at the end of
    // the test.
    auto previous = SwToolkit::SetMessageHandler([&](const std::string& text) { shown.push_back(text); });
    Vaskel::Testing::FakeWindow monitor(MonitorHandlerClass);
    // The record must have exactly this size to be taken. The path fills its start and the zeros
    // after it end the text, which needs a path shorter than the record.
    std::vector<std::uint8_t> bytes(LogTransferPathSize, 0);
    std::memcpy(bytes.data(), transfer.c_str(), transfer.string().size());
    // The answer is the number of listed logs now in the diary: one of the two, as the log for
    // athlete 0 is refused.
    EXPECT_EQ(Send(monitor, 3, bytes), 1);
    EXPECT_EQ(CountRows("Item", "Type = 6"), 1);
    // The monitor can read which log was refused, and why, once the send returned.
    EXPECT_EQ(AnswerLines(), (std::vector<std::string>{
                                 "imported\t\t" + (Sessions() / "Ada.vml").string() + "\t",
                                 "refused\tathlete\t" + (Sessions() / "Nobody.vml").string() +
                                     "\tThe athlete of this log is not one of the coach's athletes in the diary.",
                             }));
    // No event loop runs in the test, so posted work waits until it is run here. The messages are
    // counted after that, so that one posted during the import is seen.
    Os::FunctorMgr::Instance().ExecutePosted();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Some logs of the session \"Tuesday\" were not imported:\n"
                        "Ada: The athlete of this log is not one of the coach's athletes in the diary.");
    SwToolkit::SetMessageHandler(previous);
}

TEST_F(MonitorLogImportTest, ALogOfAnAthleteDeletedInTheDiaryIsRefusedForThatReasonAlone)
{
    const int ada = NewTestAthlete("Ada");
    const int bea = NewTestAthlete("Bea");
    const fs::path adaLog = WriteLog("Ada.vml", ada);
    const fs::path beaLog = WriteLog("Bea.vml", bea);
    {
        AthleteLog log(beaLog.string());
        // WriteLog named this athlete "Ada" as well. Without the change the report could not show
        // that it speaks of Bea.
        log.AthleteNameModel().SetText("Bea");
        ASSERT_TRUE(log.Save());
    }
    // The coach deleted Bea in the diary before the hand-over.
    Db::TADOQuery remove(&m_data->Cnn);
    remove.SetSQL("DELETE FROM Item WHERE ID = ?");
    remove.Parameters().Add(bea);
    remove.ExecSQL();

    const fs::path transfer = WriteTransfer({adaLog, beaLog}, m_user);
    const auto result = Import(transfer);
    EXPECT_EQ(result.inDiary, 1);
    ASSERT_EQ(result.answers.size(), 2u);
    // Answers stand in the order of the transfer file, so index 1 is Bea's log.
    EXPECT_EQ(result.answers[1].state, "refused");
    // An athlete whose Item row is gone gives "deleted". One who exists but belongs to someone
    // else, or athlete ID 0, gives "athlete".
    EXPECT_EQ(result.answers[1].reason, "deleted");
    ASSERT_TRUE(MonitorLogImport::WriteAnswer(result, transfer.string()));
    // An answer line has four fields parted by tabs: state, reason, path and a sentence for
    // people. The last is empty for a log that was taken.
    EXPECT_EQ(AnswerLines()[1], "refused\tdeleted\t" + beaLog.string() + "\tThe athlete is no longer in the diary.");
    // The coach reads the session and the athlete, not the transfer file.
    EXPECT_EQ(MonitorLogImport::Report(result, transfer.string()),
              "Some logs of the session \"Tuesday\" were not imported:\nBea: The athlete is no longer in the diary.");
}

TEST_F(MonitorLogImportTest, TheAnswerSaysWhatBecameOfEachListedLog)
{
    const int ada = NewTestAthlete("Ada");
    const fs::path outside = m_folder / "Outside.vml";
    fs::copy_file(WriteLog("Ada_0.vml", ada), outside);
    const fs::path imported = WriteLog("Ada_1.vml", ada);
    const fs::path damaged = WriteLog("Ada_2.vml", ada);
    {
        AthleteLog log(damaged.string());
        // The finished log is opened again and given an impossible duration. It still reads as a
        // log, passes the checks on path and athlete, and ends as failed and not as refused.
        log.DurationModel().SetValue(-5.0);
        ASSERT_TRUE(log.Save());
    }
    // An ID that was never in this diary is answered like that of a deleted athlete, since the
    // diary finds no row in either case.
    const fs::path stranger = WriteLog("Stranger.vml", 987654);
    const fs::path transfer = WriteTransfer({outside, imported, damaged, stranger}, m_user);
    const auto first = Import(transfer);
    ASSERT_TRUE(MonitorLogImport::WriteAnswer(first, transfer.string()));
    struct Expected {
        const char* state;
        const char* reason;
        fs::path path;
    };
    const Expected expected[] = {
        {"refused", "path", outside}, {"imported", "", imported}, {"failed", "damaged", damaged},
        {"refused", "deleted", stranger}};
    auto check = [&](const std::vector<std::string>& lines, const char* firstState) {
        // ASSERT inside the lambda leaves the lambda, not the test. It keeps the loop from reading
        // past `expected` when the file has too many lines.
        ASSERT_EQ(lines.size(), std::size(expected));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(lines[i]);
            // Between the two hand-overs just the log at index 1 changes its state, from
            // "imported" to "indiary"; the refusals and the failure must repeat exactly.
            const std::string state = i == 1 ? firstState : expected[i].state;
            const std::string start = state + "\t" + expected[i].reason + "\t" + expected[i].path.string() + "\t";
            EXPECT_EQ(lines[i].substr(0, start.size()), start);
            // A sentence for each log not taken, none for the others.
            EXPECT_EQ(lines[i].size() > start.size(), *expected[i].reason != '\0');
        }
    };
    check(AnswerLines(), "imported");
    // Reading and writing for the owner and nothing for group or others, that is 0600. The mask
    // drops bits other than the permissions before comparing.
    EXPECT_EQ((fs::status(Sessions() / MonitorLogImport::AnswerFileName).permissions() & fs::perms::all),
              fs::perms::owner_read | fs::perms::owner_write);

    // Handed over again: the log taken before is in the diary; the answer is replaced.
    ASSERT_TRUE(MonitorLogImport::WriteAnswer(Import(transfer), transfer.string()));
    // Still four lines after the second run: the answer file is written anew and not appended to.
    check(AnswerLines(), "indiary");

    // The training edition takes only the user's own log, and says so.
    const auto training = Import(WriteTransfer({WriteLog("Ada_3.vml", ada)}, m_user), MonitorLogImport::TrainingKind);
    ASSERT_EQ(training.answers.size(), 1u);
    EXPECT_EQ(training.answers[0].state, "refused");
    EXPECT_EQ(training.answers[0].reason, "athlete");
    EXPECT_EQ(training.answers[0].text, "The diary takes only the logged-in user's own log.");

    // A transfer file that is not read gets no answer file.
    const fs::path elsewhere = m_folder / "Monitor_Logs.dat";
    fs::copy_file(transfer, elsewhere);
    EXPECT_FALSE(MonitorLogImport::WriteAnswer(Import(elsewhere), elsewhere.string()));
    EXPECT_FALSE(fs::exists(m_folder / MonitorLogImport::AnswerFileName));
}

// The ID the Item table gives next (one above SQLite's sequence of the
// table's AUTOINCREMENT keys) holds a file that no log holds: the hand-over
// stores its logs under other IDs and leaves that file as it is, also when
// killed at any moment of its store and followed by a start.
class HandOverPastAFileTest : public MonitorLogImportTest {
protected:
    int NextItemId()
    {
        Db::TADOQuery query(&m_data->Cnn);
        // With AUTOINCREMENT, SQLite keeps the highest key ever given in this table and does not
        // lower it when rows are deleted, so the next key is one more. A row for Item must exist,
        // which the athletes made in SetUp ensure.
        query.SetSQL("SELECT seq FROM sqlite_sequence WHERE name = 'Item'");
        query.Open();
        return query.Fields(0).AsInteger() + 1;
    }
    static std::string Bytes(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void SetUp() override
    {
        MonitorLogImportTest::SetUp();
        m_ada = NewTestAthlete("Ada");
        m_bo = NewTestAthlete("Bo");
        m_transfer = WriteTransfer({WriteLog("Ada.vml", m_ada), WriteLog("Bo.vml", m_bo)}, m_user);
        // The next ID is asked for after the athletes are made, because they are Item rows too and
        // use up IDs. Asked earlier, the file would lie under an athlete's number and stand in no
        // log's way.
        m_planted = LogPath(NextItemId());
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before a test starts.
        std::ofstream(m_planted, std::ios::binary) << "not this log's";
    }
    int m_ada = -1;
    int m_bo = -1;
    fs::path m_transfer;
    fs::path m_planted;
};

TEST_F(HandOverPastAFileTest, TheLogsGoUnderOtherIdsAndTheFileStaysAsItIs)
{
    const auto result = Import(m_transfer);
    ASSERT_EQ(result.imported.size(), 2u);
    for (int id : result.imported)
        EXPECT_NE(LogPath(id), m_planted);
    EXPECT_EQ(Bytes(m_planted), "not this log's");
    const Vaskel::Testing::DiaryState state = Vaskel::Testing::ReadDiaryState(m_data->Cnn, m_folder / "Data");
    EXPECT_EQ(state.logs.size(), 2u);
    // The planted file is reported as a stray, being a log file with no rows. That it is the one
    // stray shows that the hand-over left none of its own.
    EXPECT_EQ(state.strays, std::vector<std::string>{"file " + m_planted.filename().string() + " without rows"});
}

// A log manager's loader that, making the log of `id`, finds its file's
// name taken meanwhile (another program wrote there after the ID was given).
class NameTakenMeanwhile : public Training::LogManager::Loader {
public:
    NameTakenMeanwhile(fs::path file, int id) : m_file(std::move(file)), m_id(id) {}
    Training::TrainingLog* Call(const int& id, Training::LogManager::LoadScope scope) override
    {
        const fs::path file = m_file.parent_path() / ("Log" + std::to_string(id) + ".dat");
        // The file appears when the log object is asked for, which is after the ID was chosen and
        // its path found free. A check made while choosing the ID cannot catch this.
        if (id == m_id)
            std::ofstream(file, std::ios::binary) << "written meanwhile";
        return new Training::TrainingLog(file.string(), scope);
    }

private:
    // Just the folder of this path is used; the file name is built from the ID.
    fs::path m_file;
    int m_id;
};

TEST_F(HandOverPastAFileTest, AFailedLogRemovesNoFileItDidNotWrite)
{
    // With the planted file gone the next ID is free again, so the import picks it and meets the
    // other file later, in the loader.
    fs::remove(m_planted);
    const int id = NextItemId();
    NameTakenMeanwhile loader(m_planted, id);
    m_logs->SetLoader(&loader);
    const auto result = Import(WriteTransfer({WriteLog("Ada.vml", m_ada)}, m_user));
    // The loader lives on this function's stack, so the manager must let go of it before the test
    // ends.
    m_logs->SetLoader(nullptr);
    EXPECT_EQ(result.failed.size(), 1u);
    // Cleaning up after the failure must tell a file the import wrote from one it found: deleting
    // by name alone would destroy this one.
    EXPECT_EQ(Bytes(LogPath(id)), "written meanwhile");
    EXPECT_EQ(CountRows("Item", "Type = 6"), 0);
}

struct HandOverKill {
    const char* moment;
    // Runs in the child process on its own connection, after the child has opened the diary and
    // before the import starts.
    std::function<void(Db::TADOConnection& connection)> arm;
    std::size_t stored;   // logs whole after the next start
};

TEST_F(HandOverPastAFileTest, KilledAtAnyMomentTheFileStaysAsItIsAfterTheStart)
{
    // A log counts once its commit is through: killed in the first commit nothing remains, killed
    // in the second the first log does. The last case arms nothing and lets both finish.
    const HandOverKill kills[] = {
        {"as its first log's file is noted", [](Db::TADOConnection&) { Vaskel::Testing::KillWhenNoted("Log"); }, 0},
        {"in its first log's commit",
         [](Db::TADOConnection& connection) { Vaskel::Testing::KillInCommit(connection, 1); }, 0},
        {"in its second log's commit",
         [](Db::TADOConnection& connection) { Vaskel::Testing::KillInCommit(connection, 2); }, 1},
        {"once both are stored", [](Db::TADOConnection&) {}, 2},
    };
    for (const HandOverKill& kill : kills) {
        SCOPED_TRACE(kill.moment);
        // No thread of the diary runs at the fork: the child opens its own.
        m_data.reset();
        m_logs.reset();
        ASSERT_TRUE(Vaskel::Testing::KilledIn([&] {
            Reopen();
            LogIn(m_user);
            kill.arm(m_data->Cnn);
            // If the import returns, the kill after it ends the child, which the last case needs.
            // An armed kill that never struck would show as two stored logs where 0 or 1 is
            // expected.
            Import(m_transfer);
            ::raise(SIGKILL);
        }));
        // Opening the diary again is the start that tidies up after the kill. It has to remove the
        // leavings of the broken hand-over and still spare the planted file.
        Reopen();
        LogIn(m_user);
        const Vaskel::Testing::DiaryState state = Vaskel::Testing::ReadDiaryState(m_data->Cnn, m_folder / "Data");
        EXPECT_TRUE(state.intact);
        EXPECT_EQ(state.logs.size(), kill.stored);
        EXPECT_EQ(state.strays, std::vector<std::string>{"file " + m_planted.filename().string() + " without rows"});
        EXPECT_EQ(Bytes(m_planted), "not this log's");
        // Rows and log files of this round are cleared, except the planted file, so that the next
        // moment counts its own logs alone.
        m_data->Cnn.Execute("DELETE FROM Log");
        m_data->Cnn.Execute("DELETE FROM Item WHERE Type IN (3, 6)");
        for (const auto& entry : fs::directory_iterator(m_folder / "Data"))
            if (entry.path().filename().string().starts_with("Log") && entry.path() != m_planted)
                fs::remove(entry.path());
    }
}

TEST(LapHeartRateTest, AveragesComeFromTheAnalysedSamplesOfMonitorLogs)
{
    const fs::path file = fs::temp_directory_path() / ("laps-" + std::to_string(::getpid()) + ".dat");
    Training::TrainingLog log(file.string());
    std::vector<int> samples;
    // Sample i is 100 + i, so each average tells which samples went into it.
    for (int i = 0; i < 200; ++i)
        samples.push_back(100 + i);
    log.GetHrSamples().SetValue(samples);
    log.GetStoreInterval().SetValue(1);
    std::vector<Training::k7LapData> laps(3);
    laps[0].SplitTime = 61.0;
    laps[1].SplitTime = 121.0;
    // The last mark lies far beyond the 200 samples; its range must stop at the last one.
    laps[2].SplitTime = 1000.0;
    log.GetLaps().SetValue(laps);

    log.GetLogType().SetValue(1);   // not a monitor log: untouched
    MonitorLogImport::UpdateLapHeartRates(log);
    EXPECT_EQ(log.GetLaps().GetValue()[0].AvgHR, 0);

    log.GetLogType().SetValue(3);   // analysed, with no monitor source: untouched
    MonitorLogImport::UpdateLapHeartRates(log);
    EXPECT_EQ(log.GetLaps().GetValue()[0].AvgHR, 0);

    // A monitor log before the analysis (type 6) and after it (type 3, its
    // source noted at the import).
    for (int type : {6, 3}) {
        SCOPED_TRACE(type);
        // The laps are put back with averages of 0, so the second round cannot pass on values left
        // by the first.
        log.GetLaps().SetValue(laps);
        log.GetLogType().SetValue(type);
        if (type == 3)
            log.GetFields().GetLogFile().SetValue("MONITORSOURCE", "Ada_1.vml|100|1.0");
        MonitorLogImport::UpdateLapHeartRates(log);
        auto updated = log.GetLaps().GetValue();
        // The mean of 100..159 is 129.5 and is cut, not rounded, to 129; the other two laps lose
        // their half in the same way. The mark at 61 s ends the lap before sample 60.
        EXPECT_EQ(updated[0].AvgHR, 129);   // samples 0..59: 100..159
        EXPECT_EQ(updated[1].AvgHR, 189);   // samples 60..119: 160..219
        EXPECT_EQ(updated[2].AvgHR, 259);   // samples 120..199 (the rest): 220..299
    }

    // A first lap within the first two seconds has no range.
    laps.assign(1, Training::k7LapData{});
    // The log is still an analysed monitor log, so the 0 expected below comes from the empty range
    // and not from the log being passed over.
    laps[0].SplitTime = 1.5;
    log.GetLaps().SetValue(laps);
    MonitorLogImport::UpdateLapHeartRates(log);
    EXPECT_EQ(log.GetLaps().GetValue()[0].AvgHR, 0);

    // Every other second stored: the mark at 121 s is sample 60.
    log.GetStoreInterval().SetValue(2);
    laps.assign(1, Training::k7LapData{});
    laps[0].SplitTime = 121.0;
    log.GetLaps().SetValue(laps);
    // Sample 60 stands for second 120, the last one stored before the mark. The lap again averages
    // the 60 samples 100..159, although it covers twice the time.
    MonitorLogImport::UpdateLapHeartRates(log);
    EXPECT_EQ(log.GetLaps().GetValue()[0].AvgHR, 129);   // samples 0..59
    fs::remove(file);
}

TEST(SessionIdsTest, AtMost99IdsFollowedByZero)
{
    std::int32_t ids[Training::SessionData::MaxLogs];
    std::vector<int> many;
    for (int i = 1; i <= 120; ++i)
        many.push_back(i);
    // The array starts uninitialised, so the 0 at index 99 must have been written by the call. Of
    // the 120 IDs the last 21 are dropped to keep room for it.
    MonitorLogImport::CopySessionLogIds(ids, many);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[98], 99);
    EXPECT_EQ(ids[99], 0);
    // The array still holds 1 to 99 from the call before. The 0 at index 2, where 3 stood, shows
    // that the end mark is written for a short list too.
    MonitorLogImport::CopySessionLogIds(ids, {5, 9});
    EXPECT_EQ((std::vector<int>{ids[0], ids[1], ids[2]}), (std::vector<int>{5, 9, 0}));
}

TEST(AverageHeartRateTest, IndicesAreLimitedToTheSamples)
{
    const std::vector<int> samples = {100, 110, 121};
    // 331 / 3 = 110.3, cut to 110.
    EXPECT_EQ(MonitorLogImport::AverageHeartRate(samples, 0, 3), 110);
    // The end index is exclusive and lowered from 99 to 3, leaving (110 + 121) / 2 = 115.5, cut to
    // 115.
    EXPECT_EQ(MonitorLogImport::AverageHeartRate(samples, 1, 99), 115);
    // A start below 0 is raised to 0, so the range holds the first sample alone.
    EXPECT_EQ(MonitorLogImport::AverageHeartRate(samples, -5, 1), 100);
    // An empty range gives 0 rather than dividing by zero, as does an empty series.
    EXPECT_EQ(MonitorLogImport::AverageHeartRate(samples, 2, 2), 0);
    EXPECT_EQ(MonitorLogImport::AverageHeartRate({}, 0, 5), 0);
}

// A hand-over killed inside a log's commit (its file written, its rows not
// in the database): the next start leaves the logs committed before, whole,
// and nothing of the killed one; the next hand-over stores it.
TEST_F(MonitorLogImportTest, AHandOverKilledInACommitIsTakenUpByTheNextOne)
{
    struct Kill {
        int inCommit;
        std::size_t storedBefore;   // logs whole after the next start
    };
    const Kill kills[] = {{1, 0}, {2, 1}};
    for (const Kill& kill : kills) {
        SCOPED_TRACE(kill.inCommit);
        const int ada = NewTestAthlete("Ada");
        const int bo = NewTestAthlete("Bo");
        const fs::path transfer = WriteTransfer({WriteLog("Ada.vml", ada), WriteLog("Bo.vml", bo)}, m_user);
        // A fork carries over just the calling thread. Threads of the diary must be stopped first,
        // or the child could wait for locks that no thread of its own will release.
        StopThreads();
        ASSERT_TRUE(Vaskel::Testing::KilledIn([&] {
            Vaskel::Testing::KillInCommit(m_data->Cnn, kill.inCommit);
            Import(transfer);
        }));

        Reopen();
        LogIn(m_user);
        Vaskel::Testing::DiaryState state = Vaskel::Testing::ReadDiaryState(m_data->Cnn, m_folder / "Data");
        EXPECT_TRUE(state.intact);
        EXPECT_EQ(state.logs.size(), kill.storedBefore);
        EXPECT_EQ(state.strays, std::vector<std::string>{});

        const auto again = Import(transfer);
        // The next hand-over adds just what is lacking: two logs after a kill in the first commit,
        // one after a kill in the second. Both rounds end with the two logs in the diary.
        EXPECT_EQ(again.imported.size(), 2 - kill.storedBefore);
        EXPECT_EQ(again.inDiary, 2);
        state = Vaskel::Testing::ReadDiaryState(m_data->Cnn, m_folder / "Data");
        EXPECT_EQ(state.logs.size(), 2u);
        EXPECT_EQ(state.strays, std::vector<std::string>{});
        // The next round makes new athletes and writes the same file names, and it expects no logs
        // from this round in its counts.
        m_data->Cnn.Execute("DELETE FROM Log");
        m_data->Cnn.Execute("DELETE FROM Item WHERE Type IN (3, 6)");
        for (const auto& entry : fs::directory_iterator(m_folder / "Data"))
            if (entry.path().filename().string().starts_with("Log"))
                fs::remove(entry.path());
    }
}

} // namespace
} // namespace Vaskel::Monitor::Testing
