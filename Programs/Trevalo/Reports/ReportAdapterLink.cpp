/*
 * Supplies the reports with the screens' text functions, passes each new log selection to the
 * report adapter and fetches the log chart by an event.
 */
#include "Programs/Trevalo/Reports/ReportAdapterLink.h"

#include "Common/Ui/QtText.h"
#include "Common/Ui/WallClockTexts.h"
#include "Formats/ReportAdapter.h"
#include "Formats/ReportTexts.h"
#include "Programs/Trevalo/Graphs/GraphEvents.h"

namespace Vaskel::Reports {

TReportAdapterLink::TReportAdapterLink()
    : m_selectedLogs(this, &TReportAdapterLink::OnSelectedLogs)
{
    // Paper writes days, times and download names as the screens do.
    UseScreenTexts({[](double value) { return Ui::FromQString(Ui::ShortDateText(value)); },
                    [](double value) { return Ui::FromQString(Ui::WallClockTimeText(value)); },
                    [](const std::string& name) { return Ui::ShownLogName(name); }});
    TReportAdapter::Instance();
}

void TReportAdapterLink::OnSelectedLogs(const Training::SelectedLogsEvent& event)
{
    TReportAdapter::Instance().OnSelectedLogs(event.Value().logIds);
}

QCustomPlot* GetChartPointer()
{
    // The event carries the address of this variable, and a holder answers by writing its chart
    // there before Notify returns. Without an answer it stays null.
    QCustomPlot* chart = nullptr;
    ValueEvents::GetChartPointerEvent request(ValueEvents::GetChartPointer{&chart});
    ValueEvents::GetChartPointerEvent::Instance();
    ValueEvents::GetChartPointerEvent::Publisher().Notify(request);
    return chart;
}

} // namespace Vaskel::Reports
