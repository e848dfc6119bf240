#include "Analysis/Engine/epocThroughSilences.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// At the maximal intensity the model's EPOC grows along its early slope,
// 1.2287e-7 * 100^4 + 0.87 = 13.157 ml/kg per minute, whatever it started
// from (below the bend near an hour); at rest it falls by the factor 1.1 per
// minute (1.1^-0.1 = 0.99051426 for six seconds).
struct Case {
    const char* name;
    std::vector<double> engine;      // what the analysis made of the filled heart rate
    std::vector<bool> heard;
    double minutesPerSample;
    std::vector<double> expected;
};

TEST(restThroughSilences, TheModelRestsWhereNothingWasHeard)
{
    const bool H = true, U = false;
    const Case cases[] = {
        {"silence at the start", {4, 8, 12, 16}, {U, U, H, H}, 1, {0, 0, 13.157, 26.314}},
        {"silence in the middle", {2, 5, 9, 14, 20}, {H, H, U, U, H}, 1,
         {2, 5, 5 / 1.1, 5 / 1.21, 5 / 1.21 + 13.157}},
        {"silence at the end", {2, 5, 9, 14, 20}, {H, H, H, U, U}, 1, {2, 5, 9, 9 / 1.1, 9 / 1.21}},
        {"everything heard", {2, 5, 9}, {H, H, H}, 1, {2, 5, 9}},
        {"nothing heard", {2, 5, 9}, {U, U, U}, 1, {0, 0, 0}},
        {"flags end before the series", {2, 5, 9}, {H, H}, 1, {2, 5, 5 / 1.1}},
        {"six-second samples", {1, 2, 3, 4, 5}, {U, H, H, U, H}, 0.1,
         {0, 1.3157, 2.6314, 2.6064392190656926, 3.9221392190656927}},
    };
    for (const Case& c : cases) {
        std::vector<double> epoc = c.engine;
        const std::vector<double> intensity(epoc.size(), 1.0);
        restThroughSilences(epoc, intensity, c.heard, c.minutesPerSample);
        ASSERT_EQ(epoc.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < epoc.size(); ++i)
            EXPECT_NEAR(epoc[i], c.expected[i], 1e-9) << c.name << " sample " << i;
    }
}

// A heard sample without an intensity is no sample the model can step.
TEST(restThroughSilences, ASampleWithoutIntensityRests)
{
    std::vector<double> epoc = {2, 5, 9};
    restThroughSilences(epoc, std::vector<double>{1.0, 1.0}, {true, true, true}, 1);
    EXPECT_EQ(epoc[1], 5);
    EXPECT_NEAR(epoc[2], 5 / 1.1, 1e-9);
}

} // namespace
