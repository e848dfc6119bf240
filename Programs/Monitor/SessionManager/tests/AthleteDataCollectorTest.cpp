// One athlete's collector: the log at construction, samples per tick,
// fillers for unrecorded time, laps with the athlete's heart rate, pause,
// stop and the athlete events.
#include "Programs/Monitor/SessionManager/AthleteDataCollector.h"

#include "SessionTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using namespace Vaskel::Monitor;
using namespace SessionTest;
using Vaskel::ModelToolkit::TValueModel;
using Vaskel::SwToolkit::time_type;

class CollectorTest : public ::testing::Test {
protected:
    CollectorTest()
    {
        g_now = 0;
        recorded.Start();
    }
    std::unique_ptr<AthleteDataCollector> Make(int belt = 3, bool active = true)
    {
        auto collector = std::make_unique<AthleteDataCollector>(Athlete(5, "Runner", belt, 77), start, sessionTime,
                                                                recorded, (folder.path / "Runner.vml").string(),
                                                                belts.Source());
        if (active)
            collector->SetActive(true);
        return collector;
    }
    // One recorded second: the clock moves on, the session counts, then the
    // belt is sampled.
    void Second(int hr, int belt = 3)
    {
        g_now += 1000;
        sessionTime.SetValue(sessionTime.GetValue() + 1);
        belts.Tick(belt, hr);
    }
    AthleteLog Log() { return AthleteLog((folder.path / "Runner.vml").string()); }

    TempFolder folder;
    Belts belts;
    TValueModel<int> sessionTime{0};
    RecordedTime recorded{&Clock};
    time_type start{2008, 3, 7, 9, 5, 3, 0};
};

TEST_F(CollectorTest, TheLogExistsAtOnceAndTenTicksGiveTenSamples)
{
    auto collector = Make();
    {
        AthleteLog log = Log();
        EXPECT_EQ(Vaskel::ModelToolkit::ReadText(log.AthleteNameModel()), "Runner");
        EXPECT_EQ(log.DeviceIdModel().GetValue(), 3);
        EXPECT_EQ(log.StartTimeModel().GetValue(), start);
        EXPECT_EQ(log.StoreIntervalModel().GetValue(), 1);
        EXPECT_EQ(log.AthleteIdModel().GetValue(), 77);
        EXPECT_EQ(log.MonitorIdModel().GetValue(), 5);
        EXPECT_FALSE(log.LogAnalyzedModel().GetValue());
    }
    EXPECT_TRUE(collector->Samples().empty());
    for (int i = 0; i < 10; ++i)
        Second(120);
    collector->Save();
    AthleteLog log = Log();
    EXPECT_EQ(log.HrSamplesModel().GetValue(), std::vector<int>(10, 120));
    EXPECT_EQ(log.IbiSamplesModel().GetValue(), std::vector<double>{0.0});
    EXPECT_EQ(log.DurationModel().GetValue(), 10.0);
}

TEST_F(CollectorTest, JoiningAt95sStartsWithEmptySecondsAndFillers)
{
    g_now = 95000;
    sessionTime.SetValue(95);
    auto collector = Make();
    Second(130);
    ASSERT_EQ(collector->Samples().size(), 96u);
    EXPECT_EQ(std::vector<int>(collector->Samples().begin(), collector->Samples().begin() + 95),
              std::vector<int>(95, -1));
    EXPECT_EQ(collector->Samples()[95], 130);
    collector->Save();
    std::vector<double> expected(17, 5000.0);
    expected.push_back(10000.0);
    EXPECT_EQ(Log().IbiSamplesModel().GetValue(), expected);
}

