/*
 * Keeps the points of one curve beside the graph that draws them, and sets how that graph looks.
 * The constructor styles the graph by its kind and hooks its mark-text event; the destructor takes
 * the hook off again. SetData, SetXValues and Clear change the kept vectors and the graph, then
 * have the chart refresh the marks. When the chart needs a mark's text, the hook runs
 * OnGetMarkText, which lets the caller's function rewrite it.
 */
#include "Programs/Trevalo/Graphs/TArea.h"

#include "Common/Ui/QtText.h"

#include <numeric>

namespace Vaskel {

TArea::TSeries::TSeries(const std::string& name, SeriesKind kind, ChartComponent* chart, QCPGraph* chartSeries)
    : name(name), chart(chart), chartSeries(chartSeries), kind(kind)
{
    chartSeries->removeFromLegend();
    switch (kind) {
    case Points:
        // No line joins the points; only the circles are drawn.
        chartSeries->setLineStyle(QCPGraph::lsNone);
        chartSeries->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 5));
        break;
    case Area:
        // The fill starts with the pen's whole color, alpha included; SetTransparency thins it
        // later.
        chartSeries->setBrush(chartSeries->pen().color());
        break;
    case Line:
    default:
        break;
    }
    chart->SetMarkTextHook(chartSeries, [this](QCPGraph* sender, int index, QString& text) {
        OnGetMarkText(sender, index, text);
    });
}

TArea::TSeries::~TSeries()
{
    // The series stays on the chart: it must not call back.
    chart->SetMarkTextHook(chartSeries, nullptr);
}

void TArea::TSeries::SetData(std::vector<double> x, std::vector<double> y, std::vector<std::string> newLabels)
{
    // All or nothing: on differing counts neither the graph nor the kept vectors change.
    if (x.size() != y.size() || (!newLabels.empty() && x.size() != newLabels.size()))
        return;
    // Points are appended to what the series holds: callers clear it first.
    QVector<QCPGraphData> points(static_cast<int>(x.size()));
    for (std::size_t i = 0; i < x.size(); ++i)
        points[static_cast<int>(i)] = QCPGraphData(x[i], y[i]);
    // The true tells QCustomPlot that the points are sorted already, so x must come in ascending
    // order; the graph's searches rely on it.
    chartSeries->data()->add(points, true);
    xValues = std::move(x);
    yValues = std::move(y);
    labels = std::move(newLabels);
    if (!labels.empty()) {
        // New labels go behind those already there, in step with the appended points.
        std::vector<QString> pointLabels = chart->PointLabels(chartSeries);
        for (const std::string& label : labels)
            pointLabels.push_back(QString::fromStdString(label));
        chart->SetPointLabels(chartSeries, std::move(pointLabels));
    }
    chart->RefreshMarks(chartSeries);
}

void TArea::TSeries::SetXValues(std::vector<double> x)
{
    if (x.size() != xValues.size())
        return;
    xValues = std::move(x);
    // Unlike the add in SetData this replaces the graph's points, and QCustomPlot sorts them by x
    // itself.
    chartSeries->setData(QVector<double>(xValues.begin(), xValues.end()),
                         QVector<double>(yValues.begin(), yValues.end()));
    chart->RefreshMarks(chartSeries);
}

void TArea::TSeries::Clear()
{
    // An emptied series may wait long for its next points: it keeps no room
    // for them meanwhile (a day's log holds megabytes).
    std::vector<double>().swap(xValues);
    std::vector<double>().swap(yValues);
    std::vector<std::string>().swap(labels);
    chartSeries->data()->clear();
    // Clearing alone may keep the capacity; squeezing hands the memory back.
    chartSeries->data()->squeeze();
    chart->SetPointLabels(chartSeries, {});
    ChartComponent::SetTag(chartSeries, 0);
    chart->RefreshMarks(chartSeries);
}

void TArea::TSeries::SetVisible(bool shown)
{
    // The function decides by the graph's tag and is asked even when the series is to be hidden;
    // without a function the series is allowed.
    const bool allowed = shownFunction == nullptr || shownFunction->Call(ChartComponent::Tag(chartSeries));
    chartSeries->setVisible(shown && allowed);
    chart->RefreshMarks(chartSeries);
}

void TArea::TSeries::SetMarkTextEnabled(bool enabled)
{
    // The flag is kept for each kind because OnGetMarkText checks it, but only point series get
    // their marks switched on the chart.
    markTextEnabled = enabled;
    if (kind == Points)
        chart->SetMarksVisible(chartSeries, enabled);
}

void TArea::TSeries::SetMarkLines(bool lines)
{
    // The line stands for the point: no dot of its own on the time axis.
    if (lines)
        chartSeries->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
    chart->SetMarkLines(chartSeries, lines);
}

void TArea::TSeries::SetColor(int color)
{
    const QColor qcolor = Ui::ToQColor(color);
    // Changing a copy of the pen keeps its width and style.
    QPen pen = chartSeries->pen();
    pen.setColor(qcolor);
    chartSeries->setPen(pen);
    if (kind == Area) {
        QColor fill = qcolor;
        // The new color takes over the old fill's alpha, so a transparency set before survives.
        fill.setAlpha(chartSeries->brush().color().alpha());
        chartSeries->setBrush(fill);
    }
}

void TArea::TSeries::SetTransparency(int percent)
{
    if (kind != Area)
        return;
    QColor fill = chartSeries->brush().color();
    // 0 percent is opaque, 70 gives an alpha of 0.3 and 100 is invisible; percent must stay within
    // 0 to 100, as setAlphaF takes 0 to 1.
    fill.setAlphaF(1.0 - percent / 100.0);
    chartSeries->setBrush(fill);
}

bool TArea::TSeries::HasValues() const
{
    // A series of zeros only counts as having no values, just as an empty one does.
    return !xValues.empty() && std::accumulate(yValues.begin(), yValues.end(), 0.0) != 0;
}

void TArea::TSeries::OnGetMarkText(QCPGraph* sender, int valueIndex, QString& markText)
{
    // The text is emptied rather than left alone, so no default mark shows where no function may
    // supply one.
    if (markTextFunction == nullptr || sender != chartSeries || !markTextEnabled) {
        markText.clear();
        return;
    }
    // The index must name a point the graph holds, since the result is dereferenced unchecked.
    const auto point = sender->data()->at(valueIndex);
    std::string text = markText.toStdString();
    MarkTextValue value;
    value.x = point->key;
    value.y = point->value;
    value.seriesName = sender->name().toStdString();
    value.series = sender;
    // The function edits this local string in place; the pointer is good only during the call.
    value.text = &text;
    markTextFunction->Call(value);
    markText = QString::fromStdString(text);
}

} // namespace Vaskel
