/*
 * Builds the cell texts of the marks and samples lists and works out what deleting a mark or a run
 * of samples means for the data. LapCellText and SampleCellText pick the value of a column and
 * pass it through unit helpers, which read the user's units at each call. For samples,
 * SampleCommandsFor has to come first: DeleteWindowFor relies on the unbroken run at one end of
 * the list that it has checked. Nothing is kept between calls; laps and series belong to the
 * caller.
 */
#include "Programs/Trevalo/LogDetails/Model/DetailsLists.h"

#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/SWToolkit/K2smath.h"
#include "Common/SWToolkit/MeasurementUnits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace Vaskel::Training {

namespace {

using Distance = Units::TDistanceUnit<>;
using Speed = Units::TSpeedUnit<>;
using Altitude = Units::TAltitudeUnit<>;

// A number as a stream writes it by default (six significant digits).
template <class T>
std::string Number(T value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string DistanceText(double meters, const char* separator)
{
    // Rounds after the conversion, so that the two decimals belong to the shown unit: with
    // kilometres, 12346 m gives 12.35.
    return Number(SwToolkit::RoundToDecimals(2, Distance::FromMeters(meters))) + separator + Distance::UnitText();
}

std::string SpeedText(double speed)
{
    return Speed::FormatValue(speed, 1) + " " + Speed::UnitText();
}

std::string AltitudeText(int meters, const char* separator)
{
    return Number(Altitude::FromMeters(meters)) + separator + Altitude::UnitText();
}

// No heart rate is the empty cell the lists show for a missing value.
std::string HeartRateText(int beatsPerMinute)
{
    return beatsPerMinute > 0 ? std::to_string(beatsPerMinute) + " bpm" : std::string();
}

// Gives null both for a series the log lacks and for a row past its end, so one test in the caller
// covers both. The pointer is into the borrowed series.
template <class T>
const T* At(const std::vector<T>* series, std::size_t row)
{
    return series && row < series->size() ? &(*series)[row] : nullptr;
}

} // namespace

std::string LapCellText(const k7LapData& lap, std::size_t index, MarkColumn column)
{
    switch (column) {
    case MarkColumn::Number:
        return std::to_string(index + 1);
    case MarkColumn::SplitTime:
        return SwToolkit::SecToTimeText(lap.SplitTime, true, true);
    case MarkColumn::LapTime:
        return SwToolkit::SecToTimeText(lap.LapTime, true, true);
    // 0 where no beat was heard (a mark in a gap, a lap wholly inside one).
    case MarkColumn::Hr:
        return HeartRateText(lap.HR);
    case MarkColumn::AvgHr:
        return HeartRateText(lap.AvgHR);
    case MarkColumn::LapDistance:
        return DistanceText(lap.Distance, " ");
    case MarkColumn::LapSpeed:
        return SpeedText(lap.Speed);
    case MarkColumn::DistanceFromStart:
        return DistanceText(lap.SplitDistance, " ");
    case MarkColumn::SpeedFromStart:
        return SpeedText(lap.SplitSpeed);
    case MarkColumn::Altitude:
        return AltitudeText(lap.Altitude, " ");
    case MarkColumn::Ascent:
        return AltitudeText(lap.Ascent, " ");
    case MarkColumn::Descent:
        return AltitudeText(lap.Descent, " ");
    case MarkColumn::Notes: {
        // The name is a fixed-size field that may be filled to its last byte without a terminating
        // zero, so the length is bounded by the field. Line breaks then become spaces to keep the
        // cell on one line.
        std::string notes(lap.Name, strnlen(lap.Name, sizeof lap.Name));
        std::replace(notes.begin(), notes.end(), '\r', ' ');
        std::replace(notes.begin(), notes.end(), '\n', ' ');
        return notes;
    }
    // Average cadence has a column but no text here, so its cells stay empty.
    case MarkColumn::AvgCadence:
    case MarkColumn::Count:
        break;
    }
    return {};
}

double SplitTimeSeconds(const std::string& splitTimeText)
{
    return SwToolkit::TimeToSec(SwToolkit::StrFiToTime(splitTimeText));
}

void DeleteMark(std::vector<k7LapData>& laps, std::size_t k)
{
    if (k >= laps.size())
        return;
    // Only the next lap changes, since split values count from the start of the log. With splits
    // at 60, 150 and 200 s, removing k = 1 makes the next lap 200 - 60 = 140 s long. For k = 0 the
    // lap before ends at 0, and the last mark goes without a merge.
    if (k + 1 < laps.size()) {
        k7LapData& next = laps[k + 1];
        const double previousTime = k > 0 ? laps[k - 1].SplitTime : 0.0;
        const std::int32_t previousDistance = k > 0 ? laps[k - 1].SplitDistance : 0;
        next.LapTime = next.SplitTime - previousTime;
        next.Distance = next.SplitDistance - previousDistance;
    }
    // Erasing comes last, as it moves the later laps and would leave `next` referring to the wrong
    // element.
    laps.erase(laps.begin() + static_cast<std::ptrdiff_t>(k));
}

std::size_t SampleSeriesView::Rows() const
{
    std::size_t rows = 0;
    const auto longest = [&rows](const auto* series) {
        if (series)
            rows = std::max(rows, series->size());
    };
    longest(heartRate);
    longest(epoc);
    longest(ventilation);
    longest(vo2);
    longest(respiration);
    longest(energy);
    longest(altitude);
    longest(distance);
    longest(speed);
    longest(cadence);
    longest(temperature);
    return rows;
}

const std::vector<int>* MeasuredSeries(const std::vector<int>& series)
{
    // One value other than 0 is enough, and an empty series counts as not measured. The result
    // points at the argument itself, so a caller must not pass a temporary.
    const bool measured = std::any_of(series.begin(), series.end(), [](int value) { return value != 0; });
    return measured ? &series : nullptr;
}

std::string SampleCellText(const SampleSeriesView& series, std::size_t row, SampleColumn column,
                           std::string (*calendarText)(double dateTime))
{
    // Row 30 at an interval of 10 s lies 300 s into the log; the calendar column adds that as a
    // fraction of a day, 300 / 86400.
    const double seconds = static_cast<double>(row) * series.storeInterval;
    switch (column) {
    case SampleColumn::CalendarTime:
        return calendarText(series.logStart + seconds / 86400.0);
    case SampleColumn::LogTime:
        return SwToolkit::SecToTimeText(seconds, true, true);
    case SampleColumn::HeartRate:
        if (const int* value = At(series.heartRate, row))
            return std::to_string(*value) + " bpm";
        break;
    case SampleColumn::Epoc:
        if (const double* value = At(series.epoc, row))
            return SwToolkit::FloatToStr(SwToolkit::RoundToDecimals(2, *value)) + " ml/kg";
        break;
    case SampleColumn::Ventilation:
        if (const int* value = At(series.ventilation, row))
            return std::to_string(*value) + " l/min";
        break;
    case SampleColumn::Respiration:
        if (const int* value = At(series.respiration, row))
            return std::to_string(*value) + " bpm";
        break;
    case SampleColumn::OxygenConsumption:
        if (const int* value = At(series.vo2, row))
            return std::to_string(*value) + " ml/kg/min";
        break;
    case SampleColumn::Energy:
        if (const double* value = At(series.energy, row))
            return SwToolkit::FloatToStr(SwToolkit::RoundToDecimals(0, *value)) + " kcal";
        break;
    case SampleColumn::Altitude:
        if (const int* value = At(series.altitude, row))
            return std::to_string(Altitude::FromMeters(*value)) + " " + Altitude::UnitText();
        break;
    case SampleColumn::Distance:
        if (const double* value = At(series.distance, row))
            return SwToolkit::FloatToStr(SwToolkit::RoundToDecimals(2, Distance::FromMeters(*value))) + " " +
                   Distance::UnitText();
        break;
    case SampleColumn::Speed:
        // Below 0.1 km/h a watch standing still still reports some noise.
        if (const double* value = At(series.speed, row))
            return SpeedText(*value < 1.0 / 36.0 ? 0.0 : *value);
        break;
    case SampleColumn::Cadence:
        if (const int* value = At(series.cadence, row))
            return std::to_string(*value) + " rpm";
        break;
    case SampleColumn::Temperature:
        if (const int* value = At(series.temperature, row)) {
            // Rounded to whole degrees after the conversion: 21 °C is 69.8 and shows as 70 °F.
            if (Units::TTempUnit<>::Current() == Units::TTempUnit<>::Fahrenheit)
                return std::to_string(static_cast<int>(std::lround(*value * 1.8 + 32))) + " °F";
            return std::to_string(*value) + " °C";
        }
        break;
    case SampleColumn::Count:
        break;
    }
    // Cells without a sample, from a missing or shorter series, end up here and stay empty.
    return {};
}

SampleCommands SampleCommandsFor(const std::vector<int>& selectedRows, int rowCount)
{
    SampleCommands commands;
    commands.edit = selectedRows.size() == 1;
    if (selectedRows.empty() || rowCount <= 0)
        return commands;
    // Holds only for ascending rows without duplicates: 3, 4, 5 gives 5 - 3 + 1 = 3, the number of
    // rows, while 3, 5 gives 3 against 2 rows and is refused.
    const bool unbroken = selectedRows.back() - selectedRows.front() + 1 == static_cast<int>(selectedRows.size());
    commands.remove = unbroken && (selectedRows.front() == 0 || selectedRows.back() == rowCount - 1);
    return commands;
}

DeleteWindow DeleteWindowFor(const std::vector<int>& selectedRows, const std::vector<double>& times, int storeInterval)
{
    DeleteWindow window;
    if (selectedRows.empty() || times.empty())
        return window;
    const int rows = static_cast<int>(times.size());
    if (selectedRows.front() == 0) {
        // With times 0, 10, 20, 30, 40 and rows 0 and 1 selected, the window starts at 20 and ends
        // at 40 + 2 × 10 = 60, past the last sample. If all rows are selected none follows, and
        // index 0 keeps the access within the list.
        const int firstKept = selectedRows.back() + 1 < rows ? selectedRows.back() + 1 : 0;
        window.start = times[static_cast<std::size_t>(firstKept)];
        window.end = times.back() + 2.0 * storeInterval;
    } else {
        window.start = 0;
        // The first selected row is at least 1 here, so a row before it exists. With the same
        // times and rows 3 and 4 selected, the window runs from 0 to 20 + 10 = 30.
        window.end = times[static_cast<std::size_t>(selectedRows.front() - 1)] + storeInterval;
        window.runAtEnd = true;
    }
    return window;
}

} // namespace Vaskel::Training
