/*
 * Runs the report commands of the main window. The log report object lives as long as this one and
 * reads its logs from the report adapter, while each summary report is made for one command from
 * the tree's selection and destroyed afterwards. A null tree is allowed: summaries then have no
 * logs and session selections are ignored.
 */
#include "Programs/Trevalo/Reports/ReportCommands.h"

#include "Common/Ui/MessageBox.h"
#include "Formats/ReportAdapter.h"
#include "Programs/Trevalo/Navigator/LocalDataFrame.h"
#include "Programs/Trevalo/Reports/MultiLogReport.h"
#include "Programs/Trevalo/Reports/PrintLog.h"
#include "Programs/Trevalo/Reports/SelectSessionForm.h"

#include <QAction>
#include <QWidget>

namespace Vaskel::Reports {

TReportCommands::TReportCommands(QWidget* mainForm, Navigator::TfraLocalData* tree, IGetUserHrData& hrData)
    : QObject(mainForm)
    , m_mainForm(mainForm)
    , m_tree(tree)
    , m_hrData(hrData)
    , m_printLog(std::make_unique<TqrPrintLog>())
    , m_selectSessionLogs(this, &TReportCommands::OnSelectSessionLogs)
{
    setObjectName("reportCommands");
}

TReportCommands::~TReportCommands() = default;

void TReportCommands::Connect(QAction* print, QAction* printPreview, QAction* printSummary, QAction* summaryPreview,
                              QAction* selectSession)
{
    connect(print, &QAction::triggered, this, &TReportCommands::Print);
    connect(printPreview, &QAction::triggered, this, &TReportCommands::PrintPreview);
    connect(printSummary, &QAction::triggered, this, &TReportCommands::PrintSummary);
    connect(summaryPreview, &QAction::triggered, this, &TReportCommands::SummaryPreview);
    connect(selectSession, &QAction::triggered, this, &TReportCommands::SelectSession);
    if (m_tree != nullptr)
        m_tree->PrintLog = [this] { Print(); };
}

void TReportCommands::Print()
{
    Ui::ShowErrors("TfraMain::flPrintClick:", [this] { m_printLog->Print(m_mainForm); });
}

void TReportCommands::PrintPreview()
{
    Ui::ShowErrors("TfraMain::flPrintpreviewClick:", [this] { m_printLog->Preview(m_mainForm); });
}

// The log report takes its logs from the adapter, so the requested ids replace the announced
// selection during the command. The old ids are copied beforehand and put back at the end, so
// later prints follow the tree again.
void TReportCommands::PrintRequested(const std::vector<int>& logIds, bool preview)
{
    TReportAdapter& adapter = TReportAdapter::Instance();
    const std::vector<std::int32_t> announced = adapter.GetSelectedLogs();
    adapter.OnSelectedLogs(std::vector<std::int32_t>(logIds.begin(), logIds.end()));
    preview ? PrintPreview() : Print();
    adapter.OnSelectedLogs(announced);
}

// Every entry adds one value to each list, which keeps index i on the same log in all three. A log
// whose user is not found gets athlete 0 and an empty name instead of being left out, which would
// shift the lists.
TReportCommands::SummaryLists TReportCommands::SelectedSummaryLists() const
{
    SummaryLists lists;
    if (m_tree == nullptr)
        return lists;
    Navigator::TTreeDataList selection;
    m_tree->GetSelection(selection);
    for (const Navigator::TTreeData* item : selection) {
        if (item == nullptr)
            continue;
        Navigator::TTreeData owner;
        const bool found = m_tree->FindUser(item->ID, owner);
        lists.logIds.push_back(item->ID);
        lists.athleteIds.push_back(found ? owner.ID : 0);
        lists.athleteNames.push_back(found ? owner.Title : std::string());
    }
    return lists;
}

void TReportCommands::RunSummary(const char* trace, bool preview)
{
    Ui::ShowErrors(trace, [this, preview] {
        const SummaryLists lists = SelectedSummaryLists();
        // The preview is offered for a choice of several logs only.
        if (preview && lists.logIds.size() < 2)
            return;
        // A local object is enough because the preview is modal and the report is finished with
        // when the call returns.
        TfrmMultiLogReport report;
        report.userHrData = &m_hrData;
        report.CreateReport(lists.logIds, lists.athleteIds, lists.athleteNames);
        // The cast gives both branches the type void, as the conditional needs; the print result
        // is not used.
        preview ? report.Preview() : (void)report.PrintForm();
    });
}

void TReportCommands::PrintSummary()
{
    RunSummary("TfraMain::mnuPrintSummaryClick:", false);
}

void TReportCommands::SummaryPreview()
{
    RunSummary("TfraMain::mnuSummaryPreviewClick:", true);
}

void TReportCommands::SelectSession()
{
    Ui::ShowErrors("TfraMain::mnuSelectSessionClick:", [this] {
        auto* dialog = new TfrmSelectSession(m_mainForm);
        // The dialog must survive its own closing, because it is still used after ShowModal
        // returns; deleteLater then disposes of it.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        if (m_tree != nullptr)
            m_tree->m_sessionSelected = true;
        dialog->ShowModal();
        dialog->deleteLater();
    });
}

void TReportCommands::OnSelectSessionLogs(const ValueEvents::SelectSessionLogsEvent& event)
{
    if (m_tree != nullptr)
        m_tree->SelectSessionLogs(event.Value().sessionLogIds);
}

} // namespace Vaskel::Reports
