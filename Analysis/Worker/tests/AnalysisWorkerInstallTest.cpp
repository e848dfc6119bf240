/*
 * Runs the installed analysis worker end to end and checks what it leaves behind in the log's
 * file, the database rows, the athlete's maxima and the error log. A log is stored and queued,
 * either by the download's commit or by hand as an import does. The test then drains the
 * main-thread queue until the expected number of merge events has arrived, and only after that
 * reads results. The last test instead compares the data module's personal calculations with the
 * worker's own, before and after the worker is uninstalled.
 */
#include "Analysis/Worker/AnalysisWorkerInstall.h"

#include "Analysis/Worker/thrAnalyze.h"
#include "Analysis/Worker/tests/LeaverBeats.h"
#include "Analysis/Worker/tests/WorkerDataFixture.h"
#include "Data/LogEvents.h"

#include <gtest/gtest.h>

namespace Vaskel {
namespace {

using Training::TrainingLog;

// Keeps a copy of each settings question published during its lifetime, in order. It must exist
// before the call that raises the question, since it subscribes in its constructor.
struct SettingsQuestions : SwToolkit::IObserver<const ValueEvents::ConfirmSettingsSynchroEvent&> {
    SettingsQuestions() { ValueEvents::ConfirmSettingsSynchroEvent::Publisher().Subscribe(this); }
    ~SettingsQuestions() { ValueEvents::ConfirmSettingsSynchroEvent::Publisher().Unsubscribe(this); }
    void Notify(const ValueEvents::ConfirmSettingsSynchroEvent& event) override { asked.push_back(event.Value()); }
    std::vector<ValueEvents::ConfirmSettings> asked;
};

// GoogleTest builds a new fixture object for each test, so the merge count starts at zero and the
// tests can wait for absolute totals.
class AnalysisWorkerInstallTest : public Testing::WorkerDataFixture {
protected:
    // The stored log and its rows agree on what the analysis produced.
    void ExpectAnalysedEverywhere(int id)
    {
        // Reads the log back from its file, so the checks see what was saved and not an object
        // still in memory.
        auto log = Stored(id);
        // The type alone would not prove success, because a log marked unanalysable also ends as
        // type 3. The flag and the filled series tell the two apart.
        EXPECT_TRUE(log->GetLogAnalyzed().GetValue());
        EXPECT_EQ(log->GetLogType().GetValue(), 3);
        EXPECT_FALSE(log->GetHrSamples().GetValue().empty());
        EXPECT_FALSE(log->GetEffortSamples().GetValue().empty());
        EXPECT_GT(log->GetAvgHr().GetValue(), 0);
        EXPECT_GE(log->GetTrainingEffect().GetValue(), 1.0);
        EXPECT_EQ(Column("Item", id, "Type").AsInteger(), 3);
        EXPECT_DOUBLE_EQ(Column("Log", id, "PeakEpoc").AsFloat(), log->GetPeakEpoc().GetValue());
        EXPECT_DOUBLE_EQ(Column("Log", id, "TrainingEffect").AsFloat(), log->GetTrainingEffect().GetValue());
        EXPECT_EQ(Column("Log", id, "AvgHR").AsInteger(), log->GetAvgHr().GetValue());
        EXPECT_EQ(Column("Log", id, "MaxVentilation").AsInteger(), log->GetMaxVentilation().GetValue());
        EXPECT_EQ(Column("Log", id, "HRInTime").AsInteger(), log->GetSecondInside().GetValue());
        EXPECT_DOUBLE_EQ(Column("Log", id, "TotalEnergyConsumption").AsFloat(),
                         log->GetTotalEnergyConsumption().GetValue());
    }
};

TEST_F(AnalysisWorkerInstallTest, DownloadedLogIsAnalysedIntoItsFileAndRowsAndRaisesTheMaxima)
{
    const int athlete = NewTestAthlete("Anna");   // MaxHR 190, no respiration or ventilation maxima yet
    const int id = DownloadLog(athlete, 900);
    // The commit only queues the log. Its results can be relied on once the worker's posted steps
    // have run here, up to the merge event.
    DrainUntil([&] { return m_handOvers.merges == 1; });
    ExpectAnalysedEverywhere(id);
    EXPECT_EQ(m_handOvers.mergedLogIds, (std::vector<int> {id}));   // the event names the analysed log

    auto log = Stored(id);
    // A new athlete's maxima are 0, so a log value of 0 would let the comparison below pass
    // without anything having been raised.
    ASSERT_GT(log->GetMaxBreathingFrequency().GetValue(), 0);
    EXPECT_EQ(Column("Athlete", athlete, "MaxHR").AsInteger(), 190);   // the log's is lower: kept
    EXPECT_EQ(Column("Athlete", athlete, "MaxRespirationRate").AsInteger(), log->GetMaxBreathingFrequency().GetValue());
    EXPECT_EQ(Column("Athlete", athlete, "MaxVentilation").AsInteger(), log->GetMaxVentilation().GetValue());
    EXPECT_NE(ErrorLog().find("Analyze log Run of Anna Quality: "), std::string::npos);
}

// An athlete who left a session at its middle. The heard beats analysed for
// another athlete of the same profile give the maxima of the time she was
// heard; with those (and one more) in her profile, her log leaves the
// profile as it was, where the whole log as the analysis draws it would
// raise both.
TEST_F(AnalysisWorkerInstallTest, AnEarlyLeaverRaisesNoMaximumFromTheTimeAfterSheLeft)
{
    // With this setting off no maxima are raised, and the leaver's unchanged profile would prove
    // nothing.
    ASSERT_TRUE(Handler().GetLoggedUser().UpdatePP);
    const int heard = NewTestAthlete("Heard");
    DownloadLog(heard, Testing::HeardTenMinutes());
    DrainUntil([&] { return m_handOvers.merges == 1; });
    const int respiration = Column("Athlete", heard, "MaxRespirationRate").AsInteger();
    const int ventilation = Column("Athlete", heard, "MaxVentilation").AsInteger();
    ASSERT_GT(respiration, 0);
    ASSERT_GT(ventilation, 0);

    const int leaver = NewTestAthlete("Leaver");
    const int drawn = NewTestAthlete("Drawn");
    // One above the heard maxima gives a clear threshold. If the heard respiration were 30, both
    // profiles would start at 31: a log reaching 30 leaves that alone, while one reaching 32
    // replaces it.
    for (int athlete : {leaver, drawn})
        m_data->Cnn.Execute("UPDATE Athlete SET MaxRespirationRate = ?, MaxVentilation = ? WHERE ID = ?",
                            {respiration + 1, ventilation + 1, athlete});
    // Both athletes get identical beats, and only the leaver's log notes the gap from 600 to 1200
    // s. Any difference between their profiles therefore comes from the gap.
    const int left = DownloadLog(leaver, Testing::LeftAtTheMiddle(), {{600, 1200}});
    DownloadLog(drawn, Testing::LeftAtTheMiddle());
    // The count includes the merge of the first athlete's log: 1 + 2 = 3.
    DrainUntil([&] { return m_handOvers.merges == 3; });

    EXPECT_GT(Column("Athlete", drawn, "MaxRespirationRate").AsInteger(), respiration + 1);
    EXPECT_GT(Column("Athlete", drawn, "MaxVentilation").AsInteger(), ventilation + 1);
    EXPECT_EQ(Column("Athlete", leaver, "MaxRespirationRate").AsInteger(), respiration + 1);
    EXPECT_EQ(Column("Athlete", leaver, "MaxVentilation").AsInteger(), ventilation + 1);
    EXPECT_EQ(Column("Athlete", leaver, "MaxHR").AsInteger(), 190);
    EXPECT_EQ(Column("Log", left, "MaxVentilation").AsInteger(), Stored(left)->GetMaxVentilation().GetValue());
}

TEST_F(AnalysisWorkerInstallTest, ImportedLogIsAnalysedButMaximaStayWhileTheUserKeepsThem)
{
    Handler().GetLoggedUser().UpdatePP = false;
    const int athlete = NewTestAthlete("Ben");

    // As the text import stores a log: the Item row, the file, the Log row; then it queues it.
    int id = -1;
    // The event carries a pointer to id, through which the new row's ID comes back before Notify
    // returns. The file path and the later rows depend on it.
    ValueEvents::InsertIntoItemTableEvent::Publisher().Notify(ValueEvents::InsertIntoItemTableEvent(
        ValueEvents::InsertIntoItemTable{&id, 6, athlete, "Imported", 39569.5}));
    ASSERT_GT(id, 0);
    {
        TrainingLog log(LogPath(id).string());
        log.GetAthleteId().SetValue(athlete);
        log.GetAthleteName().SetValue("Ben");
        log.GetLogName().SetValue("Imported");
        log.GetLogType().SetValue(11);
        log.GetStartTime().SetValue(39569.5);
        log.GetLogNxActivityClass().SetValue(7.5);
        log.GetLogNxAge().SetValue(40);
        log.GetLogNxLength().SetValue(180);
        log.GetLogWeight().SetValue(75.0);
        log.GetLogNxIsMale().SetValue(true);
        log.GetLogNxMaxHr().SetValue(185);
        log.GetLogNxMaxMet().SetValue(15.0);
        log.GetLogNxLungVolume().SetValue(5.0);
        log.GetStoreInterval().SetValue(5);
        const std::vector<double> intervals = Intervals(900);
        log.GetIbiSamples().SetValue(intervals);
        // Shorter than the beats on purpose: 900 intervals of about 800 ms last some 720 s, or 144
        // samples of 5 s. The limit of 140 checked below thus follows from the stored duration.
        log.GetDuration().SetValue(700.0);
        ASSERT_TRUE(log.Save());
        ValueEvents::InsertLogToDBEvent::Publisher().Notify(
            ValueEvents::InsertLogToDBEvent(ValueEvents::InsertLogToDB{&log, false, true}));
    }
    // A download is queued by its commit, but a log stored by hand has to be queued explicitly,
    // once its file and rows exist.
    TthrAnalyze::Instance().AnalyzeLog(id);
    DrainUntil([&] { return m_handOvers.merges == 1; });

    auto log = Stored(id);
    EXPECT_TRUE(log->GetLogAnalyzed().GetValue());
    EXPECT_EQ(log->GetLogType().GetValue(), 10);   // a monitor log stays one
    EXPECT_EQ(Column("Item", id, "Type").AsInteger(), 10);
    EXPECT_LE(log->GetHrSamples().GetValue().size(), 140u);   // 700 s at 5 s a sample
    EXPECT_DOUBLE_EQ(Column("Log", id, "PeakEpoc").AsFloat(), log->GetPeakEpoc().GetValue());
    EXPECT_EQ(Column("Athlete", athlete, "MaxRespirationRate").AsInteger(), 0);
    EXPECT_EQ(Column("Athlete", athlete, "MaxVentilation").AsInteger(), 0);
}

TEST_F(AnalysisWorkerInstallTest, PersonCalculationsOfTheModuleAreTheWorkersUntilUninstalled)
{
    DevicePersonalData device;
    device.Weight = 70;
    device.Length = 180;
    device.ActivityClass = 5;
    device.IsMale = 1;
    device.YearOfBirth = 1980;
    TCoachAthleteData expected;
    expected.Weight = 70;
    expected.Length = 180;
    expected.ActivityClass = 5;
    expected.YearOfBirth = 1980;
    TthrAnalyze::Instance().CalcPersonalParameters(expected);
    TthrAnalyze::Instance().CalcEpocLevels(expected);
    // Zero is what the module reports without a worker, so the expected value must differ from it
    // for the comparisons to mean anything.
    ASSERT_GT(expected.VitalCapacity, 0.0);

    SettingsQuestions questions;
    // The question is published during this call, so it can be checked without draining the queue.
    m_data->SynchronizeUserData(device);
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_DOUBLE_EQ(questions.asked[0].Device.VitalCapacity, expected.VitalCapacity);
    EXPECT_EQ(questions.asked[0].Device.EpocLevel4, expected.EpocLevel4);

    // Unplugged: the module computes nothing and queues nothing.
    Analysis::UninstallAnalysisWorker(*m_data);
    m_data->SynchronizeUserData(device);
    ASSERT_EQ(questions.asked.size(), 2u);
    EXPECT_DOUBLE_EQ(questions.asked[1].Device.VitalCapacity, 0.0);
    const int athlete = NewTestAthlete("Cleo");
    // The commit itself writes the message to the error log, so there is nothing to wait for.
    DownloadLog(athlete, 40);
    EXPECT_NE(ErrorLog().find("no analysis worker"), std::string::npos);
}

} // namespace
} // namespace Vaskel
