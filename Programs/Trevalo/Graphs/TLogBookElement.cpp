/*
 * Turns a list of logs into bars on a time axis: one series with a bar per log by order number,
 * one by date, and four that sum the logs per day, week, month and year, with an optional running
 * total behind the bars. New items are sorted by date, copied into vectors and uploaded to the
 * plots, while the period sums are built when a period grouping is first asked for. Switching the
 * grouping hides one series, shows another, rekeys the running total if needed and refits the bar
 * axis. Tip texts are read back from the same vectors, so vectors and plots must be refilled
 * together.
 */
#include "Programs/Trevalo/Graphs/TLogBookElement.h"

#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/Graphs/ChartTools.h"
#include "Programs/Trevalo/Graphs/LogBookBars.h"
#include "Programs/Trevalo/Graphs/RunningTotalGraph.h"
#include "Programs/Trevalo/LogLists/LocaleDateTexts.h"

#include <algorithm>
#include <cmath>

namespace Vaskel {

namespace {

constexpr int kLogBookRed = 255;
constexpr int kLogBookGrey = 8421504;
// Pixels: the width of a bar that has room.
constexpr double kWidestBar = 10;

std::string DateTimeText(double value)
{
    return ZkTools::DateToStr(value) + " " + ZkTools::TimeToStr(value);
}

// The month has no leading zero, so a date in March 2024 gives "3/2024".
std::string MonthYearText(double value)
{
    int year = 0, month = 0, day = 0;
    SwToolkit::DecodeDate(value, year, month, day);
    return std::to_string(month) + "/" + std::to_string(year);
}

std::string YearText(double value)
{
    int year = 0, month = 0, day = 0;
    SwToolkit::DecodeDate(value, year, month, day);
    return std::to_string(year);
}

// Compares the date alone; logs with equal dates count as equal, and the stable sort in Rebuild
// keeps them in the order they were given.
bool ByDate(const LogBookItem& a, const LogBookItem& b)
{
    return a.date < b.date;
}

// The last argument tells the plot whether the keys already ascend. Dates and periods do, but
// order numbers need not: keys 2, 1 give false, and the plot then sorts them itself.
void Upload(TLogBookElement::Bars& bars)
{
    bars.bars->setData(QVector<double>(bars.x.begin(), bars.x.end()), QVector<double>(bars.y.begin(), bars.y.end()),
                       std::is_sorted(bars.x.begin(), bars.x.end()));
}

// Empties the vectors alone; the plot keeps its old bars until Upload runs or its data container
// is cleared.
void Clear(TLogBookElement::Bars& bars)
{
    bars.x.clear();
    bars.y.clear();
    bars.counts.clear();
}

} // namespace

TLogBookElement::TLogBookElement(QCustomPlot* owner, QCPAxis* bars, QCPAxis* cumulativeAxis)
    : chart(owner), barAxis(bars)
{
    QCPAxis* time = barAxis->axisRect()->axis(QCPAxis::atBottom);
    QCPAxis* cumulativeTime = nullptr;
    if (cumulativeAxis != nullptr) {
        cumulativeTime = cumulativeAxis->axisRect()->axis(QCPAxis::atBottom);
        cumulativeSeries = new RunningTotalGraph(cumulativeTime, cumulativeAxis);
        cumulativeSeries->setPen(Qt::NoPen);
        QColor grey = Ui::ToQColor(kLogBookGrey);
        grey.setAlphaF(0.15);   // 85 % transparent
        cumulativeSeries->setBrush(grey);
        cumulativeSeries->removeFromLegend();
    }
    // The six series start hidden; ShowGrouping makes one visible.
    for (Bars* series : {&orderSeries, &logSeries, &daySeries, &weekSeries, &monthSeries, &yearSeries}) {
        series->bars = new LogBookBars(time, barAxis, kWidestBar);
        series->bars->setVisible(false);
        series->bars->removeFromLegend();
    }
    // The area lies behind the bars, as it is a background; its edge is
    // drawn over them, so that the total reads however many bars stand in
    // front of it.
    if (cumulativeSeries != nullptr) {
        cumulativeEdge = new RunningTotalGraph(cumulativeTime, cumulativeAxis);
        // Area and edge share one data container, so a later upload to the area that refills it in
        // place also updates the edge.
        cumulativeEdge->setData(cumulativeSeries->data());
        cumulativeEdge->setPen(QPen(Ui::ToQColor(kLogBookGrey).darker(200), 2));
        cumulativeEdge->setAntialiased(false);
        cumulativeEdge->setBrush(Qt::NoBrush);
        cumulativeEdge->removeFromLegend();
    }
    // Must come after the loop above, as it sets the pen and brush of all six bar plots.
    SetColors(kLogBookRed);
}

// Builds the period sums on first need, so callers get a filled series. The test relies on the
// four periods having the lowest grouping values. A value that names no series yields the one now
// shown.
TLogBookElement::Bars& TLogBookElement::SeriesFor(std::uint8_t g)
{
    if (g <= Year && !periodsBuilt)
        BuildPeriods();
    switch (g) {
    case Day: return daySeries;
    case Week: return weekSeries;
    case Month: return monthSeries;
    case Year: return yearSeries;
    case Log: return logSeries;
    case Order: return orderSeries;
    default: return *shownSeries;
    }
}

// A const caller can still trigger the building of the period sums, hence the cast.
const TLogBookElement::Bars& TLogBookElement::SeriesOf(std::uint8_t g) const
{
    return const_cast<TLogBookElement*>(this)->SeriesFor(g);
}

void TLogBookElement::SetItems(const LogBookItems& newItems)
{
    if (&newItems != &items)
        items = newItems;
    Rebuild();
}

void TLogBookElement::SetItems(LogBookItems&& newItems)
{
    // Moving a vector onto itself could lose its contents; passing the element's own items just
    // rebuilds.
    if (&newItems != &items)
        items = std::move(newItems);
    Rebuild();
}

// Returns false and leaves the value untouched when the log has no value of the current kind, for
// example kind 2 in a log with two values. Such a log is left out of every series.
bool TLogBookElement::ValueOf(const LogBookItem& item, double& value) const
{
    if (valueKind < 0 || static_cast<std::size_t>(valueKind) >= item.values.size())
        return false;
    value = item.values[std::size_t(valueKind)];
    return true;
}

// Refills everything from the items. Sorting comes first because the period sums and the running
// total go through the logs by date; fitting the axis comes last because it reads the uploaded
// bars.
void TLogBookElement::Rebuild()
{
    if (!std::is_sorted(items.begin(), items.end(), ByDate))
        std::stable_sort(items.begin(), items.end(), ByDate);
    for (Bars* series : {&orderSeries, &logSeries})
        Clear(*series);
    for (Bars* series : {&orderSeries, &logSeries}) {
        series->x.reserve(items.size());
        series->y.reserve(items.size());
    }
    for (const LogBookItem& item : items) {
        double value = 0;
        if (!ValueOf(item, value))
            continue;
        // Both series grow together, so one index means the same log in each; MarkText and Label
        // depend on this.
        orderSeries.x.push_back(item.order);
        orderSeries.y.push_back(value);
        logSeries.x.push_back(item.date);
        logSeries.y.push_back(value);
    }
    for (Bars* series : {&orderSeries, &logSeries})
        Upload(*series);
    // The periods' sums wait until a period is shown; until then their
    // hidden bars hold nothing.
    if (periodsBuilt) {
        // Marks the sums as stale, so that the next request through SeriesFor builds them again
        // from the new items.
        periodsBuilt = false;
        for (Bars* series : {&daySeries, &weekSeries, &monthSeries, &yearSeries}) {
            Clear(*series);
            series->bars->data()->clear();
        }
    }
    // A period series already on show gets its sums at once, since nothing here goes through
    // SeriesFor.
    if (shownGrouping <= Year)
        BuildPeriods();
    UploadCumulative();
    FitBarAxis();
}

// Sums the items into all four period series in one pass. The items must be in date order already.
void TLogBookElement::BuildPeriods()
{
    periodsBuilt = true;
    for (Bars* series : {&daySeries, &weekSeries, &monthSeries, &yearSeries})
        Clear(*series);
    // The logs of a day share their week, month and year.
    double lastDay = std::nan("");
    double week = 0;
    double month = 0;
    double year = 0;
    for (const LogBookItem& item : items) {
        double value = 0;
        if (!ValueOf(item, value))
            continue;
        // Drops the time of day: 5.25 and 5.75 both fall on day 5.
        const double day = std::trunc(item.date);
        // NaN differs from every number, so the first log always computes its period starts. Later
        // logs of the same day reuse them; days below zero are computed anew for each log.
        if (day != lastDay || day < 0) {
            lastDay = day;
            week = std::trunc(SwToolkit::DateToWeekMonday(day, true));
            month = SwToolkit::DateToFirstDayOfMonth(item.date);
            year = SwToolkit::DateToFirstDayOfYear(item.date);
        }
        AddToPeriod(daySeries, day, value);
        AddToPeriod(weekSeries, week, value);
        AddToPeriod(monthSeries, month, value);
        AddToPeriod(yearSeries, year, value);
    }
    for (Bars* series : {&daySeries, &weekSeries, &monthSeries, &yearSeries})
        Upload(*series);
}

// Adds to the last bar or opens a new one. Keys 10, 10, 11 with values 2, 3, 4 give sums 5 and 4
// with counts 2 and 1.
void TLogBookElement::AddToPeriod(Bars& bars, double key, double value)
{
    // The items come in date order: a period's logs follow each other.
    if (bars.x.empty() || bars.x.back() != key) {
        bars.x.push_back(key);
        bars.y.push_back(value);
        bars.counts.push_back(1);
        return;
    }
    bars.y.back() += value;
    ++bars.counts.back();
}

// Values 2, 3, 4 become totals 2, 5, 9, and the axis then runs from 0 to 9.45. A total that is not
// positive gives 0 to 1; with no values the axis keeps its range.
void TLogBookElement::UploadCumulative()
{
    if (cumulativeSeries == nullptr)
        return;
    const Bars& source = cumulativeOnOrder ? orderSeries : logSeries;
    QVector<double> totals(static_cast<int>(source.y.size()));
    double total = 0;
    for (std::size_t i = 0; i < source.y.size(); ++i) {
        total += source.y[i];
        totals[static_cast<int>(i)] = total;
    }
    cumulativeSeries->setData(QVector<double>(source.x.begin(), source.x.end()), totals,
                              std::is_sorted(source.x.begin(), source.x.end()));
    if (!totals.isEmpty())
        cumulativeSeries->valueAxis()->setRange(0, total * 1.05 > 0 ? total * 1.05 : 1);
}

// The grouping is stored in any case, but the bars follow it only while automatic switching is on.
void TLogBookElement::SetGrouping(std::uint8_t value)
{
    grouping = value;
    if (autoSwitch)
        ShowGrouping(value);
}

void TLogBookElement::ShowGrouping(std::uint8_t value)
{
    Bars& series = SeriesFor(value);
    // Visibility is tested too, because the series is hidden after construction and must still be
    // shown on the first call.
    if (&series == shownSeries && series.bars->visible())
        return;
    shownSeries->bars->setVisible(false);
    shownSeries = &series;
    // A value above Order keeps the current series on show, so the remembered grouping must stay
    // as well.
    if (value <= Order)
        shownGrouping = value;
    series.bars->setVisible(true);
    const bool onOrder = &series == &orderSeries;
    // The running total has to use the same keys as the bars. Going from day to week keeps dates,
    // so a new upload is needed only when entering or leaving log order.
    if (onOrder != cumulativeOnOrder) {
        cumulativeOnOrder = onOrder;
        UploadCumulative();
    }
    FitBarAxis();
}

// Reads the range from the plot's data, so the series must be uploaded first. A highest bar of 50
// gives an upper end of 51; no bars, or none above zero, give 0 to 1.
void TLogBookElement::FitBarAxis()
{
    bool found = false;
    const QCPRange values = shownSeries->bars->getValueRange(found);
    barAxis->setRange(0, found && values.upper > 0 ? values.upper * 1.02 : 1);
}

void TLogBookElement::SetColors(int color)
{
    for (Bars* series : {&orderSeries, &logSeries, &daySeries, &weekSeries, &monthSeries, &yearSeries}) {
        const QColor qcolor = Ui::ToQColor(color);
        series->bars->setPen(QPen(qcolor.darker(130)));
        QLinearGradient shade(0, 0, 0, 1);
        // Object mode stretches the gradient over each drawn shape, so a short bar runs through
        // the full shade just as a tall one does.
        shade.setCoordinateMode(QGradient::ObjectMode);
        shade.setColorAt(0, qcolor.lighter(130));
        shade.setColorAt(1, qcolor);
        series->bars->setBrush(shade);
    }
}

void TLogBookElement::SetAxisRange(int start, int end)
{
    QCPAxisRect* main = chart->axisRect();
    SetStripPosition(*main, barAxis, start, end);
    if (cumulativeSeries != nullptr)
        SetStripPosition(*main, cumulativeSeries->valueAxis(), start, end);
}

// None stands for the running total here. A hidden series gives an empty text, and an index
// outside the data gives back the caller's text.
std::string TLogBookElement::MarkText(std::uint8_t series, int index, std::string text) const
{
    const auto valueLine = [this](double y) { return valueText ? valueText(y) + "\n" : std::string(); };
    if (series == None) {
        if (cumulativeSeries == nullptr || !cumulativeSeries->visible())
            return {};
        if (!valueText || index < 0 || index >= cumulativeSeries->dataCount())
            return text;
        const auto point = cumulativeSeries->data()->at(index);
        // Keys are order numbers while the total follows log order, so no date is written then.
        return (cumulativeOnOrder ? std::string() : ZkTools::DateToStr(point->key) + "\n") + valueText(point->value);
    }
    const Bars& bars = SeriesOf(series);
    if (!bars.bars->visible())
        return {};
    if (index < 0 || static_cast<std::size_t>(index) >= bars.x.size())
        return text;
    const double x = bars.x[std::size_t(index)];
    const double y = bars.y[std::size_t(index)];
    const auto count = [&] {
        // Only the period series fill the counts.
        const int logs = static_cast<std::size_t>(index) < bars.counts.size() ? bars.counts[std::size_t(index)] : 0;
        return std::to_string(logs) + " " + logsText + " ";
    };
    switch (series) {
    case Order:
        // The value comes from the date series at the same index, which holds the same log.
        return valueText ? Label(Order, index) + "\n" + valueText(logSeries.y[std::size_t(index)]) : text;
    case Log:
        return DateTimeText(x) + "\n" + (valueText ? valueText(y) : std::string());
    case Day:
        return ZkTools::DateToStr(x) + "\n" + valueLine(y) + count() + inDayText;
    case Week:
        // The key is the week's first day, so adding 6 gives its last: key 100 covers 100 to 106.
        return ZkTools::DateToStr(x) + " - " + ZkTools::DateToStr(x + 6) + "\n" + valueLine(y) + count() + inWeekText;
    case Month:
        return MonthYearText(x) + "\n" + valueLine(y) + count() + inMonthText;
    case Year:
        return YearText(x) + "\n" + valueLine(y) + count() + inYearText;
    default:
        return text;
    }
}

std::string TLogBookElement::Label(std::uint8_t series, int index) const
{
    // A bar in log order stands where the same log's bar by date does.
    if (series != Order || index < 0 || static_cast<std::size_t>(index) >= logSeries.x.size())
        return {};
    return DateTimeText(logSeries.x[std::size_t(index)]);
}

} // namespace Vaskel
