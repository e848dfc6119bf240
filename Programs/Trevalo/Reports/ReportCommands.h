#pragma once
// TReportCommands: the main form's report commands in one place. It keeps
// the printed log report (made with the main form, kept until exit) and
// answers: Print and Print preview (the log report of the selected logs,
// also from the data tree's and the calendar's print entries), Print
// summary and Summary preview (the multi-log report of the data tree's
// selected logs, grouped by the athlete or user above each), and Select
// session (the session dialog). It selects a chosen session's logs in the
// data tree when SelectSessionLogs arrives.
//
// The tree frame and the heart-rate source are not owned and must outlive
// the object. Main thread only; owned by the main form (Qt parent).
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Data/PersonalData.h"
#include "Programs/Trevalo/Reports/ReportEvents.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QWidget;

namespace Vaskel::Navigator {
class TfraLocalData;
}

namespace Vaskel::Reports {

class TqrPrintLog;

class TReportCommands : public QObject {
    Q_OBJECT

public:
    TReportCommands(QWidget* mainForm, Navigator::TfraLocalData* tree, IGetUserHrData& hrData);
    ~TReportCommands() override;

    // Connects the menu items to the commands and the tree's log print entry.
    void Connect(QAction* print, QAction* printPreview, QAction* printSummary, QAction* summaryPreview,
                 QAction* selectSession);

    TqrPrintLog& qrPrintLog() { return *m_printLog; }

    // The summary's three lists from the tree's selection, in the tree's order.
    struct SummaryLists {
        std::vector<int> logIds;
        std::vector<int> athleteIds;
        std::vector<std::string> athleteNames;
    };
    SummaryLists SelectedSummaryLists() const;

public slots:
    void Print();
    void PrintPreview();
    // The calendar's print entries: the report of exactly these logs; the
    // selection the tree announced stays for the next print from the tree.
    void PrintRequested(const std::vector<int>& logIds, bool preview);
    void PrintSummary();
    void SummaryPreview();
    void SelectSession();

private:
    void RunSummary(const char* trace, bool preview);
    void OnSelectSessionLogs(const ValueEvents::SelectSessionLogsEvent& event);

    QWidget* m_mainForm;
    Navigator::TfraLocalData* m_tree;
    IGetUserHrData& m_hrData;
    std::unique_ptr<TqrPrintLog> m_printLog;
    SwToolkit::TValueEventObserverProxy<TReportCommands, ValueEvents::SelectSessionLogsEvent> m_selectSessionLogs;
};

} // namespace Vaskel::Reports
