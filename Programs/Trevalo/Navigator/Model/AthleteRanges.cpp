#include "Programs/Trevalo/Navigator/Model/AthleteRanges.h"

#include "Common/SWToolkit/K2SIniFile.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace Vaskel::Navigator {
namespace {

const char* const Section = "HRSettings";

// Whole-number limits kept in the file as decimals (a hand-edited 20.9)
// count toward zero.
int WholeLimit(SwToolkit::K2SIniFile& ini, const char* key, int defaultValue)
{
    return static_cast<int>(ini.GetFloat(Section, key, defaultValue));
}

} // namespace

AthleteRanges::AthleteRanges(const std::filesystem::path& iniFile)
{
    SwToolkit::K2SIniFile ini(iniFile);
    // The order of the reads is the order in which the keys first appear in
    // a new file.
    MaxHR.Max = ini.GetInteger(Section, "Max_HR_Max", 255);
    Met.Max = ini.GetFloat(Section, "MET_Max", 30.0);
    MaxBreathingFrequency.Max = ini.GetInteger(Section, "Max_Breathing_Frequency_Max", 100);
    LungVolume.Max = ini.GetFloat(Section, "Lung_Volume_Max", 10.0);
    MaxVentilation.Max = ini.GetFloat(Section, "Max_Ventilation_Max", 200.0);
    MaxHR.Min = ini.GetInteger(Section, "Max_HR_Min", 100);
    Met.Min = ini.GetFloat(Section, "MET_Min", 2.0);
    MaxBreathingFrequency.Min = ini.GetInteger(Section, "Max_Breathing_Frequency_Min", 30);
    LungVolume.Min = ini.GetFloat(Section, "Lung_Volume_Min", 2.0);
    MaxVentilation.Min = ini.GetFloat(Section, "Max_Ventilation_Min", 2.0);
    RestHR.Min = WholeLimit(ini, "Rest_HR_Min", 20);
    RestHR.Max = WholeLimit(ini, "Rest_HR_Max", 150);
    Height.Min = WholeLimit(ini, "Height_Min", 100);
    Height.Max = WholeLimit(ini, "Height_Max", 300);
    Weight.Min = WholeLimit(ini, "Weight_Min", 30);
    Weight.Max = WholeLimit(ini, "Weight_Max", 200);
    // The average heart rate bounds nothing yet; its keys are kept in the
    // file for the user to see and edit.
    WholeLimit(ini, "Avg_HR_Min", 20);
    WholeLimit(ini, "Avg_HR_Max", 255);
}

std::filesystem::path ProgramIniPath()
{
    std::error_code error;
    std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe", error);
    file.replace_extension(".ini");
    return file;
}

namespace {

std::unique_ptr<AthleteRanges>& ProcessRanges()
{
    static std::unique_ptr<AthleteRanges> ranges;
    return ranges;
}

// The lowest and highest whole number n whose conversion lies inside
// `limits`, for a conversion that never decreases; n is about a limit
// times `perUnit`.
// A hand-edited absurd limit gives an end near the bound, not an overflow.
template <class Convert>
LimitPair<int> ImperialEnds(const LimitPair<int>& given, double perUnit, Convert convert)
{
    constexpr double Bound = 1e6;
    constexpr int Steps = 8;   // the estimate is off by less than this
    const LimitPair<int> limits = Ordered(given);
    int lowest = static_cast<int>(std::floor(std::clamp(limits.Min * perUnit, -Bound, Bound))) - 2;
    for (int step = 0; step < Steps && convert(lowest) < limits.Min; ++step)
        ++lowest;
    int highest = static_cast<int>(std::ceil(std::clamp(limits.Max * perUnit, -Bound, Bound))) + 2;
    for (int step = 0; step < Steps && highest > lowest && convert(highest) > limits.Max; ++step)
        --highest;
    return {std::max(lowest, 0), std::max(highest, 0)};
}

} // namespace

const AthleteRanges& GetAthleteRanges()
{
    std::unique_ptr<AthleteRanges>& ranges = ProcessRanges();
    if (!ranges)
        ranges = std::make_unique<AthleteRanges>(ProgramIniPath());
    return *ranges;
}

void SetAthleteRanges(std::unique_ptr<AthleteRanges> ranges)
{
    ProcessRanges() = std::move(ranges);
}

LimitPair<int> PoundsLimits(const LimitPair<int>& kilograms)
{
    return ImperialEnds(kilograms, 2.2, LbsToKg);
}

LimitPair<FeetInches> FeetInchesLimits(const LimitPair<int>& centimetres)
{
    const LimitPair<int> inches =
        ImperialEnds(centimetres, 1 / 2.54, [](int total) { return FeetInchesToCm(total / 12, total % 12); });
    return {{inches.Min / 12, inches.Min % 12}, {inches.Max / 12, inches.Max % 12}};
}

} // namespace Vaskel::Navigator
