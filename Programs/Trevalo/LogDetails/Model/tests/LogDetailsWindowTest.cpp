// The figures of a chart span, from worked examples.
#include "Programs/Trevalo/LogDetails/Model/tests/DetailsFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace Vaskel;
using namespace Vaskel::Testing;
using Training::TrainingLog;

class DetailsWindow : public DetailsFixture {
protected:
    // A log with stored limits 140/100 and stored figures that a span never
    // computes (999), so that a return to the stored values shows.
    int StoreLog(int interval, double duration, const std::function<void(TrainingLog&)>& more)
    {
        return Store([&](TrainingLog& log) {
            log.GetStoreInterval().SetValue(interval);
            log.GetDuration().SetValue(duration);
            log.GetStartTime().SetValue(40000.0);
            log.GetHrHighLimit().SetValue(140);
            log.GetHrLowLimit().SetValue(100);
            log.GetMaxHr().SetValue(999);
            log.GetSecondsAbove().SetValue(999);
            log.GetLogPersonalHrZone1().SetValue(110);
            log.GetLogPersonalHrZone2().SetValue(130);
            log.GetLogPersonalHrZone3().SetValue(150);
            log.GetLogPersonalHrZone4().SetValue(170);
            log.GetLogPersonalHrZone5().SetValue(190);
            if (more)
                more(log);
        });
    }
};

TEST_F(DetailsWindow, HeartRateOfASpanThatReachesTheSeriesEnd)
{
    // Both computations use 0..3 in a longer log; at the series' end the
    // limit figures use one sample less (120, 130, 150), and they win.
    Show(StoreLog(1, 5, [](TrainingLog& log) { log.GetHrSamples().SetValue(std::vector<int>{120, 130, 150, 170, 190}); }));
    Span(0, 5, 165, 125);
    EXPECT_EQ(m_model->m_maxHr.GetValue(), 150);
    EXPECT_EQ(m_model->m_avgHr.GetValue(), 133);
    EXPECT_EQ(m_model->m_minHr.GetValue(), 120);
    EXPECT_EQ(m_model->m_secondsBelow.GetValue(), 1.0);
    EXPECT_EQ(m_model->m_secondsInside.GetValue(), 2.0);
    EXPECT_EQ(m_model->m_secondsAbove.GetValue(), 0.0);
    EXPECT_EQ(m_model->m_hrHighLimit.GetValue(), 165);
    EXPECT_EQ(m_model->m_hrLowLimit.GetValue(), 125);
}

TEST_F(DetailsWindow, HeartRateOfASpanInsideALongerLog)
{
    Show(StoreLog(1, 10, [](TrainingLog& log) {
        log.GetHrSamples().SetValue(std::vector<int>{120, 130, 150, 170, 190, 60, 60, 60, 60, 60});
    }));
    Span(0, 5, 165, 125);
    EXPECT_EQ(m_model->m_maxHr.GetValue(), 170);
    EXPECT_EQ(m_model->m_avgHr.GetValue(), 142);
    EXPECT_EQ(m_model->m_minHr.GetValue(), 120);
    EXPECT_EQ(m_model->m_secondsBelow.GetValue(), 1.0);
    EXPECT_EQ(m_model->m_secondsInside.GetValue(), 2.0);
    EXPECT_EQ(m_model->m_secondsAbove.GetValue(), 1.0);
    EXPECT_EQ(m_model->m_duration.GetValue(), 4.0);
}

