#include "Programs/Trevalo/Shell/AboutForm.h"

#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/Shell/ShellTexts.h"
#include "Programs/Trevalo/Shell/VersionInfo.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace Vaskel::Shell {
namespace {
QFrame* Bevel(QWidget* parent, const char* name, int top)
{
    auto* bevel = new QFrame(parent);
    bevel->setObjectName(name);
    bevel->setFrameStyle(QFrame::HLine | QFrame::Raised);
    bevel->setGeometry(8, top, 457, 2);
    return bevel;
}
} // namespace

TfrmAbout::TfrmAbout(QWidget* owner) : TForm(owner)
{
    setObjectName("TfrmAbout");
    setWindowTitle("About Vaskel Studio");
    resize(471, 261);
    bvlTop = Bevel(this, "bvlTop", 51);
    bvlBottom = Bevel(this, "bvlBottom", 220);
    lblVersion = new QLabel("Version: 0.1 Proto", this);
    lblVersion->setObjectName("lblVersion");
    lblVersion->move(80, 72);
    lblCopyright = new QLabel("Copyright Vaskel. All rights reserved.", this);
    lblCopyright->setObjectName("lblCopyright");
    lblCopyright->move(80, 112);
    lblCaption = new QLabel("Vaskel Studio 1.0", this);
    lblCaption->setObjectName("lblCaption");
    lblCaption->setGeometry(64, 8, 205, 35);
    lblCaption->setAlignment(Qt::AlignCenter);
    QFont captionFont("VaskelCAD");
    captionFont.setPixelSize(27);
    captionFont.setBold(true);
    lblCaption->setFont(captionFont);
    btnClose = new QPushButton("&Close", this);
    btnClose->setObjectName("btnClose");
    btnClose->setGeometry(176, 232, 129, 25);
    connect(btnClose, &QPushButton::clicked, this, &TfrmAbout::btnCloseClick);
}

TfrmAbout::~TfrmAbout()
{
    Ui::ReleaseControls(this);
}

void TfrmAbout::btnCloseClick()
{
    CloseForm();
}

TZkfrmAbout::TZkfrmAbout(QWidget* owner) : TfrmAbout(owner)
{
    setObjectName("ZkfrmAbout");
    setWindowTitle("Vaskel trevalo");
    resize(639, 435);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(0, 0, 639, 435);
    Image1->lower();
    lblAboutVersion = new QLabel("1.0 Beta proto", this);
    lblAboutVersion->setObjectName("lblAboutVersion");
    lblAboutVersion->setGeometry(256, 100, 92, 13);
    QFont bold("Verdana");
    bold.setBold(true);
    lblAboutVersion->setFont(bold);
    copyrightLabel = new QLabel(ProprietaryNotice, this);
    copyrightLabel->setObjectName("copyrightLabel");
    copyrightLabel->setGeometry(69, 208, 396, 130);
    copyrightLabel->setWordWrap(true);
    lblCaption->hide();
    btnClose->move(256, 392);
}

void ShowAboutBox(QWidget* owner)
{
    auto about = std::make_unique<TZkfrmAbout>(owner);
    const VersionInfo& version = VersionInfo::Program();
    const std::string text = version.VersionText(false, true, true, true) + "." + std::to_string(version.GetBuild());
    const bool coach = ZkTools::CommonModels::Instance().EditionFlag().GetValue();
    about->setWindowTitle(Ui::ToQString((coach ? "Vaskel Corvane " : "Vaskel Trevalo ") + text));
    about->lblAboutVersion->setText(Ui::ToQString(FormatShellText(IdVersion, text)));
    about->lblAboutVersion->adjustSize();
    about->ShowModal();
}

} // namespace Vaskel::Shell
