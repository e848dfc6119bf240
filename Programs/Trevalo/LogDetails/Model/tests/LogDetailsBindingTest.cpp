// Binding a stored log: stored values, derived values, zone times and the
// training effect from the peak EPOC.
#include "Data/tests/FileOpenCounter.h"
#include "Programs/Trevalo/LogDetails/Model/tests/DetailsFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace Vaskel;
using namespace Vaskel::Testing;
using Training::TrainingLog;
using Training::TrainingLogDetailsModel;

// Five limits make the six zones the tests read. With 110/130/150/170/190, a rate of 100 lies in
// zone 1, under the first limit, and a rate of 150 lies in zone 3, because a limit belongs to the
// zone it closes.
void SetZones(TrainingLog& log, int z1, int z2, int z3, int z4, int z5)
{
    log.GetLogPersonalHrZone1().SetValue(z1);
    log.GetLogPersonalHrZone2().SetValue(z2);
    log.GetLogPersonalHrZone3().SetValue(z3);
    log.GetLogPersonalHrZone4().SetValue(z4);
    log.GetLogPersonalHrZone5().SetValue(z5);
}

// The levels are stored with the log. With 25/50/100/150, a peak at the first level gives a
// training effect of 2.0 and one at the fourth gives 5.0.
void SetEpocLevels(TrainingLog& log, double l1, double l2, double l3, double l4)
{
    log.GetLogPersonalEpocLevel1().SetValue(l1);
    log.GetLogPersonalEpocLevel2().SetValue(l2);
    log.GetLogPersonalEpocLevel3().SetValue(l3);
    log.GetLogPersonalEpocLevel4().SetValue(l4);
}

using DetailsBinding = DetailsFixture;

TEST_F(DetailsBinding, ANewModelIsEmptyAndIgnoresSpansUntilALogIsShown)
{
    EXPECT_EQ(m_model->m_logId.GetValue(), 0);
    EXPECT_EQ(m_model->m_duration.GetValue(), 0.0);
    EXPECT_EQ(m_model->m_logName.GetValue(), "");
    // The flag is true before any log is shown, so a test that wants to prove a hand-entered log
    // must show one first.
    EXPECT_TRUE(m_model->m_isManualLog.GetValue());
    EXPECT_EQ(m_model->m_sampleIndex.GetValue(), 0);
    // A span that was computed would move the duration away from 0 and raise the refresh count.
    // Both stay at 0, so without a log the call neither sets these figures nor tells an observer.
    Span(0, 100, 160, 120);
    EXPECT_EQ(m_model->m_duration.GetValue(), 0.0);
    EXPECT_EQ(m_model->m_maxHr.GetValue(), 0);
    EXPECT_EQ(m_counter.modelRefreshes, 0);
}

// Both conversions are called on the class itself, so this test needs no fixture and no stored
// log.
TEST(DetailsActivityClass, ListIndexTable)
{
    struct Case {
        double activityClass;
        int index;
    };
    // Under 8 the fraction is cut off, so 7.9 gives 7; 7.5 is the exception and has index 8. From
    // 8.0 the list goes in half steps, 8.0 at 9 up to 10.0 at 13, and a value between or beyond
    // the steps, such as 8.25 or 10.5, falls to 0.
    for (const Case& c : {Case{0.0, 0}, Case{3.4, 3}, Case{7.4, 7}, Case{7.9, 7}, Case{7.5, 8}, Case{8.0, 9}, Case{8.25, 0},
                          Case{10.0, 13}, Case{10.5, 0}})
        EXPECT_EQ(TrainingLogDetailsModel::ActivityClassToIndex(c.activityClass), c.index) << c.activityClass;
    struct Back {
        int index;
        double activityClass;
    };
    // The way back does not restore a cut fraction: 3.4 goes to index 3 and returns as 3.0. An
    // index past the last entry, 14 here, gives 0.0.
    for (const Back& c : {Back{3, 3.0}, Back{8, 7.5}, Back{9, 8.0}, Back{10, 8.5}, Back{13, 10.0}, Back{14, 0.0}})
        EXPECT_EQ(TrainingLogDetailsModel::IndexToActivityClass(c.index), c.activityClass) << c.index;
}

