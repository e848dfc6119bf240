// Edits written back into the log's file, read again by a new log manager.
#include "Programs/Trevalo/LogDetails/Model/tests/DetailsFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using namespace Vaskel;
using namespace Vaskel::Testing;
using Training::TrainingLog;

using DetailsEdits = DetailsFixture;

// Reads in binary mode, so no translation of line ends can hide a difference between two states of
// the file. A file that cannot be opened gives an empty string.
std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(DetailsEdits, SampleAltitudeIsRoundedHalfAwayFromZero)
{
    struct Case {
        double typed;
        int stored;
    };
    // The halves tell the rounding rules apart: rounding half up would turn -0.5 into 0, and
    // rounding half to even would turn 152.5 into 152.
    for (const Case& c : {Case{152.5, 153}, Case{-0.5, -1}, Case{152.49, 152}, Case{-123.5, -124}}) {
        const int id = Store([](TrainingLog& log) { log.GetAltitudeSamples().SetValue(std::vector<int>{10, 20, 30}); });
        Show(id);
        // The index chooses which sample the save writes. Position 1 lies between two others, so a
        // write to the wrong place would show in the 10 or the 30.
        m_model->m_sampleIndex.SetValue(1);
        m_model->m_sampleAltitude.SetValue(c.typed);
        ASSERT_TRUE(m_model->SaveSampleEdit());
        Restart();
        EXPECT_EQ(m_logs->GetLog(id)->GetAltitudeSamples().GetValue(), (std::vector<int>{10, c.stored, 30})) << c.typed;
        // Saving an altitude must not create a speed series in a log that had none.
        EXPECT_TRUE(m_logs->GetLog(id)->GetSpeedSamples().GetValue().empty());
    }
}

TEST_F(DetailsEdits, SampleSpeedIsStoredAndAnIndexBeyondTheSeriesIsRefused)
{
    const int id = Store([](TrainingLog& log) {
        log.GetAltitudeSamples().SetValue(std::vector<int>{10, 20});
        log.GetSpeedSamples().SetValue(std::vector<double>{1.0, 2.0});
    });
    Show(id);
    m_model->m_sampleIndex.SetValue(0);
    m_model->m_sampleSpeed.SetValue(3.25);
    EXPECT_TRUE(m_model->SaveSampleEdit());
    // Two samples have the positions 0 and 1, so 2 is the first index out of range. The save
    // returns false and the typed 99 does not reach the file.
    m_model->m_sampleIndex.SetValue(2);
    m_model->m_sampleAltitude.SetValue(99);
    EXPECT_FALSE(m_model->SaveSampleEdit());
    Restart();
    EXPECT_EQ(m_logs->GetLog(id)->GetSpeedSamples().GetValue(), (std::vector<double>{3.25, 2.0}));
    EXPECT_EQ(m_logs->GetLog(id)->GetAltitudeSamples().GetValue(), (std::vector<int>{10, 20}));
}

TEST_F(DetailsEdits, LogEditsSetTheAverageSpeedOnlyWithoutDistanceSamples)
{
    struct Case {
        bool distanceSamples;
        double distance;
        double expectedAvgSpeed;
    };
    // Without distance samples the average is distance by duration: 5000 / 1250 = 4.0, and a
    // distance of 0 gives 0.0. With them the stored 2.5 stays, though the typed distance itself is
    // still saved.
    for (const Case& c : {Case{false, 5000, 4.0}, Case{false, 0, 0.0}, Case{true, 5000, 2.5}}) {
        const int id = Store([&](TrainingLog& log) {
            log.GetDuration().SetValue(1250);
            log.GetAvgSpeed().SetValue(2.5);
            if (c.distanceSamples)
                log.GetDistanceSamples().SetValue(std::vector<double>{0, 10});
        });
        Show(id);
        m_model->m_distance.SetValue(c.distance);
        m_model->m_startTime.SetValue(40001.25);
        // An athlete id of -1 means that no athlete was chosen, so the name passed with it has no
        // effect.
        ASSERT_TRUE(m_model->SaveLogEdits(-1, ""));
        Restart();
        auto log = m_logs->GetLog(id);
        EXPECT_EQ(log->GetAvgSpeed().GetValue(), c.expectedAvgSpeed);
        EXPECT_EQ(log->GetDistance().GetValue(), c.distance);
        EXPECT_EQ(log->GetStartTime().GetValue(), 40001.25);
    }
}

