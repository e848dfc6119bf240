#pragma once
// Measurement units. Quantities are stored metric (metres, metres per second,
// kilograms); the user chooses per profile in which units they are shown.
// Each kind of quantity has one process-wide unit byte (0 when the program
// starts) and a change event, TValueEvent<unit_type>; views convert at
// display time and redraw when the event comes.
//
// Writers change a unit through Select, which assigns and publishes only when
// the value really changes. Main thread only; the unit bytes carry no lock.
//
// The factors are those the stored data and the other programs were made
// with; some are deliberately not the exact inverses (km/h back to m/s is
// x0.277777, pounds back to kilograms is /2.2046).
#include "Common/OS/NullType.h"
#include "Common/SWToolkit/ValueEvent.h"

#include <string>

namespace Vaskel::Units {

using SwToolkit::NullType;

// The current unit of kind Unit (TDistanceUnit<char> and so on).
template <class Unit>
typename Unit::unit_type& CurrentUnit()
{
    static typename Unit::unit_type current{};
    return current;
}

// Makes `value` the current unit of kind Unit and publishes the unit's event
// with it, unless it is the current unit already. Returns whether it changed.
template <class Unit>
bool Select(typename Unit::unit_type value)
{
    auto& current = CurrentUnit<Unit>();
    if (current == value)
        return false;
    current = value;
    using Event = SwToolkit::TValueEvent<typename Unit::unit_type>;
    const Event event(value);
    Event::Instance();
    Event::Publisher().Notify(event);
    return true;
}

// Shared by the unit classes below; the conversions are out of line.
double DistanceFromMeters(int unit, double meters);
double DistanceToMeters(int unit, double value);
const char* DistanceText(int unit);
double SpeedFromMetersPerSecond(int unit, double speed);
double SpeedToMetersPerSecond(int unit, double value);
const char* SpeedText(int unit);
std::string FormatSpeed(int unit, double speed, int decimals);
double HeightFromMeters(int unit, double meters);
double HeightToMeters(int unit, double value);

// Factor of metres to feet for altitudes and heights.
constexpr double FeetPerMeter = 3.2808398950131;

template <class C = char, class N = NullType>
class TDistanceUnit {
public:
    enum unit_type : C {
        Meter = 0, Kilometer = 1, Centimeter = 2, Millimeter = 3, Yard = 4,
        Foot = 5, Inch = 6, Mile = 7, NauticalMile = 8,
    };
    static unit_type& Current() { return CurrentUnit<TDistanceUnit>(); }
    static double FromMeters(double meters) { return DistanceFromMeters(Current(), meters); }
    static double ToMeters(double value) { return DistanceToMeters(Current(), value); }
    // "unknown" for a unit outside the table.
    static const char* UnitText() { return DistanceText(Current()); }

    // The names the unit text models use.
    static double FromStored(double meters) { return FromMeters(meters); }
    static double ToStored(double value) { return ToMeters(value); }
};

template <class C = char, class N = NullType>
class TSpeedUnit {
public:
    enum unit_type : C {
        MetersPerSecond = 0, KilometersPerHour = 1, MilesPerHour = 2, MinutesPerMile = 3,
        MinutesPerKilometer = 4, MetersPerMinute = 5, FeetPerHour = 6, FeetPerMinute = 7,
        FeetPerSecond = 8, Knots = 9,
    };
    static unit_type& Current() { return CurrentUnit<TSpeedUnit>(); }
    static double ToMetersPerSecond(double value) { return SpeedToMetersPerSecond(Current(), value); }
    static const char* UnitText() { return SpeedText(Current()); }
    // The speed as the user reads it: a number with `decimals` decimals, or a
    // pace such as 5'33 (minutes and seconds) for the pace units.
    static std::string FormatValue(double metersPerSecond, int decimals)
    {
        return FormatSpeed(Current(), metersPerSecond, decimals);
    }

    static double FromStored(double speed) { return SpeedFromMetersPerSecond(Current(), speed); }
    static double ToStored(double value) { return ToMetersPerSecond(value); }
};

// Metres per second into the current speed unit (pace units in minutes; a
// speed of 0 is a pace of 0).
inline double ConvertSpeed(double metersPerSecond)
{
    return SpeedFromMetersPerSecond(TSpeedUnit<char>::Current(), metersPerSecond);
}

template <class C = char, class N = NullType>
class TAltitudeUnit {
public:
    enum unit_type : C { Meter = 0, Foot = 1 };
    static unit_type& Current() { return CurrentUnit<TAltitudeUnit>(); }
    // Whole-number altitudes: feet are truncated toward zero.
    static int FromMeters(int meters)
    {
        return Current() == Foot ? TruncateToInt(meters * FeetPerMeter) : meters;
    }
    static double FromMeters(double meters) { return Current() == Foot ? meters * FeetPerMeter : meters; }
    static int ToMeters(int value) { return Current() == Foot ? TruncateToInt(value * 0.3048) : value; }
    static double ToMeters(double value) { return Current() == Foot ? value * 0.3048 : value; }
    static const char* UnitText()
    {
        switch (Current()) {
        case Meter: return "m";
        case Foot: return "ft";
        }
        return "unknown";
    }

