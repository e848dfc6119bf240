#pragma once
// The profile editor's arithmetic without widgets: the live conversion
// between kilograms and pounds and between centimetres and feet and inches,
// the digits-only key filter, and the rules of the heart-rate zone limits
// (each limit 20 above the one below, kept inside the range the zone model
// takes; the highest limit of the unbroken ascending run).
#include <optional>
#include <vector>

namespace Vaskel::Profile {

// Whole pounds of whole kilograms (75 -> 165) and back (165 -> 75).
int KilogramsToPounds(int kilograms);
int PoundsToKilograms(int pounds);

struct FeetInches {
    int Feet = 0;
    int Inches = 0;   // 0 to 12
};
FeetInches MetresToFeetInches(double metres);
double FeetInchesToMetres(int feet, int inches);
// Whole centimetres of feet and inches (6 ft 0 in -> 183).
int FeetInchesToCentimetres(int feet, int inches);

// A character the digit-only boxes take: the digits and backspace.
bool IsDigitKey(int character);

// The limit above one set to `limit`: 20 higher, at most `highest`.
int NextZoneLimit(int limit, int highest);

// The five zone limits as typed (nullopt: an empty box). How many boxes
// stay shown (1 to 5: the unbroken ascending run) and the number the top
// row shows (-1 when limit 1 is empty).
struct ZoneRun {
    int ShownLimits = 1;
    int TopLimit = -1;
};
ZoneRun CheckZoneLimits(const std::vector<std::optional<int>>& limits);

} // namespace Vaskel::Profile
