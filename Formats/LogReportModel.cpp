/*
 * Produces the printed log report as two things kept apart: a fixed layout of band items, and the
 * texts to put into it. Build refreshes the log data set and walks it row by row. Fetching a log
 * row leaves that log's laps in the shared adapter, so the laps are walked before the next log is
 * fetched, giving one page per log. The layout lists are built once and name fields and units
 * without holding their values.
 */
#include "Formats/LogReportModel.h"

#include "Common/SWToolkit/MeasurementUnits.h"

namespace Vaskel::Reports {

namespace {

// DetailItems hands Caption and Colon a column's left edge and Value that edge plus 128. With the
// value's 104 pixels a cell is 232 wide, the distance between the columns at 8, 240 and 472.
TReportItem Caption(int x, int y, const char* text)
{
    return {TReportItem::Label, x, y, 113, 16, text, 8, false, TReportItem::Right};
}

TReportItem Colon(int x, int y)
{
    return {TReportItem::Label, x + 115, y, 8, 16, ":", 8, false, TReportItem::Left};
}

TReportItem Value(int x, int y, const char* field, int width = 104)
{
    return {TReportItem::Field, x, y, width, 16, field, 8, true, TReportItem::Left};
}

TReportItem Heading(int x, int y, const char* text)
{
    return {TReportItem::Label, x, y, 177, 18, text, 10, true, TReportItem::Center};
}

TReportItem Frame(int y, int height)
{
    return {TReportItem::Frame, 0, y, 713, height, "", 8, false, TReportItem::Left};
}

} // namespace

std::string TLogReportPage::Value(const std::string& field) const
{
    for (const auto& [name, value] : values)
        if (name == field)
            return value;
    return std::string();
}

std::string TLogReport::UnitCaption(const std::string& label) const
{
    if (label == "DistUnit1" || label == "DistUnit2")
        return distanceUnit;
    if (label == "SpeedUnit1" || label == "SpeedUnit2")
        return speedUnit;
    return label;
}

const std::vector<TReportItem>& TLogReportModel::DetailItems()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Units stand here as label names because the list outlives a change of units.
    static const std::vector<TReportItem> items = [] {
        // The frames cover y 0 to 64, 96 to 225 and 256 to 320, which leaves the gaps where the
        // headings at 72 and 232 stand.
        std::vector<TReportItem> list = {Frame(0, 64), Frame(96, 129), Frame(256, 64)};
        constexpr int left = 8, middle = 240, right = 472;
        struct Row {
            int column, y;
            const char* caption;
            const char* field;
        };
        const Row rows[] = {
            {left, 8, "Athlete", "AthleteName"},
            {left, 24, "Name", "LogName"},
            {left, 40, "Activity", "ActivityName"},
            {left, 104, "Date", "Date"},
            {left, 120, "Start time", "StartTime"},
            {left, 136, "End time", "EndTime"},
            {left, 152, "Duration", "Duration"},
            {left, 168, "Distance", "Distance"},
            {left, 184, "Avg. speed", "AvgSpeed"},
            {left, 200, "Max speed", "MaxSpeed"},
            {middle, 104, "Training effect", "TrainingEffect"},
            {middle, 120, "EPOC Peak", "PeakEpoc"},
            {middle, 136, "Ventilation", "MaxVentilation"},
            {middle, 152, "Oxygen cons.", "MaxOxygenConsumption"},
            {middle, 168, "Respiration rate", "MaxBreathingFrequency"},
            {middle, 184, "Energy cons.", "TotalEnergyConsumption"},
            {right, 104, "High", "MaxAlt"},
            {right, 120, "Low", "MinAlt"},
            {right, 136, "Ascent", "Ascent"},
            {right, 152, "Descent", "Descent"},
            {right, 168, "Asc Time", "AscentSeconds"},
            {right, 184, "Dsc Time", "DescentSeconds"},
            {right, 200, "Flat Time", "FlatTime"},
            {left, 264, "Max", "MaxHR"},
            {left, 280, "Avg", "AvgHR"},
            {left, 296, "Min", "MinHR"},
            {middle, 264, "Above", "SecondsAbove"},
            {middle, 280, "In", "SecondsInside"},
            {middle, 296, "Below", "SecondsBelow"},
            {right, 264, "High limit", "HighLimit"},
            {right, 296, "Low limit", "LowLimit"},
        };
        for (const Row& row : rows) {
            list.push_back(Caption(row.column, row.y, row.caption));
            if (std::string(row.caption) != "Energy cons.")
                list.push_back(Colon(row.column, row.y));
            // The top band holds one column: its texts (a log's own name)
            // have the band's width to the frame, not a value cell's.
            const bool topBand = row.y < 64;
            // For the column at 8 the wide value gets 713 - 8 - 136 = 569 pixels and ends at 705,
            // inside the frame.
            list.push_back(Value(row.column + 128, row.y, row.field, topBand ? 713 - 8 - (row.column + 128) : 104));
        }
        list.push_back(Heading(40, 72, "DETAILS"));
        list.push_back(Heading(272, 72, "BODY PARAMETERS"));
        list.push_back(Heading(504, 72, "ALTITUDE"));
        list.push_back(Heading(40, 232, "HEART RATE"));
        list.push_back(Heading(40, 328, "INTERVAL"));
        struct Head {
            int x, width;
            const char* text;
            const char* unit;
            TReportItem::Kind unitKind;
        };
        // Each head starts where the one before it ends, up to 576 + 137 = 713, the frame's width,
        // so a changed width moves the heads after it. An empty unit adds no item to the unit row.
        const Head heads[] = {
            {0, 40, "mark", "", TReportItem::Label},
            {40, 72, "split", "", TReportItem::Label},
            {112, 64, "lap", "", TReportItem::Label},
            {176, 48, "hr", "bpm", TReportItem::Label},
            {224, 56, "avg hr", "bpm", TReportItem::Label},
            {280, 72, "lap dist", "DistUnit1", TReportItem::Unit},
            {352, 72, "lap speed", "SpeedUnit1", TReportItem::Unit},
            {424, 72, "dist. start", "DistUnit2", TReportItem::Unit},
            {496, 80, "speed start", "SpeedUnit2", TReportItem::Unit},
            {576, 137, "notes", "", TReportItem::Label},
        };
        for (const Head& head : heads) {
            list.push_back({TReportItem::Label, head.x, 352, head.width, 16, head.text, 8, true, TReportItem::Center});
            if (*head.unit != '\0')
                list.push_back({head.unitKind, head.x, 368, head.width, 16, head.unit, 8, true, TReportItem::Center});
        }
        return list;
    }();
    return items;
}

