/*
 * Shows the progress of a connection in a frameless window whose bar and caption follow three
 * models. A change of position or maximum reaches Update through one of two links; it runs waiting
 * events, copies both values to the bar and runs events again so that the bar is painted. Since
 * those events can destroy the adapter, Update holds a weak pointer to notice it.
 */
#include "Programs/Monitor/SessionForms/ProgressForm.h"

#include "Programs/Monitor/PresentationManager/PresentationManager.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace Vaskel::Monitor {

// ---- the bar

TProgressBarAdapter::TProgressBarAdapter(QProgressBar* bar, IntModel* position, IntModel* maximum)
    : m_bar(bar), m_position(position), m_maximum(maximum)
{
    m_position->Subscribe(&m_positionLink);
    m_maximum->Subscribe(&m_maximumLink);
}

TProgressBarAdapter::~TProgressBarAdapter()
{
    m_maximum->Unsubscribe(&m_maximumLink);
    m_position->Unsubscribe(&m_positionLink);
}

// Both links end here, so each change sets both values. The models are read after the first run of
// events, and a value changed by those events is therefore the one shown.
void TProgressBarAdapter::Update()
{
    // The pending events may free the window, this adapter with it: the
    // receiver's report that ends the connection hides the window.
    const std::weak_ptr<const bool> alive = m_alive;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (alive.expired())
        return;
    // The maximum goes first because the bar ignores a value outside its range: going from 5 of 10
    // to 15 of 20, a value of 15 set first would be dropped.
    m_bar->setMaximum(m_maximum->GetValue());
    m_bar->setValue(m_position->GetValue());
    // Nothing of this adapter may be used after this call, which can free it just as the first one
    // can.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ---- the window

ProgressModels ProgressModels::Program()
{
    PresentationManager& presentation = PresentationManager::Instance();
    return ProgressModels{&presentation.ProgressPositionModel(), &presentation.ProgressMaximumModel(),
                          &presentation.ProgressCaptionModel()};
}

TfrmProgress::TfrmProgress(QWidget* owner, ProgressModels models)
    : TWaitWindow(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName("frmProgress");
    // Whatever resizes it, it stays this size.
    setFixedSize(Width, Height);
    pnlBack = new QWidget(this);
    pnlBack->setObjectName("pnlBack");
    ProgressBar = new QProgressBar(pnlBack);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setFixedSize(450, 17);
    ProgressBar->setTextVisible(false);
    Caption = new QLabel(pnlBack);
    Caption->setObjectName("Caption");
    Caption->setAlignment(Qt::AlignCenter);
    Caption->setFixedWidth(450);
    QFont font = Caption->font();
    font.setPointSize(14);
    font.setBold(true);
    Caption->setFont(font);
    auto* column = new QVBoxLayout(pnlBack);
    column->setContentsMargins(16, 4, 16, 4);
    column->setSpacing(2);
    column->addWidget(Caption);
    column->addWidget(ProgressBar);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pnlBack);

    m_barAdapter = std::make_unique<TProgressBarAdapter>(ProgressBar, models.Position, models.Maximum);
    m_textAdapter = std::make_unique<BuilderToolkit::TTextAdapter<QLabel>>(Caption, models.Caption);
    // Shows the values the models hold now, without waiting for a change.
    m_barAdapter->Update();
    if (owner != nullptr) {
        const QRect frame = owner->window()->geometry();
        // Centres on the owner's window: half of 490 x 60 is 245 and 30, so a centre at (500, 400)
        // puts the top left corner at (255, 370).
        move(frame.center() - QPoint(Width / 2, Height / 2));
    }
}

TfrmProgress::~TfrmProgress()
{
    // The adapters go before the base class deletes the label and the bar they write to.
    m_textAdapter.reset();
    m_barAdapter.reset();
}

} // namespace Vaskel::Monitor
