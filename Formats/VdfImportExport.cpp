/*
 * Moves one training log between the diary and a text log file, in both directions, driven by two
 * published requests. An export locks the stored log, asks for a target, copies fields, samples,
 * laps and beat intervals into a TVaskelFileFormat and writes that out. An import reads the file
 * into such an object, turns rows and beats into local values, and only then publishes an insert
 * request whose callback fills the new log. Writer and reader share no column table: the cell
 * order in FillFormat and in ReadRows must be changed together. Results go back through the
 * optional pointers of the request.
 */
#include "Formats/VdfImportExport.h"

#include "Data/HeartRateGaps.h"

#include "Common/SWToolkit/CheckedInteger.h"
#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/SWToolkit/K2smath.h"
#include "Common/SWToolkit/ShowMessage.h"
#include "Common/SWToolkit/Singleton.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/HeartRateGaps.h"
#include "Data/LogEvents.h"
#include "Data/PendingLogFiles.h"
#include "Data/ValueEvents.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <optional>

#include <unistd.h>

namespace Vaskel::Formats {

namespace {

using Training::k7LapData;
using Training::TrainingLogFields;

using ImportHandler = void (TVdfImportExport::*)(const VDFDataToSaveEvent&);
using ExportHandler = void (TVdfImportExport::*)(const Training::VdfExportDataEvent&);

// Import compares the header's lowest and highest temperature with this bound: 200 itself is kept,
// 201 is replaced by 0.
const int MaxTemperature = 200;
// The years a date of the diary can fall in.
const int FirstYear = 1;
// Both ends count as valid. FillFormat writes birth year 0 when its subtraction does not fit an
// int; 0 lies below this range, so Import leaves the age unset for it.
const int LastYear = 9999;

int YearOf(SwToolkit::TDateTime value)
{
    return SwToolkit::MakeTimeType(value).year;
}

// Cuts decimals towards zero and holds the result within int, because casting a double outside
// int's range is undefined in C++: 72.9 gives 72, -3.7 gives -3, 3e9 gives 2147483647.
int Truncated(double value)
{
    // The test is negated so that NaN, for which a greater-than comparison is false, ends here too
    // and gives the lowest int instead of reaching the cast.
    if (!(value > -2147483648.0))
        return std::numeric_limits<int>::min();
    if (value >= 2147483647.0)
        return std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(value));
}

SwToolkit::TDateTime Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0, hence the two offsets. A leap second
    // can show as second 60 and is held at 59.
    return SwToolkit::EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)
        + SwToolkit::EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), 0);
}

// Writes value i of a series, or an empty cell once i is past its end, so that a short series does
// not move the columns after it. For an int series precision -2 picks the int form of WriteValue;
// another precision writes it with decimals, so 35 with precision 3 becomes 35.000. A double
// series hands its precision on unchanged, so -2 must not be used for one.
template <class T, class A>
void WriteOrEmpty(TVaskelFileFormat& format, const std::vector<T, A>& series, std::size_t i, int precision)
{
    if (i >= series.size())
        format.WriteEmpty();
    else if constexpr (std::is_same_v<T, int>)
        precision == -2 ? format.WriteValue(series[i]) : format.WriteValue(static_cast<double>(series[i]), precision);
    else
        format.WriteValue(series[i], precision);
}

// A cell of the current row: none when it is missing or empty.
std::optional<std::string> NextCell(TVaskelFileFormat& format)
{
    std::string text;
    if (format.ReadNextString(text) < 0 || text.empty())
        return std::nullopt;
    return text;
}

std::optional<int> IntCell(TVaskelFileFormat& format)
{
    const std::optional<std::string> text = NextCell(format);
    if (!text)
        return std::nullopt;
    // An int cell with decimals gives its whole part (35.000 is 35); one
    // beyond int is a bad cell, read as missing.
    return SwToolkit::CheckedInteger<int>(SwToolkit::MakeDouble(*text, true));
}

// Gives none for a missing or empty cell, but 0 for a number that is infinite or NaN: such a cell
// still counts as a sample and keeps its place in the series.
std::optional<double> RealCell(TVaskelFileFormat& format)
{
    const std::optional<std::string> text = NextCell(format);
    if (!text)
        return std::nullopt;
    const double value = SwToolkit::MakeDouble(*text, true);
    return std::isfinite(value) ? value : 0.0;
}

// Moves the cell cursor past cells the import does not use. The results are ignored, so a row that
// ends early is no error here.
void Skip(TVaskelFileFormat& format, int cells)
{
    std::string ignored;
    for (int i = 0; i < cells; ++i)
        format.ReadNextString(ignored);
}

