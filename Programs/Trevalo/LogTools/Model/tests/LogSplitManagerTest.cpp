#include "Programs/Trevalo/LogTools/Model/LogSplitManager.h"

#include "Data/HeartRateGaps.h"
#include "Data/LogEvents.h"
#include "Data/tests/KilledChange.h"
#include "Data/tests/TrDataLogsFixture.h"
#include "Programs/Trevalo/LogDetails/Model/TrainingLogDetailsModel.h"
#include "Programs/Trevalo/LogTools/Model/LogSplitCutter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace Vaskel::Training {
namespace {

constexpr double Start = 39000.5;   // the source's start, days
constexpr int BeltLogType = 10;

k7LapData Lap(double splitTime)
{
    k7LapData lap;
    lap.SplitTime = splitTime;
    lap.SplitDistance = static_cast<int>(splitTime * 10);
    return lap;
}

class LogSplitManagerTest : public Testing::TrDataLogsFixture {
protected:
    void SetUp() override
    {
        TrDataLogsFixture::SetUp();
        m_athlete = NewTestAthlete("Anna");
        m_details = std::make_unique<TrainingLogDetailsModel>(*m_logs);
    }
    void TearDown() override
    {
        m_details.reset();
        TrDataLogsFixture::TearDown();
    }

    // A belt log named "Run": heart-rate sample i holds i, distance sample i
    // holds 10 i metres, one beat of 1000 ms a second, laps at 100, 200 and
    // 300 s, and the heart-rate gaps given; `more` fills further series.
    // The log details show it.
    int SourceLog(double duration, int interval, const HeartRateGaps& gaps = {},
                  const std::function<void(TrainingLog&)>& more = {})
    {
        TrainingLog* log = m_data->InstantiateLog(m_athlete, m_athlete, BeltLogType, "2006-10-10 12:00:00");
        const int samples = static_cast<int>(duration) / interval;
        std::vector<int> hr(samples);
        std::vector<double> distance(samples);
        for (int i = 0; i < samples; ++i) {
            hr[i] = i;
            distance[i] = 10.0 * i;
        }
        log->GetLogName().SetValue("Run");
        log->GetStartTime().SetValue(Start);
        log->GetDuration().SetValue(duration);
        log->GetStoreInterval().SetValue(interval);
        log->GetHrSamples().SetValue(hr);
        log->GetDistanceSamples().SetValue(distance);
        log->GetIbiSamples().SetValue(std::vector<double>(static_cast<std::size_t>(duration), 1000.0));
        log->GetLaps().SetValue({Lap(100), Lap(200), Lap(300)});
        if (!gaps.empty())
            WriteHeartRateGaps(*log, gaps);
        if (more)
            more(*log);
        m_data->CommitLog(log);
        const int id = log->GetLogId().GetValue();
        Show(id);
        return id;
    }

    void Show(int id)
    {
        RefreshLogDetailsEvent::Publisher().Notify(RefreshLogDetailsEvent(RefreshLogDetails{id}));
    }

    LogSplitSetup SplitSetup(bool answer)
    {
        return {m_details.get(), m_logs.get(), m_data.get(), [this, answer] {
                    ++m_asked;
                    return answer;
                }};
    }

    std::string ProgramFolder() const { return m_folder.string() + "/"; }

    std::set<std::string> DataFiles() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder / "Data"))
            names.insert(entry.path().filename().string());
        return names;
    }

    std::unique_ptr<TrainingLog> Stored(int id) const { return std::make_unique<TrainingLog>(LogPath(id).string()); }

    int m_athlete = -1;
    int m_asked = 0;
    std::unique_ptr<TrainingLogDetailsModel> m_details;
};

struct GeometryCase {
    const char* name;
    double duration;
    int interval;
    double start, end;
    bool ask;
    std::vector<double> durations;
    std::vector<std::string> logNames;
    std::vector<std::string> itemNames;
    std::size_t firstPartSamples;
};

