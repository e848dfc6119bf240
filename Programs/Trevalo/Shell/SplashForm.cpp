/*
 * Builds two borderless splash forms, the second rearranging the layout that the first has made.
 * Activation starts Timer1, while a mouse press closes the form through FormClick, and FormClose
 * then has it freed.
 */
#include "Programs/Trevalo/Shell/SplashForm.h"

#include "Programs/Trevalo/Shell/ShellTexts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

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
    // Needs the resize above: rect() is now 639 by 375. No layout holds the picture, so it does
    // not follow a later resize.
    Image1->setGeometry(rect());
    // The texts stand on the picture, laid out on it so that each is as
    // large as it needs at the font in use.
    lblVersion = new QLabel("1.0 Beta proto", Image1);
    lblVersion->setObjectName("lblVersion");
    QFont bold("Verdana");
    bold.setBold(true);
    lblVersion->setFont(bold);
    lblVersion->setStyleSheet("color: white;");
    auto* onPicture = new QVBoxLayout(Image1);
    onPicture->setContentsMargins(216, 64, 16, 16);
    onPicture->addWidget(lblVersion, 0, Qt::AlignLeft);
    onPicture->addStretch(1);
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
    // The base handles the press first, because FormClick closes a form that is freed on closing.
    TForm::mousePressEvent(event);
    FormClick();
}

void TfrmSplash::FormClick()
{
    CloseForm();
}

void TfrmSplash::FormClose(Ui::TCloseAction& action)
{
    // The form must therefore be made with new, and whoever keeps a pointer to it must expect it
    // to vanish.
    action = Ui::caFree;
}

TfrmZkSplash::TfrmZkSplash(QWidget* owner) : TfrmSplash(owner)
{
    setObjectName("TfrmZkSplash");
    setWindowTitle("frmZkSplash");
    copyrightLabel = new QLabel(ProprietaryNotice, Image1);
    copyrightLabel->setObjectName("copyrightLabel");
    copyrightLabel->setWordWrap(true);
    // The version further in and lower, the notice under it across the picture.
    auto* onPicture = static_cast<QVBoxLayout*>(Image1->layout());
    // The version now starts 69 + 187 = 256 from the left, where the base form has 216, and 100
    // from the top instead of 64.
    onPicture->setContentsMargins(69, 100, 108, 16);
    // Taken out of the column only; the label stays a child of the picture and moves into the new
    // row.
    onPicture->removeWidget(lblVersion);
    auto* versionRow = new QHBoxLayout;
    versionRow->addSpacing(187);
    versionRow->addWidget(lblVersion);
    versionRow->addStretch(1);
    // The base form's stretch is still in the column, so inserting at 0, 1 and 2 keeps it last,
    // below the notice.
    onPicture->insertLayout(0, versionRow);
    onPicture->insertSpacing(1, 90);
    onPicture->insertWidget(2, copyrightLabel);
}

} // namespace Vaskel::Shell
