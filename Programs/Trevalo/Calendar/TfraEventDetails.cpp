/*
 * Shows one planned session in a frame whose look a mode number decides. The constructor builds
 * the details body, takes over its control pointers and adds a strip with Ok and Cancel;
 * SetViewMode then turns the mode into flags that show, hide and lock those controls. Ok records
 * the chosen team and athlete, offers mrOk to the hosting form and then commits, and a refused
 * commit takes that result back. The derived frame adds validation of changes and a tab order of
 * its own.
 */
#include "Programs/Trevalo/Calendar/TfraEventDetails.h"

#include "Common/Ui/Form.h"
#include "Common/Ui/MessageBox.h"
#include "Programs/Trevalo/Calendar/PlanFrameParts.h"
#include "Programs/Trevalo/Calendar/TfraZones.h"
#include "Programs/Trevalo/Calendar/TfrmEditEventDetails.h"
#include "Programs/Trevalo/Profile/TfraZkEpocLevels.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace Vaskel::Calendar {
namespace {

// What a view mode shows and allows.
struct ModeFlags {
    // Makes the text boxes read-only and, negated, enables the activity box; whether the other
    // inputs are enabled at all is the matter of editable.
    bool readOnly = false;
    bool editable = false;
    bool edit = false;      // btnEdit
    bool buttons = false;   // Ok, Cancel and their panel
    bool date = false;      // pnlDate
    bool clearTitle = false;
};

// The values are positional and must keep the order of the fields: mode 3 reads as read-only,
// buttons, date and cleared title, mode 4 as editable with buttons. A field inserted in the middle
// would shift the meaning of every row.
ModeFlags FlagsOf(int mode)
{
    switch (mode) {
    case 1:
        return {true, false, true, false, false, false};
    case 2:
        return {true, false, false, false, true, true};
    case 3:
        return {true, false, false, true, true, true};
    case 4:
        return {false, true, false, true, false, false};
    default:
        return {};
    }
}

} // namespace

TfraEventDetails::TfraEventDetails(int commitGroup, QWidget* owner) : TfraBaseFrame(owner)
{
    setObjectName(QStringLiteral("fraEventDetails"));
    lblTitle->setText(QStringLiteral(" Session"));
    btnEdit = new QToolButton(commandPanel);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnEdit->setText(QStringLiteral("Edit"));
    btnEdit->setAutoRaise(true);
    btnEdit->setMinimumWidth(60);
    QHBoxLayout* row = CommandRow();
    row->addWidget(btnEdit);
    row->addStretch();
    connect(btnEdit, &QToolButton::clicked, this, &TfraEventDetails::btnEditClick);

    body = new TPlanDetailsBody(this, commitGroup, lblTitle, true);
    // Second names for the body's controls, not further controls, so the body must be built before
    // these lines.
    editName = body->editName;
    comboActivity = body->comboActivity;
    memoNotes = body->memoNotes;
    pnlDate = body->pnlDate;
    dtpEventDate = body->dtpEventDate;
    comboAthletes = body->comboAthletes;
    comboTeams = body->comboTeams;
    txtDistance = body->txtDistance;
    cmbStressLevel = body->cmbStressLevel;
    fraZones = body->fraZones;

    panelBottom = new QWidget(this);
    panelBottom->setObjectName(QStringLiteral("panelBottom"));
    btnOk = new QPushButton(QStringLiteral("Ok"), panelBottom);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), panelBottom);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout(panelBottom);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    panelBottom->hide();
    connect(btnOk, &QPushButton::clicked, this, [this] {
        // Before the commit, whose events may make the plan models afresh.
        m_target = ChosenTarget();
        // mrOk is set before the commit so that btnApplyClick can still replace it with mrNone.
        // Set afterwards, it would overwrite the refusal.
        if (Ui::TForm* host = ModalHost(this))
            host->SetModalResult(Ui::mrOk);
        btnApplyClick();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        if (Ui::TForm* host = ModalHost(this))
            host->SetModalResult(Ui::mrCancel);
    });
    connect(txtDistance, &QLineEdit::textChanged, this, &TfraEventDetails::txtDistanceChange);

    auto* layout = new QVBoxLayout(this);
    // Below the title and its command row, as high as the font in use needs.
    layout->setContentsMargins(0, commandPanel->layout()->sizeHint().height(), 0, 0);
    layout->setSpacing(0);
    // The button panel stands outside the scroll area, so Ok and Cancel stay in place however far
    // the body is scrolled.
    layout->addWidget(scrBody = ScrolledBody(this, body), 1);
    layout->addWidget(panelBottom);
}