TEST_F(LogSplitManagerTest, GeometryOfTheParts)
{
    const GeometryCase cases[] = {
        {"window at the start", 600, 1, 0, 120, true, {120, 480}, {"Run_1", "Run_2"}, {"Run_1", "Run_2"}, 120},
        {"window to the end", 600, 1, 200, 600, true, {200, 400}, {"Run_1", "Run_2"}, {"Run_1", "Run_2"}, 200},
        {"window past the end", 600, 1, 200, 700, true, {200, 400}, {"Run_1", "Run_2"}, {"Run_1", "Run_2"}, 200},
        {"window inside", 600, 1, 200, 599.5, true, {200, 399, 1}, {"Run_1", "Run_2", "Run_3"},
         {"Run_1", "Run_2", "Run_3"}, 200},
        {"two without asking", 600, 1, 0, 120, false, {120, 480}, {"Run", "Run"}, {"Run", "Run"}, 120},
        {"three without asking", 600, 1, 200, 599.5, false, {200, 399, 1}, {"Run_1", "Run_2", "Run_3"},
         {"Run", "Run", "Run_3"}, 200},
        {"end truncated", 120, 2, 0, 95.9, false, {95, 25}, {"Run", "Run"}, {"Run", "Run"}, 47},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int source = SourceLog(c.duration, c.interval);
        const LogSplitManager split(c.start, c.end, ProgramFolder(), c.ask, SplitSetup(true));
        ASSERT_TRUE(split.Succeeded());
        const std::size_t count = c.durations.size();
        double offset = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            const int id = split.GetNewLogIds()[i];
            if (i >= count) {
                EXPECT_EQ(id, 0);
                continue;
            }
            ASSERT_GT(id, source);
            auto part = Stored(id);
            EXPECT_EQ(part->GetLogId().GetValue(), id);
            EXPECT_EQ(part->GetDuration().GetValue(), c.durations[i]);
            EXPECT_DOUBLE_EQ(part->GetStartTime().GetValue(), Start + offset / 86400);
            EXPECT_EQ(part->GetLogName().GetValue(), c.logNames[i]);
            EXPECT_EQ(Column("Item", id, "Name").AsString(), c.itemNames[i]);
            EXPECT_EQ(Column("Item", id, "Type").AsInteger(), BeltLogType);   // a belt log stays one
            EXPECT_EQ(Column("Item", id, "ParentId").AsInteger(), m_athlete);
            EXPECT_EQ(Column("Log", id, "ID").AsInteger(), id);
            offset += c.durations[i];
        }
        EXPECT_EQ(Stored(split.GetNewLogIds()[0])->GetHrSamples().GetValue().size(), c.firstPartSamples);
        EXPECT_EQ(split.GetSecondPartLogId(), count == 2 ? split.GetNewLogIds()[1] : 0);
        EXPECT_EQ(m_asked, c.ask ? 1 : 0);
        m_asked = 0;
    }
}

