#pragma once
// The limits of the personal values a user may type into a profile that the
// program does not fix itself: read from the [HRSettings] section of the
// program's ini file, where every key is written back after it is read, so
// that the section lists all eighteen keys with their values after the first
// run (a read-only file is only read). Limits are kept as read, also where a
// lower key exceeds its upper key; the settings model orders each pair.
//
// GetAthleteRanges reads the program's own ini file once per process.
// Main thread. Copyable.
#include <filesystem>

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

} // namespace Vaskel::Navigator
