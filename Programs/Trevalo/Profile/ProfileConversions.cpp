/*
 * Pure functions that turn the profile editor's numbers from one unit into another and work out
 * the heart-rate zone limits. They share no state and can be called in any order; only
 * FeetInchesToCentimetres builds on another, rounding what FeetInchesToMetres returns. Rounding is
 * by std::lround, which takes halves away from zero.
 */
#include "Programs/Trevalo/Profile/ProfileConversions.h"

#include <algorithm>
#include <cmath>

namespace Vaskel::Profile {

int KilogramsToPounds(int kilograms)
{
    return static_cast<int>(std::lround(kilograms * 2.2));
}

int PoundsToKilograms(int pounds)
{
    return static_cast<int>(std::lround(pounds * 0.45454545454545453));
}

FeetInches MetresToFeetInches(double metres)
{
    const double feet = metres * 3.2808398950131232;
    const int whole = static_cast<int>(feet);
    // The rounded inches are not carried into the feet: 1.82 m is 5.971 ft, which gives 5 ft 12
    // in.
    return {whole, static_cast<int>(std::lround((feet - whole) * 12))};
}

double FeetInchesToMetres(int feet, int inches)
{
    return (feet * 0.3048 * 100 + inches * 2.54) * 0.01;
}

int FeetInchesToCentimetres(int feet, int inches)
{
    return static_cast<int>(std::lround(FeetInchesToMetres(feet, inches) * 100));
}

bool IsDigitKey(int character)
{
    return (character >= '0' && character <= '9') || character == 8;
}

int NextZoneLimit(int limit, int highest)
{
    return std::min(limit + 20, highest);
}

ZoneRun CheckZoneLimits(const std::vector<std::optional<int>>& limits)
{
    ZoneRun run;
    if (limits.empty() || !limits[0])
        return {1, -1};
    run.TopLimit = *limits[0];
    std::size_t shown = 1;
    // With 100, 120, 110 the run ends before 110: TopLimit is 120 and three boxes stay shown.
    while (shown < limits.size() && shown < 5) {
        // A limit counts while it is there and not below the one under it.
        if (!limits[shown] || *limits[shown - 1] > *limits[shown])
            break;
        if (*limits[shown] > run.TopLimit)
            run.TopLimit = *limits[shown];
        ++shown;
    }
    // The box after the run stays shown (empty) so the user can go on.
    run.ShownLimits = static_cast<int>(std::min<std::size_t>(shown + 1, 5));
    return run;
}

} // namespace Vaskel::Profile
