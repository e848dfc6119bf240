/*
 * Tests a log that takes its samples from a loader on first use, the heart rate it works out when
 * only beat intervals were recorded, and its validation. The header can be read without loading,
 * while hr() runs the loader, which fills the TrLogImp behind the TrLog. BeatEstimator, tested
 * alone at the end, takes one interval in milliseconds per call and answers in beats per minute.
 */
#include "PropertyLibrary/TrLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace Vaskel::Fenwyr;

// Fills a log through a function; counts its calls.
struct FunctionLoader : ILogLoader {
    std::function<bool(TrLogImp&)> fill;
    int calls = 0;
    bool loadSamples(unsigned, TrLogImp& log) override
    {
        ++calls;
        return fill(log);
    }
};

// Splits the duration into the fields of the header, 600 s into 0 h, 10 min and 0 s; the
// heart-rate fields stay 0.
LogHeader Header(int seconds, int sampleInterval)
{
    LogHeader h{};
    h.year = 2024;
    h.month = 5;
    h.day = 6;
    h.durationHours = static_cast<std::uint8_t>(seconds / 3600);
    h.durationMinutes = static_cast<std::uint8_t>(seconds / 60 % 60);
    h.durationSeconds = static_cast<std::uint8_t>(seconds % 60);
    h.sampleInterval = static_cast<std::uint8_t>(sampleInterval);
    return h;
}

std::vector<std::uint32_t> DerivedHr(const LogHeader& header, std::vector<std::uint32_t> rr)
{
    FunctionLoader loader;
    loader.fill = [&](TrLogImp& log) {
        // With beat intervals alone in the log, hr() has to derive its values from them.
        log.rrSamples = rr;
        return true;
    };
    TrLogImp imp(header, 0, &loader);
    return TrLog(imp).hr();
}

TEST(TrLogTest, HeartRateFromSteadyBeats)
{
    const std::vector<std::uint32_t> hr = DerivedHr(Header(20, 1), std::vector<std::uint32_t>(20, 1000));
    ASSERT_EQ(hr.size(), 20u);
    // No estimate before five beats; then it settles on 60 per minute.
    EXPECT_EQ(hr[0], 0u);
    EXPECT_EQ(hr[4], 0u);
    // The first estimate overshoots: intervals of 1000 ms are 60 per minute.
    EXPECT_GT(hr[5], 60u);
    EXPECT_EQ(hr.back(), 60u);
}

TEST(TrLogTest, HeartRateNeedsEnoughUsableBeats)
{
    EXPECT_TRUE(DerivedHr(Header(60, 1), std::vector<std::uint32_t>(9, 1000)).empty());
    EXPECT_FALSE(DerivedHr(Header(60, 1), std::vector<std::uint32_t>(10, 1000)).empty());
    EXPECT_TRUE(DerivedHr(Header(60, 0), std::vector<std::uint32_t>(30, 1000)).empty());
    // Fewer than one in five intervals under 5 s.
    std::vector<std::uint32_t> slow(20, 6000);
    // 3 of 20 is 15 % and gives nothing; the fourth makes 20 %, which is enough.
    slow[0] = slow[1] = slow[2] = 1000;
    EXPECT_TRUE(DerivedHr(Header(600, 1), slow).empty());
    slow[3] = 1000;
    EXPECT_FALSE(DerivedHr(Header(600, 1), slow).empty());
}

TEST(TrLogTest, LoadsOnceAndRetriesAFailedLoad)
{
    FunctionLoader loader;
    bool succeed = false;
    loader.fill = [&](TrLogImp& log) {
        if (succeed)
            log.hrSamples = {255, 100, 255};
        return succeed;
    };
    TrLogImp imp(Header(3, 1), 4, &loader);
    TrLog log(imp);
    EXPECT_EQ(log.header().year, 2024);
    EXPECT_EQ(loader.calls, 0);   // the header needs no load
    EXPECT_TRUE(log.hr().empty());
    EXPECT_FALSE(imp.isLoaded());
    succeed = true;
    // A sample of 255 comes out as 0, no reading.
    EXPECT_EQ(log.hr(), (std::vector<std::uint32_t>{0, 100, 0}));
    EXPECT_TRUE(imp.isLoaded());
    log.laps();
    // One failed load and one good one; laps() finds the log loaded and adds no call.
    EXPECT_EQ(loader.calls, 2);
    EXPECT_EQ(imp.index(), 4u);

    // Without a loader there is nothing left to fetch, so the log counts as loaded.
    TrLogImp empty;
    EXPECT_TRUE(empty.isLoaded());
    EXPECT_TRUE(TrLog(empty).rr().empty());
}

TEST(TrLogTest, Validation)
{
    LapRecord lap{};
    lap.hrAvg = 140;
    lap.hr = 150;
    lap.speedAvg = 3.5;

    struct Case {
        const char* what;
        std::function<void(TrLogImp&)> change;
        bool valid;
    };
    const Case cases[] = {
        {"a sound log", [](TrLogImp&) {}, true},
        {"heart rates 0", [](TrLogImp& l) { l.header.hrMin = l.header.hrAvg = l.header.hrMax = 0; }, true},
        {"average above maximum", [](TrLogImp& l) { l.header.hrAvg = 181; }, false},
        {"year 1999", [](TrLogImp& l) { l.header.year = 1999; }, false},
        {"activity class NaN", [](TrLogImp& l) { l.header.activityClass = std::nan(""); }, false},
        {"a lap without heart rate", [](TrLogImp& l) { l.laps[0].hrAvg = 0; }, false},
        {"a lap of kind 6", [](TrLogImp& l) { l.laps[0].type = 6; }, false},
        {"a lap at light speed", [](TrLogImp& l) { l.laps[0].speedAvg = 299792458.0; }, false},
        {"a heart rate of 20", [](TrLogImp& l) { l.hrSamples = {0, 20}; }, false},
        {"a heart rate of 241", [](TrLogImp& l) { l.hrSamples = {241}; }, false},
    };
    for (const Case& c : cases) {
        TrLogImp log;
        log.header = Header(60, 2);
        log.header.hrMin = 90;
        log.header.hrAvg = 120;
        log.header.hrMax = 180;
        log.laps = {lap};
        // 0, 30 and 240 all pass; two of the cases put in 20 and 241, which do not. The change
        // comes last, so that each case alters an otherwise sound log.
        log.hrSamples = {0, 30, 240};
        c.change(log);
        EXPECT_EQ(log.validate(), c.valid) << c.what;
    }
}

TEST(BeatEstimatorTest, FirstFourBeatsGiveNoEstimate)
{
    BeatEstimator estimator;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(estimator.push(500), -1);
    EXPECT_GT(estimator.push(500), 0);
}

TEST(BeatEstimatorTest, AMissedBeatDoesNotHalveTheRate)
{
    BeatEstimator estimator;
    int estimate = 0;
    for (int i = 0; i < 30; ++i)
        estimate = estimator.push(750);   // 80 per minute
    EXPECT_EQ(estimate, 80);
    // 1500 ms alone would be 40 per minute; the estimate may drop from 80 by no more than 2.
    estimate = estimator.push(1500);      // one beat missed
    EXPECT_GE(estimate, 78);
}

} // namespace
