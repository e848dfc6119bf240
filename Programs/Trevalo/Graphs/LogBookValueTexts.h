#pragma once
// The texts of a log-book value, on the value axes and in the tips alike: a
// duration as hours, minutes, seconds and tenths ("01:30:00,0"), a distance
// in the user's unit in plain figures, four significant ones and every one
// before the point ("40000 m", "12.5 km", "0.75 mi"), never in exponent form.
#include <string>

namespace Vaskel {

std::string LogBookDurationText(double seconds);
std::string LogBookDistanceText(double meters);

} // namespace Vaskel
