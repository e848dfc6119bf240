// The heart rate from beat intervals: worked series of steady rates, a rate
// change, a missed and an extra beat.
#include "SDK/Sorvik/HrCalculator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Calculator = Vaskel::Sorvik::THrCalculator<int>;

std::vector<int> Feed(Calculator& calculator, int interval, int count)
{
    std::vector<int> rates;
    for (int i = 0; i < count; ++i)
        rates.push_back(calculator.Add(interval));
    return rates;
}

TEST(HrCalculator, SteadyIntervalsRiseOrFallToTheirRateThroughTheTenValueHistory)
{
    struct Case {
        int interval;
        std::vector<int> rates;
    };
    // From the start value 90: the history takes one new rate per interval
    // from the fifth on, so the mean moves by a tenth of the difference.
    const Case cases[] = {
        {400, {-1, -1, -1, -1, 96, 102, 108, 114, 120, 126, 132, 138, 144, 150, 150}},
        {1000, {-1, -1, -1, -1, 87, 84, 81, 78, 75, 72, 69, 66, 63, 60, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        Calculator calculator;
        EXPECT_EQ(Feed(calculator, c.interval, int(c.rates.size())), c.rates);
    }
}

TEST(HrCalculator, ASingleMissedOrExtraBeatKeepsTheRate)
{
    for (int odd : {800, 200}) {
        SCOPED_TRACE(odd);
        Calculator calculator;
        Feed(calculator, 400, 20);
        EXPECT_EQ(calculator.Add(odd), 150);
        EXPECT_EQ(Feed(calculator, 400, 3), (std::vector<int>{150, 150, 150}));
    }
}

TEST(HrCalculator, AStepFrom150To200BpmWaitsFourIntervalsThenRisesBy5)
{
    Calculator calculator;
    Feed(calculator, 400, 20);
    // Until the five rates agree again the rate holds; then each new rate
    // replaces one 150 of the ten: +5 a beat.
    EXPECT_EQ(Feed(calculator, 300, 15), (std::vector<int>{150, 150, 150, 150, 155, 160, 165, 170, 175, 180, 185,
                                                            190, 195, 200, 200}));
}

TEST(HrCalculator, ResetForgetsTheRatesButNotTheHistory)
{
    Calculator calculator;
    Feed(calculator, 400, 20);
    calculator.Reset();
    // The rate restarts at 90: the first 150 is too far and 90 goes into the
    // history of ten 150s, (9 x 150 + 90) / 10 = 144; from 144 the 150s are
    // close and replace the 90's neighbours, so 144 holds; the output shows
    // once five rates are held again.
    EXPECT_EQ(Feed(calculator, 400, 5), (std::vector<int>{-1, -1, -1, -1, 144}));
}

} // namespace
