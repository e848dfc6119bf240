/*
 * Drives one strip of a chart by passing calls on to its axes, its named series and its named
 * zones. Titles, label style and position go to the chart component or the axes, while showing,
 * clearing and the test for values loop over the series held. Names are searched in the order
 * added. The horizontal axis is shared between areas, so a title, label or position set on it
 * through one area holds for the others too.
 */
#include "Programs/Trevalo/Graphs/TArea.h"

namespace Vaskel {

TArea::TArea(const std::string& name, ChartComponent* chart, QCPAxis* horizontalAxis, QCPAxis* verticalAxis)
    : name(name), chart(chart), horizontalAxis(horizontalAxis), verticalAxis(verticalAxis)
{
}

void TArea::SetPosition(int horizontalStart, int horizontalEnd, int verticalStart, int verticalEnd)
{
    chart->SetBottomAxisPosition(horizontalStart, horizontalEnd);
    chart->SetAxisPosition(verticalAxis, verticalStart, verticalEnd);
}

void TArea::SetVisible(bool value)
{
    // The series are switched before CountActiveSeries is asked below, so its answer is taken with
    // this area's new state. A series may still stay hidden by its shown function, and a zone
    // hidden by its own SetVisible(false) ignores the call.
    visible = value;
    for (const auto& one : series)
        one->SetVisible(value);
    for (const auto& zone : zones)
        zone->SetAreaVisible(value);
    // Hiding one area never hides the shared time axis while others show data.
    horizontalAxis->setVisible(value || chart->CountActiveSeries() > 0);
    verticalAxis->setVisible(value && verticalAxisShown);
}

void TArea::HideVerticalAxis()
{
    // The flag makes the hiding last: without it the next SetVisible(true) would bring the axis
    // back.
    verticalAxisShown = false;
    verticalAxis->setVisible(false);
}

void TArea::SetAxisLabels(bool horizontal, bool vertical)
{
    horizontalAxis->setTickLabels(horizontal);
    verticalAxis->setTickLabels(vertical);
}

void TArea::SetOtherSide(bool otherSide)
{
    // The axis returned replaces the held one, so a pointer got earlier from GetVerticalAxis need
    // not be this area's axis any more.
    verticalAxis = chart->SetOtherSide(verticalAxis, otherSide);
}

void TArea::SetVerticalTitle(const std::string& text)
{
    // The title reads upwards on either side, as value-axis titles do.
    chart->SetAxisTitle(verticalAxis, QString::fromStdString(text));
}

void TArea::SetHorizontalTitle(const std::string& text)
{
    horizontalAxis->setLabel(QString::fromStdString(text));
}

void TArea::SetLabelStyle(LabelStyle style)
{
    // Text and Mark come to the same mode, as do Auto and Value; a number outside the enum also
    // ends up as Value.
    switch (style) {
    case Text:
    case Mark:
        chart->SetLabelMode(verticalAxis, ChartComponent::LabelMode::Text);
        break;
    case None:
        chart->SetLabelMode(verticalAxis, ChartComponent::LabelMode::None);
        break;
    case Auto:
    case Value:
    default:
        chart->SetLabelMode(verticalAxis, ChartComponent::LabelMode::Value);
        break;
    }
}

double TArea::GetHorizontalMaximum() const
{
    return horizontalAxis->range().upper;
}

void TArea::AddSeries(const std::string& seriesName, SeriesKind kind)
{
    if (TSeries* existing = GetSeries(seriesName)) {
        existing->Clear();   // reused by name; it keeps the kind it was made with
        return;
    }
    auto* graph = chart->addGraph(horizontalAxis, verticalAxis);
    // This name reaches the mark-text function later as seriesName, read back from the graph.
    graph->setName(QString::fromStdString(seriesName));
    graph->setObjectName(QString::fromStdString(seriesName));
    series.push_back(std::make_shared<TSeries>(seriesName, kind, chart, graph));
}

TArea::TSeries* TArea::GetSeries(const std::string& seriesName) const
{
    for (const auto& one : series)
        if (one->GetName() == seriesName)
            return one.get();
    return nullptr;
}

TArea::TSeries* TArea::GetSeriesAt(int index) const
{
    return index >= 0 && index < GetSeriesCount() ? series[static_cast<std::size_t>(index)].get() : nullptr;
}

void TArea::ClearSeries()
{
    for (const auto& one : series)
        one->Clear();
}

void TArea::RemoveSeries()
{
    std::vector<std::shared_ptr<TSeries>> gone;
    // The member is emptied before the first graph goes, so GetSeries cannot hand out a wrapper
    // whose graph is already removed.
    gone.swap(series);
    for (auto& one : gone) {
        // Fetched before the reset, which frees the wrapper that knows the graph.
        QCPGraph* graph = one->GetChartSeries();
        one.reset();   // detaches its hook from the chart series first
        chart->RemoveSeries(graph);
    }
}

bool TArea::HasValues() const
{
    // One series with values is enough; an area whose series hold nothing but zeros counts as
    // empty.
    for (const auto& one : series)
        if (one->HasValues())
            return true;
    return false;
}

void TArea::AddZone(const std::string& zoneName)
{
    // Names are not checked here as AddSeries does: a second zone of the same name is added, but
    // GetZone goes on finding the first.
    zones.push_back(std::make_shared<TZone>(zoneName, chart, this));
}

TArea::TZone* TArea::GetZone(const std::string& zoneName) const
{
    for (const auto& zone : zones)
        if (zone->GetName() == zoneName)
            return zone.get();
    return nullptr;
}

} // namespace Vaskel
