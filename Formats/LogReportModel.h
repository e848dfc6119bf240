#pragma once
// The printed log report as data: what its pages hold (TLogReportModel
// walks the two data sets as the report engine does) and where every text
// stands (the band items, in design pixels of a 718-pixel printable width).
// A painter draws the items; nothing here knows how.
//
// Build refreshes the log data set's snapshot and reads everything afresh.
// Main thread only.
#include "Formats/LogDataSet.h"

#include <string>
#include <vector>

namespace Vaskel::Reports {

// One text or frame of a band.
struct TReportItem {
    enum Kind { Label, Field, Frame, Unit };   // Unit: a unit label by name (DistUnit1 ...)
    enum Align { Left, Center, Right };
    Kind kind = Label;
    int x = 0, y = 0, width = 0, height = 16;
    std::string text;    // a label's caption; a field's name in its data set
    int pointSize = 8;
    bool bold = false;
    Align align = Left;
};

// One log's page: the detail band's values by field name and the lap rows
// (each the ten lap texts in field order). A log without laps has one row
// of empty texts, as the lap band prints when empty.
struct TLogReportPage {
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::vector<std::string>> laps;

    // The value of a field, empty when it has none.
    std::string Value(const std::string& field) const;
};

struct TLogReport {
    std::string title = "VASKEL TREVALO";
    std::vector<TLogReportPage> pages;   // at least one: an empty selection prints one empty page
    std::string distanceUnit;            // the units in the lap heads
    std::string speedUnit;

    // The caption of a unit label (DistUnit1, DistUnit2, SpeedUnit1, SpeedUnit2).
    std::string UnitCaption(const std::string& label) const;
};

class TLogReportModel {
public:
    // The data sets must outlive the model; both are opened when they are not.
    TLogReportModel(TLogDataSet& logs, TLapDataSet& laps);

    // Takes the selection now, the units now, and walks every log and its laps.
    TLogReport Build();

    // Band items: the detail band (387 high) with its captions, headings,
    // frames, bound values and the lap heads and unit row; the lap band (17
    // high) with its ten bound texts. Field items name their data set's field.
    static const std::vector<TReportItem>& DetailItems();
    static const std::vector<TReportItem>& LapItems();
    static constexpr int PrintableWidth = 718;
    static constexpr int HeaderHeight = 40;
    static constexpr int DetailHeight = 387;
    static constexpr int LapHeight = 17;
    static constexpr int SummaryHeight = 519;
    static constexpr int ChartWidth = 719;
    static constexpr int ChartHeight = 425;

private:
    TLogDataSet& m_logs;
    TLapDataSet& m_laps;
};

} // namespace Vaskel::Reports
