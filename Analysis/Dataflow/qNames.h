#pragma once
// The closed sets of physical types and units of the quantities library.
// Codes are stored in one signed byte each.
#include <cstdint>

namespace qNames {

enum physicalType : std::int8_t {
    number,
    distance,
    time,
    mass,
    frequency,
    surface,
    speed,
    volume,
    acceleration,
    force,
    energy,
    power,
    volumeFlow,
    volumePerMassPerTime,
    volumePerMass,
    timeSquared,
    illegalType, // no type yet, and every undefined product or quotient
};

constexpr int physicalTypeCount = 17;

enum unitName : std::int8_t {
    plain,
    percent,
    meter,
    centimeter,
    millimeter,
    kilometer,
    second,
    minute,
    hour,
    millisecond,
    microsecond,
    day,
    year,
    kilogram,
    gram,
    hertz,
    permin,
    meter2,
    meterpersec,
    kmperhour,
    meter3,
    liter,
    meterpersec2,
    newton,
    joule,
    calorie,
    kcal,
    watt,
    kcalpersec,
    kcalperminute,
    kcalperhour,
    meter3persec,
    literpersec,
    meter3permin,
    literpermin,
    meter3perkgpersec,
    literperkgpermin,
    mlperkgpermin,
    met,
    meter3perkg,
    literperkg,
    mlperkg,
    sec2,
    msec2,
    illegal, // base unit of illegalType, end mark of the unit lists, "not specified"
};

constexpr int unitCount = 45;

} // namespace qNames
