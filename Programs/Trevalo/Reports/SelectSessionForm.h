#pragma once
// TfrmSelectSession: the "Select session" dialog. It lists the logged-in
// coach's recorded team sessions (Session.dat, read once when the dialog is
// made) and, on Show Logs, makes the chosen one the session manager's
// selected session and publishes SelectSessionLogs with its log ids; the
// main form selects them in the data tree. Show Logs without a chosen row
// does nothing.
//
// Made for each use with the main form as owner and shown modally. The
// session manager is not owned. Main thread only.
#include "Common/Ui/Form.h"
#include "Data/SessionManager.h"

class QPushButton;
class QTreeWidget;

namespace Vaskel::Reports {

class TfrmSelectSession : public Ui::TForm {
    Q_OBJECT

public:
    // sessions: the register to list (null: the program's own).
    explicit TfrmSelectSession(QWidget* owner, Training::SessionManager* sessions = nullptr);
    ~TfrmSelectSession() override;

    QTreeWidget* lstSessions;
    QPushButton* brnShowLogs;
    QPushButton* LMDButton1;

    void FormCreate();
    void btnDetails1Click();

private:
    Training::SessionManager& m_manager;
    Training::SessionManager::SessionList m_sessions;
};

} // namespace Vaskel::Reports