// The counted seconds lag the recorded time (a session paused and resumed
// between the timer's ticks): her fillers reach the recorded time, where
// the series of her teammates stand, not the count.
TEST_F(CollectorTest, FillersReachTheRecordedTimeWhereTheCountLagsIt)
{
    struct Case {
        std::uint32_t recordedMs;
        int counted;
        std::vector<double> fillers;
    };
    const auto fives = [](std::size_t count, std::vector<double> last) {
        std::vector<double> fillers(count, 5000.0);
        fillers.insert(fillers.end(), last.begin(), last.end());
        return fillers;
    };
    const Case cases[] = {
        {96900, 95, fives(18, {6900})},
        {52700, 51, fives(9, {7700})},
        {9400, 8, {9400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recordedMs);
        std::filesystem::remove(folder.path / "Runner.vml");
        recorded.Start();
        g_now += c.recordedMs;
        sessionTime.SetValue(c.counted);
        auto collector = Make();
        collector->Save();
        EXPECT_EQ(collector->Samples(), std::vector<int>(std::size_t(c.counted), -1));
        EXPECT_EQ(Log().IbiSamplesModel().GetValue(), c.fillers);
        EXPECT_EQ(Log().DurationModel().GetValue(), double(c.counted));
    }
}

TEST_F(CollectorTest, HiddenFor23sGivesEmptySecondsAndFillersOnShowing)
{
    auto collector = Make();
    Second(100);
    collector->SetActive(false);   // saves at 1 s
    for (int i = 0; i < 23; ++i)
        Second(100);
    collector->SetActive(true);
    collector->Save();
    const auto& samples = collector->Samples();
    ASSERT_EQ(samples.size(), 24u);
    EXPECT_EQ(std::vector<int>(samples.begin() + 1, samples.end()), std::vector<int>(23, -1));
    EXPECT_EQ(Log().IbiSamplesModel().GetValue(), (std::vector<double>{0, 5000, 5000, 5000, 8000}));
}

TEST_F(CollectorTest, LapsCarryTheLastHeartRateAndAreDroppedWhileHidden)
{
    auto collector = Make();
    struct Case {
        int sample;
        bool shown;
        std::vector<int> lapRates;   // of the laps kept so far
    };
    const Case cases[] = {{-1, true, {0}}, {151, true, {0, 151}}, {140, false, {0, 151}}};
    for (const auto& c : cases) {
        collector->SetActive(c.shown);
        Second(c.sample);
        MonitorLapData lap;
        lap.HeartRate = 99;
        collector->AddLap(lap);
        collector->Save();
        std::vector<int> rates;
        for (const auto& kept : Log().LapsModel().GetValue())
            rates.push_back(kept.HeartRate);
        EXPECT_EQ(rates, c.lapRates) << "sample " << c.sample;
    }
}

TEST_F(CollectorTest, PauseTakesNoSamplesAndStopEndsSampling)
{
    auto collector = Make();
    Second(110);
    Publish<SessionPausedEvent>(SessionPausedData{true});
    EXPECT_EQ(Log().HrSamplesModel().GetValue(), std::vector<int>{110});   // saved at the pause
    belts.Tick(3, 120);   // the session time stands still while paused
    belts.Tick(3, 120);
    Publish<SessionPausedEvent>(SessionPausedData{false});
    Second(112);
    Publish<StopSessionEvent>(StopSessionData{});
    belts.Tick(3, 130);
    EXPECT_EQ(collector->Samples(), (std::vector<int>{110, 112}));
    EXPECT_EQ(Log().HrSamplesModel().GetValue(), (std::vector<int>{110, 112}));
}

TEST_F(CollectorTest, AthleteEventsReachOnlyTheirAthlete)
{
    auto collector = Make();
    AthleteData other = Athlete(6, "Other", 4);
    Publish<UpdateAthleteEvent>(UpdateAthleteData{&other});
    Publish<SetMonitoringOnlyStatusEvent>(SetMonitoringOnlyData{6, true});
    EXPECT_EQ(Vaskel::ModelToolkit::ReadText(collector->AthleteNameModel()), "Runner");
    EXPECT_FALSE(collector->IsMonitoringOnly());
    AthleteData renamed = Athlete(5, "Sprinter", 3);
    Publish<UpdateAthleteEvent>(UpdateAthleteData{&renamed});
    Publish<SetMonitoringOnlyStatusEvent>(SetMonitoringOnlyData{5, true});
    collector->Save();
    EXPECT_EQ(Vaskel::ModelToolkit::ReadText(Log().AthleteNameModel()), "Sprinter");
    EXPECT_TRUE(collector->IsMonitoringOnly());
}

TEST_F(CollectorTest, ABeltChangeMovesTheSamplesAtOnce)
{
    auto collector = Make();
    Second(100);
    Publish<UpdateAthleteBeltModelEvent>(UpdateAthleteBeltModelData{5, 0});
    Second(101);   // belt 0 only recorded: the samples stay on belt 3
    belts.Hr(12).SetValue(140);
    Publish<UpdateAthleteBeltModelEvent>(UpdateAthleteBeltModelData{5, 12});   // one sample at the change
    Second(150, 12);
    Second(160, 3);   // the old belt no longer counts
    EXPECT_EQ(collector->Samples(), (std::vector<int>{100, 101, 140, 150}));
}

// Her belt is paired with another athlete while she is hidden: what it hears
// from then on is his, and none of it goes into her log.
TEST_F(CollectorTest, ABeltPairedAnewWhileHiddenFillsNothingIntoTheHiddenLog)
{
    g_now = 0;
    auto her = Make(3);
    AthleteDataCollector him(Athlete(6, "Other", 4), start, sessionTime, recorded,
                             (folder.path / "Other.vml").string(), belts.Source());
    him.SetActive(true);
    Vaskel::Testing::SimulatedBelt belt(3, [] { return std::uint16_t(800); });   // beats at every 800 ms
    const auto hearUntil = [&](std::uint32_t end) {
        for (; g_now < end; g_now += 250)
            Hear(belt, belts.Belt(3), g_now);
    };
    hearUntil(5000);
    her->SetActive(false);
    const std::vector<double> hers = Log().IbiSamplesModel().GetValue();
    Publish<UpdateAthleteBeltModelEvent>(UpdateAthleteBeltModelData{6, 3});
    hearUntil(15000);
    her->Save();   // as the backup cycle saves a hidden athlete's log
    him.Save();

    EXPECT_EQ(Log().IbiSamplesModel().GetValue(), hers);
    // His: the placeholder, belt 4's silence until the change, then the beats
    // at 5600 to 14400 ms, the one at 4800 standing for the change.
    std::vector<double> his{0, 5000};
    his.insert(his.end(), 12, 800.0);
    EXPECT_EQ(AthleteLog((folder.path / "Other.vml").string()).IbiSamplesModel().GetValue(), his);
}

TEST_F(CollectorTest, AnUnknownBeltTakesNoSamplesAndOnlyFillers)
{
    auto collector = Make(0);
    Second(100, 3);
    collector->Save();
    EXPECT_TRUE(collector->Samples().empty());
    EXPECT_EQ(Log().IbiSamplesModel().GetValue(), std::vector<double>{0.0});
}

} // namespace
