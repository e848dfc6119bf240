/*
 * Converts heights and weights between metric and imperial, rounding to whole units, so a value
 * converted there and back may differ by one.
 */
#include "Programs/Trevalo/Navigator/Model/PersonUnits.h"

#include "Common/SWToolkit/K2smath.h"

namespace Vaskel::Navigator {

int KgToLbs(int kg)
{
    return kg == 0 ? 0 : static_cast<int>(SwToolkit::RoundToDecimals(0, kg * 2.2));
}

int LbsToKg(int lbs)
{
    return static_cast<int>(SwToolkit::RoundToDecimals(0, lbs * 0.45454545454545453));
}

FeetInches CmToFeetInches(double cm)
{
    const double totalFeet = cm * 0.01 * 3.2808398950131231941;
    int feet = static_cast<int>(totalFeet);
    int inches = static_cast<int>(SwToolkit::RoundToDecimals(0, (totalFeet - feet) * 12));
    // 182 cm is 5.971 feet, whose fraction makes 11.65 inches; rounded to 12, it must become 6
    // feet 0.
    if (inches >= 12) {
        ++feet;
        inches -= 12;
    }
    return {feet, inches};
}

int FeetInchesToCm(int feet, int inches)
{
    return static_cast<int>(SwToolkit::RoundToDecimals(0, feet * 30.48 + inches * 2.54));
}

} // namespace Vaskel::Navigator
