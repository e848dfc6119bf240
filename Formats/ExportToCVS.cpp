/*
 * Turns one training log into a semicolon-separated text file. Export takes the log's lock,
 * formats the header values, then passes ReplaceFileBy a lambda that fills the temporary file:
 * header rows, column titles, then the sample rows. Small helpers turn one value into cell text,
 * and At decides what a series gives at a row it may not reach. CsvWriter and flush share one
 * string: the first appends rows, the second writes it to the file and empties it.
 */
#include "Formats/ExportToCVS.h"

#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/SWToolkit/K2smath.h"
#include "Common/SWToolkit/TimeType.h"
#include "Common/OS/FileReplace.h"
#include "Formats/CsvWriter.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace Vaskel::SwToolkit {

namespace {

using Training::TrainingLogFields;

const int MaxZoneSeconds = 1296000;

std::string Integer(long long value)
{
    return std::to_string(value);
}

// Six significant digits as %g writes them, always with '.'.
std::string Real(double value)
{
    char text[64];
    // 1234567 becomes "1.23457e+06" and 2.5 stays "2.5". Six digits, a sign, a point and an
    // exponent fit easily in 64 characters, so result.ec is not looked at.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return std::string(text, result.ptr);
}

// The same in the user's decimal separator.
std::string UserReal(double value)
{
    // Real gives at most one point, so at most one character changes: 2.5 turns into "2,5" for a
    // comma locale. The comma needs no quotes, as cells end at ';'.
    std::string text = Real(value);
    std::replace(text.begin(), text.end(), '.', LocaleDecimalSeparator());
    return text;
}

std::string Flag(bool value)
{
    return value ? "1" : "0";
}

// A text a spreadsheet would take for a formula gets a leading apostrophe:
// also one that starts with a tab or a carriage return, which a spreadsheet
// skips before it looks for the formula's sign.
std::string Text(const std::string& value)
{
    // CsvWriter's quotes don't stop a formula, as a spreadsheet removes them on reading. "=A1;B1"
    // leaves here as "'=A1;B1" and gets its quotes afterwards. A text like "-5 degrees" gets the
    // apostrophe too.
    if (!value.empty() && std::string_view("=+-@\t\r").find(value[0]) != std::string_view::npos)
        return "'" + value;
    return value;
}

std::string DateTime(TDateTime value)
{
    const time_type parts = MakeTimeType(value);
    char text[64];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", parts.day, parts.month, parts.year, parts.hour,
                  parts.minute, parts.second);
    return text;
}

int ClampedZoneTime(int seconds)
{
    // Out-of-range values become 0, not the nearest limit: 1296000 is kept, 1296001 and -1 both
    // give 0.
    return seconds < 0 || seconds > MaxZoneSeconds ? 0 : seconds;
}

// The value of a series at row k: past its end either its last value
// (held), nothing (an empty cell) or, for a series without values, the
// fallback of its column.
enum class PastEnd { Hold, Empty };

// T is deduced from the series and from whenEmpty, and both must agree, which is why callers spell
// out std::optional<int> or std::optional<double>. With the series 5, 7 and k = 3, Hold gives 7
// and Empty gives no value.
template <class T, class A>
std::optional<T> At(const std::vector<T, A>& series, std::size_t k, PastEnd pastEnd, std::optional<T> whenEmpty)
{
    if (series.empty())
        return whenEmpty;
    if (k < series.size())
        return series[k];
    if (pastEnd == PastEnd::Hold)
        return series.back();
    return std::nullopt;
}

} // namespace