// Copies at most 511 bytes and ends them with a zero byte, whatever the length of the text.
void CopyLapText(const std::string& text, char (&name)[512])
{
    std::size_t length = std::min(text.size(), sizeof(name) - 1);
    // When the text is cut, the first byte left out tells whether a character was split, since
    // UTF-8 continuation bytes have the form 10xxxxxx. With a two-byte character at bytes 510 and
    // 511, length starts at 511, byte 511 is a continuation, length drops to 510, and byte 510 is
    // a lead byte, so the copy ends before that character.
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    std::memcpy(name, text.data(), length);
    name[length] = '\0';
}

// The sample columns of an import.
struct Columns {
    std::vector<int> hr, vent, vo2, alt, resp, cad, temp;
    std::vector<double> effort, energy, distance, speed;
    std::vector<k7LapData> laps;
};

// A missing value adds nothing. FillFormat leaves cells empty only after a series has ended, so
// its files give a series back at its own length: 3 heart rates in a file of 5 rows are read as 3.
template <class T>
void Append(std::vector<T>& series, const std::optional<T>& value)
{
    if (value)
        series.push_back(*value);
}

// Picks the layout of each row from the tag in its first cell; a row with an unknown tag is passed
// over. Cells are taken left to right through the format's cursor, so the order of the statements
// is the column order, and moving or dropping one shifts the values of those after it.
void ReadRows(TVaskelFileFormat& format, Columns& columns)
{
    double k2Distance = 0;
    // The loop body runs before NextRow is asked, so a file without rows has to leave here.
    if (format.RowCount() == 0)
        return;
    do {
        std::string tag;
        // In a do-while loop, continue goes to the condition, so NextRow still runs and a row
        // without a readable tag is left behind.
        if (format.ReadValue(tag) < 0)
            continue;
        if (tag == "K7LOG") {
            Skip(format, 2);   // date and time: samples go by their order
            const std::optional<int> alt = IntCell(format);
            // These two cells, and the two after the energy, hold constant zeros in files written
            // by FillFormat.
            Skip(format, 2);
            const std::optional<int> hr = IntCell(format);
            const std::optional<double> effort = RealCell(format);
            const std::optional<int> resp = IntCell(format);
            const std::optional<int> vent = IntCell(format);
            const std::optional<int> vo2 = IntCell(format);
            const std::optional<double> energy = RealCell(format);
            Skip(format, 2);
            const std::optional<double> distance = RealCell(format);
            const std::optional<double> speed = RealCell(format);
            const std::optional<int> cad = IntCell(format);
            const std::optional<int> temp = IntCell(format);
            Append(columns.alt, alt);
            Append(columns.hr, hr);
            Append(columns.effort, effort);
            Append(columns.resp, resp);
            Append(columns.vent, vent);
            Append(columns.vo2, vo2);
            Append(columns.energy, energy);
            Append(columns.distance, distance);
            Append(columns.speed, speed);
            Append(columns.cad, cad);
            Append(columns.temp, temp);
        } else if (tag == "K7LAP") {
            // Missing cells count as 0 here, unlike in sample rows, so each K7LAP row gives
            // exactly one lap.
            k7LapData lap;
            Skip(format, 2);
            lap.SplitTime = RealCell(format).value_or(0);
            Skip(format, 2);
            // Only the value 1 has an effect, giving the lap the fixed name below. FillFormat
            // writes 0 in this cell.
            const int kind = IntCell(format).value_or(0);
            Skip(format, 1);
            lap.LapTime = RealCell(format).value_or(0);
            lap.Altitude = IntCell(format).value_or(0);
            lap.Distance = IntCell(format).value_or(0);
            lap.Speed = RealCell(format).value_or(0);
            lap.HR = IntCell(format).value_or(0);
            lap.AvgHR = IntCell(format).value_or(0);
            lap.Ascent = IntCell(format).value_or(0);
            lap.Descent = IntCell(format).value_or(0);
            lap.SplitDistance = IntCell(format).value_or(0);
            lap.SplitSpeed = RealCell(format).value_or(0);
            if (kind == 1)
                CopyLapText(" log stopped", lap.Name);
            columns.laps.push_back(lap);
        } else if (tag == "K2LAP") {
            // This older row has no split distance or split speed, so both are worked out here.
            // Laps of 1000 and 1500 with split times 250 and 500 give split distances 1000 and
            // 2500 and split speeds 4 and 5.
            k7LapData lap;
            Skip(format, 2);
            lap.SplitTime = RealCell(format).value_or(0);
            std::string text;
            format.ReadValue(text);
            CopyLapText(text, lap.Name);
            lap.LapTime = RealCell(format).value_or(0);
            lap.Distance = IntCell(format).value_or(0);
            lap.AvgHR = IntCell(format).value_or(0);
            lap.Speed = RealCell(format).value_or(0);
            // The running sum is a double, so adding laps cannot overflow an int. A total beyond
            // int gives that lap a split distance of 0, while the sum itself goes on.
            k2Distance += lap.Distance;
            lap.SplitDistance = SwToolkit::CheckedInteger<int>(k2Distance).value_or(0);
            lap.SplitSpeed = lap.SplitTime != 0 ? lap.SplitDistance / lap.SplitTime : 0;
            columns.laps.push_back(lap);
        }
    } while (format.NextRow() >= 0);
}

