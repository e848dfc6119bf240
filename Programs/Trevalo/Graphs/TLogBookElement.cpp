#include "Programs/Trevalo/Graphs/TLogBookElement.h"

#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/Graphs/ChartTools.h"
#include "Programs/Trevalo/LogLists/LocaleDateTexts.h"

#include <cmath>

namespace Vaskel {

namespace {

constexpr int kLogBookRed = 255;
constexpr int kLogBookGrey = 8421504;

std::string DateTimeText(double value)
{
    return ZkTools::DateToStr(value) + " " + ZkTools::TimeToStr(value);
}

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

void Upload(TLogBookElement::Bars& bars)
{
    bars.bars->setData(QVector<double>(bars.x.begin(), bars.x.end()), QVector<double>(bars.y.begin(), bars.y.end()));
}

} // namespace

TLogBookElement::TLogBookElement(QCustomPlot* owner, QCPAxis* bars, QCPAxis* cumulativeAxis)
    : chart(owner), barAxis(bars)
{
    QCPAxis* time = barAxis->axisRect()->axis(QCPAxis::atBottom);
    if (cumulativeAxis != nullptr) {
        cumulativeSeries = chart->addGraph(cumulativeAxis->axisRect()->axis(QCPAxis::atBottom), cumulativeAxis);
        cumulativeSeries->setLineStyle(QCPGraph::lsStepLeft);
        cumulativeSeries->setPen(Qt::NoPen);
        QColor grey = Ui::ToQColor(kLogBookGrey);
        grey.setAlphaF(0.15);   // 85 % transparent
        cumulativeSeries->setBrush(grey);
        cumulativeSeries->removeFromLegend();
    }
    for (Bars* series : {&orderSeries, &logSeries, &daySeries, &weekSeries, &monthSeries, &yearSeries}) {
        series->bars = new QCPBars(time, barAxis);
        series->bars->setWidthType(QCPBars::wtAbsolute);
        series->bars->setWidth(10);
        series->bars->setVisible(false);
        series->bars->removeFromLegend();
    }
    SetColors(kLogBookRed);
}

TLogBookElement::Bars& TLogBookElement::SeriesFor(std::uint8_t g)
{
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
    if (&newItems != &items)
        items = std::move(newItems);
    Rebuild();
}

void TLogBookElement::Rebuild()
{
    for (Bars* series : {&orderSeries, &logSeries, &daySeries, &weekSeries, &monthSeries, &yearSeries}) {
        series->x.clear();
        series->y.clear();
        series->labels.clear();
        series->byKey.clear();
    }
    for (const auto& [date, item] : items)
        AddItem(item);
    for (Bars* series : {&orderSeries, &logSeries, &daySeries, &weekSeries, &monthSeries, &yearSeries})
        Upload(*series);
    UploadCumulative();
    FitBarAxis();
}

void TLogBookElement::AddItem(const LogBookItem& item)
{
    if (static_cast<std::size_t>(valueKind) >= item.values.size() || valueKind < 0)
        return;
    const double value = item.values[std::size_t(valueKind)];
    orderSeries.x.push_back(item.order);
    orderSeries.y.push_back(value);
    orderSeries.labels.push_back(DateTimeText(item.date));
    logSeries.x.push_back(item.date);
    logSeries.y.push_back(value);
    logSeries.labels.emplace_back();
    const double day = std::trunc(item.date);
    AddToPeriod(daySeries, day, value);
    AddToPeriod(weekSeries, std::trunc(SwToolkit::DateToWeekMonday(day, true)), value);
    AddToPeriod(monthSeries, SwToolkit::DateToFirstDayOfMonth(item.date), value);
    AddToPeriod(yearSeries, SwToolkit::DateToFirstDayOfYear(item.date), value);
}

void TLogBookElement::AddToPeriod(Bars& bars, double key, double value)
{
    const auto found = bars.byKey.find(key);
    if (found == bars.byKey.end()) {
        bars.byKey.emplace(key, bars.x.size());
        bars.x.push_back(key);
        bars.y.push_back(value);
        bars.labels.emplace_back();
        bars.counts[key] = 1;
        return;
    }
    bars.y[found->second] += value;
    ++bars.counts[key];
}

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
    cumulativeSeries->setData(QVector<double>(source.x.begin(), source.x.end()), totals);
    if (!totals.isEmpty())
        cumulativeSeries->valueAxis()->setRange(0, total * 1.05 > 0 ? total * 1.05 : 1);
}

void TLogBookElement::SetGrouping(std::uint8_t value)
{
    grouping = value;
    if (autoSwitch)
        ShowGrouping(value);
}

void TLogBookElement::ShowGrouping(std::uint8_t value)
{
    Bars& series = SeriesFor(value);
    if (&series == shownSeries && series.bars->visible())
        return;
    shownSeries->bars->setVisible(false);
    shownSeries = &series;
    if (value <= Order)
        shownGrouping = value;
    series.bars->setVisible(true);
    const bool onOrder = &series == &orderSeries;
    if (onOrder != cumulativeOnOrder) {
        cumulativeOnOrder = onOrder;
        UploadCumulative();
    }
    FitBarAxis();
}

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

std::string TLogBookElement::MarkText(std::uint8_t series, int index, std::string text) const
{
    const auto valueLine = [this](double y) { return valueText ? valueText(y) + "\n" : std::string(); };
    if (series == None) {
        if (cumulativeSeries == nullptr || !cumulativeSeries->visible())
            return {};
        if (!valueText || index < 0 || index >= cumulativeSeries->dataCount())
            return text;
        const auto point = cumulativeSeries->data()->at(index);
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
        const auto found = bars.counts.find(x);
        return std::to_string(found == bars.counts.end() ? 0 : found->second) + " " + logsText + " ";
    };
    switch (series) {
    case Order:
        return valueText ? bars.labels[std::size_t(index)] + "\n" + valueText(logSeries.y[std::size_t(index)]) : text;
    case Log:
        return DateTimeText(x) + "\n" + (valueText ? valueText(y) : std::string());
    case Day:
        return ZkTools::DateToStr(x) + "\n" + valueLine(y) + count() + inDayText;
    case Week:
        return ZkTools::DateToStr(x) + " - " + ZkTools::DateToStr(x + 6) + "\n" + valueLine(y) + count() + inWeekText;
    case Month:
        return MonthYearText(x) + "\n" + valueLine(y) + count() + inMonthText;
    case Year:
        return YearText(x) + "\n" + valueLine(y) + count() + inYearText;
    default:
        return text;
    }
}

} // namespace Vaskel