// Ten seconds of which 2 to 4 lie in a gap, where the analysis drew 180.
// Worked by hand from the seconds heard (zones 110/130/150/170/190, a zone
// holds the rates above its lower bound up to its upper one):
//   whole log, positions 0..8 heard: 100 120 140 125 105 115
//     zones 2 s (33 %), 3 s (50 %), 1 s (17 %), none above 150;
//   span 0..8 s, positions 0..6 heard: 100 120 140 125 -> max 140, avg 121,
//     min 100; limits 125/165: 3 s below, 1 s inside, none above;
//     zones over positions 0..7 (105 heard too): 2 s, 2 s, 1 s;
//   span 2..5 s, wholly inside the gap: no heart rate, no second in a band.
TEST_F(DetailsWindow, FiguresOfASpanCountOnlyTheSecondsHeard)
{
    Show(StoreLog(1, 10, [](TrainingLog& log) {
        log.GetHrSamples().SetValue(std::vector<int>{100, 120, 180, 180, 180, 140, 125, 105, 115, 135});
        Training::WriteHeartRateGaps(log, {{2, 5}});
    }));
    const double wholeZones[6] = {2, 3, 1, 0, 0, 0};
    const int wholeShares[6] = {33, 50, 17, 0, 0, 0};
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(m_model->m_zoneSeconds[k].GetValue(), wholeZones[k]) << k;
        EXPECT_EQ(m_model->m_zonePercent[k].GetValue(), wholeShares[k]) << k;
    }

    Span(0, 8, 165, 125);
    EXPECT_EQ(m_model->m_maxHr.GetValue(), 140);
    EXPECT_EQ(m_model->m_avgHr.GetValue(), 121);
    EXPECT_EQ(m_model->m_minHr.GetValue(), 100);
    EXPECT_EQ(m_model->m_secondsBelow.GetValue(), 3.0);
    EXPECT_EQ(m_model->m_secondsInside.GetValue(), 1.0);
    EXPECT_EQ(m_model->m_secondsAbove.GetValue(), 0.0);
    const double spanZones[6] = {2, 2, 1, 0, 0, 0};
    for (std::size_t k = 0; k < 6; ++k)
        EXPECT_EQ(m_model->m_zoneSeconds[k].GetValue(), spanZones[k]) << k;

    Span(2, 5, 165, 125);
    EXPECT_EQ(m_model->m_maxHr.GetValue(), 0);
    EXPECT_EQ(m_model->m_avgHr.GetValue(), 0);
    EXPECT_EQ(m_model->m_minHr.GetValue(), 0);
    EXPECT_EQ(m_model->m_secondsBelow.GetValue(), 0.0);
    EXPECT_EQ(m_model->m_secondsInside.GetValue(), 0.0);
    EXPECT_EQ(m_model->m_secondsAbove.GetValue(), 0.0);
    for (std::size_t k = 0; k < 6; ++k)
        EXPECT_EQ(m_model->m_zoneSeconds[k].GetValue(), 0.0) << k;
}

