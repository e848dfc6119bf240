/*
 * Feeds reports with rows of text, one per selected log and one per lap, through a cursor that
 * moves by the record-buffer protocol. TReportDataSet holds the field list and the current row;
 * its two subclasses move a cursor kept in the shared adapter and fill the row. The calls depend
 * on each other: Open fetches the adapter before anything moves, and reading a log row hands that
 * log's laps to the adapter, from which TLapDataSet reads. A log row therefore has to be read
 * before its laps.
 */
#include "Formats/LogDataSet.h"

#include "Common/SWToolkit/MeasurementUnits.h"
#include "Data/LogManager.h"
#include "Formats/ReportTexts.h"

#include <charconv>
#include <cstring>
#include <functional>

namespace Vaskel::Reports {

namespace {

using Training::TrainingLog;
using Distance = Units::TDistanceUnit<char>;
using Speed = Units::TSpeedUnit<char>;
using Altitude = Units::TAltitudeUnit<char>;

constexpr std::size_t TextSize = 100;
constexpr std::size_t NotesSize = 512;

std::string Whole(long long value) { return std::to_string(value); }
// Gives no unit: the log row adds it, lap rows go without.
std::string SpeedText(double metersPerSecond) { return Speed::FormatValue(metersPerSecond, 1); }
// A lap column's distance with the same decimals on every row, so that the
// numbers of a column line up: hundredths of the long units, whole short ones.
std::string LapDistanceText(double meters)
{
    const auto unit = Distance::Current();
    // With kilometres 5000 m gives "5.00"; a short unit gets no decimals.
    const bool longUnit = unit == Distance::Kilometer || unit == Distance::Mile || unit == Distance::NauticalMile;
    char text[64];
    // to_chars ignores the locale: the point stays a point, as in the other report numbers.
    const auto result = std::to_chars(text, text + sizeof text, Distance::FromMeters(meters),
                                      std::chars_format::fixed, longUnit ? 2 : 0);
    return std::string(text, result.ptr);
}
// Two decimals, as the details and the graph show the peak.
std::string PeakEpocText(double mlPerKg)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, mlPerKg, std::chars_format::fixed, 2);
    return std::string(text, result.ptr);
}
std::string AltitudeText(int meters) { return Whole(Altitude::FromMeters(meters)) + " " + Altitude::UnitText(); }

// The functions read the log directly, so the caller has to hold its lock, as BuildRow does.
struct LogField {
    const char* name;
    std::function<std::string(TrainingLog&)> text;
};

