/*
 * Turns the raw lists of a downloaded log into the values a stored log holds. deriveSpeeds and
 * energyRates build one entry per sample and smooth their results through the in-place filters
 * movingAverage and trimmedMean, which share the same length check and edge filling.
 * bridgeHeartRateGaps overwrites the caller's samples, and buildLaps merges the parallel lap lists
 * into records with running totals. No state is kept between calls.
 */
#include "SDK/DevicePolicy/LogDownloadMath.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace Vaskel::Training::LogDownload {

using SwToolkit::TicksPerDay;
using SwToolkit::TicksPerSecond;

namespace {

// 1899-12-30 00:00:00, day 0 of the day numbers.
constexpr std::int64_t DayZeroTicks = 599'264'352'000'000'000;

// Lets lap lists of unequal length be read side by side. Only the upper end is checked, so the
// index must not be negative.
template <class T>
T elementOr0(const std::vector<T>& values, int index)
{
    return index < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(index)] : T{};
}

// The w/2 elements at each edge copy their nearest computed neighbour, both
// edges stepping inwards together.
void fillEdges(std::vector<double>& values, int window)
{
    // Needs more than window / 2 elements, or last - half would wrap around; smoothable checks
    // this first. With ten values and a window of 5, elements 0 and 1 copy element 2, and elements
    // 9 and 8 copy element 7.
    const std::size_t half = static_cast<std::size_t>(window / 2);
    const std::size_t last = values.size() - 1;
    for (std::size_t j = 0; j < half; ++j) {
        values[last - j] = values[last - half];
        values[j] = values[half];
    }
}

bool smoothable(const std::vector<double>& values, int window)
{
    return window >= 1 && values.size() >= static_cast<std::size_t>(window / 2 + 1);
}

} // namespace

int logTypeOfModel(int deviceModel)
{
    switch (deviceModel) {
    case 20:
    case 40:
        return 11;
    case 23:
    case 24:
        return 12;
    default:
        return 6;
    }
}

// The result is never null, so buildLaps can copy it unchecked; a lap without a listed type
// arrives as kind 0 and gets the empty text.
const char* lapText(int kind)
{
    switch (kind) {
    case 1: return "Log stopped";
    case 2: return "Time interval lap";
    case 3: return "Warmup interval lap";
    case 4: return "Autolap";
    case 5: return "Distance interval lap";
    default: return "";
    }
}

double dayNumber(SwToolkit::DateTime moment)
{
    const std::int64_t sinceDayZero = moment.Ticks() - DayZeroTicks;
    std::int64_t day = sinceDayZero / TicksPerDay;
    std::int64_t timeOfDay = sinceDayZero % TicksPerDay;
    // Division truncates toward zero, so a moment before day zero leaves a negative remainder.
    // 1899-12-29 06:00 lies 18 hours before it: day 0 and -18 h become day -1 and 6 h, and the
    // return line then gives -1 - 0.25.
    if (timeOfDay < 0) {
        --day;
        timeOfDay += TicksPerDay;
    }
    const double fraction = static_cast<double>(timeOfDay) / static_cast<double>(TicksPerDay);
    return day >= 0 ? static_cast<double>(day) + fraction : static_cast<double>(day) - fraction;
}

double seconds(SwToolkit::TimeSpan span)
{
    return static_cast<double>(span.Ticks()) / static_cast<double>(TicksPerSecond);
}

int wholeSeconds(SwToolkit::TimeSpan span)
{
    return static_cast<int>(span.Ticks() / TicksPerSecond);
}

void movingAverage(std::vector<double>& values, int window)
{
    if (!smoothable(values, window))
        return;
    const std::size_t w = static_cast<std::size_t>(window);
    // Window 3 over 1, 2, 6, 3: the first mean, 3, replaces the 2, so the second window reads 3,
    // 6, 3 and gives 4. The edges then copy their neighbours, which leaves 3, 3, 4, 4.
    for (std::size_t i = 0; i + w <= values.size(); ++i) {
        const double sum = std::accumulate(values.begin() + static_cast<std::ptrdiff_t>(i),
                                           values.begin() + static_cast<std::ptrdiff_t>(i + w), 0.0);
        values[i + w / 2] = sum / static_cast<double>(w);
    }
    fillEdges(values, window);
}

void trimmedMean(std::vector<double>& values, int window)
{
    // Two values are left out of each window, so a window below 3 would leave nothing to divide
    // by.
    if (window < 3 || !smoothable(values, window))
        return;
    const std::size_t w = static_cast<std::size_t>(window);
    std::vector<double> sorted(w);
    for (std::size_t i = 0; i + w <= values.size(); ++i) {
        // Sorting a copy keeps the samples in time order. A window of 1, 9, 2, 3, 4 loses the 1
        // and the 9 and gives 3.
        std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(i), w, sorted.begin());
        std::sort(sorted.begin(), sorted.end());
        const double sum = std::accumulate(sorted.begin() + 1, sorted.end() - 1, 0.0);
        values[i + w / 2] = sum / static_cast<double>(w - 2);
    }
    fillEdges(values, window);
}