TEST_F(DetailsEdits, DurationAndAthleteChangeOnlyOnAHandEnteredLog)
{
    struct Case {
        int type;
        int athleteId;
        double duration;
        int storedAthlete;
        std::string storedName;
    };
    // Each case types 1800 and offers the name Bea. Type 6 takes neither; type 5 with id -1 takes
    // the duration but keeps athlete 7; type 5 with id 55 takes both, and id and name change
    // together.
    for (const Case& c : {Case{6, 55, 1200, 7, "Old"}, Case{5, -1, 1800, 7, "Old"}, Case{5, 55, 1800, 55, "Bea"}}) {
        const int id = Store([&](TrainingLog& log) {
            log.GetLogType().SetValue(c.type);
            log.GetDuration().SetValue(1200);
            log.GetAthleteId().SetValue(7);
            log.GetAthleteName().SetValue("Old");
        });
        Show(id);
        m_model->m_duration.SetValue(1800);
        ASSERT_TRUE(m_model->SaveLogEdits(c.athleteId, "Bea"));
        Restart();
        auto log = m_logs->GetLog(id);
        EXPECT_EQ(log->GetDuration().GetValue(), c.duration) << c.type << " " << c.athleteId;
        EXPECT_EQ(log->GetAthleteId().GetValue(), c.storedAthlete);
        EXPECT_EQ(log->GetAthleteName().GetValue(), c.storedName);
    }
}

TEST_F(DetailsEdits, PersonalValuesReachTheLogOnlyWhenSaved)
{
    const int id = Store([](TrainingLog& log) { log.GetLogNxLength().SetValue(170); });
    Show(id);
    // Taken before the edits, so that equal bytes afterwards prove StorePersonalValues changed the
    // log in memory and left the file alone.
    const std::string before = FileBytes(LogPath(id));
    m_model->m_height.SetValue(1.80);
    // This is a list index, not a class: index 9 stands for 8.0, the value the log receives.
    m_model->m_activityClass.SetValue(9);
    m_model->m_age.SetValue(33);
    m_model->StorePersonalValues();
    EXPECT_EQ(FileBytes(LogPath(id)), before);
    auto log = m_logs->GetLog(id);
    EXPECT_EQ(log->GetLogNxLength().GetValue(), 180);
    EXPECT_EQ(log->GetLogNxActivityClass().GetValue(), 8.0);
    // 1.16 m is 115.99999... cm as a double: rounded, it stays 116.
    m_model->m_height.SetValue(1.16);
    m_model->StorePersonalValues();
    EXPECT_EQ(log->GetLogNxLength().GetValue(), 116);
    // Gives up the test's own hold on the log before it is saved; the checks after the restart get
    // theirs from the new manager.
    log.reset();
    ASSERT_TRUE(m_model->SaveLog());
    Restart();
    EXPECT_EQ(m_logs->GetLog(id)->GetLogNxLength().GetValue(), 116);
    EXPECT_EQ(m_logs->GetLog(id)->GetLogNxAge().GetValue(), 33);
}

TEST_F(DetailsEdits, AnEditRebindingRefusesAnAverageHeartRateBelow20)
{
    Show(Store([](TrainingLog& log) { log.GetAvgHr().SetValue(120); }));
    // This call brings in the lower bound: 15 is refused and leaves 120 standing, while 20 itself
    // is accepted.
    m_model->RebindForEdit();
    m_model->m_avgHr.SetValue(15);
    EXPECT_EQ(m_model->m_avgHr.GetValue(), 120);
    m_model->m_avgHr.SetValue(20);
    EXPECT_EQ(m_model->m_avgHr.GetValue(), 20);
}

TEST_F(DetailsEdits, LapsAreStoredWhole)
{
    const int id = Store({});
    Show(id);
    // The braces set the fields the test does not fill to zero, so the stored lap has no undefined
    // contents.
    Training::k7LapData lap{};
    lap.SplitTime = 754.5;
    std::strcpy(lap.Name, "Turn");
    m_model->m_lapList.SetValue({lap});
    ASSERT_TRUE(m_model->SaveLaps());
    // Saving must leave the model's own list as it was, which has to be checked before the
    // restart.
    EXPECT_EQ(m_model->m_lapList.GetValue().size(), 1u);
    Restart();
    const auto laps = m_logs->GetLog(id)->GetLaps().GetValue();
    ASSERT_EQ(laps.size(), 1u);
    // 754.5 can be held exactly in binary, so the comparison needs no tolerance.
    EXPECT_EQ(laps[0].SplitTime, 754.5);
    EXPECT_STREQ(laps[0].Name, "Turn");
}

TEST_F(DetailsEdits, AFailedSaveIsReported)
{
    const int id = Store({});
    Show(id);
    // Removed after the log was shown, so the binding has succeeded and the write is what fails.
    std::filesystem::remove_all(m_folder / "Data");   // nowhere to write
    m_model->m_distance.SetValue(100);
    EXPECT_FALSE(m_model->SaveLogEdits(-1, ""));
}

TEST_F(DetailsEdits, NothingIsSavedWithoutABoundLog)
{
    // No log is shown in this test, so each kind of save has to notice that itself and return
    // false.
    EXPECT_FALSE(m_model->SaveLogEdits(-1, ""));
    EXPECT_FALSE(m_model->SaveLaps());
    EXPECT_FALSE(m_model->SaveSampleEdit());
    EXPECT_FALSE(m_model->SaveLog());
}

} // namespace