    static int FromStored(int meters) { return FromMeters(meters); }
    static double FromStored(double meters) { return FromMeters(meters); }
    static int ToStored(int value) { return ToMeters(value); }
    static double ToStored(double value) { return ToMeters(value); }

private:
    // Truncation toward zero; feet beyond the int range clamp at its ends.
    static int TruncateToInt(double value)
    {
        if (value >= 2147483647.0)
            return 2147483647;
        if (value <= -2147483648.0)
            return -2147483647 - 1;
        return static_cast<int>(value);
    }
};

// Metres into the current altitude unit, as a floating-point number.
inline double ConvertAltitude(double meters)
{
    return TAltitudeUnit<char>::FromMeters(meters);
}

template <class C = char, class N = NullType>
class THeightUnit {
public:
    enum unit_type : C { Meter = 0, Centimeter = 1, Foot = 2 };
    static unit_type& Current() { return CurrentUnit<THeightUnit>(); }
    static double FromMeters(double meters) { return HeightFromMeters(Current(), meters); }
    static double ToMeters(double value) { return HeightToMeters(Current(), value); }

    static double FromStored(double meters) { return FromMeters(meters); }
    static double ToStored(double value) { return ToMeters(value); }
};

template <class C = char, class N = NullType>
class TWeightUnit {
public:
    enum unit_type : C { Kilogram = 0, Pound = 1 };
    static unit_type& Current() { return CurrentUnit<TWeightUnit>(); }
    static double FromKilograms(double kilograms) { return Current() == Pound ? kilograms * 2.2046 : kilograms; }
    static double ToKilograms(double value) { return Current() == Pound ? value / 2.2046 : value; }

    static double FromStored(double kilograms) { return FromKilograms(kilograms); }
    static double ToStored(double value) { return ToKilograms(value); }
};

// Units without conversions of their own: the views that show these
// quantities read the choice.
template <class C = char, class N = NullType>
class TTempUnit {
public:
    enum unit_type : C { Celsius = 0, Fahrenheit = 1 };
    static unit_type& Current() { return CurrentUnit<TTempUnit>(); }
};

template <class C = char, class N = NullType>
class TPressureUnit {
public:
    enum unit_type : C { Metric = 0, Imperial = 1 };
    static unit_type& Current() { return CurrentUnit<TPressureUnit>(); }
};

// Numbered like the distance units.
template <class C = char, class N = NullType>
class TLenghtUnit {
public:
    enum unit_type : C { Metric = 0, Imperial = 7 };
    static unit_type& Current() { return CurrentUnit<TLenghtUnit>(); }
};

// A profile's unit choices (the columns of the same names of its row).
struct UnitChoices {
    bool DistanceIsMetric = true;
    bool PressureIsMetric = true;
    bool TemperatureIsMetric = true;
    bool AltitudeIsMetric = true;
    bool WeightIsMetric = true;
    int SpeedUnit = 1;   // a speed unit number; outside 0 to 9 the speed unit stays
};

// Applies a profile's choices to the process-wide units in a fixed order:
// pressure, lenght, distance, weight, altitude and height, temperature,
// speed. Each unit is set, and its event published, only when it changes,
// so applying the same profile twice publishes nothing the second time.
void ApplyUnitChoices(const UnitChoices& choices);

} // namespace Vaskel::Units

namespace Vaskel::ZkTools {

// Seconds stored, whole minutes shown. Nothing changes its state.
template <class C = char, class N = SwToolkit::NullType>
class TMinuteSecConverter {
public:
    enum unit_type : C { Minute = 0 };
    static unit_type& Current() { return Units::CurrentUnit<TMinuteSecConverter>(); }
    static int FromStored(int seconds) { return seconds / 60; }
    // Minutes beyond the range of the stored seconds clamp at its ends.
    static int ToStored(int minutes)
    {
        constexpr int limit = 2147483647 / 60;
        if (minutes > limit)
            return 2147483647;
        if (minutes < -limit)
            return -2147483647 - 1;
        return minutes * 60;
    }
};

} // namespace Vaskel::ZkTools
