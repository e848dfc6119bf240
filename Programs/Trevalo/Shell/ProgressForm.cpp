/*
 * Shows a wait window with a message, a bar and an optional Cancel button, driven by whoever runs
 * the long action. ShowProgress sets the text, paints it, starts the timer and reports a
 * percentage to OnProgress; Complete runs the bar to its end, and Reset puts bar and counters back
 * for the next use. ExchangeWaitWindow offers the shared frmProgress as a plain set of functions.
 */
#include "Programs/Trevalo/Shell/ProgressForm.h"

#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/Community/KvTreeFrameAdapter.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <thread>

namespace Vaskel::Shell {

TfrmProgress* frmProgress = nullptr;

TfrmProgress::TfrmProgress(QWidget* owner) : TWaitWindow(owner)
{
    setObjectName("TfrmProgress");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setCursor(Qt::WaitCursor);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(192, 192, 192));   // silver
    setPalette(colours);
    setFont(QFont("Verdana"));
    setMinimumSize(484, 73);
    resize(484, 73);

    // The text takes what the Cancel button leaves and wraps rather than
    // run under it; the window grows with a longer text.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    outer->addWidget(Bevel1);

    lblMessage = new QLabel("wait while doing something...", Bevel1);
    lblMessage->setObjectName("lblMessage");
    lblMessage->setAlignment(Qt::AlignCenter);
    lblMessage->setWordWrap(true);
    QFont bold("Verdana");
    bold.setPixelSize(13);
    bold.setBold(true);
    lblMessage->setFont(bold);

    Image = new QLabel(Bevel1);
    Image->setObjectName("Image");
    Image->resize(126, 46);

    pbar = new QProgressBar(Bevel1);
    pbar->setObjectName("pbar");
    pbar->setFixedHeight(8);
    pbar->setTextVisible(false);
    pbar->hide();

    btnCancel = new QPushButton("Cancel", Bevel1);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setMinimumWidth(73);
    btnCancel->hide();

    auto* column = new QVBoxLayout(Bevel1);
    column->setContentsMargins(16, 6, 15, 6);
    auto* row = new QHBoxLayout;
    row->addWidget(Image);
    row->addWidget(lblMessage, 1);
    row->addWidget(btnCancel, 0, Qt::AlignVCenter);
    column->addLayout(row, 1);
    column->addWidget(pbar);

    timToFrontPerkele = new QTimer(this);
    timToFrontPerkele->setObjectName("timToFrontPerkele");
    timToFrontPerkele->setInterval(500);

    connect(timToFrontPerkele, &QTimer::timeout, this, &TfrmProgress::timToFrontPerkeleTimer);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmProgress::btnCancelClick);

    m_first = 0;
    OnCancel = nullptr;
    Reset();
}

TfrmProgress::~TfrmProgress()
{
    Ui::ReleaseControls(this);
    // Another instance may be destroyed without clearing the shared pointer.
    if (frmProgress == this)
        frmProgress = nullptr;
}

void TfrmProgress::ShowProgress(const std::string& message)
{
    lblMessage->setText(Ui::ToQString(message));
    if (!m_hidden)
        show();
    // Paints at once, since a long action on this thread may not return to the event loop for some
    // time.
    repaint();
    timToFrontPerkele->start();
    // A maximum of 0 would divide by zero, so the callback is then skipped. With the range 0 to
    // 1000, a value of 250 reports 25; fractions are cut off.
    if (OnProgress && pbar->maximum() != 0)
        OnProgress(pbar->value() * 100 / pbar->maximum(), Ui::FromQString(lblMessage->text()));
}

void TfrmProgress::SetHidden(bool hidden)
{
    m_hidden = hidden;
    setVisible(!hidden);
}

void TfrmProgress::Complete()
{
    // The maximum itself is included: from 400 of 1000 this makes 601 steps, about 1.8 seconds. A
    // bar already at its end still takes one step.
    for (int position = pbar->value(); position <= pbar->maximum(); ++position) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        pbar->setValue(position);
    }
    timToFrontPerkele->stop();
}

void TfrmProgress::Reset()
{
    // OnCancel, OnProgress, the Cancel button and hidden mode are left as they are; a caller that
    // changed them must restore them itself.
    pbar->setRange(0, 1000);
    current = 1;
    total = 1;
    scale = 100;
    pbar->setValue(0);
    timToFrontPerkele->stop();
    Image->hide();
}

void TfrmProgress::FormClose(Ui::TCloseAction&)
{
    timToFrontPerkele->stop();
}

void TfrmProgress::FormHide()
{
    timToFrontPerkele->stop();
}

void TfrmProgress::timToFrontPerkeleTimer()
{
    // ShowProgress starts the timer in hidden mode too; the first tick then keeps the window
    // hidden and stops the timer.
    setVisible(!m_hidden);
    if (!m_hidden) {
        raise();
    } else {
        hide();
        timToFrontPerkele->stop();
    }
}

void TfrmProgress::btnCancelClick()
{
    if (OnCancel)
        OnCancel(btnCancel);
}

CommunityUi::KvProgressWindow ExchangeWaitWindow()
{
    // Each function looks frmProgress up when called instead of capturing it, so the set may
    // outlive the window and then does nothing.
    return {[](const std::string& text) {
                if (frmProgress)
                    frmProgress->ShowProgress(text);
            },
            [] {
                if (frmProgress)
                    frmProgress->close();
            },
            [](std::function<void()> cancel) {
                if (!frmProgress)
                    return;
                // An empty function clears the handler and hides the button, which ends the offer
                // to cancel.
                frmProgress->OnCancel =
                    cancel ? TfrmProgress::CancelHandler([cancel](QObject*) { cancel(); }) : nullptr;
                frmProgress->btnCancel->setVisible(static_cast<bool>(cancel));
            },
            [] { return static_cast<QWidget*>(frmProgress); }};
}

} // namespace Vaskel::Shell
