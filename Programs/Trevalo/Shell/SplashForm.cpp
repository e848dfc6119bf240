#include "Programs/Trevalo/Shell/SplashForm.h"

#include "Programs/Trevalo/Shell/ShellTexts.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>

namespace Vaskel::Shell {

TfrmSplash::TfrmSplash(QWidget* owner) : TForm(owner)
{
    setObjectName("TfrmSplash");
    setWindowTitle("Vaskel Studio");
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setFont(QFont("Verdana"));
    resize(639, 375);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(rect());
    lblVersion = new QLabel("1.0 Beta proto", this);
    lblVersion->setObjectName("lblVersion");
    QFont bold("Verdana");
    bold.setBold(true);
    lblVersion->setFont(bold);
    lblVersion->setStyleSheet("color: white;");
    lblVersion->move(216, 64);
    lblVersion->adjustSize();
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(4000);
    connect(Timer1, &QTimer::timeout, this, &TfrmSplash::Timer1Timer);
}

TfrmSplash::~TfrmSplash()
{
    Ui::ReleaseControls(this);
}

bool TfrmSplash::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return TForm::event(event);
}

void TfrmSplash::FormActivate()
{
    Timer1->start();
}

void TfrmSplash::mousePressEvent(QMouseEvent* event)
{
    TForm::mousePressEvent(event);
    FormClick();
}

void TfrmSplash::FormClick()
{
    CloseForm();
}

void TfrmSplash::FormClose(Ui::TCloseAction& action)
{
    action = Ui::caFree;
}

TfrmZkSplash::TfrmZkSplash(QWidget* owner) : TfrmSplash(owner)
{
    setObjectName("TfrmZkSplash");
    setWindowTitle("frmZkSplash");
    lblVersion->move(256, 100);
    copyrightLabel = new QLabel(ProprietaryNotice, this);
    copyrightLabel->setObjectName("copyrightLabel");
    copyrightLabel->setGeometry(69, 208, 462, 91);
    copyrightLabel->setWordWrap(true);
}

} // namespace Vaskel::Shell