template <class T>
bool AnyNonZero(const std::vector<T>& series)
{
    return std::any_of(series.begin(), series.end(), [](T value) { return value != T(0); });
}

// Leaves the field untouched when the series is empty or holds only zeros. FillFormat writes 0 in
// each row for a distance or speed the log does not have, and this test keeps such a column from
// returning as a recorded series. A stored series is moved out, so it can go to one log only.
template <class T>
void StoreIfAny(Storage::TVectorField<T>& field, std::vector<T>& series)
{
    if (AnyNonZero(series))
        field.Set() = std::move(series);
}

} // namespace

// Without a log manager the shared instance is used. The analyzer may be null, which Import checks
// before using it. Both proxies are given this object's address, so it must stay in place as long
// as they do.
TVdfImportExport::TVdfImportExport(SaveDialog dialog, std::filesystem::path iniFile, Training::LogManager* logs,
                                   Training::IAnalyzeLog* analyzer)
    : m_dialog(std::move(dialog)),
      m_iniFile(std::move(iniFile)),
      m_logs(logs ? logs : &Training::LogManager::Instance()),
      m_analyzer(analyzer),
      m_importProxy(this, static_cast<ImportHandler>(&TVdfImportExport::Import)),
      m_exportProxy(this, static_cast<ExportHandler>(&TVdfImportExport::Export))
{
}

