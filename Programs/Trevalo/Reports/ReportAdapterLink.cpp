#include "Programs/Trevalo/Reports/ReportAdapterLink.h"

#include "Formats/ReportAdapter.h"
#include "Programs/Trevalo/Graphs/GraphEvents.h"

namespace Vaskel::Reports {

TReportAdapterLink::TReportAdapterLink()
    : m_selectedLogs(this, &TReportAdapterLink::OnSelectedLogs)
{
    TReportAdapter::Instance();
}

void TReportAdapterLink::OnSelectedLogs(const Training::SelectedLogsEvent& event)
{
    TReportAdapter::Instance().OnSelectedLogs(event.Value().logIds);
}

QCustomPlot* GetChartPointer()
{
    QCustomPlot* chart = nullptr;
    ValueEvents::GetChartPointerEvent request(ValueEvents::GetChartPointer{&chart});
    ValueEvents::GetChartPointerEvent::Instance();
    ValueEvents::GetChartPointerEvent::Publisher().Notify(request);
    return chart;
}

} // namespace Vaskel::Reports
