#include "Programs/Converter/Forms/TfrmWait.h"

#include "Common/Ui/ResCaption.h"
#include "Programs/Converter/Model/ConverterTexts.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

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
    setMinimumWidth(308);
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmWait::ShowProcess(const std::string& text)
{
    lblProcess->setText(Ui::ToQString(text));
    if (isVisible())
        repaint();
}

} // namespace Vaskel::Converter