// Copies the log's fields to the header, then adds a K7LOG row per sample index, a K7LAP row per
// lap and a custom line per beat. It takes no lock itself: Export holds the log's lock around the
// call. A set key is written even when its value is 0, so the keys given a constant 0 do appear in
// the file.
void TVdfImportExport::FillFormat(TrainingLogFields& f, TVaskelFileFormat& format)
{
    const int logType = f.LogType.Get();
    // Import turns 59 into 3 and 84 into 5 and keeps 10, so these three types survive a round
    // trip; a log of another type is written as 59 and returns as 3.
    format.SetInt("TYPE", logType == 10 ? 10 : logType == 5 ? 84 : 59);
    format.SetText("SOURCE", "File");
    // An empty name is not set, so NAME keeps the format's default.
    if (!f.LogName.Get().empty())
        format.SetName(f.LogName.Get());
    format.SetInt("INTERVAL", f.StoreInterval.Get());
    format.SetDouble("AVGASC", 0);
    format.SetDouble("MAXASC", 0);
    format.SetDouble("TOTASC", f.Ascent.Get());
    format.SetDouble("TOTDSC", f.Descent.Get());
    format.SetDouble("DISTANCE", f.Distance.Get());
    format.SetDouble("AVGSPEED", f.AvgSpeed.Get());
    format.SetDouble("MAXSPEED", f.MaxSpeed.Get());
    format.SetInt("AVGCADENCE", f.AvgCadence.Get());
    format.SetDouble("DURATION", f.Duration.Get());
    if (!f.LogNotes.Get().empty())
        format.SetNotes(f.LogNotes.Get());
    format.SetInt("MAXHR", f.MaxHr.Get());
    format.SetInt("MINHR", f.MinHr.Get());
    format.SetInt("AVGHR", f.AvgHr.Get());
    format.SetInt("ACTIVITYID", f.ActivityId.Get());
    format.SetInt("MINALT", f.MinAlt.Get());
    format.SetInt("MAXALT", f.MaxAlt.Get());
    format.SetInt("AVGALT", 0);
    format.SetInt("MINTEMP", f.MinTemp.Get());
    format.SetInt("MAXTEMP", f.MaxTemp.Get());
    for (const char* zero : {"AVGTEMP", "MINPRESS", "MAXPRESS", "AVGPRESS", "MINASC"})
        format.SetInt(zero, 0);
    format.SetDateTime("STARTTIME", f.StartTime.Get());
    format.SetDouble("EFFECTIVETRAININGTIME", 0);
    format.SetDouble("TOTENERGYCONSUMPTION", f.TotalEnergyConsumption.Get());
    format.SetDouble("ASCTIME", f.AscentSeconds.Get());
    format.SetDouble("DSCTIME", f.DescentSeconds.Get());
    format.SetDouble("HRABOVETIME", f.SecondsAbove.Get());
    format.SetDouble("HRBELOWTIME", f.SecondsBelow.Get());
    format.SetDouble("HRINTIME", f.SecondInside.Get());
    format.SetDouble("MAXVENTILATION", f.MaxVentilation.Get());
    format.SetDouble("MAXOXYGENCONSUMPTION", f.MaxOxygenConsumption.Get());
    format.SetDouble("MAXBREATHINGFREQUENCY", f.MaxBreathingFrequency.Get());
    // The log's own year, so the age survives a round trip in any year.
    format.SetInt("PERSONAL_YEAROFBIRTH",
                  SwToolkit::CheckedInteger<int>(static_cast<long long>(YearOf(f.StartTime.Get())) - f.LogNxAge.Get())
                      .value_or(0));
    format.SetInt("PERSONAL_LENGTH", f.LogNxLength.Get());
    // Only the whole part goes out. MOD_WEIGHT below comes from another field, PersonalWeight, and
    // is set as a double.
    format.SetInt("PERSONAL_WEIGHT", Truncated(f.LogWeight.Get()));
    format.SetBool("PERSONAL_SMOKING", f.LogNxSmoking.Get());
    format.SetBool("PERSONAL_GENDER", f.LogNxIsMale.Get());
    format.SetInt("PERSONAL_RESTINGHR", f.LogNxRestHr.Get());
    format.SetDouble("PERSONAL_MAXHR", f.LogNxMaxHr.Get());
    format.SetDouble("PERSONAL_ACTIVITYCLASS", f.LogNxActivityClass.Get());
    format.SetDouble("PERSONAL_MAXOXYGENCONSUMPTION", f.LogNxMaxMet.Get());
    format.SetDouble("PERSONAL_MAXBREATHFREQUENCY", f.LogNxBreathingFrequence.Get());
    format.SetDouble("PERSONAL_LUNGVOLUME", f.LogNxLungVolume.Get());
    format.SetDouble("PERSONAL_MAXVENTILATION", f.LogNxMaxVentilation.Get());
    format.SetInt("PERSONAL_EPOCLEVEL1", Truncated(f.LogPersonalEpocLevel1.Get()));
    format.SetInt("PERSONAL_EPOCLEVEL2", Truncated(f.LogPersonalEpocLevel2.Get()));
    format.SetInt("PERSONAL_EPOCLEVEL3", Truncated(f.LogPersonalEpocLevel3.Get()));
    format.SetInt("PERSONAL_EPOCLEVEL4", Truncated(f.LogPersonalEpocLevel4.Get()));
    format.SetDouble("PEAKEPOC", f.PeakEpoc.Get());
    format.SetInt("HRLIMITHIGH", f.HrHighLimit.Get());
    format.SetInt("HRLIMITLOW", f.HrLowLimit.Get());
    format.SetInt("FEELING", f.Feeling.Get());
    format.SetInt("MOD_RESTHR", f.RestingHr.Get());
    format.SetDouble("MOD_WEIGHT", f.PersonalWeight.Get());
    format.SetDouble("TRAININGEFFECT", f.TrainingEffect.Get());

    const auto& hr = f.HrSamples.Get();
    const auto& effort = f.EffortSamples.Get();
    const auto& vent = f.VentilationSamples.Get();
    const auto& resp = f.RespirationSamples.Get();
    const auto& vo2 = f.Vo2Samples.Get();
    const auto& energy = f.EnergySamples.Get();
    const auto& alt = f.AltitudeSamples.Get();
    const auto& distance = f.DistanceSamples.Get();
    const auto& speed = f.SpeedSamples.Get();
    const auto& cad = f.CadenceSamples.Get();
    const auto& temp = f.TempSamples.Get();
    // The longest series sets the number of rows, so none loses its last samples.
    const std::size_t count = std::max({hr.size(), effort.size(), vent.size(), resp.size(), vo2.size(), energy.size(),
                                        alt.size(), distance.size(), speed.size(), cad.size(), temp.size()});
    const SwToolkit::TDateTime start = f.StartTime.Get();
    const int interval = f.StoreInterval.Get();
    double lastDistance = 0;
    double lastSpeed = 0;
    const int plain = -2;   // an int series written as an int
    for (std::size_t i = 0; i < count; ++i) {
        format.NewRow();
        format.WriteValue(std::string("K7LOG"));
        // The index becomes a double before the multiplication, so a long log cannot overflow an
        // int. Row 90 at an interval of 10 lies 900 seconds, or 15 minutes, after the start.
        format.WriteDateTime(start + SwToolkit::SecToTime(static_cast<double>(i) * interval));
        WriteOrEmpty(format, alt, i, plain);
        format.WriteValue(0.0, 3);
        format.WriteValue(0);
        WriteOrEmpty(format, hr, i, plain);
        WriteOrEmpty(format, effort, i, 3);
        WriteOrEmpty(format, resp, i, plain);
        WriteOrEmpty(format, vent, i, plain);
        // An int series written with three decimals; IntCell takes the whole part back.
        WriteOrEmpty(format, vo2, i, 3);
        WriteOrEmpty(format, energy, i, -1);
        format.WriteValue(0);
        format.WriteValue(0);
        // Past its end the distance is repeated and not left empty: with 3 distances and 5 rows,
        // rows 3 and 4, counted from 0, carry distance[2], and the series is read back with 5
        // values. Speed is treated the same way.
        if (i < distance.size())
            lastDistance = distance[i];
        format.WriteValue(lastDistance, 2);
        if (i < speed.size())
            lastSpeed = speed[i];
        format.WriteValue(lastSpeed, 3);
        WriteOrEmpty(format, cad, i, plain);
        WriteOrEmpty(format, temp, i, plain);
    }
    for (const k7LapData& lap : f.Laps.Get()) {
        format.NewRow();
        format.WriteValue(std::string("K7LAP"));
        // Date and time are given in whole seconds. The next cell carries the split time with its
        // decimals, to six significant digits, and that is the one ReadRows uses.
        format.WriteDateTime(start + SwToolkit::SecToTime(std::trunc(lap.SplitTime)));
        format.WriteValue(lap.SplitTime, -1);
        format.WriteValue(0);
        format.WriteValue(0.0, -1);
        format.WriteValue(0);
        // The length is bounded by the array, so a name that fills it without a zero byte is not
        // read past its end.
        format.WriteValue(std::string(lap.Name, strnlen(lap.Name, sizeof lap.Name)));
        format.WriteValue(lap.LapTime, -1);
        format.WriteValue(lap.Altitude);
        format.WriteValue(lap.Distance);
        format.WriteValue(lap.Speed, -1);
        format.WriteValue(lap.HR);
        format.WriteValue(lap.AvgHR);
        format.WriteValue(lap.Ascent);
        format.WriteValue(lap.Descent);
        format.WriteValue(lap.SplitDistance);
        format.WriteValue(lap.SplitSpeed, -1);
    }
    // Lines already in the format are dropped first, so the custom section holds this log's beats
    // alone, in their order.
    format.CustomLines().clear();
    for (double beat : f.IbiSamples.Get())
        format.CustomLines().push_back(SwToolkit::FloatToStr(beat));
}

