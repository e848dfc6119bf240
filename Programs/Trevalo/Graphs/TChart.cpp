/*
 * Makes and finds the named areas of one chart component and passes its axis-label event on to a
 * caller's function. The constructor hooks the event and the destructor unhooks it. For each label
 * OnGetAxisLabel works out which axis asks, lets the function rewrite the text and hands the
 * result back.
 */
#include "Programs/Trevalo/Graphs/TChart.h"

namespace Vaskel {

TChart::TChart(ChartComponent* chart) : chart(chart)
{
    chart->OnGetAxisLabel = [this](QCPAxis* sender, QString& text, double number) {
        OnGetAxisLabel(sender, text, number);
    };
}

TChart::~TChart()
{
    // The chart component outlives the wrapper: it must not call back.
    chart->OnGetAxisLabel = nullptr;
}

void TChart::AddArea(const std::string& name, int horizontalStart, int horizontalEnd, int verticalStart,
                     int verticalEnd)
{
    QCPAxis* vertical = chart->AddCustomAxis(verticalStart, verticalEnd);
    // The bottom axis is shared, so the horizontal span of the area added last holds for the whole
    // chart.
    chart->SetBottomAxisPosition(horizontalStart, horizontalEnd);
    areas.push_back(std::make_shared<TArea>(name, chart, chart->BottomAxis(), vertical));
}

TArea* TChart::GetArea(const std::string& name) const
{
    for (const auto& area : areas)
        if (area->GetName() == name)
            return area.get();
    return nullptr;
}

TArea* TChart::GetAreaAt(int index) const
{
    return index >= 0 && index < GetAreaCount() ? areas[static_cast<std::size_t>(index)].get() : nullptr;
}

void TChart::OnGetAxisLabel(QCPAxis* sender, QString& text, double number)
{
    if (axisLabelFunction == nullptr || sender == nullptr)
        return;
    std::string label = text.toStdString();
    AxisLabelValue value;
    value.text = &label;
    value.number = number;
    value.horizontal = sender->orientation() == Qt::Horizontal;
    // A vertical axis that belongs to no area leaves the name empty, so it is the horizontal flag
    // and not the empty name that marks the time axis.
    if (!value.horizontal)
        for (const auto& area : areas)
            if (area->GetVerticalAxis() == sender) {
                value.areaName = area->GetName();
                break;
            }
    axisLabelFunction->Call(value);
    text = QString::fromStdString(label);
}

} // namespace Vaskel
