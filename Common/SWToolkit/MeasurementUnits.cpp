#include "Common/SWToolkit/MeasurementUnits.h"

#include "Common/SWToolkit/ClassicCLocale.h"

#include <cmath>
#include <cstdio>

namespace Vaskel::Units {

namespace {

// Per distance unit: label, factor from metres, factor back to metres.
struct DistanceRow {
    const char* label;
    double fromMeters;
    double toMeters;
};
constexpr DistanceRow distanceRows[] = {
    {"m", 1.0, 1.0},
    {"km", 0.001, 1000.0},
    {"cm", 100.0, 0.01},
    {"mm", 1000.0, 0.001},
    {"yrd", 1.0 / 0.9144, 0.9144},
    {"ft", 1.0 / 0.3048, 0.3048},
    {"inch", 1.0 / 0.0254, 0.0254},
    {"mi", 1.0 / 1609.344, 1609.344},
    {"nmile", 1.0 / 1852.0, 1852.0},
};

// Per speed unit: label, factor from m/s, factor back to m/s. The two pace
// units have no factors (see the pace functions below).
struct SpeedRow {
    const char* label;
    double fromSpeed;
    double toSpeed;
};
constexpr SpeedRow speedRows[] = {
    {"m/s", 1.0, 1.0},
    {"km/h", 3.6, 0.277777},
    {"mph", 2.2369363, 0.44704},
    {"min/mi", 0.0, 0.0},
    {"min/km", 0.0, 0.0},
    {"m/min", 60.0, 1.0 / 60.0},
    {"ft/h", 11811.0, 0.0000847},
    {"ft/min", 196.85, 0.00508},
    {"ft/s", 3.2808, 0.3048},
    {"kt", 1.0 / 0.5144444, 0.5144444},
};

constexpr int minutesPerMile = 3;
constexpr int minutesPerKilometer = 4;

template <class Row, std::size_t Count>
const Row* Find(const Row (&rows)[Count], int unit)
{
    return unit >= 0 && static_cast<std::size_t>(unit) < Count ? &rows[unit] : nullptr;
}

// Pace in minutes of a speed in m/s; a speed of 0 is a pace of 0.
double Pace(int unit, double speed)
{
    if (speed == 0.0)
        return 0.0;
    return unit == minutesPerMile ? 1000.0 / (speed * 37.2822715) : 1.0 / (speed * 0.06);
}

double SpeedOfPace(int unit, double pace)
{
    if (pace == 0.0)
        return 0.0;
    return unit == minutesPerMile ? 1000.0 / (pace * 0.6213712 * 60.0) : 1000.0 / (pace * 60.0);
}

// Minutes and seconds of a pace, with the seconds rounded so that 4:59.7
// reads 5'00 rather than 4'60.
std::string FormatPace(double pace)
{
    // A pace beyond the int range comes only from a speed of next to nothing;
    // it reads as standing still, like a speed of 0.
    if (!(std::fabs(pace) < 2147483647.0))
        pace = 0.0;
    int minutes = static_cast<int>(pace);
    int seconds = static_cast<int>((pace - minutes) * 60.0 + 0.5);
    if (seconds == 60) {
        minutes += 1;
        seconds = 0;
    }
    char text[32];
    std::snprintf(text, sizeof text, seconds < 10 ? "%d'0%d" : "%d'%d", minutes, seconds);
    return text;
}

} // namespace

double DistanceFromMeters(int unit, double meters)
{
    const DistanceRow* row = Find(distanceRows, unit);
    return row ? meters * row->fromMeters : meters;
}

double DistanceToMeters(int unit, double value)
{
    const DistanceRow* row = Find(distanceRows, unit);
    return row ? value * row->toMeters : value;
}

const char* DistanceText(int unit)
{
    const DistanceRow* row = Find(distanceRows, unit);
    return row ? row->label : "unknown";
}

double SpeedFromMetersPerSecond(int unit, double speed)
{
    if (unit == minutesPerMile || unit == minutesPerKilometer)
        return Pace(unit, speed);
    const SpeedRow* row = Find(speedRows, unit);
    return row ? speed * row->fromSpeed : speed;
}

double SpeedToMetersPerSecond(int unit, double value)
{
    if (unit == minutesPerMile || unit == minutesPerKilometer)
        return SpeedOfPace(unit, value);
    const SpeedRow* row = Find(speedRows, unit);
    return row ? value * row->toSpeed : value;
}

const char* SpeedText(int unit)
{
    const SpeedRow* row = Find(speedRows, unit);
    return row ? row->label : "unknown";
}

std::string FormatSpeed(int unit, double speed, int decimals)
{
    if (unit == minutesPerMile || unit == minutesPerKilometer)
        return FormatPace(Pace(unit, speed));
    // A C-library text, so in the classic "C" form whatever locale the
    // process's C library has (the Qt programs set the user's).
    SwToolkit::ScopedClassicCLocale classic;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals < 0 ? 0 : decimals, SpeedFromMetersPerSecond(unit, speed));
    return text;
}

double HeightFromMeters(int unit, double meters)
{
    switch (unit) {
    case 1: return meters * 100.0;
    case 2: return meters * FeetPerMeter;
    default: return meters;
    }
}

double HeightToMeters(int unit, double value)
{
    switch (unit) {
    case 1: return value * 0.01;
    case 2: return value * 0.3048;
    default: return value;
    }
}

void ApplyUnitChoices(const UnitChoices& choices)
{
    using Pressure = TPressureUnit<char>;
    using Lenght = TLenghtUnit<char>;
    using Distance = TDistanceUnit<char>;
    using Weight = TWeightUnit<char>;
    using Altitude = TAltitudeUnit<char>;
    using Height = THeightUnit<char>;
    using Temp = TTempUnit<char>;
    using Speed = TSpeedUnit<char>;

    Select<Pressure>(choices.PressureIsMetric ? Pressure::Metric : Pressure::Imperial);
    Select<Lenght>(choices.DistanceIsMetric ? Lenght::Metric : Lenght::Imperial);
    Select<Distance>(choices.DistanceIsMetric ? Distance::Kilometer : Distance::Mile);
    Select<Weight>(choices.WeightIsMetric ? Weight::Kilogram : Weight::Pound);
    Select<Altitude>(choices.AltitudeIsMetric ? Altitude::Meter : Altitude::Foot);
    Select<Height>(choices.AltitudeIsMetric ? Height::Centimeter : Height::Foot);
    Select<Temp>(choices.TemperatureIsMetric ? Temp::Celsius : Temp::Fahrenheit);
    if (choices.SpeedUnit >= 0 && choices.SpeedUnit <= 9)
        Select<Speed>(static_cast<Speed::unit_type>(choices.SpeedUnit));
}

} // namespace Vaskel::Units
