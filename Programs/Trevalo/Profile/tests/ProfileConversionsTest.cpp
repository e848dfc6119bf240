/*
 * Checks the plain functions behind the profile editor without a form or database: unit conversion
 * with rounding, the digit key filter, the step to the next zone limit and the check of a row of
 * limits.
 */
#include "Programs/Trevalo/Profile/ProfileConversions.h"

#include <gtest/gtest.h>

namespace Vaskel::Profile {
namespace {

TEST(ProfileConversionsTest, WeightAndHeightConvertBothWays)
{
    EXPECT_EQ(KilogramsToPounds(75), 165);   // 75 × 2.2
    EXPECT_EQ(PoundsToKilograms(165), 75);   // 165 / 2.2
    const FeetInches tall = MetresToFeetInches(1.80);   // 5.905 ft: 5 ft 10.9 in
    EXPECT_EQ(tall.Feet, 5);
    EXPECT_EQ(tall.Inches, 11);
    EXPECT_EQ(FeetInchesToCentimetres(6, 0), 183);   // 182.88 cm
    EXPECT_TRUE(IsDigitKey('7'));
    EXPECT_TRUE(IsDigitKey(8));
    EXPECT_FALSE(IsDigitKey('a'));
}

TEST(ProfileConversionsTest, ZoneLimitsClimbInsideTheirRange)
{
    // The step is 20, cut off at the second argument: 230 + 20 would be 250, so 240 comes back.
    EXPECT_EQ(NextZoneLimit(110, 240), 130);
    EXPECT_EQ(NextZoneLimit(230, 240), 240);

    struct Case {
        std::vector<std::optional<int>> limits;
        // The count includes the first missing or falling limit, where the run stops; top is the
        // last good limit before it, or -1 when there is none.
        int shown;
        int top;
    };
    const Case cases[] = {
        {{110, 130, 150, 170, 190}, 5, 190},
        {{110, 100, 150, 170, 190}, 2, 110},   // limit 2 below limit 1
        {{std::nullopt, 130, 150, 170, 190}, 1, -1},
        {{110, 130, std::nullopt, 170, 190}, 3, 130},
        {{110, 110, 150, 170, 190}, 5, 190},   // equal neighbours pass
    };
    for (const Case& c : cases) {
        const ZoneRun run = CheckZoneLimits(c.limits);
        EXPECT_EQ(run.ShownLimits, c.shown);
        EXPECT_EQ(run.TopLimit, c.top);
    }
}

} // namespace
} // namespace Vaskel::Profile
