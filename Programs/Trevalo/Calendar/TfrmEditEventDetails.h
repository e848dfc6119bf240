#pragma once
// TfrmEditEventDetails: "Edit plan details", the dialog that edits the
// plan the plan models describe. Its body TfraEditEventDetailsNew carries
// the plan details body with commit group 8 and its own title bar, without
// scheduling controls; every change is validated as it is typed. OK commits
// (see TPlanDetailsBody::CommitPlan) and closes; a refused field keeps the
// dialog open with that field focused. Cancel commits nothing.
//
// Main thread; made for one use and freed by the opener.
#include "Common/Ui/Form.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace Vaskel::Calendar {

class TPlanDetailsBody;

class TfraEditEventDetailsNew : public QWidget {
    Q_OBJECT

public:
    static constexpr int CommitGroup = 8;

    explicit TfraEditEventDetailsNew(QWidget* owner);
    ~TfraEditEventDetailsNew() override;

    QWidget* commandPanel;
    QLabel* lblTitle;
    QScrollArea* scrBody;   // the body scrolls in a dialog the screen keeps smaller
    TPlanDetailsBody* body;
};

class TfrmEditEventDetails : public Ui::TForm {
    Q_OBJECT

public:
    explicit TfrmEditEventDetails(QWidget* owner = nullptr);
    ~TfrmEditEventDetails() override;

    void btnOkClick();

    QWidget* Panel1;
    QWidget* Panel2;
    TfraEditEventDetailsNew* fraEditEventDetailsNew1;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};

} // namespace Vaskel::Calendar
