/*
 * Assembles the plan editing dialog from a scrollable details body under a title bar and a row of
 * buttons. The frame creates the body and routes its change signals back into the body's own
 * validation. The dialog embeds the frame, sizes itself to the finished body and leaves committing
 * to it: btnOkClick closes the dialog when CommitPlan succeeds, whereas Cancel is wired straight
 * to a modal result.
 */
#include "Programs/Trevalo/Calendar/TfrmEditEventDetails.h"

#include "Common/Ui/MessageBox.h"
#include "Programs/Trevalo/Calendar/PlanDetailsBody.h"
#include "Programs/Trevalo/Calendar/PlanFrameParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Vaskel::Calendar {

TfraEditEventDetailsNew::TfraEditEventDetailsNew(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("fraEditEventDetailsNew1"));
    commandPanel = new QWidget(this);
    commandPanel->setObjectName(QStringLiteral("commandPanel"));
    // A plain child widget does not paint its palette's window colour by itself; without this the
    // bar's background would not show and the white title would lose its contrast.
    commandPanel->setAutoFillBackground(true);
    QPalette palette = commandPanel->palette();
    palette.setColor(QPalette::Window, QColor(0x94, 0x90, 0x8B));
    commandPanel->setPalette(palette);
    lblTitle = new QLabel(QStringLiteral(" Session"), commandPanel);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont font = lblTitle->font();
    font.setBold(true);
    lblTitle->setFont(font);
    palette = lblTitle->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    lblTitle->setPalette(palette);
    auto* title = new QHBoxLayout(commandPanel);
    title->setContentsMargins(2, 2, 2, 2);
    title->addWidget(lblTitle, 1);

    // The body is handed the title label, so the label has to exist before this line.
    body = new TPlanDetailsBody(this, CommitGroup, lblTitle, false);
    // The lambda reads the body member when a change arrives, not when it is connected, so the
    // member must keep pointing to this body.
    body->ConnectChanges([this](QObject* sender) { body->ValidateChange(sender); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(commandPanel);
    // The scroll area is stored in scrBody on the way into the layout; the dialog needs it later
    // to work out its size. The stretch of 1 gives the body all height the title bar does not use.
    layout->addWidget(scrBody = ScrolledBody(this, body), 1);
}

TfraEditEventDetailsNew::~TfraEditEventDetailsNew()
{
    Ui::ReleaseControls(this);
}

TfrmEditEventDetails::TfrmEditEventDetails(QWidget* owner) : TForm(owner)
{
    setObjectName(QStringLiteral("frmEditEventDetails"));
    setWindowTitle(QStringLiteral("Edit plan details"));
    // This is a starting size; the last line of the constructor replaces it.
    resize(828, 355);
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    fraEditEventDetailsNew1 = new TfraEditEventDetailsNew(Panel2);
    auto* client = new QVBoxLayout(Panel2);
    client->setContentsMargins(0, 0, 0, 0);
    client->addWidget(fraEditEventDetailsNew1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    btnOk = new QPushButton(QStringLiteral("OK"), Panel1);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), Panel1);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    // Cancel gets its result directly, but btnOk does not, because a refused commit has to leave
    // the dialog open.
    SetButtonModalResult(btnCancel, Ui::mrCancel);
    connect(btnOk, &QPushButton::clicked, this, &TfrmEditEventDetails::btnOkClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel2, 1);
    layout->addWidget(Panel1);
    // The size is taken from the scroll area and the body, so this must follow the creation of the
    // frame and both layouts.
    resize(WholeBodySize(*this, *fraEditEventDetailsNew1->scrBody, *fraEditEventDetailsNew1->body));
}

TfrmEditEventDetails::~TfrmEditEventDetails()
{
    Ui::ReleaseControls(this);
}

void TfrmEditEventDetails::btnOkClick()
{
    // When CommitPlan returns false no modal result is set, so the user can correct the entry and
    // press OK again.
    if (fraEditEventDetailsNew1->body->CommitPlan())
        SetModalResult(Ui::mrOk);
}

} // namespace Vaskel::Calendar