// The log row's texts in declaration order, after the integer "LogID".
const std::vector<LogField>& LogFields()
{
    // Built on the first call and shared afterwards. LogFieldDefs and BuildRow both walk this
    // list, so a new entry adds its field and its text together and in the same place. EndTime
    // works in days: 5400 seconds of duration add 5400 / 86400 = 0.0625 to the start.
    static const std::vector<LogField> fields = {
        {"AthleteName", [](TrainingLog& l) { return l.GetAthleteName().GetValue(); }},
        {"LogName", [](TrainingLog& l) { return LogNameText(l.GetLogName().GetValue()); }},
        {"ActivityName", [](TrainingLog& l) { return l.GetActivityName().GetValue(); }},
        {"Date", [](TrainingLog& l) { return ShortDate(l.GetStartTime().GetValue()); }},
        {"StartTime", [](TrainingLog& l) { return LongTime(l.GetStartTime().GetValue()); }},
        {"EndTime",
         [](TrainingLog& l) { return LongTime(l.GetStartTime().GetValue() + l.GetDuration().GetValue() / 86400.0); }},
        {"Duration", [](TrainingLog& l) { return DurationText(l.GetDuration().GetValue()); }},
        {"Distance",
         [](TrainingLog& l) {
             return GeneralNotation(Distance::FromMeters(l.GetDistance().GetValue()), 5) + " " + Distance::UnitText();
         }},
        {"MaxSpeed", [](TrainingLog& l) { return SpeedText(l.GetMaxSpeed().GetValue()) + " " + Speed::UnitText(); }},
        {"AvgSpeed", [](TrainingLog& l) { return SpeedText(l.GetAvgSpeed().GetValue()) + " " + Speed::UnitText(); }},
        {"AvgCadence", [](TrainingLog& l) { return GeneralNotation(l.GetAvgCadence().GetValue(), 5) + " rpm"; }},
        {"PeakEpoc", [](TrainingLog& l) { return PeakEpocText(l.GetPeakEpoc().GetValue()) + " ml/kg"; }},
        {"MaxVentilation", [](TrainingLog& l) { return Whole(l.GetMaxVentilation().GetValue()) + " l/min"; }},
        {"MaxOxygenConsumption",
         [](TrainingLog& l) { return Whole(l.GetMaxOxygenConsumption().GetValue()) + " ml/kg/min"; }},
        {"MaxBreathingFrequency",
         [](TrainingLog& l) { return Whole(l.GetMaxBreathingFrequency().GetValue()) + " bpm"; }},
        {"TotalEnergyConsumption",
         [](TrainingLog& l) { return Whole(l.GetTotalEnergyConsumption().GetValue()) + " kcal"; }},
        {"MaxAlt", [](TrainingLog& l) { return AltitudeText(l.GetMaxAlt().GetValue()); }},
        {"MinAlt", [](TrainingLog& l) { return AltitudeText(l.GetMinAlt().GetValue()); }},
        {"Ascent", [](TrainingLog& l) { return AltitudeText(l.GetAscent().GetValue()); }},
        {"Descent", [](TrainingLog& l) { return AltitudeText(l.GetDescent().GetValue()); }},
        {"AscentSeconds", [](TrainingLog& l) { return DurationText(l.GetAscentSeconds().GetValue()); }},
        {"DescentSeconds", [](TrainingLog& l) { return DurationText(l.GetDescentSeconds().GetValue()); }},
        {"FlatTime",
         [](TrainingLog& l) {
             // What is neither climb nor descent: 3600 s in all with 900 down and 1200 up leave
             // 1500.
             return DurationText(l.GetDuration().GetValue() - l.GetDescentSeconds().GetValue() -
                                 l.GetAscentSeconds().GetValue());
         }},
        {"HighLimit", [](TrainingLog& l) { return Whole(l.GetHrHighLimit().GetValue()) + " bpm"; }},
        {"LowLimit", [](TrainingLog& l) { return Whole(l.GetHrLowLimit().GetValue()) + " bpm"; }},
        {"SecondsAbove", [](TrainingLog& l) { return DurationText(l.GetSecondsAbove().GetValue()); }},
        {"SecondsBelow", [](TrainingLog& l) { return DurationText(l.GetSecondsBelow().GetValue()); }},
        {"SecondsInside", [](TrainingLog& l) { return DurationText(l.GetSecondInside().GetValue()); }},
        {"MaxHR", [](TrainingLog& l) { return Whole(l.GetMaxHr().GetValue()) + " bpm"; }},
        {"AvgHR", [](TrainingLog& l) { return Whole(l.GetAvgHr().GetValue()) + " bpm"; }},
        {"MinHR", [](TrainingLog& l) { return Whole(l.GetMinHr().GetValue()) + " bpm"; }},
        {"TrainingEffect", [](TrainingLog& l) { return GeneralNotation(l.GetTrainingEffect().GetValue(), 2); }},
        {"LogNotes", [](TrainingLog& l) { return l.GetLogNotes().GetValue(); }},
    };
    return fields;
}

std::vector<TFieldDef> LogFieldDefs()
{
    // Size 0 marks the integer field. It has to be the first one, because the row's texts are
    // numbered from the second field on.
    std::vector<TFieldDef> defs{{"LogID", 0}};
    for (const LogField& field : LogFields())
        defs.push_back({field.name, TextSize});
    return defs;
}

std::vector<TFieldDef> LapFieldDefs()
{
    // The nine text fields follow the order of the list in TLapDataSet::GetRecord; StartDistance
    // and StartSpeed receive the lap's SplitDistance and SplitSpeed.
    return {{"Number", 0},       {"SplitTime", TextSize},     {"LapTime", TextSize},
            {"HR", TextSize},    {"AvgHR", TextSize},         {"Distance", TextSize},
            {"Speed", TextSize}, {"StartDistance", TextSize}, {"StartSpeed", TextSize},
            {"Notes", NotesSize}};
}