const std::vector<TReportItem>& TLogReportModel::LapItems()
{
    static const std::vector<TReportItem> items = [] {
        std::vector<TReportItem> list = {{TReportItem::Frame, 0, 0, 713, 16, "", 8, false, TReportItem::Left}};
        struct Column {
            int x, width;
            const char* field;
        };
        const Column columns[] = {
            {8, 25, "Number"},        {32, 81, "SplitTime"},     {112, 73, "LapTime"},
            {184, 33, "HR"},          {232, 39, "AvgHR"},        {280, 73, "Distance"},
            {368, 41, "Speed"},       {440, 41, "StartDistance"}, {512, 49, "StartSpeed"},
            {560, 153, "Notes"},
        };
        for (const Column& column : columns)
            list.push_back({TReportItem::Field, column.x, 0, column.width, 16, column.field, 8, false,
                            TReportItem::Center});
        return list;
    }();
    return items;
}

TLogReportModel::TLogReportModel(TLogDataSet& logs, TLapDataSet& laps)
    : m_logs(logs)
    , m_laps(laps)
{
    // An open data set is left as it is, because opening the log data set again would move it
    // before the first row and take a new snapshot.
    if (!m_logs.Active())
        m_logs.Open();
    if (!m_laps.Active())
        m_laps.Open();
    m_laps.master = &m_logs;
}

TLogReport TLogReportModel::Build()
{
    TLogReport report;
    // The data sets format each row in the units in force at the fetch, so the captions are taken
    // in the same call. A finished report holds plain texts and does not follow a later change of
    // units.
    report.distanceUnit = Units::TDistanceUnit<char>::UnitText();
    report.speedUnit = Units::TSpeedUnit<char>::UnitText();
    // Refresh replaces the ids but keeps the log position, so First has to follow before a row is
    // read.
    m_logs.Refresh();

    // Adds one entry per declared field, with an empty text where there is no value, so positions
    // match FieldDefs. readLaps relies on this when it drops the names and keeps the values by
    // position.
    const auto readRow = [](const TReportDataSet& set, std::vector<std::pair<std::string, std::string>>& values) {
        for (const TFieldDef& field : set.FieldDefs())
            values.emplace_back(field.name, set.GetFieldData(field.name).value_or(std::string()));
    };
    // Reads the laps of the log row fetched last, so it has to run before m_logs moves on.
    const auto readLaps = [this, &readRow](TLogReportPage& page) {
        for (m_laps.First(); !m_laps.Eof(); m_laps.Next()) {
            std::vector<std::pair<std::string, std::string>> values;
            readRow(m_laps, values);
            std::vector<std::string> texts;
            for (auto& value : values)
                texts.push_back(std::move(value.second));
            page.laps.push_back(std::move(texts));
        }
        // The lap band prints once with empty values when there is no lap.
        if (page.laps.empty())
            page.laps.emplace_back(m_laps.FieldDefs().size(), std::string());
    };

    m_logs.First();
    if (m_logs.Eof()) {
        // Printed when empty: the detail band once with empty values.
        TLogReportPage page;
        for (const TFieldDef& field : m_logs.FieldDefs())
            page.values.emplace_back(field.name, std::string());
        page.laps.emplace_back(m_laps.FieldDefs().size(), std::string());
        report.pages.push_back(std::move(page));
        return report;
    }
    // One log row at a time: fetching it decides which laps are current.
    for (; !m_logs.Eof(); m_logs.Next()) {
        // Three logs of which the second has no laps give three pages, the second with a single
        // row of empty lap texts.
        TLogReportPage page;
        readRow(m_logs, page.values);
        readLaps(page);
        report.pages.push_back(std::move(page));
    }
    return report;
}

} // namespace Vaskel::Reports
