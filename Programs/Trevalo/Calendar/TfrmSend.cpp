/*
 * Builds the dialog from the outside in: a tab widget above, Ok and Cancel below, then the two
 * frames that fill the tabs. The frame manager is told of both panels and both frames. The
 * destructor takes things down in a fixed order, because Qt parents and the class's own pointers
 * refer to the same frames.
 */
#include "Programs/Trevalo/Calendar/TfrmSend.h"

#include "Common/Ui/MessageBox.h"
#include "Programs/Trevalo/Calendar/TfraEventDetails.h"
#include "Programs/Trevalo/Calendar/TfraTrainingPlan.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Vaskel::Calendar {
namespace {

QWidget* Page(QWidget* page, QWidget* frame)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    return page;
}

} // namespace

TfrmSend::TfrmSend(QWidget* owner) : TForm(owner)
{
    setObjectName(QStringLiteral("frmSend"));
    setWindowTitle(QStringLiteral("Send"));
    // Only a title bar is asked for, without a close box, which leaves Cancel as the button that
    // ends the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The height of 360 is below the minimum set next, so Qt raises it: the dialog starts at 968 x
    // 379 and can grow to 1000 x 394 at most.
    resize(968, 360);
    setMinimumSize(880, 379);
    setMaximumSize(1000, 394);

    panelMain = new QWidget(this);
    panelMain->setObjectName(QStringLiteral("panelMain"));
    pageControlMain = new QTabWidget(panelMain);
    pageControlMain->setObjectName(QStringLiteral("pageControlMain"));
    tabEventDetails = new QWidget;
    tabEventDetails->setObjectName(QStringLiteral("tabEventDetails"));
    tabTrainingProgram = new QWidget;
    tabTrainingProgram->setObjectName(QStringLiteral("tabTrainingProgram"));
    pageControlMain->addTab(tabEventDetails, QStringLiteral("Event details"));
    pageControlMain->addTab(tabTrainingProgram, QStringLiteral("Training program"));
    pageControlMain->setCurrentWidget(tabTrainingProgram);
    auto* main = new QVBoxLayout(panelMain);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(pageControlMain);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    btnOK = new QToolButton(pnlBottom);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setText(QStringLiteral("Ok"));
    btnCancel = new QToolButton(pnlBottom);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setText(QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout(pnlBottom);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    connect(btnOK, &QToolButton::clicked, this, &TfrmSend::btnOKClick);
    connect(btnCancel, &QToolButton::clicked, this, &TfrmSend::btnCancelClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panelMain, 1);
    layout->addWidget(pnlBottom);

    // The panels are laid out by the dialog's own layout; the manager only
    // binds the frames to them.
    m_frames = std::make_unique<Ui::K2SFrames>();
    Ui::ShowErrors("K2SFrames::AddRightPanels ", [this] {
        m_frames->AddRightPanels(panelMain, false, false, 90, 0);
        m_frames->AddRightPanels(pnlBottom, false, false, 10, 0);
    });
    m_eventDetails = std::make_shared<TfraEditEventDetails>(CommitGroup, tabEventDetails);
    Page(tabEventDetails, m_eventDetails.get());
    m_trainingPlan = new TfraTrainingPlan(tabTrainingProgram);
    Page(tabTrainingProgram, m_trainingPlan);
    m_frames->ActivateRightFrame(m_eventDetails.get());
    m_frames->ActivateRightFrame(m_trainingPlan);
}

// The manager goes before the frames it was given, while both still exist. Deleting the plan frame
// also takes it off its page's child list, so the page does not delete it again.
TfrmSend::~TfrmSend()
{
    Ui::ReleaseControls(this);
    m_frames.reset();
    delete m_trainingPlan;
    // The session frame is a Qt child of its page too: it goes here, not twice.
    if (m_eventDetails) {
        // make_shared owns the frame's memory, so the page must not delete it. Taking it off the
        // page first keeps to that even if another shared_ptr still holds the frame after the
        // reset.
        m_eventDetails->setParent(nullptr);
        m_eventDetails.reset();
    }
}

void TfrmSend::btnCancelClick()
{
    SetModalResult(Ui::mrCancel);
}

} // namespace Vaskel::Calendar
