#pragma once
// TLogBookElement: the bars of the log book. From the logs it is given it
// builds every grouping at once: one bar per log at its position and at its
// date, and the sums per day, week (Monday to Sunday), month and year with
// the number of logs in each (a week runs Monday to Sunday and its mark
// says so); one grouping is shown at a time, over a grey
// cumulative stair area of the logs' running total. Its mark texts are the
// tooltips of the bars.
//
// Bars of a period are found by their key (no search over the bars), so a
// rebuild is one pass over the logs. The series belong to the chart; the
// element only drives them. Main thread only; not copyable.
#include <qcustomplot.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vaskel {

// One log of the log book.
struct LogBookItem {
    double date = 0;             // start date and time
    double order = 0;            // position among the shown logs, from 0
    std::vector<double> values;  // the duration in seconds, the distance in metres
    int itemType = 0;
    std::string notes;
    int reserved = -1;
    int logId = 0;
};
using LogBookItems = std::multimap<double, LogBookItem>;

class TLogBookElement {
public:
    enum Grouping : std::uint8_t { Day = 0, Week = 1, Month = 2, Year = 3, Log = 4, Order = 5, None = 255 };

    // One series of bars and what it shows.
    struct Bars {
        QCPBars* bars = nullptr;
        std::vector<double> x;
        std::vector<double> y;
        std::vector<std::string> labels;
        std::unordered_map<double, std::size_t> byKey;   // the periods' bars
        std::map<double, int> counts;                    // logs per period
    };

    TLogBookElement(QCustomPlot* chart, QCPAxis* barAxis, QCPAxis* cumulativeAxis);
    TLogBookElement(const TLogBookElement&) = delete;
    TLogBookElement& operator=(const TLogBookElement&) = delete;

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
    const Bars& SeriesOf(std::uint8_t grouping) const;
    const Bars& Shown() const { return *shownSeries; }
    QCPGraph* Cumulative() const { return cumulativeSeries; }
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
    void AddItem(const LogBookItem& item);
    static void AddToPeriod(Bars& bars, double key, double value);
    void UploadCumulative();
    // The bar axis reaches the highest bar shown.
    void FitBarAxis();
    Bars& SeriesFor(std::uint8_t grouping);

    QCustomPlot* chart;
    QCPAxis* barAxis;
    LogBookItems items;
    QCPGraph* cumulativeSeries = nullptr;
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
};

} // namespace Vaskel