void TVdfImportExport::Export(const Training::VdfExportDataEvent& event)
{
    const Training::VdfExportData request = event.Value();
    // Both outputs are reset before anything can fail, so each early return reads as no file
    // chosen and nothing written.
    if (request.WrittenTo)
        request.WrittenTo->clear();
    if (request.Written)
        *request.Written = false;
    // Declared before the lock, so that on leaving the lock is released first, while the log still
    // exists.
    std::shared_ptr<Training::TrainingLog> log = m_logs->GetLog(request.LogId);
    if (!log)
        return;
    // Held from reading the name until the file is written, which includes the time the save
    // dialog is open.
    auto lock = log->Lock();
    TVaskelFileFormat format;
    std::string name = log->GetFields().LogName.Get() + ".vdf";
    if (format.SaveAsDialog(name, m_dialog, m_iniFile) != 0)
        return;
    // The path is reported before the write, so a failed write leaves WrittenTo filled and Written
    // false.
    if (request.WrittenTo)
        *request.WrittenTo = name;
    FillFormat(log->GetFields(), format);
    // Zero rows is a success: a log without samples and laps still gives a file with its header.
    // Only a negative result is a failure.
    const bool written = format.WriteToFile(name) >= 0;
    if (request.Written)
        *request.Written = written;
}

