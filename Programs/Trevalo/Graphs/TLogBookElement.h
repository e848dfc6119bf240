#pragma once
// TLogBookElement: the bars of the log book. From the logs it is given it
// builds every grouping: one bar per log at its position and at its date,
// and the sums per day, week (Monday to Sunday), month and year with the
// number of logs in each (a week runs Monday to Sunday and its mark says
// so); one grouping is shown at a time, over a grey cumulative stair area
// of the logs' running total whose edge is drawn over the bars. The bars
// keep apart however many there are, or give way to a line (LogBookBars).
// Its mark texts are the tooltips of the bars.
//
// The logs are kept in date order, so a period's bars come one after the
// other: a rebuild is one pass over the logs, without a search. The sums
// per period are made the first time a period grouping is shown or read
// (most showings in the data tree's view never need them), and a bar's
// texts when asked for. The series belong to the chart; the element only
// drives them. Main thread only; not copyable.
#include <qcustomplot.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vaskel {

// One log of the log book.
struct LogBookItem {
    double date = 0;                   // start date and time
    double order = 0;                  // position among the shown logs, from 0
    std::array<double, 2> values{};    // the duration in seconds, the distance in metres
    int itemType = 0;
    int logId = 0;
};
// The logs in date order; logs of the same date keep the order they come in.
using LogBookItems = std::vector<LogBookItem>;

class TLogBookElement {
public:
    enum Grouping : std::uint8_t { Day = 0, Week = 1, Month = 2, Year = 3, Log = 4, Order = 5, None = 255 };

    // One series of bars and what it shows.
    struct Bars {
        QCPBars* bars = nullptr;
        std::vector<double> x;
        std::vector<double> y;
        std::vector<int> counts;   // logs per bar of a period; empty for bars of logs
    };

    TLogBookElement(QCustomPlot* chart, QCPAxis* barAxis, QCPAxis* cumulativeAxis);
    TLogBookElement(const TLogBookElement&) = delete;
    TLogBookElement& operator=(const TLogBookElement&) = delete;

    // Items out of date order are put in order (stable).
    void SetItems(const LogBookItems& items);
    void SetItems(LogBookItems&& items);
    void Rebuild();
    void SetGrouping(std::uint8_t grouping);
    void ShowGrouping(std::uint8_t grouping);
    void SetColors(int color);
    // The value axes' share of the height, in percent from the top.
    void SetAxisRange(int start, int end);

    // The tooltip of bar `index` of the grouping's series (Order to Year),
    // or of the cumulative area (None); `text` comes in as the chart's own.
    std::string MarkText(std::uint8_t series, int index, std::string text) const;
    // The chart's own text of bar `index` of a grouping, which the tooltip
    // starts from: the log's date and time for a bar in log order, else empty.
    std::string Label(std::uint8_t series, int index) const;
    const Bars& SeriesOf(std::uint8_t grouping) const;
    const Bars& Shown() const { return *shownSeries; }
    // The running total's area (behind the bars) and its edge (over them),
    // which share their points.
    QCPGraph* Cumulative() const { return cumulativeSeries; }
    QCPGraph* CumulativeEdge() const { return cumulativeEdge; }
    bool CumulativeOnOrder() const { return cumulativeOnOrder; }
    std::uint8_t GetGrouping() const { return grouping; }
    std::uint8_t ShownGrouping() const { return shownGrouping; }

    std::function<std::string(double)> valueText;
    bool autoSwitch = true;
    int valueKind = 0;
    std::string logsText;
    std::string inDayText;
    std::string inWeekText;
    std::string inMonthText;
    std::string inYearText;

private:
    // The value shown of an item, or false when it has none of the kind.
    bool ValueOf(const LogBookItem& item, double& value) const;
    // The sums per day, week, month and year, in one pass over the items.
    void BuildPeriods();
    static void AddToPeriod(Bars& bars, double key, double value);
    void UploadCumulative();
    // The bar axis reaches the highest bar shown.
    void FitBarAxis();
    Bars& SeriesFor(std::uint8_t grouping);

    QCustomPlot* chart;
    QCPAxis* barAxis;
    LogBookItems items;
    QCPGraph* cumulativeSeries = nullptr;
    QCPGraph* cumulativeEdge = nullptr;
    Bars orderSeries;
    Bars logSeries;
    Bars daySeries;
    Bars weekSeries;
    Bars monthSeries;
    Bars yearSeries;
    std::uint8_t grouping = Month;
    Bars* shownSeries = &monthSeries;
    std::uint8_t shownGrouping = Month;
    bool cumulativeOnOrder = false;
    bool periodsBuilt = false;
};

} // namespace Vaskel