TEST_F(DetailsBinding, StoredValuesAndDerivedOnesAreShown)
{
    const int id = Store([](TrainingLog& log) {
        log.GetLogName().SetValue("Morning run");
        // Stored in centimetres while the model shows metres, so 180 has to come out as 1.80.
        log.GetLogNxLength().SetValue(180);
        log.GetLogNxIsMale().SetValue(false);
        log.GetLogNxActivityClass().SetValue(8.0);
        log.GetLogWeight().SetValue(72.5);
        // A start time counts days, so the end of the log is found by adding the duration as a
        // part of a day, 3600 / 86400.
        log.GetStartTime().SetValue(39570.5);
        log.GetDuration().SetValue(3600);
        // Flat time is what ascent and descent leave of the duration: 3600 - 800 - 700 = 2100 s.
        // It also depends on altitude samples being there, which is why two are stored below.
        log.GetAscentSeconds().SetValue(800);
        log.GetDescentSeconds().SetValue(700);
        log.GetAltitudeSamples().SetValue(std::vector<int>{100, 101});
        // The series is there but holds no movement, so the speed flag has to come from the values
        // and not from the length.
        log.GetSpeedSamples().SetValue(std::vector<double>{0.0, 0.0});
        log.GetTrainingEffect().SetValue(3.3);
    });
    Show(id);
    EXPECT_EQ(m_model->m_logId.GetValue(), id);
    EXPECT_EQ(m_model->m_logName.GetValue(), "Morning run");
    // This value and the end time are calculated, so they are compared within a few units in the
    // last place; the plainly copied ones must match exactly.
    EXPECT_DOUBLE_EQ(m_model->m_height.GetValue(), 1.80);
    EXPECT_EQ(m_model->m_isMale.GetValue(), 0);
    EXPECT_EQ(m_model->m_activityClass.GetValue(), 9);
    EXPECT_EQ(m_model->m_weight.GetValue(), 72.5);
    EXPECT_DOUBLE_EQ(m_model->m_windowEndTime.GetValue(), 39570.5 + 3600.0 / 86400.0);
    EXPECT_EQ(m_model->m_flatSeconds.GetValue(), 2100);
    EXPECT_EQ(m_model->m_sampleAltitude.GetValue(), 100.0);
    EXPECT_FALSE(m_model->m_hasSpeed.GetValue());   // speeds that are all 0
    EXPECT_FALSE(m_model->m_isManualLog.GetValue());
    EXPECT_EQ(m_model->m_trainingEffect.GetValue(), 3.3);   // no effort samples: the stored one
    // However many fields the binding fills, each of the two counters goes up by one.
    EXPECT_EQ(m_counter.refreshes, 1);
    EXPECT_EQ(m_counter.modelRefreshes, 1);

    // The name is the log's own field: an edit reaches the log at once.
    m_model->m_logName.SetValue("Evening run");
    EXPECT_EQ(m_logs->GetLog(id)->GetLogName().GetValue(), "Evening run");
}

TEST_F(DetailsBinding, FlatSecondsAreZeroWithoutAltitudesAndAHandEnteredLogIsManual)
{
    const int id = Store([](TrainingLog& log) {
        log.GetDuration().SetValue(3600);
        // Ascent would leave 3600 - 800 = 2800 s, but without altitude samples that rest is not
        // known to be flat, so 0 is expected.
        log.GetAscentSeconds().SetValue(800);
        // Type 5 is what makes the log count as hand-entered; the log of the test above sets no
        // type and is not manual.
        log.GetLogType().SetValue(5);
    });
    Show(id);
    EXPECT_EQ(m_model->m_flatSeconds.GetValue(), 0);
    EXPECT_TRUE(m_model->m_isManualLog.GetValue());
}

TEST_F(DetailsBinding, AStoredZeroWeightIsShownAfterALogWithAWeight)
{
    const int heavy = Store([](TrainingLog& log) { log.GetLogWeight().SetValue(72.0); });
    const int none = Store([](TrainingLog& log) { log.GetLogWeight().SetValue(0.0); });
    // The order matters: 72.0 must already be in the model when the 0.0 arrives. The weight's
    // acceptor refuses a value as low as 29.9, so a binding that went through it would leave the
    // 72.0 standing.
    Show(heavy);
    Show(none);
    EXPECT_EQ(m_model->m_weight.GetValue(), 0.0);
    // Nor is the earlier weight written into the second log later.
    m_model->StorePersonalValues();
    // StorePersonalValues puts the model's values into the log in memory and SaveLog writes the
    // file. After the restart the weight is read from there, so a leftover 72.0 would show.
    ASSERT_TRUE(m_model->SaveLog());
    Restart();
    EXPECT_EQ(m_logs->GetLog(none)->GetLogWeight().GetValue(), 0.0);
    // The acceptor still guards edits.
    Show(heavy);
    // A refused edit leaves the old value in place, here 72.0, while 250.0 is taken.
    m_model->m_weight.SetValue(29.9);
    EXPECT_EQ(m_model->m_weight.GetValue(), 72.0);
    m_model->m_weight.SetValue(250.0);
    EXPECT_EQ(m_model->m_weight.GetValue(), 250.0);
}

