#include "Analysis/Engine/nux.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Beats of `seconds` of a recording at `bpm`, the intervals optionally
// modulated by a sine of `frequency` Hz and `depth` milliseconds.
std::vector<double> beats(double seconds, double bpm, double frequency = 0, double depth = 0)
{
    std::vector<double> intervals;
    const double mean = 60000.0 / bpm;
    for (double t = 0; t < seconds * 1000;) {
        const double ms = mean + depth * std::sin(2 * std::numbers::pi * frequency * t / 1000);
        intervals.push_back(ms);
        t += ms;
    }
    return intervals;
}

class nuxTest : public testing::Test {
protected:
    void givePerson()
    {
        engine.setAge(35);
        engine.setHeight(180);
        engine.setWeight(75);
        engine.setSex(true);
        engine.setActivityClass(5);
    }

    void give(const std::vector<double>& intervals) { engine.setIBI(intervals.data(), static_cast<int>(intervals.size())); }

    // The message of the nux exception `f` raises, or "" when none.
    template <typename F> std::string failureOf(F f)
    {
        try {
            f();
        } catch (const nux::nuxException& e) {
            return e.what();
        }
        return "";
    }

    nux engine;
};

TEST_F(nuxTest, SteadyHeartRateGivesOneValuePerSecond)
{
    givePerson();
    const auto intervals = beats(600, 60);
    give(intervals);

    engine.analyze();

    ASSERT_NE(engine.hrData, nullptr);
    EXPECT_NEAR(engine.hrLength, 600, 2);
    for (int i = 0; i < engine.hrLength; ++i)
        ASSERT_NEAR(engine.hrData[static_cast<std::size_t>(i)], 60, 0.01) << "at second " << i;
    for (std::int32_t length : {engine.rrLength, engine.ventilationLength, engine.vo2Length, engine.intensityLength,
                                engine.kcalLength, engine.fatLength, engine.fatigueLength})
        EXPECT_EQ(length, engine.hrLength);
}

TEST_F(nuxTest, BreathingModulationGivesRespirationRate)
{
    givePerson();
    give(beats(600, 70, 0.25, 60));

    engine.analyze();

    ASSERT_GT(engine.rrLength, 300);
    std::vector<double> rr(engine.rrData.get() + 120, engine.rrData.get() + engine.rrLength - 60);
    std::sort(rr.begin(), rr.end());
    EXPECT_NEAR(rr[rr.size() / 2], 15, 1.0);
}

} // namespace
