#pragma once
// What the main form's other parts tell the log report, for its tests: the
// chart the graph holder answers with and the logs the tree selects.
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Programs/Trevalo/Graphs/GraphEvents.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"

#include <utility>
#include <vector>

class QCustomPlot;

namespace Vaskel::Reports::Stubs {

// Answers the chart request as the graph holder does.
class ChartAnswer {
public:
    explicit ChartAnswer(QCustomPlot* chart) : m_chart(chart), m_proxy(this, &ChartAnswer::OnGet) {}
    void OnGet(const ValueEvents::GetChartPointerEvent& event) { *event.Value().chart = m_chart; }

private:
    QCustomPlot* m_chart;
    SwToolkit::TValueEventObserverProxy<ChartAnswer, ValueEvents::GetChartPointerEvent> m_proxy;
};

inline void SelectLogs(std::vector<int> ids)
{
    Training::SelectedLogsEvent event(Training::SelectedLogs{std::move(ids)});
    Training::SelectedLogsEvent::Instance();
    Training::SelectedLogsEvent::Publisher().Notify(event);
}

} // namespace Vaskel::Reports::Stubs
