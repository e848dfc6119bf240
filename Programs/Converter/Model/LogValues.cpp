/*
 * Turns old column values and file text into numbers for a log, without shared state. Empty text
 * counts as 0 in both column readers, so an empty column is no failure.
 */
#include "Programs/Converter/Model/LogValues.h"

#include "Common/SWToolkit/TDateTime.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace Vaskel::Converter {

int RoundedInt(const Db::Variant& value)
{
    if (value.IsFloat())
        return static_cast<int>(std::lround(value.AsFloat()));
    if (value.IsText() && value.AsString().empty())
        return 0;
    return value.AsInteger();
}

double RealOf(const Db::Variant& value)
{
    return value.IsText() && value.AsString().empty() ? 0.0 : value.AsFloat();
}

double TrainingEffect(double peakEpoc, const std::array<double, 4>& levels)
{
    double lower = 0;
    for (int band = 0; band < 4; ++band) {
        const double upper = levels[static_cast<std::size_t>(band)];
        if (peakEpoc < upper) {
            const double span = upper - lower;
            if (span <= 0)
                return band + 1.0;
            // With levels 40, 80, 120, 160 and a peak of 100, the band is 2 and the result (100 -
            // 80) / 40 + 2 + 1 = 3.5.
            return (peakEpoc - lower) / span + band + 1.0;
        }
        lower = upper;
    }
    return 5.0;
}

int AgeAtStart(double startTime, int yearOfBirth)
{
    if (yearOfBirth == 0 || startTime == 0)
        return 0;
    try {
        int year = 0, month = 0, day = 0;
        SwToolkit::DecodeDate(startTime, year, month, day);
        // Calendar years only: born in 1980, a log of January 2010 gives 30.
        return year - yearOfBirth;
    } catch (const std::exception&) {
        return 0;
    }
}

int FileFeeling(int feeling)
{
    return feeling < 5 ? feeling : 2;
}

bool ParseBeatIntervals(const std::string& text, std::vector<double>& intervals, int& lineNumber)
{
    std::istringstream lines(text);
    std::string line;
    lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // Trimming the carriage return lets files with Windows line ends through.
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            continue;
        const auto last = line.find_last_not_of(" \t\r");
        long long value = 0;
        const char* begin = line.data() + first;
        const char* end = line.data() + last + 1;
        const auto [stop, error] = std::from_chars(begin, end, value);
        // Parsing must reach the end of the trimmed line: "812.5" stops at the point and is
        // refused. Values before the bad line stay in `intervals`.
        if (error != std::errc() || stop != end || value < INT32_MIN || value > INT32_MAX)
            return false;
        intervals.push_back(static_cast<double>(value));
    }
    return true;
}

} // namespace Vaskel::Converter
