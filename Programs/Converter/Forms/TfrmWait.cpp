#include "Programs/Converter/Forms/TfrmWait.h"

#include "Common/Ui/ResCaption.h"
#include "Common/Ui/TitleWidth.h"
#include "Programs/Converter/Model/ConverterTexts.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace Vaskel::Converter {

TfrmWait::TfrmWait(QWidget* owner)
    : TWaitWindow(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::CustomizeWindowHint)
{
    setObjectName("frmWait");
    setWindowTitle(Ui::ResCaption(Texts::FormCaption));
    setStyleSheet("QDialog { background: white; }");
    setModal(false);

    lblCaption = new QLabel(Ui::ResCaption(Texts::WaitCaption), this);
    lblCaption->setObjectName("lblCaption");
    lblCaption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    lblProcess = new QLabel(Ui::ResCaption(Texts::WaitCaption), this);
    lblProcess->setObjectName("lblProcess");
    lblProcess->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    for (QLabel* label : {lblCaption, lblProcess}) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        label->setWordWrap(true);
        label->setMinimumHeight(33);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(2);
    layout->addWidget(lblCaption);
    layout->addWidget(lblProcess);
    btnClose = new QPushButton(tr("OK"), this);
    btnClose->setObjectName("btnClose");
    btnClose->hide();
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(btnClose, 0, Qt::AlignHCenter);
    btnCancel = new QPushButton(Ui::ResCaption(Texts::Cancel), this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->hide();
    connect(btnCancel, &QPushButton::clicked, this, &TfrmWait::AskCancel);
    layout->addWidget(btnCancel, 0, Qt::AlignHCenter);
    setMinimumWidth(308);
    Ui::KeepTitleWhole(this);
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmWait::ShowProcess(const std::string& text)
{
    lblProcess->setText(Ui::ToQString(text));
    KeepAlive();
}

void TfrmWait::KeepAlive()
{
    // A window never given the chance to handle its expose event stays
    // black (or blank) however often it is told to repaint. The user's
    // input reaches only this window, and only while Cancel is offered.
    if (isVisible())
        QCoreApplication::processEvents(m_cancellable ? QEventLoop::AllEvents
                                                      : QEventLoop::ExcludeUserInputEvents);
}

void TfrmWait::SetCancellable(bool cancellable)
{
    m_cancellable = cancellable;
    m_cancelAsked = false;
    // Modal while it takes input: the wizard behind it cannot be pressed
    // while the run keeps the thread.
    const bool shown = isVisible();
    if (shown)
        hide();
    setWindowModality(cancellable ? Qt::ApplicationModal : Qt::NonModal);
    btnCancel->setVisible(cancellable);
    btnCancel->setEnabled(true);
    adjustSize();
    if (shown)
        show();
}

void TfrmWait::AskCancel()
{
    if (!m_cancellable || m_cancelAsked)
        return;
    m_cancelAsked = true;
    btnCancel->setEnabled(false);
    lblCaption->setText(tr("Cancelling: the diary is being left as it was..."));
}

void TfrmWait::reject()
{
    // Esc: while a run may be stopped it asks to stop; the window stays
    // until the run has undone its work.
    if (m_cancellable)
        AskCancel();
    else
        QDialog::reject();
}

void TfrmWait::closeEvent(QCloseEvent* event)
{
    if (m_cancellable) {
        event->ignore();
        AskCancel();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmWait::ShowSummary(const std::string& text, bool completed, std::chrono::milliseconds time, bool cancelled)
{
    if (m_cancellable)
        SetCancellable(false);
    lblCaption->setText(completed   ? tr("Conversion complete")
                        : cancelled ? tr("Conversion cancelled")
                                    : tr("Conversion failed"));
    lblProcess->setText(Ui::ToQString(text));
    adjustSize();
    if (time == std::chrono::milliseconds(0) || !isVisible())
        return;
    btnClose->show();
    adjustSize();
    if (time > std::chrono::milliseconds(0))
        QTimer::singleShot(time, this, &QDialog::accept);
    // A loop of its own rather than exec(): stepping aside for a message
    // hides the window, which would end exec() before the user had read it.
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace Vaskel::Converter