TEST_F(DetailsBinding, ZoneTimesOfTheWholeLogLeaveOutItsLastSample)
{
    // Zones 110/130/150/170/190 at 2 s over 10 s: the 350 at the last
    // position is not counted, the 0 counts in no zone; 4 samples in all.
    const int id = Store([](TrainingLog& log) {
        log.GetStoreInterval().SetValue(2);
        log.GetDuration().SetValue(10);
        SetZones(log, 110, 130, 150, 170, 190);
        log.GetHrSamples().SetValue(std::vector<int>{0, 100, 120, 150, 350});
    });
    Show(id);
    // Each counted sample stands for one interval of 2 s. The 0 belongs to no zone but stays in
    // the total, so each share is 1 / 4 = 25 % and the six add up to 75.
    const double seconds[6] = {2, 2, 2, 0, 0, 0};
    const int percent[6] = {25, 25, 25, 0, 0, 0};
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(m_model->m_zoneSeconds[k].GetValue(), seconds[k]) << "zone " << k + 1;
        EXPECT_EQ(m_model->m_zonePercent[k].GetValue(), percent[k]) << "zone " << k + 1;
    }
}

TEST_F(DetailsBinding, ASingleHeartRateSampleCountsNoZone)
{
    const int id = Store([](TrainingLog& log) {
        log.GetStoreInterval().SetValue(1);
        log.GetDuration().SetValue(1);
        SetZones(log, 110, 130, 150, 170, 190);
        // The one sample is also the last, so no sample is counted. The shares then have a total
        // of 0 to divide by and must still read 0.
        log.GetHrSamples().SetValue(std::vector<int>{120});
    });
    Show(id);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(m_model->m_zoneSeconds[k].GetValue(), 0.0);
        EXPECT_EQ(m_model->m_zonePercent[k].GetValue(), 0);
    }
}

TEST_F(DetailsBinding, AHandEnteredLogShowsNoZoneTimesAfterARecordedOne)
{
    // Zones 110/130/150/170/190 at 2 s: 100, 120, 140 and 160 fall in zones 1
    // to 4; the last sample is not counted.
    const int recorded = Store([](TrainingLog& log) {
        log.GetStoreInterval().SetValue(2);
        log.GetDuration().SetValue(10);
        SetZones(log, 110, 130, 150, 170, 190);
        log.GetHrSamples().SetValue(std::vector<int>{100, 120, 140, 160, 180});
    });
    const int byHand = Store([](TrainingLog& log) {
        log.GetLogType().SetValue(5);
        log.GetDuration().SetValue(3600);
        // An average of 140 would lie in zone 3, but zone times come from samples, and this log
        // has none.
        log.GetAvgHr().SetValue(140);
        SetZones(log, 110, 130, 150, 170, 190);
    });
    Show(recorded);
    // Without figures other than 0 here, the zeros expected after the switch would prove nothing,
    // so a failure ends the test.
    ASSERT_EQ(m_model->m_zoneSeconds[0].GetValue(), 2.0);
    ASSERT_EQ(m_model->m_zonePercent[0].GetValue(), 25);
    Show(byHand);
    EXPECT_TRUE(m_model->m_isManualLog.GetValue());
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(m_model->m_zoneSeconds[k].GetValue(), 0.0) << "zone " << k + 1;
        EXPECT_EQ(m_model->m_zonePercent[k].GetValue(), 0) << "zone " << k + 1;
    }
    // Back to the recorded log: its own figures again.
    Show(recorded);
    // Zone 4 holds the 160 and was 0 while the hand-entered log was shown, so a value here means
    // the zones were computed again.
    EXPECT_EQ(m_model->m_zoneSeconds[3].GetValue(), 2.0);
    EXPECT_EQ(m_model->m_zonePercent[3].GetValue(), 25);
}

TEST_F(DetailsBinding, TrainingEffectFollowsThePersonalEpocLevels)
{
    const int id = Store([](TrainingLog& log) {
        SetEpocLevels(log, 25, 50, 100, 150);
        log.GetPeakEpoc().SetValue(37.5);
        // The stored 1.1 must lose. Once there are effort samples the effect is worked out from
        // the peak: 37.5 is halfway from 25 to 50, so the effect is halfway from 2.0 to 3.0.
        log.GetTrainingEffect().SetValue(1.1);
        log.GetEffortSamples().SetValue(std::vector<double>{10.0, 37.5});
    });
    Show(id);
    EXPECT_DOUBLE_EQ(m_model->m_trainingEffect.GetValue(), 2.5);
    struct Case {
        double epoc;
        double effect;
    };
    // The effect runs in straight lines between the levels, starting from 1.0 at an EPOC of 0. 125
    // is halfway from 100 to 150 and gives 4.5; past the last level it stays at 5.0.
    for (const Case& c : {Case{0, 1.0}, Case{25, 2.0}, Case{37.5, 2.5}, Case{125, 4.5}, Case{150, 5.0}, Case{200, 5.0}})
        EXPECT_DOUBLE_EQ(m_model->TrainingEffectFromEpoc(c.epoc), c.effect) << c.epoc;

    const int noLevels = Store([](TrainingLog& log) {
        // With every level at 0, even an EPOC of 0.0 has reached the top one, so the result is 5.0
        // throughout.
        SetEpocLevels(log, 0, 0, 0, 0);
        log.GetEffortSamples().SetValue(std::vector<double>{0.0});
    });
    Show(noLevels);
    for (double epoc : {0.0, 12.0, 300.0})
        EXPECT_EQ(m_model->TrainingEffectFromEpoc(epoc), 5.0) << epoc;
}

