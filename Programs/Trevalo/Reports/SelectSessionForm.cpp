/*
 * Builds the session dialog, fills its list from the session manager and turns the chosen row into
 * a published list of log ids. The constructor lays out the controls and then loads the sessions
 * into m_sessions, adding one row for each in the same order. That shared order is what the button
 * handler relies on: a row's position is used both as the index into m_sessions and as the
 * manager's session index.
 */
#include "Programs/Trevalo/Reports/SelectSessionForm.h"

#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Data/CoachAthleteHandler.h"
#include "Programs/Trevalo/Reports/ReportEvents.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstring>

namespace Vaskel::Reports {

TfrmSelectSession::TfrmSelectSession(QWidget* owner, Training::SessionManager* sessions)
    : Ui::TForm(owner)
    , m_manager(sessions != nullptr ? *sessions : Training::SessionManager::Instance())
{
    setObjectName("frmSelectSession");
    setWindowTitle("Select session");
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Ui::ToQColor(15395821));
    setPalette(colours);
    setAutoFillBackground(true);

    lstSessions = new QTreeWidget(this);
    lstSessions->setObjectName("lstSessions");
    lstSessions->setRootIsDecorated(false);
    lstSessions->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstSessions->setSelectionMode(QAbstractItemView::SingleSelection);
    lstSessions->setHeaderLabels({"Session name", "Date", "Time", "Duration"});
    lstSessions->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lstSessions->setMinimumSize(377, 150);
    brnShowLogs = new QPushButton("Show Logs", this);
    brnShowLogs->setObjectName("brnShowLogs");
    LMDButton1 = new QPushButton("Cancel", this);
    LMDButton1->setObjectName("LMDButton1");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(brnShowLogs);
    buttons->addWidget(LMDButton1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 32, 13, 8);
    layout->addWidget(lstSessions);
    layout->addLayout(buttons);

    SetButtonModalResult(LMDButton1, Ui::mrCancel);
    connect(brnShowLogs, &QPushButton::clicked, this, &TfrmSelectSession::btnDetails1Click);
    // Loading comes last because it fills lstSessions and enables or disables brnShowLogs, which
    // must both exist by then.
    FormCreate();
}

TfrmSelectSession::~TfrmSelectSession()
{
    Ui::ReleaseControls(this);
}

void TfrmSelectSession::FormCreate()
{
    lstSessions->clear();
    // The coach is set before the list is read, since the sessions shown are those of the
    // logged-in user.
    m_manager.SetCoach(SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetLoggedUser().ID);
    m_sessions = m_manager.Sessions().GetValue();
    const QLocale locale;
    for (const auto& session : m_sessions) {
        auto* row = new QTreeWidgetItem(lstSessions);
        // The name is read within its field, terminated or not.
        row->setText(0, Ui::ToQString(std::string(session->Name, ::strnlen(session->Name, sizeof(session->Name)))));
        try {
            // The conversion runs before either column is written, so a failure leaves both empty;
            // the row itself stays, and its duration is still filled in below.
            const QDateTime start = Ui::ToQDateTime(SwToolkit::MakeDateTime(session->Start));
            row->setText(1, locale.toString(start.date(), QLocale::ShortFormat));
            row->setText(2, locale.toString(start.time(), QLocale::LongFormat));
        } catch (const SwToolkit::EConvertError&) {
            // A start without a date leaves the columns empty.
        }
        row->setText(3, Ui::ToQString(SwToolkit::SecToTimeText(session->Duration, false, true)));
    }
    brnShowLogs->setEnabled(lstSessions->topLevelItemCount() > 0);
}

void TfrmSelectSession::btnDetails1Click()
{
    if (lstSessions->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* current = lstSessions->currentItem();
    // Qt keeps a current item even after its selection has been cleared, so being current is not
    // enough to count as chosen. No choice becomes -1, which the next check turns away.
    const int index = current != nullptr && current->isSelected() ? lstSessions->indexOfTopLevelItem(current) : -1;
    if (index < 0 || static_cast<std::size_t>(index) >= m_sessions.size())
        return;
    m_manager.SelectSession(index);
    // The event type carries a const reference, so the record must stay alive until Notify has
    // returned.
    ValueEvents::SelectSessionLogs record{m_sessions[static_cast<std::size_t>(index)]->Logs()};
    ValueEvents::SelectSessionLogsEvent event(record);
    ValueEvents::SelectSessionLogsEvent::Instance();
    ValueEvents::SelectSessionLogsEvent::Publisher().Notify(event);
    SetModalResult(Ui::mrOk);
}

} // namespace Vaskel::Reports
