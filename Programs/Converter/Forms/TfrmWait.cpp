#include "Programs/Converter/Forms/TfrmWait.h"

#include "Common/Ui/ResCaption.h"
#include "Programs/Converter/Model/ConverterTexts.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace Vaskel::Converter {

TfrmWait::TfrmWait(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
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
    // Wide enough for the window manager to show the whole title beside its
    // buttons (title bars use a bold face of about the application's size).
    QFont titleFont = font();
    titleFont.setBold(true);
    setMinimumWidth(std::max(308, QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + 120));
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
    // black (or blank) however often it is told to repaint.
    if (isVisible())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmWait::ShowSummary(const std::string& text, bool completed, std::chrono::milliseconds time)
{
    lblCaption->setText(completed ? tr("Conversion complete") : tr("Conversion failed"));
    lblProcess->setText(Ui::ToQString(text));
    if (time == std::chrono::milliseconds(0) || !isVisible())
        return;
    btnClose->show();
    adjustSize();
    if (time > std::chrono::milliseconds(0))
        QTimer::singleShot(time, this, &QDialog::accept);
    exec();
}

} // namespace Vaskel::Converter
