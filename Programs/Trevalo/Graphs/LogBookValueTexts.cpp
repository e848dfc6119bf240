/*
 * Formats log-book values as text: durations go to the shared time formatter, distances are
 * converted from meters and rounded by PlainFigures before the unit is added.
 */
#include "Programs/Trevalo/Graphs/LogBookValueTexts.h"

#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/SWToolkit/MeasurementUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Vaskel {

namespace {

// Four significant figures, all of those before the point, no trailing
// zeros after it and '.' as the point.
std::string PlainFigures(double value)
{
    // Infinity and NaN have no figures to show, and read as zero.
    if (!std::isfinite(value))
        return "0";
    const double magnitude = std::abs(value);
    int decimals = 0;
    // 12.5 has exponent 1, so two decimals: "12.50", trimmed to "12.5". From 1000 up no decimals
    // are needed.
    if (magnitude > 0 && magnitude < 1000)
        decimals = std::clamp(3 - static_cast<int>(std::floor(std::log10(magnitude))), 0, 3);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text(buffer);
    // Without a point the zeros are part of the number: 40000 must not be trimmed.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    // A tiny negative such as -0.0001 rounds to "-0.000" and is trimmed to "-0".
    return text == "-0" ? "0" : text;
}

} // namespace

std::string LogBookDurationText(double seconds)
{
    return SwToolkit::SecToTimeText(seconds, true, true);
}

std::string LogBookDistanceText(double meters)
{
    using Distance = Units::TDistanceUnit<char>;
    return PlainFigures(Distance::FromMeters(meters)) + " " + Distance::UnitText();
}

} // namespace Vaskel