TEST_F(LogSplitManagerTest, ThreePartsCutEverySeriesWithoutOverlap)
{
    SourceLog(600, 2);
    const LogSplitManager split(200, 400, ProgramFolder(), false, SplitSetup(true));
    ASSERT_TRUE(split.Succeeded());
    auto first = Stored(split.GetNewLogIds()[0]);
    auto window = Stored(split.GetNewLogIds()[1]);
    auto last = Stored(split.GetNewLogIds()[2]);
    // Samples 100 and 200 are the cuts at 200 and 400 s.
    const std::vector<int> hr = window->GetHrSamples().GetValue();
    ASSERT_EQ(hr.size(), 100u);
    EXPECT_EQ(hr.front(), 100);
    EXPECT_EQ(hr.back(), 199);
    EXPECT_EQ(first->GetHrSamples().GetValue().back(), 99);
    EXPECT_EQ(last->GetHrSamples().GetValue().front(), 200);
    // Distances count from each part's start.
    EXPECT_EQ(window->GetDistanceSamples().GetValue().front(), 0.0);
    EXPECT_EQ(window->GetDistanceSamples().GetValue().back(), 990.0);
    EXPECT_EQ(last->GetDistanceSamples().GetValue().front(), 0.0);
    // The 200th beat passes 200 s, so the window's beats start at index 199.
    EXPECT_EQ(first->GetIbiSamples().GetValue().size(), 199u);
    EXPECT_EQ(window->GetIbiSamples().GetValue().size(), 200u);
    EXPECT_EQ(last->GetIbiSamples().GetValue().size(), 201u);
    // Summaries and laps are the parts' own.
    EXPECT_EQ(window->GetMaxHr().GetValue(), 199);
    EXPECT_EQ(window->GetMinHr().GetValue(), 100);
    EXPECT_EQ(window->GetDistance().GetValue(), 990.0);
    ASSERT_EQ(window->GetLaps().GetValue().size(), 1u);
    EXPECT_EQ(window->GetLaps().GetValue()[0].SplitTime, 100.0);   // the lap at 300 s
    EXPECT_EQ(window->GetLaps().GetValue()[0].SplitDistance, 2000);   // 3000 m less the 1000 m at 200 s
}

TEST_F(LogSplitManagerTest, TwoPartsShareTheBeatBeforeTheCut)
{
    SourceLog(600, 1);
    const LogSplitManager split(0, 150, ProgramFolder(), false, SplitSetup(true));
    auto first = Stored(split.GetNewLogIds()[0]);
    auto second = Stored(split.GetNewLogIds()[1]);
    EXPECT_EQ(first->GetIbiSamples().GetValue().size(), 149u);
    EXPECT_EQ(second->GetIbiSamples().GetValue().size(), 452u);   // from index 148: one beat in both
    EXPECT_TRUE(first->GetCorrectedSamples().GetValue().empty());   // empty beside beats: stays empty
    ASSERT_EQ(first->GetLaps().GetValue().size(), 1u);
    const std::vector<k7LapData> laps = second->GetLaps().GetValue();
    ASSERT_EQ(laps.size(), 2u);
    EXPECT_EQ(laps[0].SplitTime, 50.0);
    EXPECT_EQ(laps[0].LapTime, 50.0);
    EXPECT_EQ(laps[1].SplitTime, 150.0);
    EXPECT_EQ(laps[1].LapTime, 100.0);
    EXPECT_EQ(second->GetDistanceSamples().GetValue().front(), 0.0);
}

TEST_F(LogSplitManagerTest, OkKeepsThePartsAndDeletesTheSource)
{
    const int source = SourceLog(3600, 1);
    const int items = CountRows("Item");
    const LogSplitManager split(600, 1200, ProgramFolder(), true, SplitSetup(true));
    ASSERT_EQ(m_asked, 1);
    EXPECT_EQ(CountRows("Item", "ID = " + std::to_string(source)), 0);
    EXPECT_EQ(CountRows("Log", "ID = " + std::to_string(source)), 0);
    EXPECT_FALSE(std::filesystem::exists(LogPath(source)));
    EXPECT_EQ(CountRows("Item"), items + 2);
    for (int id : split.GetNewLogIds()) {
        EXPECT_EQ(CountRows("Log", "ID = " + std::to_string(id)), 1);
        EXPECT_TRUE(std::filesystem::exists(LogPath(id)));
    }
    EXPECT_EQ(Stored(split.GetNewLogIds()[2])->GetDuration().GetValue(), 2400.0);
    EXPECT_EQ(m_details->m_logId.GetValue(), split.GetNewLogIds()[1]);   // the window is shown
}