void TVdfImportExport::Import(const VDFDataToSaveEvent& event)
{
    const VDFDataToSave request = event.Value();
    // This -1 stands until the insert has gone through, so every return on the way reports that
    // nothing was stored.
    if (request.NewId)
        *request.NewId = -1;
    if (request.FileName.empty())
        return;
    TVaskelFileFormat format;
    // The row count is not used; the TYPE flag decides. A file without rows goes on with its
    // header alone, while one that could not be opened has no TYPE and ends here.
    format.ReadFromFile(request.FileName);
    if (!format.Has("TYPE"))
        return;
    int type = format.Int("TYPE");
    // Must be settled before the mapping below, which turns 0 into 3 and 1 into 5 and so hides the
    // old form. A negative type sets it too, but is refused further down.
    const bool oldFormat = type <= 1;
    if (type == 0)
        type = 3;
    else if (type == 1)
        type = 5;
    if (type != 59 && type != 84 && type != 3 && type != 5 && type != 12 && type != 10)
        return;
    if (type == 59)
        type = 3;
    else if (type == 84)
        type = 5;

    const SwToolkit::TDateTime date = format.Has("STARTTIME") ? format.Double("STARTTIME") : Now();
    // Without a NAME key the log is called after the file, extension included but without the
    // folder.
    const std::string name =
        format.Has("NAME") ? format.Text("NAME") : std::filesystem::path(request.FileName).filename().string();
    if (request.Admit && !request.Admit(date))
        return;

    // Everything is read before anything is stored.
    Columns columns;
    // In the old form the header's average heart rate becomes the first sample. K2LAP rows add no
    // samples, so in a file with only those it is the whole series.
    if (oldFormat && format.Has("AVGHR"))
        columns.hr.push_back(format.Int("AVGHR"));
    ReadRows(format, columns);
    // An infinite or NaN beat becomes 0 and is not dropped, so the number and order of beats stay
    // those of the file. The gaps are worked out from this list before fill moves it into the log.
    std::vector<double> beats;
    beats.reserve(format.CustomLines().size());
    for (const std::string& line : format.CustomLines()) {
        const double value = SwToolkit::MakeDouble(line, true);
        beats.push_back(std::isfinite(value) ? value : 0.0);
    }
    // The format carries no note of where nothing was heard; the fillers
    // over a silence tell it.
    const Training::HeartRateGaps gaps = Training::GapsOfFillers(beats);
    // The listener answers through the pointer; if none does, the name stays empty.
    std::string athleteName;
    ValueEvents::GetUserNameEvent nameRequest(ValueEvents::GetUserNameA{request.AthleteId, &athleteName});
    ValueEvents::GetUserNameEvent::Publisher().Notify(nameRequest);
    // The limits are copied here, so fill does not need the person any more. Without a current
    // person there is no value, and fill leaves the zone fields alone.
    std::optional<std::array<int, 5>> zones;
    if (const TCoachAthleteData* person = SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetCurrent())
        zones = std::array<int, 5>{person->HRZoneValue1, person->HRZoneValue2, person->HRZoneValue3,
                                   person->HRZoneValue4, person->HRZoneValue5};

    // The log file is noted before the data module writes it: an import
    // killed before its commit leaves a note, and the next start removes
    // the file and what its write left half done (PendingLogFiles.h).
    std::optional<Training::TPendingLogFiles> note;
    // Called back during the insert with the new log and its ID. It works by reference on Import's
    // local variables, so it must not be kept and called after Import returns; and as it moves the
    // beats, series and laps out, it can fill one log only.
    const auto fill = [&](Training::TrainingLog& log, int id) {
        const std::filesystem::path file = log.GetFileName();
        // The folder is known only from the log itself, so the note is made on the first call and
        // not earlier.
        if (!note)
            note.emplace(Training::TPendingLogFiles::NoteOfProcess(file.parent_path(), ::getpid()), true);
        note->Note(file);
        TrainingLogFields& f = log.GetFields();
        f.LogId.Set() = id;
        f.LogFileName.Set() = "Log" + std::to_string(id) + ".dat";
        f.LogName.Set() = name;
        f.AthleteId.Set() = request.AthleteId;
        f.AthleteName.Set() = athleteName;
        f.LogAnalyzed.Set() = true;
        f.StartTime.Set() = date;
        // A key the file lacks leaves the field as the new log came with it, which is not the same
        // as storing 0.
        const auto has = [&](const char* key) { return format.Has(key); };
        // A whole number of the header: one beyond int is a bad field, left unset.
        const auto whole = [&](const char* key) {
            return has(key) ? SwToolkit::CheckedInteger<int>(format.Double(key)) : std::nullopt;
        };
        if (has("DISTANCE")) f.Distance.Set() = format.Double("DISTANCE");
        // The older form's INTERVAL is the store interval as well: it stays.
        if (has("INTERVAL")) f.StoreInterval.Set() = format.Int("INTERVAL");
        if (has("DURATION")) f.Duration.Set() = format.Double("DURATION");
        if (has("NOTES")) f.LogNotes.Set() = format.Text("NOTES");
        if (has("MINALT")) f.MinAlt.Set() = format.Int("MINALT");
        if (has("MAXALT")) f.MaxAlt.Set() = format.Int("MAXALT");
        if (has("MINHR")) f.MinHr.Set() = format.Int("MINHR");
        if (has("MAXHR")) f.MaxHr.Set() = format.Int("MAXHR");
        if (has("AVGHR")) f.AvgHr.Set() = format.Int("AVGHR");
        if (has("MINTEMP")) f.MinTemp.Set() = format.Int("MINTEMP");
        if (has("MAXTEMP")) f.MaxTemp.Set() = format.Int("MAXTEMP");
        if (const auto value = whole("HRINTIME")) f.SecondInside.Set() = *value;
        if (const auto value = whole("MAXVENTILATION")) f.MaxVentilation.Set() = *value;
        if (const auto value = whole("MAXOXYGENCONSUMPTION")) f.MaxOxygenConsumption.Set() = *value;
        if (const auto value = whole("MAXBREATHINGFREQUENCY")) f.MaxBreathingFrequency.Set() = *value;
        // A year the calendar cannot hold is a bad field: the age stays unset.
        if (has("PERSONAL_YEAROFBIRTH"))
            if (const auto birth = SwToolkit::CheckedInteger<int>(format.Int("PERSONAL_YEAROFBIRTH"), FirstYear, LastYear))
                f.LogNxAge.Set() = YearOf(date) - *birth;
        if (has("PERSONAL_LENGTH")) f.LogNxLength.Set() = format.Int("PERSONAL_LENGTH");
        if (has("PERSONAL_WEIGHT")) f.LogWeight.Set() = format.Int("PERSONAL_WEIGHT");
        if (has("PERSONAL_SMOKING")) f.LogNxSmoking.Set() = format.Bool("PERSONAL_SMOKING");
        if (has("PERSONAL_GENDER")) f.LogNxIsMale.Set() = format.Bool("PERSONAL_GENDER");
        if (has("PERSONAL_RESTINGHR")) f.LogNxRestHr.Set() = format.Int("PERSONAL_RESTINGHR");
        if (const auto value = whole("PERSONAL_MAXHR")) f.LogNxMaxHr.Set() = *value;
        if (has("PERSONAL_ACTIVITYCLASS")) f.LogNxActivityClass.Set() = format.Double("PERSONAL_ACTIVITYCLASS");
        if (const auto value = whole("PERSONAL_MAXBREATHFREQUENCY"))
            f.LogNxBreathingFrequence.Set() = *value;
        if (has("PERSONAL_LUNGVOLUME")) f.LogNxLungVolume.Set() = format.Double("PERSONAL_LUNGVOLUME");
        if (const auto value = whole("PERSONAL_MAXVENTILATION"))
            f.LogNxMaxVentilation.Set() = *value;
        if (has("PERSONAL_EPOCLEVEL1")) f.LogPersonalEpocLevel1.Set() = format.Int("PERSONAL_EPOCLEVEL1");
        if (has("PERSONAL_EPOCLEVEL2")) f.LogPersonalEpocLevel2.Set() = format.Int("PERSONAL_EPOCLEVEL2");
        if (has("PERSONAL_EPOCLEVEL3")) f.LogPersonalEpocLevel3.Set() = format.Int("PERSONAL_EPOCLEVEL3");
        if (has("PERSONAL_EPOCLEVEL4")) f.LogPersonalEpocLevel4.Set() = format.Int("PERSONAL_EPOCLEVEL4");
        if (has("PEAKEPOC")) f.PeakEpoc.Set() = format.Double("PEAKEPOC");
        if (const auto value = whole("HRABOVETIME")) f.SecondsAbove.Set() = *value;
        if (const auto value = whole("HRBELOWTIME")) f.SecondsBelow.Set() = *value;
        if (const auto value = whole("ASCTIME")) f.AscentSeconds.Set() = *value;
        if (const auto value = whole("DSCTIME")) f.DescentSeconds.Set() = *value;
        if (const auto value = whole("TOTASC")) f.Ascent.Set() = *value;
        if (const auto value = whole("TOTDSC")) f.Descent.Set() = *value;
        if (const auto value = whole("TOTENERGYCONSUMPTION")) f.TotalEnergyConsumption.Set() = *value;
        if (const auto value = whole("TOTFATCONSUMPTION")) f.TotalFatConsumption.Set() = *value;
        if (has("HRLIMITHIGH")) f.HrHighLimit.Set() = format.Int("HRLIMITHIGH");
        if (has("HRLIMITLOW")) f.HrLowLimit.Set() = format.Int("HRLIMITLOW");
        if (has("FEELING")) f.Feeling.Set() = format.Int("FEELING");
        if (has("MOD_RESTHR")) f.RestingHr.Set() = format.Int("MOD_RESTHR");
        // Has to follow the lines for PERSONAL_RESTINGHR and MOD_RESTHR: in the old form the first
        // supplies this value and replaces what the second may have set.
        if (oldFormat) f.RestingHr.Set() = f.LogNxRestHr.Get();
        if (has("MOD_WEIGHT")) f.PersonalWeight.Set() = format.Double("MOD_WEIGHT");
        if (has("TRAININGEFFECT")) f.TrainingEffect.Set() = format.Double("TRAININGEFFECT");
        if (has("AVGSPEED")) f.AvgSpeed.Set() = format.Double("AVGSPEED");
        if (has("MAXSPEED")) f.MaxSpeed.Set() = format.Double("MAXSPEED");
        if (has("AVGCADENCE")) f.AvgCadence.Set() = format.Int("AVGCADENCE");
        // Unlike the fields above, this one is set even when its key is missing, and is then 0.
        f.LogNxMaxMet.Set() =
            has("PERSONAL_MAXOXYGENCONSUMPTION") ? SwToolkit::RoundToDecimals(1, format.Double("PERSONAL_MAXOXYGENCONSUMPTION")) : 0.0;
        if (f.MinTemp.Get() > MaxTemperature)
            f.MinTemp.Set() = 0;
        if (f.MaxTemp.Get() > MaxTemperature)
            f.MaxTemp.Set() = 0;
        f.LogType.Set() = type;
        if (!beats.empty())
            f.IbiSamples.Set() = std::move(beats);
        if (!gaps.empty())
            Training::WriteHeartRateGaps(log, gaps);
        if (zones) {
            f.LogPersonalHrZone1.Set() = (*zones)[0];
            f.LogPersonalHrZone2.Set() = (*zones)[1];
            f.LogPersonalHrZone3.Set() = (*zones)[2];
            f.LogPersonalHrZone4.Set() = (*zones)[3];
            f.LogPersonalHrZone5.Set() = (*zones)[4];
        }
        StoreIfAny(f.HrSamples, columns.hr);
        StoreIfAny(f.EffortSamples, columns.effort);
        StoreIfAny(f.VentilationSamples, columns.vent);
        StoreIfAny(f.Vo2Samples, columns.vo2);
        StoreIfAny(f.EnergySamples, columns.energy);
        StoreIfAny(f.DistanceSamples, columns.distance);
        StoreIfAny(f.AltitudeSamples, columns.alt);
        StoreIfAny(f.SpeedSamples, columns.speed);
        StoreIfAny(f.RespirationSamples, columns.resp);
        StoreIfAny(f.CadenceSamples, columns.cad);
        StoreIfAny(f.TempSamples, columns.temp);
        // Set without a test, unlike the series: a file without laps stores an empty list.
        f.Laps.Set() = std::move(columns.laps);
    };

    // Stays -1 unless a listener writes the new ID through the pointer handed over below.
    int newId = -1;
    try {
        ValueEvents::InsertWholeLogEvent store(
            ValueEvents::InsertWholeLog{&newId, type, request.ParentId, name, date, fill, true});
        ValueEvents::InsertWholeLogEvent::Publisher().Notify(store);
    } catch (const std::exception& error) {
        // Nothing was stored: the transaction was undone.
        SwToolkit::ShowMessage("TVdfImportExport::Import : " + std::string(error.what()));
        return;
    }
    // Committed: the file is the database's.
    note.reset();
    if (request.NewId)
        *request.NewId = newId;
    // An ID of 0 or less means there is no log to analyze. Logs of type 5 are stored without
    // analysis.
    if (newId > 0 && type != 5 && m_analyzer)
        m_analyzer->AnalyzeLog(newId);
}

} // namespace Vaskel::Formats