SpeedSeries deriveSpeeds(std::span<const double> distances, int storeInterval)
{
    SpeedSeries series;
    if (distances.empty() || storeInterval == 0)
        return series;
    series.speeds.reserve(distances.size());
    for (double distance : distances)
        series.speeds.push_back(distance / storeInterval);
    // Samples less than 5 seconds apart get the outlier filter first, so that a single spike is
    // gone before the mean below could spread it. The maximum is taken from the smoothed speeds.
    if (storeInterval < 5)
        trimmedMean(series.speeds, 5);
    movingAverage(series.speeds, 3);
    for (double speed : series.speeds)
        series.maxSpeed = std::max(series.maxSpeed, speed);

    series.cumulative.reserve(distances.size());
    int total = 0;
    for (double distance : distances) {
        // The total is cut to whole metres after each addition and the fraction is not carried on:
        // 2.6 and 2.6 give 2 and 4.
        total = static_cast<int>(std::trunc(total + distance));
        series.cumulative.push_back(total);
    }
    return series;
}

std::vector<double> energyRates(std::span<const double> totals, int storeInterval)
{
    std::vector<double> rates;
    if (totals.empty() || storeInterval == 0)
        return rates;
    rates.reserve(totals.size());
    const int factor = 60 / storeInterval;
    int previous = 0;
    for (double total : totals) {
        // The first step counts from 0. A total that falls yields rate 0 and leaves previous
        // alone, so the next step is measured from the last accepted total. At a 10 second
        // interval the factor is 6, and totals 2, 5, 4, 7 give 12, 18, 0, 12.
        const double step = total - previous;
        if (step >= 0) {
            rates.push_back(factor * step);
            previous = static_cast<int>(std::trunc(total));
        } else {
            rates.push_back(0);
        }
    }
    // The window is the number of samples in a minute; a list no longer than that stays
    // unsmoothed.
    if (factor >= 1 && factor < static_cast<int>(rates.size()))
        movingAverage(rates, factor);
    return rates;
}

void bridgeHeartRateGaps(std::span<int> heartRates, int storeInterval)
{
    auto invalid = [](int value) { return value == 0 || value == 255; };
    const std::size_t n = heartRates.size();
    int lastValid = 0;
    std::size_t i = 0;
    while (i < n) {
        if (!invalid(heartRates[i])) {
            lastValid = heartRates[i++];
            continue;
        }
        std::size_t end = i;
        while (end < n && invalid(heartRates[end]))
            ++end;
        const long long span = static_cast<long long>(end - i) * storeInterval;
        // Only one sample is zeroed per pass, then the rest of the gap is measured again. At a 10
        // second interval, eight missing samples after 150 span 80 seconds: two become 0, and the
        // remaining six, now 60 seconds, become 150.
        if (span > 60) {
            heartRates[i++] = 0;
            continue;
        }
        std::fill(heartRates.begin() + static_cast<std::ptrdiff_t>(i),
                  heartRates.begin() + static_cast<std::ptrdiff_t>(end), lastValid);
        i = end;
    }
}

std::vector<k7LapData> buildLaps(const LapLists& laps)
{
    std::vector<k7LapData> records;
    double cumulativeTime = 0.0;
    int cumulativeDistance = 0;
    for (int i = 0; i < laps.count; ++i) {
        k7LapData lap;
        lap.LapTime = seconds(elementOr0(laps.times, i));
        cumulativeTime += lap.LapTime;
        lap.SplitTime = cumulativeTime;
        lap.Distance = elementOr0(laps.distances, i);
        cumulativeDistance += lap.Distance;
        lap.SplitDistance = cumulativeDistance;

        const double givenSpeed = elementOr0(laps.averageSpeeds, i);
        // A speed from the device wins; otherwise it is distance over time, and a lap without time
        // keeps the record's initial speed. Laps of 1000 m in 300 s and 500 m in 100 s have a
        // split speed of 1500 / 400 = 3.75 after the second.
        if (givenSpeed != 0)
            lap.Speed = givenSpeed;
        else if (lap.LapTime != 0)
            lap.Speed = lap.Distance / lap.LapTime;
        DebugTrace() << "lapspeed=" << lap.Speed << "\n";
        lap.SplitSpeed = cumulativeTime != 0 ? cumulativeDistance / cumulativeTime : 0.0;

        lap.Altitude = elementOr0(laps.altitudes, i);
        lap.HR = elementOr0(laps.heartRates, i);
        lap.AvgHR = elementOr0(laps.averageHeartRates, i);
        lap.Ascent = elementOr0(laps.ascents, i);
        lap.Descent = elementOr0(laps.descents, i);
        std::strncpy(lap.Name, lapText(elementOr0(laps.types, i)), sizeof(lap.Name) - 1);
        records.push_back(lap);
    }
    return records;
}

} // namespace Vaskel::Training::LogDownload