bool TExportToCVS::Export(const std::filesystem::path& fileName, Training::TrainingLog& log)
{
    // Held until Export returns, so it covers the lambda too, which reads the series while the
    // file is being made.
    auto lock = log.Lock();
    TrainingLogFields& f = log.GetFields();
    // Dates count in days, so the age is taken off as years of 365 days, and the header uses just
    // the year: 40 years are 14600 days, which leads from 15 June 2020 to 25 June 1980 and gives
    // 1980.
    const time_type birth = MakeTimeType(f.StartTime.Get() - f.LogNxAge.Get() * 365.0);
    const auto& hr = f.HrSamples.Get();
    const int storedType = f.LogType.Get();
    // Stored types 10 and 12 are kept. Any other is replaced by 5 without heart-rate samples or 3
    // with them, so a stored 7 with samples is written as 3.
    const int logType = storedType == 10 || storedType == 12 ? storedType : hr.empty() ? 5 : 3;

    // The order here is the order of the rows in the file. Values are formatted before the
    // temporary file is opened.
    const std::vector<std::pair<const char*, std::string>> header = {
        {"CARPIXID", Integer(f.CarpixId.Get())},
        {"LOGTITLE", Text(f.LogName.Get())},
        {"LOGNOTES", Text(f.LogNotes.Get())},
        {"STARTTIME", DateTime(f.StartTime.Get())},
        {"SAMPLEINTERVAL", Integer(f.StoreInterval.Get())},
        {"DURATION", Real(f.Duration.Get())},
        {"MINALT", Integer(f.MinAlt.Get())},
        {"MAXALT", Integer(f.MaxAlt.Get())},
        {"MINHR", Integer(f.MinHr.Get())},
        {"MAXHR", Integer(f.MaxHr.Get())},
        {"MAXSPEED", Real(f.MaxSpeed.Get())},
        {"AVGSPEED", Real(f.AvgSpeed.Get())},
        {"AVGCADENCE", Integer(f.AvgCadence.Get())},
        {"AVGHR", Integer(f.AvgHr.Get())},
        {"MINTEMP", Integer(f.MinTemp.Get())},
        {"MAXTEMP", Integer(f.MaxTemp.Get())},
        {"TOTASC", Integer(f.Ascent.Get())},
        {"TOTDESC", Integer(f.Descent.Get())},
        {"DISTANCE", Real(f.Distance.Get())},
        {"TRAININGEFFECT", Real(f.TrainingEffect.Get())},
        {"TOTENERGYCONSUMPTION", Integer(f.TotalEnergyConsumption.Get())},
        {"TOTFATCONSUMPTION", Integer(f.TotalFatConsumption.Get())},
        {"ASCTIME", Integer(f.AscentSeconds.Get())},
        {"DSCTIME", Integer(f.DescentSeconds.Get())},
        {"HRABOVETIME", Integer(ClampedZoneTime(f.SecondsAbove.Get()))},
        {"HRBELOWTIME", Integer(ClampedZoneTime(f.SecondsBelow.Get()))},
        {"HRINTIME", Integer(f.SecondInside.Get())},
        {"MAXVENTILATION", Integer(f.MaxVentilation.Get())},
        {"MAXOXYGENCONSUMPTION", Integer(f.MaxOxygenConsumption.Get())},
        {"MAXBREATHINGFREQUENCY", Integer(f.MaxBreathingFrequency.Get())},
        {"ACTIVITYID", Integer(f.ActivityId.Get())},
        {"HRZONE1", Integer(f.LogPersonalHrZone1.Get())},
        {"HRZONE2", Integer(f.LogPersonalHrZone2.Get())},
        {"HRZONE3", Integer(f.LogPersonalHrZone3.Get())},
        {"HRZONE4", Integer(f.LogPersonalHrZone4.Get())},
        {"HRZONE5", Integer(f.LogPersonalHrZone5.Get())},
        {"PERSONAL_YEAROFBIRTH", Integer(birth.year)},
        {"PERSONAL_LENGTH", Integer(f.LogNxLength.Get())},
        {"PERSONAL_WEIGHT", Real(f.LogWeight.Get())},
        {"PERSONAL_SMOKING", Flag(f.LogNxSmoking.Get())},
        {"PERSONAL_GENDER", Flag(f.LogNxIsMale.Get())},
        {"PERSONAL_RESTINGHR", Integer(f.LogNxRestHr.Get())},
        {"PERSONAL_MAXHR", Integer(f.LogNxMaxHr.Get())},
        {"PERSONAL_ACTIVITYCLASS", Real(f.LogNxActivityClass.Get())},
        {"PERSONAL_MAXBREATHFREQUENCY", Integer(f.LogNxBreathingFrequence.Get())},
        {"PERSONAL_LUNGVOLUME", Real(f.LogNxLungVolume.Get())},
        {"PERSONAL_MAXVENTILATION", Integer(f.LogNxMaxVentilation.Get())},
        {"PERSONAL_EPOCLEVEL1", UserReal(f.LogPersonalEpocLevel1.Get())},
        {"PERSONAL_EPOCLEVEL2", UserReal(f.LogPersonalEpocLevel2.Get())},
        {"PERSONAL_EPOCLEVEL3", UserReal(f.LogPersonalEpocLevel3.Get())},
        {"PERSONAL_EPOCLEVEL4", UserReal(f.LogPersonalEpocLevel4.Get())},
        {"PERSONAL_MAXMET", Real(f.LogNxMaxMet.Get())},
        {"PEAKEPOC", Real(f.PeakEpoc.Get())},
        {"HRLIMITHIGH", Integer(f.HrHighLimit.Get())},
        {"HRLIMITLOW", Integer(f.HrLowLimit.Get())},
        {"FEELING", Integer(f.Feeling.Get())},
        {"MOD_RESTHR", Integer(f.RestingHr.Get())},
        {"MOD_WEIGHT", Real(f.PersonalWeight.Get())},
        {"LOGTYPE", Integer(logType)},
    };

    // Rows go to the file as they are made, through a buffer of about this
    // size: a day's samples are never held as cells or as one text.
    constexpr std::size_t FlushSize = 1 << 16;
    return Os::ReplaceFileBy(fileName, [&](const std::filesystem::path& temporary) {
        std::FILE* file = std::fopen(temporary.c_str(), "wb");
        if (file == nullptr)
            return false;
        bool written = true;
        std::string text;
        text.reserve(FlushSize + 4096);
        CsvWriter csv(text);
        const auto flush = [&](std::size_t atLeast) {
            // After one failed fwrite, written stays false and no more is sent to the file, but
            // the text is still emptied, so memory stays bounded for a long log.
            if (text.size() >= atLeast && !text.empty()) {
                written = written && std::fwrite(text.data(), 1, text.size(), file) == text.size();
                text.clear();
            }
        };

        for (const auto& [key, value] : header) {
            csv.Cell(key);
            csv.Cell(value);
            csv.EndRow();
        }
        csv.Cell("SAMPLES");
        csv.EndRow();
        // These fourteen titles have to keep the order of the cells made in the sample loop:
        // twelve per sample, then the two beat-interval columns.
        const char* titles[] = {"ALTITUDE (m)", "HEART RATE (bpm)", "EPOC (ml/kg)", "VENTILATION (l/min)",
                                "VO2 (ml/kg/min)", "ENERGY (kcal)", "SPEED", "CADENCE", "TEMPERATURE (C)",
                                "DISTANCE (m)", "RESPIRATION RATE (bpm)", "SECONDS", "IBI", "CORRECTED"};
        for (const char* title : titles)
            csv.Cell(title);
        csv.EndRow();

        const auto& alt = f.AltitudeSamples.Get();
        const auto& epoc = f.EffortSamples.Get();
        const auto& vent = f.VentilationSamples.Get();
        const auto& vo2 = f.Vo2Samples.Get();
        const auto& energy = f.EnergySamples.Get();
        const auto& speed = f.SpeedSamples.Get();
        const auto& cadence = f.CadenceSamples.Get();
        const auto& temp = f.TempSamples.Get();
        const auto& distance = f.DistanceSamples.Get();
        const auto& respiration = f.RespirationSamples.Get();
        const auto& ibi = f.IbiSamples.Get();
        const auto& corrected = f.CorrectedSamples.Get();
        const int interval = f.StoreInterval.Get();

        // A missing value is an empty cell.
        const auto cellInt = [&](std::optional<int> value) {
            if (value)
                csv.Cell(Integer(*value));
            else
                csv.EmptyCells(1);
        };
        const auto cellReal = [&](std::optional<double> value) {
            if (value)
                csv.Cell(Real(*value));
            else
                csv.EmptyCells(1);
        };
        // The sample rows, and beside them (and below them, when there are
        // more) the beat intervals; a row ends with its last value.
        const std::size_t rows = std::max({hr.size(), ibi.size(), corrected.size()});
        for (std::size_t k = 0; k < rows; ++k) {
            if (k < hr.size()) {
                cellInt(At(alt, k, PastEnd::Hold, std::optional<int>(0)));
                cellInt(hr[k]);
                // Series walked in step with the heart rate leave empty cells past their end.
                cellReal(At(epoc, k, PastEnd::Empty, std::optional<double>(0)));
                cellInt(At(vent, k, PastEnd::Empty, std::optional<int>(0)));
                cellInt(At(vo2, k, PastEnd::Empty, std::optional<int>(0)));
                // Unlike EPOC, ventilation and VO2, a log without energy values gets empty cells
                // here, not 0; respiration does the same.
                cellReal(At(energy, k, PastEnd::Empty, std::optional<double>()));
                cellReal(At(speed, k, PastEnd::Hold, std::optional<double>(0)));
                cellInt(At(cadence, k, PastEnd::Hold, std::optional<int>(0)));
                cellInt(At(temp, k, PastEnd::Hold, std::optional<int>(0)));
                cellReal(At(distance, k, PastEnd::Hold, std::optional<double>(0)));
                cellInt(At(respiration, k, PastEnd::Empty, std::optional<int>()));
                // Row k = 3 at an interval of 10 gives 30 seconds. The cast keeps the product out
                // of unsigned arithmetic.
                csv.Cell(Real(static_cast<double>(k) * interval));
            } else {
                // Skips the twelve sample columns, so that the beat intervals stay under their
                // titles; a new sample column changes this number too.
                csv.EmptyCells(12);
            }
            // The empty cell is needed just when a corrected value follows: with 3 intervals and 5
            // corrected ones, row k = 3 has an empty IBI cell before CORRECTED.
            if (k < ibi.size())
                csv.Cell(UserReal(ibi[k]));
            else if (k < corrected.size())
                csv.EmptyCells(1);
            if (k < corrected.size())
                csv.Cell(UserReal(corrected[k]));
            csv.EndRow();
            flush(FlushSize);
        }
        flush(1);
        // fclose comes first so that the file is closed even after a failed write; it also empties
        // stdio's buffer, which can itself fail on a full disk.
        return std::fclose(file) == 0 && written;
    });
}

} // namespace Vaskel::SwToolkit
