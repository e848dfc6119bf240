#pragma once
// The report adapter's ties to the program: TReportAdapterLink gives the
// reports the date, time and log-name texts of the screens and hands every
// SelectedLogs event to the adapter from the moment it is made (the log
// report makes it at start-up) until program exit, and GetChartPointer asks
// the graph holder for its log chart.
//
// Main thread only. Not copyable.
#include "Common/SWToolkit/Singleton.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"

class QCustomPlot;

namespace Vaskel::Reports {

class TReportAdapterLink : public SwToolkit::TSingleton<TReportAdapterLink> {
public:
    TReportAdapterLink();
    TReportAdapterLink(const TReportAdapterLink&) = delete;
    TReportAdapterLink& operator=(const TReportAdapterLink&) = delete;

private:
    void OnSelectedLogs(const Training::SelectedLogsEvent& event);

    SwToolkit::TValueEventObserverProxy<TReportAdapterLink, Training::SelectedLogsEvent> m_selectedLogs;
};

// The log chart of the graph holder, or null when no holder answers.
QCustomPlot* GetChartPointer();

} // namespace Vaskel::Reports