// Two minutes at 10 s a sample; ventilation, oxygen uptake and breathing
// peak at 70 s; energy rates 6, 12 and then 18 kcal a minute, a sixth of a
// minute each. A span from s to e seconds reads the positions s / 10 to
// e / 10 - 2. Worked by hand:
//   no silence, 0-120 s (positions 0..10): 90, 45, 48; 144 / 6 = 24 kcal;
//   she left at 60 s, 0-120 s: the heard 0..5 alone, 52, 30, 30; 54 / 6 = 9;
//   the same, 30-100 s (3..8): 3..5 heard, 52, 30, 30; 36 / 6 = 6;
//   she joined at 30 s, 0-60 s (0..4): 3..4 heard, 50, 28, 29; 24 / 6 = 4;
//   the receiver lost her 60-90 s, 0-120 s: heard 0..5, 9, 10, so 55, 33,
//     34; she was at work, her energy is the analysis' estimate: 24;
//   the same, 60-90 s (6..7): nothing heard, no maximum; energy 36 / 6 = 6;
//   a part cut inside a receiver gap, the gap from 60 s marked at work,
//     0-120 s: heard 0..5, 52, 30, 30; her energy counts on: 24.
TEST_F(DetailsWindow, EnergyAndMaximaOfASpanCountOnlyWhileTheAthleteWasHeard)
{
    struct Case {
        const char* name;
        Training::HeartRateGaps gaps;
        double start, end;
        int ventilation, vo2, respiration, energy;
    };
    const Case cases[] = {
        {"no silence", {}, 0, 120, 90, 45, 48, 24},
        {"she left at the middle", {{60, 120}}, 0, 120, 52, 30, 30, 9},
        {"a span across her leaving", {{60, 120}}, 30, 100, 52, 30, 30, 6},
        {"a span across her joining", {{0, 30}}, 0, 60, 50, 28, 29, 4},
        {"a receiver gap inside", {{60, 90}}, 0, 120, 55, 33, 34, 24},
        {"a span inside the receiver gap", {{60, 90}}, 60, 90, 0, 0, 0, 6},
        {"a part ending inside a receiver gap", {{60, 120, true}}, 0, 120, 52, 30, 30, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Show(StoreLog(10, 120, [&](TrainingLog& log) {
            log.GetHrSamples().SetValue(std::vector<int>{90, 95, 100, 110, 120, 125, 130, 135, 140, 140, 140, 140});
            log.GetVentilationSamples().SetValue(std::vector<int>{40, 42, 45, 47, 50, 52, 60, 90, 70, 55, 50, 48});
            log.GetVo2Samples().SetValue(std::vector<int>{20, 22, 24, 26, 28, 30, 35, 45, 38, 33, 31, 29});
            log.GetRespirationSamples().SetValue(std::vector<int>{25, 26, 27, 28, 29, 30, 36, 48, 40, 34, 32, 31});
            log.GetEnergySamples().SetValue(std::vector<double>{6, 6, 6, 12, 12, 12, 18, 18, 18, 18, 18, 18});
            Training::WriteHeartRateGaps(log, c.gaps);
        }));
        Span(c.start, c.end, 165, 125);
        EXPECT_EQ(m_model->m_maxVentilation.GetValue(), c.ventilation);
        EXPECT_EQ(m_model->m_maxOxygenConsumption.GetValue(), c.vo2);
        EXPECT_EQ(m_model->m_maxBreathingFrequency.GetValue(), c.respiration);
        EXPECT_EQ(m_model->m_totalEnergyConsumption.GetValue(), c.energy);
    }
}

TEST_F(DetailsWindow, SpanBoundsSnapToSamplePositions)
{
    Show(StoreLog(2, 60, {}));
    Span(1, 20, 140, 101);
    EXPECT_EQ(m_model->m_windowStart, 0.0);
    EXPECT_EQ(m_model->m_duration.GetValue(), 18.0);
    EXPECT_DOUBLE_EQ(m_model->m_windowStartTime.GetValue(), 40000.0);
    EXPECT_DOUBLE_EQ(m_model->m_windowEndTime.GetValue(), 40000.0 + 18.0 / 86400.0);
    Span(10, 20, 140, 101);
    EXPECT_EQ(m_model->m_duration.GetValue(), 8.0);
    EXPECT_DOUBLE_EQ(m_model->m_windowStartTime.GetValue(), 40000.0 + 10.0 / 86400.0);
}

TEST_F(DetailsWindow, ASpanEndingBeforeTheLogChangesNothing)
{
    Show(StoreLog(1, 60, {}));
    const int told = m_counter.modelRefreshes;
    Span(0, -1, 160, 120);
    EXPECT_EQ(m_model->m_duration.GetValue(), 60.0);
    EXPECT_EQ(m_counter.modelRefreshes, told);
}

TEST_F(DetailsWindow, ASpanAfterTheLogClearsTheFigures)
{
    Show(StoreLog(1, 3600, [](TrainingLog& log) {
        log.GetHrSamples().SetValue(std::vector<int>(3600, 130));
        log.GetMaxAlt().SetValue(300);
    }));
    const int percent = m_model->m_zonePercent[1].GetValue();
    Span(4000, 5000, 160, 120);
    EXPECT_EQ(m_model->m_maxHr.GetValue(), 0);
    EXPECT_EQ(m_model->m_maxAltitude.GetValue(), 0);
    EXPECT_EQ(m_model->m_zoneSeconds[1].GetValue(), 0.0);
    EXPECT_EQ(m_model->m_windowStart, 4000.0);
    EXPECT_EQ(m_model->m_duration.GetValue(), 3600.0);
    EXPECT_EQ(m_model->m_zonePercent[1].GetValue(), percent);
}

TEST_F(DetailsWindow, TheWholeLogWithTheStoredLimitsBringsTheStoredValuesBack)
{
    Show(StoreLog(1, 3600, [](TrainingLog& log) { log.GetHrSamples().SetValue(std::vector<int>(3600, 150)); }));
    Span(10, 20, 140, 100);
    EXPECT_EQ(m_model->m_maxHr.GetValue(), 150);
    const int bound = m_counter.refreshes;
    Span(0, 9999, 140, 100);
    EXPECT_EQ(m_model->m_maxHr.GetValue(), 999);
    EXPECT_EQ(m_model->m_secondsAbove.GetValue(), 999.0);
    EXPECT_EQ(m_counter.refreshes, bound + 1);

    // A moved line recomputes the whole log instead.
    Span(0, 9999, 165.7, 100);
    EXPECT_EQ(m_model->m_hrHighLimit.GetValue(), 165);
    EXPECT_EQ(m_model->m_secondsAbove.GetValue(), 0.0);
    EXPECT_EQ(m_model->m_secondsInside.GetValue(), 3598.0);   // positions 0 to 3,597
}

TEST_F(DetailsWindow, AscentAndDescent)
{
    struct Case {
        std::vector<int> altitudes;
        int ascent, ascentSeconds, descent, descentSeconds, flat;
    };
    const Case cases[] = {
        {{100, 101, 102, 103, 104}, 3, 3, 0, 0, 2},
        {{100, 98, 97, 100, 103}, 3, 1, 3, 2, 2},
    };
    for (const Case& c : cases) {
        Show(StoreLog(1, 5, [&](TrainingLog& log) { log.GetAltitudeSamples().SetValue(c.altitudes); }));
        Span(0, 5, 200, 50);
        EXPECT_EQ(m_model->m_ascent.GetValue(), c.ascent);
        EXPECT_EQ(m_model->m_ascentSeconds.GetValue(), c.ascentSeconds);
        EXPECT_EQ(m_model->m_descent.GetValue(), c.descent);
        EXPECT_EQ(m_model->m_descentSeconds.GetValue(), c.descentSeconds);
        EXPECT_EQ(m_model->m_flatSeconds.GetValue(), c.flat);
    }
}

TEST_F(DetailsWindow, EnergyOfASpanIsPerMinuteSamplesTimesTheirShareOfAMinute)
{
    // Positions 0 to 2 at 2 s (the fourth sample ends the span): 300 → 10.
    Show(StoreLog(2, 8, [](TrainingLog& log) {
        log.GetEnergySamples().SetValue(std::vector<double>{100, 100, 100, 999});
        log.GetTotalEnergyConsumption().SetValue(77);
    }));
    Span(0, 8, 200, 50);
    EXPECT_EQ(m_model->m_totalEnergyConsumption.GetValue(), 10);
}

TEST_F(DetailsWindow, AnIntervalOfZeroGivesNoEnergyInsteadOfFailing)
{
    Show(StoreLog(0, 8, [](TrainingLog& log) { log.GetEnergySamples().SetValue(std::vector<double>{100, 100}); }));
    Span(0, 8, 200, 50);
    EXPECT_EQ(m_model->m_totalEnergyConsumption.GetValue(), 0);
}

TEST_F(DetailsWindow, SpeedAndDistanceOfASpan)
{
    Show(StoreLog(1, 10, [](TrainingLog& log) {
        log.GetDistance().SetValue(5000);
        log.GetSpeedSamples().SetValue(std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        log.GetDistanceSamples().SetValue(std::vector<double>{0, 1, 3, 6, 10, 15, 21, 28, 36, 45});
    }));
    Span(2, 6, 200, 50);   // positions 2 to 5, speeds 3, 4, 5
    EXPECT_EQ(m_model->m_distance.GetValue(), 15.0 - 3.0);
    EXPECT_EQ(m_model->m_maxSpeed.GetValue(), 5.0);
    EXPECT_EQ(m_model->m_avgSpeed.GetValue(), 4.0);
}

TEST_F(DetailsWindow, ALogWithoutSpeedKeepsItsStoredDistanceAndSpeeds)
{
    Show(StoreLog(1, 10, [](TrainingLog& log) {
        log.GetDistance().SetValue(5000);
        log.GetMaxSpeed().SetValue(4.5);
        log.GetDistanceSamples().SetValue(std::vector<double>{0, 1, 3, 6, 10, 15, 21, 28, 36, 45});
    }));
    Span(2, 6, 200, 50);
    EXPECT_EQ(m_model->m_distance.GetValue(), 5000.0);
    EXPECT_EQ(m_model->m_maxSpeed.GetValue(), 4.5);
}

} // namespace