TEST_F(LogSplitManagerTest, CancelLeavesOnlyTheSource)
{
    const int source = SourceLog(3600, 1);
    const int items = CountRows("Item");
    const int rows = CountRows("Log");
    const std::set<std::string> files = DataFiles();
    const LogSplitManager split(600, 1200, ProgramFolder(), true, SplitSetup(false));
    EXPECT_EQ(m_asked, 1);
    EXPECT_EQ(CountRows("Item"), items);
    EXPECT_EQ(CountRows("Log"), rows);
    EXPECT_EQ(DataFiles(), files);
    EXPECT_EQ(m_details->m_logId.GetValue(), source);   // shown again
    EXPECT_EQ(Stored(source)->GetDuration().GetValue(), 3600.0);
    EXPECT_EQ(split.GetSecondPartLogId(), 0);
}

TEST_F(LogSplitManagerTest, AFailedCopyUndoesEverythingAndTellsTheUser)
{
    const int source = SourceLog(600, 1);
    const int items = CountRows("Item");
    const std::set<std::string> files = DataFiles();
    const std::filesystem::path elsewhere = m_folder / "nowhere";
    std::filesystem::create_directories(elsewhere);   // it holds no Data folder to copy into
    const LogSplitManager split(0, 120, elsewhere.string() + "/", true, SplitSetup(true));
    EXPECT_FALSE(split.Succeeded());
    EXPECT_EQ(m_asked, 0);
    EXPECT_EQ(CountRows("Item"), items);
    EXPECT_EQ(DataFiles(), files);
    EXPECT_EQ(CountRows("Item", "ID = " + std::to_string(source)), 1);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("The log could not be split"), std::string::npos) << m_messages[0];
}

TEST_F(LogSplitManagerTest, WindowsOutsideTheLimitsAreRefusedBeforeAnythingIsWritten)
{
    struct Case {
        double start, end;
        int interval;
    };
    const Case cases[] = {{300, 300, 1}, {400, 200, 1}, {600, 700, 1}, {-5, 100, 1}, {0, 0.5, 1}, {0, 120, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.end));
        const int source = SourceLog(600, 1);
        if (c.interval == 0) {
            auto log = m_logs->GetLog(source);
            log->GetStoreInterval().SetValue(0);
        }
        const int items = CountRows("Item");
        const std::set<std::string> files = DataFiles();
        m_messages.clear();
        const LogSplitManager split(c.start, c.end, ProgramFolder(), true, SplitSetup(true));
        EXPECT_FALSE(split.Succeeded());
        EXPECT_EQ(CountRows("Item"), items);
        EXPECT_EQ(DataFiles(), files);
        EXPECT_EQ(m_messages, (std::vector<std::string> {"The log cannot be split at the marked time window."}));
    }
    EXPECT_EQ(m_asked, 0);
}

TEST_F(LogSplitManagerTest, TheDetailsCutterSplitsWithoutAskingAndDeletesById)
{
    const int source = SourceLog(600, 1);
    LogSplitCutter cutter(*m_data, SplitSetup(false));
    const ISampleCutter::Parts parts = cutter.Split(500, 600);   // the last 100 s
    ASSERT_GT(parts.first, source);
    ASSERT_GT(parts.second, parts.first);
    EXPECT_EQ(m_asked, 0);
    EXPECT_EQ(Stored(parts.first)->GetDuration().GetValue(), 500.0);
    cutter.DeleteLog(parts.second);
    cutter.DeleteLog(source);
    EXPECT_EQ(CountRows("Item", "ID = " + std::to_string(parts.second)), 0);
    EXPECT_FALSE(std::filesystem::exists(LogPath(source)));
    EXPECT_TRUE(std::filesystem::exists(LogPath(parts.first)));
}