TEST_F(DetailsBinding, ADayLongLogIsBound)
{
    // A day at 1 s cycling through 0, 100, 120, 150, 350: positions 0 to
    // 86,398 count (86,399 samples); the last one, a 350, does not.
    constexpr int day = 86400;
    const int id = Store([](TrainingLog& log) {
        log.GetStoreInterval().SetValue(1);
        log.GetDuration().SetValue(day);
        SetZones(log, 110, 130, 150, 170, 190);
        SetEpocLevels(log, 25, 50, 100, 150);
        log.GetPeakEpoc().SetValue(37.5);
        std::vector<int> rates(day);
        const int cycle[5] = {0, 100, 120, 150, 350};
        for (int i = 0; i < day; ++i)
            rates[static_cast<std::size_t>(i)] = cycle[i % 5];
        log.GetHrSamples().SetValue(rates);
        // The samples are all 1.0 while the stored peak is 37.5. The effect of 2.5 expected below
        // therefore shows that the peak is taken as stored and not searched for in the series.
        log.GetEffortSamples().SetValue(std::vector<double>(day, 1.0));
    });
    Restart();
    Show(id);
    EXPECT_EQ(m_model->m_heartRateSamples.Samples().size(), static_cast<std::size_t>(day));
    // The 17,280 zeros and the 17,279 counted 350s fall in no zone, so zone 6 stays 0 although 350
    // lies above its lower bound. They still weigh in the total, and the shares add up to 60 %.
    const double seconds[6] = {17280, 17280, 17280, 0, 0, 0};
    const int percent[6] = {20, 20, 20, 0, 0, 0};   // 17,280 / 86,399 = 20.0002 %
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(m_model->m_zoneSeconds[k].GetValue(), seconds[k]) << "zone " << k + 1;
        EXPECT_EQ(m_model->m_zonePercent[k].GetValue(), percent[k]) << "zone " << k + 1;
    }
    EXPECT_DOUBLE_EQ(m_model->m_trainingEffect.GetValue(), 2.5);
    EXPECT_EQ(m_model->m_epocLevel[3].GetValue(), 150.0);
}

// Showing a log reads its file through one open: the whole file when the
// log is not cached yet, the series alone when an earlier reader cached it
// for its header, nothing when it is cached with its series.
TEST_F(DetailsBinding, AShownLogOpensItsFileOnce)
{
    const std::vector<int> rates{100, 110, 120};
    const std::vector<int> altitudes{5, 6, 7};
    const std::vector<double> speeds{1.0, 2.0, 3.0};
    const int id = Store([&](TrainingLog& log) {
        log.GetDuration().SetValue(3);
        log.GetHrSamples().SetValue(rates);
        log.GetAltitudeSamples().SetValue(altitudes);
        log.GetSpeedSamples().SetValue(speeds);
    });
    const struct {
        const char* what;
        bool headerFirst;   // the log rows read its header before it is shown
    } cases[] = {{"not cached", false}, {"cached for its header", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty cache. Without the restart the second case would find the log
        // with its series from the first and open nothing.
        Restart();
        Testing::FileOpenCounter counter(LogPath(id));
        if (c.headerFirst) {
            EXPECT_EQ(m_logs->GetLog(id)->GetDuration().GetValue(), 3.0);
            // Opens gives the count since it was last asked, so this check also sets it back. The
            // 1 expected after Show is then the read of the series alone.
            EXPECT_EQ(counter.Opens(), 1);
        }
        Show(id);
        EXPECT_EQ(counter.Opens(), 1);
        EXPECT_EQ(m_model->m_logId.GetValue(), id);
        EXPECT_EQ(m_model->m_heartRateSamples.Samples(), rates);
        EXPECT_EQ(m_model->m_altitudeSamples.Samples(), altitudes);
        EXPECT_EQ(m_model->m_speedSamples.Samples(), speeds);
        // The log is now cached with its series, so showing it again must not touch the file.
        Show(id);
        EXPECT_EQ(counter.Opens(), 0);
    }
}

} // namespace