TfraEventDetails::~TfraEventDetails()
{
    Ui::ReleaseControls(this);
}

void TfraEventDetails::SetViewMode(int mode, int target)
{
    Ui::ShowErrors("TfraEventDetails::SetViewMode ", [&] {
        m_viewMode = mode;
        const ModeFlags flags = FlagsOf(mode);
        editName->show();
        body->fraZkEpocLevels1->show();
        // The casts give the braced list one element type; from the differing widget classes none
        // could be deduced.
        for (QWidget* control : {static_cast<QWidget*>(editName), static_cast<QWidget*>(fraZones),
                                 static_cast<QWidget*>(fraZones->editDurationSum), static_cast<QWidget*>(memoNotes),
                                 static_cast<QWidget*>(cmbStressLevel), static_cast<QWidget*>(txtDistance)})
            control->setEnabled(flags.editable);
        fraZones->editDurationSum->setReadOnly(flags.readOnly);
        memoNotes->setReadOnly(flags.readOnly);
        txtDistance->setReadOnly(flags.readOnly);
        comboActivity->setEnabled(!flags.readOnly);
        comboAthletes->setEnabled(mode == 3 && (target == 0 || target == 1));
        comboTeams->setEnabled(mode == 3 && target == 0);
        btnEdit->setVisible(flags.edit);
        panelBottom->setVisible(flags.buttons);
        pnlDate->setVisible(flags.date);
        if (flags.clearTitle)
            lblTitle->clear();
        // The name comes first for the tab key in the plan view, last otherwise.
        if (mode == 1)
            setTabOrder(editName, comboActivity);
        else
            setTabOrder(txtDistance, editName);
    });
}

// Runs after mrOk was offered and withdraws it when the body refuses the commit. Without a modal
// host only the commit takes place.
void TfraEventDetails::btnApplyClick()
{
    if (!body->CommitPlan())
        if (Ui::TForm* host = ModalHost(this))
            host->SetModalResult(Ui::mrNone);
}

// Also reached from OnEditTrainingPlan, without a click. The button is released first so that it
// does not look pressed behind the modal dialog.
void TfraEventDetails::btnEditClick()
{
    btnEdit->setDown(false);
    TfrmEditEventDetails dialog;
    dialog.ShowModal();
}

void TfraEventDetails::txtDistanceChange()
{
    body->ValidateChange(txtDistance);
}

// Each living frame's m_editPlan observes the event, so without the group test every frame would
// open a dialog of its own.
void TfraEventDetails::OnEditTrainingPlan(const ValueEvents::EditTrainingPlanEvent&)
{
    if (body->CommitGroup() == 0)
        btnEditClick();
}

// Chains the fields as name, activity, notes, stress level and distance. A later SetViewMode in a
// mode other than 1 moves the name behind the distance again, since setTabOrder puts its second
// widget after its first.
TfraEditEventDetails::TfraEditEventDetails(int commitGroup, QWidget* owner) : TfraEventDetails(commitGroup, owner)
{
    body->ConnectChanges([this](QObject* sender) { body->ValidateChange(sender); });
    setTabOrder(editName, comboActivity);
    setTabOrder(comboActivity, memoNotes);
    setTabOrder(memoNotes, cmbStressLevel);
    setTabOrder(cmbStressLevel, txtDistance);
}

} // namespace Vaskel::Calendar