// Every part holds the gaps of its own seconds, counted from its own start:
// a gap across a cut is cut in two, one outside the part is not in it. A
// gap whose seconds the source counted its athlete at work through (W: one
// between seconds it heard) is marked so in every part; the source's gap at
// its end, after the last second heard, is a leave (L) in every part.
TEST_F(LogSplitManagerTest, EachPartKeepsTheGapsOfItsOwnTime)
{
    constexpr bool W = true, L = false;
    struct Case {
        const char* name;
        int interval;
        double start, end;
        HeartRateGaps source;
        std::vector<HeartRateGaps> parts;
    };
    // Gaps before, across and after each cut.
    const HeartRateGaps around = {{20, 60}, {190, 210}, {250, 300}, {395, 420}, {590, 600}};
    const Case cases[] = {
        {"three parts", 1, 200, 400, {{20, 60}, {250, 300}}, {{{20, 60, W}}, {{50, 100, W}}, {}}},
        {"three parts, gaps about both cuts", 1, 200, 400, around,
         {{{20, 60, W}, {190, 200, W}}, {{0, 10, W}, {50, 100, W}, {195, 200, W}}, {{0, 20, W}, {190, 200, L}}}},
        {"window at the start", 1, 0, 200, around,
         {{{20, 60, W}, {190, 200, W}}, {{0, 10, W}, {50, 100, W}, {195, 220, W}, {390, 400, L}}}},
        {"window to the end", 1, 400, 600, around,
         {{{20, 60, W}, {190, 210, W}, {250, 300, W}, {395, 400, W}}, {{0, 20, W}, {190, 200, L}}}},
        {"a gap that ends at the cut", 1, 200, 400, {{150, 200}, {400, 401}}, {{{150, 200, W}}, {}, {{0, 1, W}}}},
        // Samples of 2 s: the cuts at 201 and 401 s fall on samples 100 and
        // 200, seconds 200 and 400, where the parts' samples start.
        {"every other second stored", 2, 201, 401, {{190, 210}, {398, 404}},
         {{{190, 200, W}}, {{0, 10, W}, {198, 200, W}}, {{0, 4, W}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SourceLog(600, c.interval, c.source);
        const LogSplitManager split(c.start, c.end, ProgramFolder(), false, SplitSetup(true));
        ASSERT_TRUE(split.Succeeded());
        for (std::size_t i = 0; i < c.parts.size(); ++i) {
            SCOPED_TRACE("part " + std::to_string(i + 1));
            auto part = Stored(split.GetNewLogIds()[i]);
            EXPECT_EQ(ReadHeartRateGaps(*part), c.parts[i]);
        }
    }
}

// The athlete left at 300 s of 600. Sample i of 1 s holds ventilation
// 40 + i / 10, oxygen uptake 20 + i / 20 and breathing 25 + i / 30 (whole
// numbers), and 6 kcal a minute. The part from 200 to 400 s heard her
// until 299 s: 40 + 29 = 69, 20 + 14 = 34, 25 + 9 = 34, and 100 s of
// 6 kcal a minute, 10 kcal; the part after it heard nothing.
TEST_F(LogSplitManagerTest, APartCountsEnergyAndMaximaOnlyWhileItsAthleteWasHeard)
{
    SourceLog(600, 1, {{300, 600}}, [](TrainingLog& log) {
        std::vector<int> ventilation, vo2, respiration;
        for (int i = 0; i < 600; ++i) {
            ventilation.push_back(40 + i / 10);
            vo2.push_back(20 + i / 20);
            respiration.push_back(25 + i / 30);
        }
        log.GetVentilationSamples().SetValue(ventilation);
        log.GetVo2Samples().SetValue(vo2);
        log.GetRespirationSamples().SetValue(respiration);
        log.GetEnergySamples().SetValue(std::vector<double>(600, 6.0));
    });
    const LogSplitManager split(200, 400, ProgramFolder(), false, SplitSetup(true));
    ASSERT_TRUE(split.Succeeded());
    auto window = Stored(split.GetNewLogIds()[1]);
    EXPECT_EQ(window->GetMaxVentilation().GetValue(), 69);
    EXPECT_EQ(window->GetMaxOxygenConsumption().GetValue(), 34);
    EXPECT_EQ(window->GetMaxBreathingFrequency().GetValue(), 34);
    EXPECT_EQ(window->GetTotalEnergyConsumption().GetValue(), 10);
    auto after = Stored(split.GetNewLogIds()[2]);
    EXPECT_EQ(after->GetMaxVentilation().GetValue(), 0);
    EXPECT_EQ(after->GetTotalEnergyConsumption().GetValue(), 0);
}

// Two hours at 1 s a sample. She joined at 10:00 and left at 1:56:40; the
// receiver lost her belt for 30 minutes, 50:00 to 1:20:00, and for 100 s
// from 1:40:00. Her energy rate heard is 6 kcal a minute, the analysis drew
// 12 over the receiver's gaps and 30 before she joined and after she left;
// ventilation heard 40, 45 after the long gap and 50 after the short one,
// drawn 90 in the receiver's gaps and 95 outside her time. The whole log
// counts from her first second heard to her last, the receiver's gaps
// included: (4500 x 6 + 1900 x 12) / 60 = 830 kcal. Each part counts the
// seconds of that which it holds (truncated), its maxima those of the
// seconds it heard (heart-rate sample i holds i).
TEST_F(LogSplitManagerTest, PartsCutInsideAReceiverGapAddUpToTheWholesEnergy)
{
    constexpr int Duration = 7200, Whole = 830;
    const HeartRateGaps gaps = {{0, 600}, {3000, 4800}, {6000, 6100}, {7000, 7200}};
    struct Case {
        const char* name;
        double start, end;
        std::vector<int> energy, ventilation, maxHr;
    };
    const Case cases[] = {
        {"cut where the long gap starts", 0, 3000, {240, 590}, {40, 50}, {2999, 6999}},
        {"a second into it", 0, 3001, {240, 589}, {40, 50}, {2999, 6999}},
        {"at its middle", 0, 3900, {420, 410}, {40, 50}, {2999, 6999}},
        {"a second before its end", 0, 4799, {599, 230}, {40, 50}, {2999, 6999}},
        {"where it ends", 0, 4800, {600, 230}, {40, 50}, {2999, 6999}},
        {"both cuts inside it", 3600, 4200, {360, 120, 350}, {40, 0, 50}, {2999, 0, 6999}},
        {"the short gap cut at its middle", 0, 6050, {730, 100}, {45, 50}, {5999, 6999}},
        {"the short gap cut at its edges", 6000, 6100, {720, 20, 90}, {45, 0, 50}, {5999, 0, 6999}},
        {"both cuts inside the short gap", 6020, 6080, {724, 12, 94}, {45, 0, 50}, {5999, 0, 6999}},
        // Not the receiver's: before she joined nothing counts.
        {"cut before she joined", 300, Duration, {0, Whole}, {0, 50}, {0, 6999}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SourceLog(Duration, 1, gaps, [&](TrainingLog& log) {
            std::vector<double> rates(Duration);
            std::vector<int> ventilation(Duration);
            for (int i = 0; i < Duration; ++i) {
                const bool away = i < 600 || i >= 7000;
                const bool lost = (i >= 3000 && i < 4800) || (i >= 6000 && i < 6100);
                rates[i] = away ? 30 : lost ? 12 : 6;
                ventilation[i] = away ? 95 : lost ? 90 : i < 3000 ? 40 : i < 6000 ? 45 : 50;
            }
            log.GetEnergySamples().SetValue(rates);
            log.GetVentilationSamples().SetValue(ventilation);
        });
        // A chart span over each part's minutes of the whole log, which
        // leaves out the span's last sample (a fifth of a kcal at most).
        const std::vector<double> cuts = c.start == 0 ? std::vector<double>{0, c.end, Duration}
                                         : c.end == Duration ? std::vector<double>{0, c.start, Duration}
                                                             : std::vector<double>{0, c.start, c.end, Duration};
        std::vector<int> spans;
        for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
            m_details->ComputeWindowStatistics(cuts[i], cuts[i + 1], 150, 100);
            spans.push_back(m_details->m_totalEnergyConsumption.GetValue());
        }

        const LogSplitManager split(c.start, c.end, ProgramFolder(), false, SplitSetup(true));
        ASSERT_TRUE(split.Succeeded());
        ASSERT_EQ(spans.size(), c.energy.size());
        int sum = 0;
        for (std::size_t i = 0; i < c.energy.size(); ++i) {
            SCOPED_TRACE("part " + std::to_string(i + 1));
            auto part = Stored(split.GetNewLogIds()[i]);
            const int energy = part->GetTotalEnergyConsumption().GetValue();
            EXPECT_EQ(energy, c.energy[i]);
            EXPECT_NEAR(spans[i], energy, 1);
            EXPECT_EQ(part->GetMaxVentilation().GetValue(), c.ventilation[i]);
            EXPECT_EQ(part->GetMaxHr().GetValue(), c.maxHr[i]);
            sum += energy;
        }
        EXPECT_LE(Whole - sum, static_cast<int>(c.energy.size()));
        EXPECT_GE(Whole - sum, 0);
    }
}

// A split killed at any moment, then a start on the same folder: the
// parts are all stored or none is, and nothing else is left behind.
struct SplitKill {
    const char* moment;
    double start, end;   // the window in a 600 s log
    int atItem;          // killed as the data module is asked for this part's item (1-based; 0: not then)
    int atRow;           // killed as it is asked for this part's Log row (0: not then)
    bool atConfirmation;
    std::vector<std::string> logs;   // after the next start
};

TEST_F(LogSplitManagerTest, ASplitKilledAtAnyMomentStoresAllItsPartsOrNone)
{
    const SplitKill kills[] = {
        {"after the first part's item, before any file", 200, 599.5, 2, 0, false, {"Run"}},
        {"after the second part's item of three", 200, 599.5, 3, 0, false, {"Run"}},
        {"the parts written, before their Log rows", 0, 120, 0, 1, false, {"Run"}},
        {"after the first part's Log row", 0, 120, 0, 2, false, {"Run"}},
        {"after the second part's Log row of three", 200, 599.5, 0, 3, false, {"Run"}},
        {"at the confirmation, the parts stored", 0, 120, 0, 0, true, {"Run", "Run_1", "Run_2"}},
    };
    for (const SplitKill& kill : kills) {
        SCOPED_TRACE(kill.moment);
        m_data->Cnn.Execute("DELETE FROM Log");
        m_data->Cnn.Execute("DELETE FROM Item WHERE Type = ?", {BeltLogType});
        for (const auto& entry : std::filesystem::directory_iterator(m_folder / "Data"))
            if (entry.path().filename().string().starts_with("Log"))
                std::filesystem::remove(entry.path());
        const int source = SourceLog(600, 1);
        m_data->Cnn.Execute("UPDATE Item SET Name = 'Run' WHERE ID = ?", {source});
        StopThreads();
        ASSERT_TRUE(Testing::KilledIn([&] {
            std::optional<Testing::KillAtEvent<ValueEvents::InsertIntoItemTable>> items;
            std::optional<Testing::KillAtEvent<ValueEvents::InsertLogToDB>> rows;
            if (kill.atItem > 0)
                items.emplace(kill.atItem);
            if (kill.atRow > 0)
                rows.emplace(kill.atRow);
            LogSplitSetup setup = SplitSetup(false);
            if (kill.atConfirmation)
                setup.confirm = [] {
                    ::raise(SIGKILL);
                    return false;
                };
            const LogSplitManager split(kill.start, kill.end, ProgramFolder(), true, setup);
        }));

        m_details.reset();
        Reopen();
        LogIn(m_user);
        m_details = std::make_unique<TrainingLogDetailsModel>(*m_logs);
        const Testing::DiaryState state = Testing::ReadDiaryState(m_data->Cnn, m_folder / "Data");
        EXPECT_TRUE(state.intact);
        EXPECT_EQ(state.logs, kill.logs);
        EXPECT_EQ(state.strays, std::vector<std::string>{});
    }
}

} // namespace
} // namespace Vaskel::Training
