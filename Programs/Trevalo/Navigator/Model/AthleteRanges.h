#pragma once
// The limits of the personal values a user may type into a profile that the
// program does not fix itself: read from the [HRSettings] section of the
// program's ini file, where every key is written back after it is read, so
// that the section lists all eighteen keys with their values after the first
// run (a read-only file is only read). Limits are kept as read, also where a
// lower key exceeds its upper key; the settings model orders each pair.
//
// Every form that takes a weight or a height (the login's new-user page, the
// new-athlete dialog, the profile editor) checks it against these limits,
// and in pounds or feet and inches against the imperial ends derived from
// them, so that all forms accept and refuse the same values.
//
// GetAthleteRanges reads the program's own ini file once per process.
// Main thread. Copyable.
#include "Programs/Trevalo/Navigator/Model/PersonUnits.h"

#include <filesystem>
#include <memory>

namespace Vaskel::Navigator {

template <class T>
struct LimitPair {
    T Min;
    T Max;
};

struct AthleteRanges {
    // Reads (and writes back) the section of the given ini file.
    explicit AthleteRanges(const std::filesystem::path& iniFile);

    LimitPair<int> MaxHR;
    LimitPair<double> Met;
    LimitPair<int> MaxBreathingFrequency;
    LimitPair<double> LungVolume;
    LimitPair<double> MaxVentilation;
    LimitPair<int> RestHR;
    LimitPair<int> Height;
    LimitPair<int> Weight;
};

// The program's ini file: the executable's path with the extension ".ini".
std::filesystem::path ProgramIniPath();

// The ranges of the program's ini file, read on the first call.
const AthleteRanges& GetAthleteRanges();
// Puts other ranges in place of the program's (a test's own limits); an
// empty pointer makes the next GetAthleteRanges read the ini file again.
void SetAthleteRanges(std::unique_ptr<AthleteRanges> ranges);

// The pair with its lower limit first (the file may hold them either way).
inline LimitPair<int> Ordered(const LimitPair<int>& limits)
{
    return limits.Max < limits.Min ? LimitPair<int>{limits.Max, limits.Min} : limits;
}

// The lightest and heaviest whole pounds that LbsToKg turns into a weight
// inside `kilograms`: the ends a form names when it refuses a weight in pounds.
LimitPair<int> PoundsLimits(const LimitPair<int>& kilograms);
// Likewise the shortest and tallest feet and inches for FeetInchesToCm.
LimitPair<FeetInches> FeetInchesLimits(const LimitPair<int>& centimetres);

} // namespace Vaskel::Navigator