// Moves a cursor over a list of `count` entries as the record-buffer
// protocol asks; answers the result of the move.
TGetResult Move(TCursor& cursor, std::size_t count, TGetMode mode)
{
    switch (mode) {
    case gmNext:
        if (cursor.state == TCursor::End)
            return grEOF;
        // With two entries gmNext goes from None to 0, to 1, then to End; an empty list goes
        // straight to End.
        cursor.index = cursor.state == TCursor::None ? 0 : cursor.index + 1;
        cursor.state = cursor.index < count ? TCursor::At : TCursor::End;
        return cursor.state == TCursor::End ? grEOF : grOK;
    case gmPrior:
        // At the first entry the cursor stays where it is. The test for count == 0 also keeps
        // count - 1 below from wrapping around.
        if (cursor.state == TCursor::None || (cursor.state == TCursor::At && cursor.index == 0) || count == 0)
            return grBOF;
        // From End this steps to the last entry, whatever index End carries; InternalLast relies
        // on that.
        cursor.index = cursor.state == TCursor::End ? count - 1 : cursor.index - 1;
        cursor.state = TCursor::At;
        return grOK;
    case gmCurrent:
        if (cursor.state == TCursor::End)
            return grEOF;
        if (cursor.state == TCursor::None)
            return grBOF;
        // A list that shrank under the cursor leaves nothing to read.
        return cursor.index < count ? grOK : grEOF;
    }
    return grEOF;
}

} // namespace

// ---- TReportDataSet ----

TReportDataSet::TReportDataSet(std::vector<TFieldDef> fields)
    : m_fields(std::move(fields))
{
    // Makes one empty text per text field, so field data can be asked for before a row is read.
    InternalInitRecord();
}

void TReportDataSet::Open()
{
    // Has to come before InternalFirst, which resets a cursor inside the adapter.
    m_adapter = &TReportAdapter::Instance();
    m_open = true;
    InternalFirst();
}

std::size_t TReportDataSet::GetRecordSize() const
{
    // An integer takes 4 bytes, a text its whole slot: a lap row has 4 + 8 * 100 + 512 = 1316.
    std::size_t size = 0;
    for (const TFieldDef& field : m_fields)
        size += field.size == 0 ? 4 : field.size;
    return size;
}

void TReportDataSet::First()
{
    // Rewinds to before the first row, then steps onto it; with no rows m_eof is true at once.
    InternalFirst();
    m_eof = GetRecord(gmNext) != grOK;
}

void TReportDataSet::Next()
{
    // Past the end nothing moves until First() starts again; the last row's values stay in the
    // record.
    if (!m_eof)
        m_eof = GetRecord(gmNext) != grOK;
}

void TReportDataSet::InternalInitRecord()
{
    m_integer = 0;
    // Needs a field list with at least one entry: size() - 1 would wrap for an empty one.
    m_texts.assign(m_fields.size() - 1, std::string());
}

void TReportDataSet::SetRow(int integer, std::vector<std::string> texts)
{
    m_integer = integer;
    // Missing texts become empty strings and surplus ones are dropped, so m_texts keeps one entry
    // per text field. Text i belongs to field i + 1, as field 0 is the integer.
    texts.resize(m_fields.size() - 1);
    for (std::size_t i = 0; i < texts.size(); ++i)
        m_texts[i] = CutToSlot(texts[i], m_fields[i + 1].size);
}

std::optional<std::string> TReportDataSet::GetFieldData(const std::string& name) const
{
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (name != m_fields[i].name)
            continue;
        if (m_fields[i].size == 0)
            return std::to_string(m_integer);
        // i is at least 1 here because the integer field comes first. An empty text is answered as
        // no value, like an unknown name.
        const std::string& text = m_texts[i - 1];
        return text.empty() ? std::nullopt : std::optional<std::string>(text);
    }
    return std::nullopt;
}

std::optional<int> TReportDataSet::GetIntegerData(const std::string& name) const
{
    for (const TFieldDef& field : m_fields)
        if (name == field.name && field.size == 0)
            return m_integer;
    return std::nullopt;
}

