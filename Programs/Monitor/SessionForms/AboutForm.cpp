/*
 * Builds a small window with a centred caption above a bottom panel that holds a single Close
 * button. The constructor creates the controls, puts the program's version into the window title
 * and connects the button. Close does nothing but set the modal result to mrOk.
 */
#include "Programs/Monitor/SessionForms/AboutForm.h"

#include "Programs/Monitor/SessionForms/PanelColor.h"

#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Common/Ui/VersionInfo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Vaskel::Monitor {

TfrmAbout::TfrmAbout(QWidget* owner) : TForm(owner)
{
    setObjectName("frmAbout");
    {
        const Ui::VersionInfo version = Ui::VersionInfo::Program();
        setWindowTitle(QStringLiteral("Vaskel Monitor ") + Ui::ToQString(version.VersionText(true, true, true, true)));
    }
    resize(468, 328);
    pnlMain = new QLabel(tr("Vaskel Monitor"), this);
    pnlMain->setObjectName("pnlMain");
    pnlMain->setAlignment(Qt::AlignCenter);
    QFont font("MS Sans Serif");
    font.setPixelSize(16);
    pnlMain->setFont(font);
    PaintPanel(pnlMain);
    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName("pnlBottom");
    pnlBottom->setMinimumHeight(69);
    PaintPanel(pnlBottom);
    btnClose = new QPushButton(tr("Close"), pnlBottom);
    btnClose->setObjectName("btnClose");
    // As the default button, Close also answers Enter.
    btnClose->setDefault(true);
    auto* row = new QHBoxLayout(pnlBottom);
    row->addStretch(1);
    row->addWidget(btnClose);
    row->addStretch(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Stretch 1 gives the caption the height the bottom panel leaves. That panel takes at least 69
    // pixels, so at the starting height of 328 the caption gets at most 259.
    outer->addWidget(pnlMain, 1);
    outer->addWidget(pnlBottom);
    connect(btnClose, &QPushButton::clicked, this, &TfrmAbout::btnCloseClick);
}

TfrmAbout::~TfrmAbout() { Ui::ReleaseControls(this); }

void TfrmAbout::btnCloseClick() { SetModalResult(Ui::mrOk); }

} // namespace Vaskel::Monitor
