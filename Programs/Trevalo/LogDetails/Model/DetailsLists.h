#pragma once
// What the log details frame's marks and samples lists show and do, without
// a window: the texts of a lap row and of a sample cell in the user's units,
// the merge of a deleted mark into the next lap, which commands a selection
// of sample rows allows, and the span that deleting the selected rows cuts
// off the log. Main thread (the units are read at each call).
#include "Common/Storage/k7LapData.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Vaskel::Training {

// The marks list's columns, in order.
enum class MarkColumn {
    Number, SplitTime, LapTime, Hr, AvgHr, LapDistance, LapSpeed, AvgCadence, DistanceFromStart, SpeedFromStart,
    Altitude, Ascent, Descent, Notes, Count
};
// The text of one cell of lap `index` (0-based; the number column counts from 1).
std::string LapCellText(const k7LapData& lap, std::size_t index, MarkColumn column);

// The seconds of a "Split time" text of the marks list ("00:12:34,5" is
// 754.5): what the list proposes as the time of a new mark.
double SplitTimeSeconds(const std::string& splitTimeText);

// Removes mark k; the next lap takes over its time and distance (cumulative
// end minus the end of the lap before the removed one). Nothing for a k
// beyond the list.
void DeleteMark(std::vector<k7LapData>& laps, std::size_t k);

// The samples list's columns, in order.
enum class SampleColumn {
    CalendarTime, LogTime, HeartRate, Epoc, Altitude, Ventilation, Respiration, OxygenConsumption, Energy, Speed,
    Cadence, Distance, Temperature, Count
};

// The series of one log, borrowed: they must outlive the object.
struct SampleSeriesView {
    const std::vector<int>* heartRate = nullptr;
    const std::vector<double>* epoc = nullptr;
    const std::vector<int>* ventilation = nullptr;
    const std::vector<int>* vo2 = nullptr;
    const std::vector<int>* respiration = nullptr;
    const std::vector<double>* energy = nullptr;
    const std::vector<int>* altitude = nullptr;
    const std::vector<double>* distance = nullptr;
    const std::vector<double>* speed = nullptr;
    const std::vector<int>* cadence = nullptr;
    const std::vector<int>* temperature = nullptr;
    int storeInterval = 0;   // seconds between two samples
    double logStart = 0;     // the log's start (days since 1899-12-30)

    // The longest series: the number of rows.
    std::size_t Rows() const;
};

// A series that a watch without the sensor fills with zeros (cadence) is
// not measured: null for such a series, so its cells stay empty like those of
// a series the log does not have. A measured series keeps its zeros (a stop).
const std::vector<int>* MeasuredSeries(const std::vector<int>& series);

// The text of one cell. A row is the sample's own time: the calendar time is
// the log start plus row × interval and the log time row × interval seconds.
// A series shorter than the list leaves its cells empty. `calendarText`
// turns a date-time into the user's date-and-time text.
std::string SampleCellText(const SampleSeriesView& series, std::size_t row, SampleColumn column,
                           std::string (*calendarText)(double dateTime));

// What the samples pop-up allows for the selected rows (ascending) of n rows.
struct SampleCommands {
    bool edit = false;     // exactly one row
    bool remove = false;   // one unbroken run touching the first or the last row
};
SampleCommands SampleCommandsFor(const std::vector<int>& selectedRows, int rowCount);

// The span given to the split when the selected run is deleted, in seconds
// from the log start. A run at the start keeps what follows it (the split
// drops the part before `start`); a run at the end keeps what precedes it.
struct DeleteWindow {
    double start = 0;
    double end = 0;
    bool runAtEnd = false;   // the deleted run is the split's second part
};
// times: each row's log time in seconds. Precondition: SampleCommandsFor
// allowed the removal.
DeleteWindow DeleteWindowFor(const std::vector<int>& selectedRows, const std::vector<double>& times, int storeInterval);

} // namespace Vaskel::Training