// ---- TLogDataSet ----

TLogDataSet::TLogDataSet()
    : TReportDataSet(LogFieldDefs())
{
}

void TLogDataSet::Open()
{
    TReportDataSet::Open();
    Refresh();
}

void TLogDataSet::Refresh()
{
    // The cursor is left where it was, so after a smaller selection it can stand beyond the list;
    // Move then answers grEOF for gmCurrent.
    logIds = Adapter().GetSelectedLogs();
}

void TLogDataSet::InternalFirst()
{
    // TLapDataSet reads this same cursor to find the current log.
    Adapter().currentLogPosition = TCursor{};
}

void TLogDataSet::InternalLast()
{
    Adapter().currentLogPosition = TCursor{TCursor::End, 0};
}

TGetResult TLogDataSet::GetRecord(TGetMode mode)
{
    if (logIds.empty())
        return grEOF;
    TCursor& position = Adapter().currentLogPosition;
    const TGetResult result = Move(position, logIds.size(), mode);
    if (result == grOK)
        BuildRow(logIds[position.index]);
    return result;
}

void TLogDataSet::BuildRow(int logId)
{
    std::shared_ptr<TrainingLog> log = Training::LogManager::Instance().GetLog(logId);
    if (!log) {
        // No loader registered yet: the row names the id and nothing else.
        Adapter().SetLaps({});
        InternalInitRecord();
        SetRow(logId, {});
        return;
    }
    // Declared after log, so the lock is released before the shared pointer lets go of the log. It
    // covers the laps and the texts, which thus come from one state of the log.
    auto lock = log->Lock();
    Adapter().SetLaps(log->GetLaps().GetValue());
    std::vector<std::string> texts;
    texts.reserve(LogFields().size());
    for (const LogField& field : LogFields())
        texts.push_back(field.text(*log));
    SetRow(log->GetLogId().GetValue(), std::move(texts));
}

// ---- TLapDataSet ----

TLapDataSet::TLapDataSet()
    : TReportDataSet(LapFieldDefs())
{
}

void TLapDataSet::InternalFirst()
{
    Adapter().lapCursor = TCursor{};
}

void TLapDataSet::InternalLast()
{
    Adapter().lapCursor = TCursor{TCursor::End, 0};
}

int TLapDataSet::GetRecordCount() const
{
    const TCursor& position = Adapter().currentLogPosition;
    // Without a master, before its first row, past its end or after its list shrank there is no
    // current log, so no laps.
    if (master == nullptr || position.state != TCursor::At || position.index >= master->logIds.size())
        return 0;
    std::shared_ptr<TrainingLog> log = Training::LogManager::Instance().GetLog(master->logIds[position.index]);
    if (!log)
        return 0;
    auto lock = log->Lock();
    return static_cast<int>(log->GetLaps().GetValue().size());
}

TGetResult TLapDataSet::GetRecord(TGetMode mode)
{
    TReportAdapter& adapter = Adapter();
    // No laps are given before a log row has been read, as that read sets the adapter's laps.
    if (adapter.selectedLogIds.empty() || adapter.currentLogPosition.state == TCursor::None)
        return grEOF;
    const TGetResult result = Move(adapter.lapCursor, adapter.currentLaps.size(), mode);
    if (result != grOK)
        return result;
    const std::size_t index = adapter.lapCursor.index;
    const Training::k7LapData& lap = adapter.currentLaps[index];
    // Laps are numbered from 1 in the report while the cursor counts from 0. strnlen stops at the
    // array's end, so a name that fills it without a closing zero is still read within bounds.
    SetRow(static_cast<int>(index) + 1,
           {DurationText(lap.SplitTime), DurationText(lap.LapTime), Whole(lap.HR), Whole(lap.AvgHR),
            LapDistanceText(lap.Distance), SpeedText(lap.Speed), LapDistanceText(lap.SplitDistance),
            SpeedText(lap.SplitSpeed),
            std::string(lap.Name, ::strnlen(lap.Name, sizeof(lap.Name)))});
    return grOK;
}

} // namespace Vaskel::Reports
