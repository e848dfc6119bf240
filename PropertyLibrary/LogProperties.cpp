// Log-scope properties: the values of the header copied when the log was
// opened, and the sample and lap series read from the device on demand.
#include "PropertyLibrary/DateTimeText.h"
#include "PropertyLibrary/FenwyrLibrary.h"
#include "PropertyLibrary/PropertyFunctions.h"
#include "PropertyLibrary/TimeSpanText.h"
#include "PropertyLibrary/ValueText.h"

namespace Vaskel::Fenwyr {

int GetLogIndex(std::uint32_t handle, std::string& text)
{
    PropertyLog* log = FenwyrLibrary::Instance().findLog(handle);
    if (!log)
        return TRDEVICE_ERROR_INVALID_ARGUMENT;
    text = UnsignedText(log->index);
    return TRDEVICE_ERROR_OK;
}

int GetLogTime(std::uint32_t handle, std::string& text)
{
    PropertyLog* log = FenwyrLibrary::Instance().findLog(handle);
    if (!log)
        return TRDEVICE_ERROR_INVALID_ARGUMENT;
    const LogHeader& h = log->header;
    // A negative time marks header fields that give no usable date. The caller then gets "not
    // supported" and its text stays as it was.
    const std::int64_t time = DateTimeFromFields(h.year, h.month, h.day, h.hour, h.minute, h.second);
    if (time < 0)
        return TRDEVICE_ERROR_NOT_SUPPORTED;
    text = DateTimeText(time);
    return TRDEVICE_ERROR_OK;
}

int GetLogDuration(std::uint32_t handle, std::string& text)
{
    PropertyLog* log = FenwyrLibrary::Instance().findLog(handle);
    if (!log)
        return TRDEVICE_ERROR_INVALID_ARGUMENT;
    const LogHeader& h = log->header;
    // The header counts tenths while the last part is in milliseconds, hence the factor: 7 tenths
    // are passed as 700.
    text = TimeSpanText(TimeSpanFromParts(0, h.durationHours, h.durationMinutes,
                                          h.durationSeconds, h.durationTenths * 100));
    return TRDEVICE_ERROR_OK;
}

// GetLogValue binds the field at compile time, so one switch serves all the header properties. It
// has no default: a value outside the enumeration would leave the text unchanged and still answer
// OK.
int GetLogField(LogField field, std::uint32_t handle, std::string& text)
{
    PropertyLog* log = FenwyrLibrary::Instance().findLog(handle);
    if (!log)
        return TRDEVICE_ERROR_INVALID_ARGUMENT;
    const LogHeader& h = log->header;
    // The parameter is 64 bits wide, so the multiplication by TicksPerSecond is done in 64 bits
    // even for header fields of a smaller type.
    auto seconds = [](std::int64_t s) { return TimeSpanText(s * TicksPerSecond); };
    switch (field) {
    case LogField::SampleRate: text = UnsignedText(h.sampleInterval); break;
    case LogField::HrMin: text = UnsignedText(h.hrMin); break;
    case LogField::HrAvg: text = UnsignedText(h.hrAvg); break;
    case LogField::HrMax: text = UnsignedText(h.hrMax); break;
    case LogField::UseHrLimits: text = UnsignedText(h.useHrLimits); break;
    case LogField::HrLimitLow: text = UnsignedText(h.hrLimitLow); break;
    case LogField::HrLimitHigh: text = UnsignedText(h.hrLimitHigh); break;
    case LogField::HrZone1: text = UnsignedText(h.hrZone1); break;
    case LogField::HrZone2: text = UnsignedText(h.hrZone2); break;
    case LogField::HrZone3: text = UnsignedText(h.hrZone3); break;
    case LogField::HrZone4: text = UnsignedText(h.hrZone4); break;
    case LogField::AveCadence: text = UnsignedText(h.averageCadence); break;
    case LogField::Calories: text = UnsignedText(h.calories); break;
    case LogField::AscentAltitude: text = UnsignedText(h.ascent); break;
    case LogField::DescentAltitude: text = UnsignedText(h.descent); break;
    case LogField::Distance: text = UnsignedText(h.distance); break;
    // Altitudes can lie below sea level, and the cast brings back the sign of the 16-bit value:
    // 0xFFF6 is printed as -10, not as 65526.
    case LogField::HighAltitude: text = SignedText(static_cast<std::int16_t>(h.highestAltitude)); break;
    case LogField::LowAltitude: text = SignedText(static_cast<std::int16_t>(h.lowestAltitude)); break;
    case LogField::Epoc: text = RealFixedText(h.epoc, 1); break;
    case LogField::TrainingEffect: text = RealText(h.trainingEffect); break;
    case LogField::ActivityClass: text = RealText(h.activityClass); break;
    case LogField::AverageSpeed: text = RealText(h.averageSpeed); break;
    case LogField::MaxSpeed: text = RealText(h.maxSpeed); break;
    case LogField::AscentTime: text = seconds(h.ascentTime); break;
    case LogField::DescentTime: text = seconds(h.descentTime); break;
    case LogField::TimeBelowLimits: text = seconds(h.timeBelowLimits); break;
    case LogField::TimeInsideLimits: text = seconds(h.timeInsideLimits); break;
    case LogField::TimeAboveLimits: text = seconds(h.timeAboveLimits); break;
    case LogField::TimeBelowZone1: text = seconds(h.timeBelowZone1); break;
    case LogField::TimeInZone1: text = seconds(h.timeInZone1); break;
    case LogField::TimeInZone2: text = seconds(h.timeInZone2); break;
    case LogField::TimeInZone3: text = seconds(h.timeInZone3); break;
    case LogField::TimeAboveZone4: text = seconds(h.timeAboveZone4); break;
    case LogField::HighAltitudeTime:
        // A clock time becomes seconds since midnight before it is formatted as a time span:
        // 1:02:03 gives (1 * 60 + 2) * 60 + 3 = 3723.
        text = seconds((h.highestHour * 60 + h.highestMinute) * 60 + h.highestSecond);
        break;
    case LogField::LowAltitudeTime:
        text = seconds((h.lowestHour * 60 + h.lowestMinute) * 60 + h.lowestSecond);
        break;
    }
    return TRDEVICE_ERROR_OK;
}

namespace {

// Eight sample series come before LapTimes in the enumeration, so this is 8. It splits the texts
// array into the part ComputeSamples fills and the part ComputeLaps fills; reordering LogSeries
// means changing both.
constexpr std::size_t FirstLapSeries = static_cast<std::size_t>(LogSeries::LapTimes);

// IntVectorText is given 64-bit values here, so lists of other element types are copied into that
// form first.
template <class T>
std::vector<std::int64_t> Widened(const std::vector<T>& values)
{
    return std::vector<std::int64_t>(values.begin(), values.end());
}

// The log's data from the device, read once per handle; false with the
// reason in lastError when it cannot be had.
bool ReadLogData(PropertyLog& log)
{
    // Clearing the error first keeps an earlier failure from being reported again once the data is
    // there. A null result is not remembered as a failure: the next call asks the device again.
    log.lastError = TRDEVICE_ERROR_OK;
    if (!log.data) {
        log.data = log.device->getLog(log.index);
        log.lastError = log.device->getLastError();
        log.refusal = log.device->getRefusal();
    }
    return log.data && log.lastError == TRDEVICE_ERROR_OK;
}

// Touching a list makes the log load its samples, which may fail on the
// device: the driver's error then tells.
template <class Access>
bool Loaded(PropertyLog& log, Access access)
{
    // An error left in the driver by an earlier operation would otherwise be taken for a failure
    // of this load.
    if (ITrDevice* driver = log.device->driver())
        driver->setLastError(TRDEVICE_ERROR_OK);
    access();
    log.lastError = log.device->getLastError();
    return log.lastError == TRDEVICE_ERROR_OK;
}

// Fills texts 0 to 7 in one pass. On an early return they keep the NotComputed marker, which is
// how SeriesText's callers see the failure and why the next request tries again.
void ComputeSamples(PropertyLog& log)
{
    if (!ReadLogData(log))
        return;
    const TrLog& data = *log.data;
    auto& t = log.texts;
    std::string intervals;
    // The first list is touched inside Loaded, so that the load and its error check happen before
    // any text is stored. The result waits in a local: writing it straight to t[0] would replace
    // the marker even when the load failed.
    if (!Loaded(log, [&] { intervals = IntVectorText(Widened(data.rr())); }))
        return;
    t[0] = std::move(intervals);
    t[1] = IntVectorText(Widened(data.hr()));
    t[2] = IntVectorText(Widened(data.altitude()));
    t[3] = IntVectorText(Widened(data.distance()));
    t[4] = IntVectorText(Widened(data.cadence()));
    t[5] = IntVectorText(Widened(data.temperature()));
    t[6] = RealVectorText(data.epoc());
    t[7] = IntVectorText(Widened(data.energy()));
}

// Fills texts 8 to 18, working like ComputeSamples: the load is checked first, and a failure
// leaves all the markers in place.
void ComputeLaps(PropertyLog& log)
{
    if (!ReadLogData(log))
        return;
    const TrLog& data = *log.data;
    // The access is made only for its side effect of loading. Without it the loop below could run
    // over an incomplete list and store that as a valid result.
    if (!Loaded(log, [&] { data.laps(); }))
        return;
    std::vector<std::int64_t> times, types, ascents, descents, aveHrs, hrs, altitudes, distances;
    std::vector<double> aveSpeeds;
    for (const LapRecord& lap : data.laps()) {
        // Lap times are turned into ticks from hours, minutes, seconds and milliseconds, so a
        // tenth of 4 is passed as 400.
        times.push_back(TimeSpanFromParts(0, lap.hour, lap.minute, lap.second, lap.tenth * 100));
        types.push_back(lap.type);
        ascents.push_back(lap.ascent);
        descents.push_back(lap.descent);
        aveHrs.push_back(lap.hrAvg);
        aveSpeeds.push_back(static_cast<double>(lap.speedAvg));   // a copy: the record is packed
        hrs.push_back(lap.hr);
        altitudes.push_back(lap.altitude);
        distances.push_back(lap.distance);
    }
    // Indices below are relative to the first lap series: t[0] is texts[8] and t[10] is texts[18],
    // the last of the 19. Their order must match LogSeries.
    auto t = log.texts.begin() + FirstLapSeries;
    t[0] = TimeSpanVectorText(times);
    t[1] = IntVectorText(types);
    t[2] = IntVectorText(ascents);
    t[3] = IntVectorText(descents);
    t[4] = IntVectorText(aveHrs);
    t[5] = RealVectorText(aveSpeeds, 15);
    t[6] = IntVectorText(hrs);
    t[7] = IntVectorText(altitudes);
    t[8] = IntVectorText(distances);
    // Cadence and maximum speed are not part of the lap record; the log keeps them in lists of
    // their own.
    t[9] = IntVectorText(Widened(data.lapCadence()));
    t[10] = RealVectorText(data.lapMaxSpeed(), 15);
}

// The series' text, computed with the rest of its kind when still missing.
const std::string& SeriesText(PropertyLog& log, LogSeries series)
{
    const std::size_t i = static_cast<std::size_t>(series);
    // The marker is compared by content. A series whose computation failed still equals it, so
    // each further request repeats the attempt, while a finished text is returned without touching
    // the device.
    if (log.texts[i] == NotComputed) {
        if (i < FirstLapSeries)
            ComputeSamples(log);
        else
            ComputeLaps(log);
    }
    return log.texts[i];
}

} // namespace

// Answers from the cached text and computes it on first use. The cache lives as long as the
// PropertyLog, so later calls on the same handle give the same text.
int GetLogSeriesText(LogSeries series, std::uint32_t handle, std::string& text)
{
    PropertyLog* log = FenwyrLibrary::Instance().findLog(handle);
    if (!log)
        return TRDEVICE_ERROR_INVALID_ARGUMENT;
    const std::string& value = SeriesText(*log, series);
    if (value == NotComputed) {
        text.clear();
        // Data can be missing without the device having set an error. The fallback code then keeps
        // the failure from being answered as success with an empty text.
        return log->lastError != TRDEVICE_ERROR_OK ? log->lastError : TRDEVICE_ERROR_INVALID_ARGUMENT;
    }
    text = value;
    return TRDEVICE_ERROR_OK;
}

// Asking for the size already reads and formats the series, so a following GetLogSeriesText only
// copies the cached text. A size function has no error channel: 0 stands for a bad handle or a
// failed read, and a text of 20 characters answers 21 with its terminating null.
int SizeLogSeriesText(LogSeries series, std::uint32_t handle)
{
    PropertyLog* log = FenwyrLibrary::Instance().findLog(handle);
    if (!log)
        return 0;
    const std::string& value = SeriesText(*log, series);
    return value == NotComputed ? 0 : static_cast<int>(value.size() + 1);
}

int GetLapCount(std::uint32_t handle, std::string& text)
{
    PropertyLog* log = FenwyrLibrary::Instance().findLog(handle);
    if (!log)
        return TRDEVICE_ERROR_INVALID_ARGUMENT;
    // A failed read of the log data is answered with the general argument error, with the device's
    // own code left in lastError; a failure while loading the laps below returns that code
    // directly.
    if (!ReadLogData(*log))
        return TRDEVICE_ERROR_INVALID_ARGUMENT;
    if (!Loaded(*log, [&] { log->data->laps(); }))
        return log->lastError;
    text = UnsignedText(static_cast<std::uint32_t>(log->data->laps().size()));
    return TRDEVICE_ERROR_OK;
}

} // namespace Vaskel::Fenwyr
