/*
 * Builds the two about boxes and shows the program's own one. TZkfrmAbout first gets the generic
 * box from its base constructor, then hides its caption, lines and texts, replaces its layout and
 * moves the Close button onto the picture label. ShowAboutBox fills in the edition and version
 * after construction, because the constructors set only fixed texts, and then runs the box
 * modally.
 */
#include "Programs/Trevalo/Shell/AboutForm.h"

#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/Shell/ShellTexts.h"
#include "Programs/Trevalo/Shell/VersionInfo.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <memory>

namespace Vaskel::Shell {
namespace {
// The parent owns the line and deletes it; callers only keep the pointer.
QFrame* Bevel(QWidget* parent, const char* name)
{
    auto* bevel = new QFrame(parent);
    bevel->setObjectName(name);
    bevel->setFrameStyle(QFrame::HLine | QFrame::Raised);
    return bevel;
}
} // namespace

TfrmAbout::TfrmAbout(QWidget* owner) : TForm(owner)
{
    setObjectName("TfrmAbout");
    setWindowTitle("About Vaskel Studio");
    bvlTop = Bevel(this, "bvlTop");
    bvlBottom = Bevel(this, "bvlBottom");
    lblVersion = new QLabel("Version: 0.1 Proto", this);
    lblVersion->setObjectName("lblVersion");
    lblCopyright = new QLabel("Copyright Vaskel. All rights reserved.", this);
    lblCopyright->setObjectName("lblCopyright");
    lblCaption = new QLabel("Vaskel Studio 1.0", this);
    lblCaption->setObjectName("lblCaption");
    lblCaption->setAlignment(Qt::AlignCenter);
    QFont captionFont("VaskelCAD");
    captionFont.setPixelSize(27);
    captionFont.setBold(true);
    lblCaption->setFont(captionFont);
    btnClose = new QPushButton("&Close", this);
    btnClose->setObjectName("btnClose");
    // A minimum rather than a fixed size, so the button can grow with a larger font.
    btnClose->setMinimumSize(129, 25);
    connect(btnClose, &QPushButton::clicked, this, &TfrmAbout::btnCloseClick);

    // The caption over the top line, the version and the notice indented
    // under it, Close under the bottom line; each as large as its text
    // needs at the font in use.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 4);
    column->setSpacing(8);
    auto* captionRow = new QHBoxLayout;
    captionRow->addSpacing(56);
    captionRow->addWidget(lblCaption);
    captionRow->addStretch(1);
    column->addLayout(captionRow);
    column->addWidget(bvlTop);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(72, 12, 0, 0);
    texts->setSpacing(24);
    texts->addWidget(lblVersion);
    texts->addWidget(lblCopyright);
    column->addLayout(texts);
    // Takes up the spare height, which keeps the lower line and Close at the bottom when the box
    // is taller than its contents.
    column->addStretch(1);
    column->addWidget(bvlBottom);
    // The alignment keeps the button at its own width; without it the column would stretch it
    // across the box.
    column->addWidget(btnClose, 0, Qt::AlignHCenter);
    resize(471, 261);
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
    // The picture fills the box and covers the generic box's caption,
    // lines and texts; the program's version, notice and Close stand on it.
    for (QWidget* covered : std::initializer_list<QWidget*>{lblCaption, bvlTop, bvlBottom, lblVersion, lblCopyright})
        covered->hide();
    // A widget holds one layout at a time, so the generic one must go before the new one is set on
    // the form below. Deleting a layout leaves the widgets it arranged alive, and btnClose is used
    // again.
    delete layout();
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    lblAboutVersion = new QLabel("1.0 Beta proto", Image1);
    lblAboutVersion->setObjectName("lblAboutVersion");
    QFont bold("Verdana");
    bold.setBold(true);
    lblAboutVersion->setFont(bold);
    copyrightLabel = new QLabel(ProprietaryNotice, Image1);
    copyrightLabel->setObjectName("copyrightLabel");
    copyrightLabel->setWordWrap(true);
    // Changing the parent hides a widget, hence the show() that follows. The click connection made
    // by the base constructor survives the move, so Close still ends in btnCloseClick.
    btnClose->setParent(Image1);
    btnClose->show();

    auto* onPicture = new QVBoxLayout(Image1);
    onPicture->setContentsMargins(69, 100, 174, 18);
    auto* versionRow = new QHBoxLayout;
    versionRow->addSpacing(187);
    versionRow->addWidget(lblAboutVersion);
    versionRow->addStretch(1);
    onPicture->addLayout(versionRow);
    onPicture->addSpacing(90);
    onPicture->addWidget(copyrightLabel);
    onPicture->addStretch(1);
    auto* closeRow = new QHBoxLayout;
    closeRow->addSpacing(187);
    closeRow->addWidget(btnClose);
    closeRow->addStretch(1);
    onPicture->addLayout(closeRow);
    // Keeps the picture from shrinking below what stands on it. The close row alone needs 69 + 187
    // + 129 + 174 = 559 pixels of width, which fits in the 639 set below.
    Image1->setMinimumSize(onPicture->minimumSize());

    auto* whole = new QVBoxLayout(this);
    // Without margins the picture reaches the edges of the form.
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(Image1);
    resize(639, 435);
}

void ShowAboutBox(QWidget* owner)
{
    // The owner is also the Qt parent, but the box is freed when this function returns, also by an
    // exception; a child deleted first removes itself from its parent.
    auto about = std::make_unique<TZkfrmAbout>(owner);
    const VersionInfo& version = VersionInfo::Program();
    // The build number follows the version after a dot: a version text of 2.1 with build 7 would
    // read 2.1.7. The same string goes into the title and the label.
    const std::string text = version.VersionText(false, true, true, true) + "." + std::to_string(version.GetBuild());
    const bool coach = ZkTools::CommonModels::Instance().EditionFlag().GetValue();
    about->setWindowTitle(Ui::ToQString((coach ? "Vaskel Corvane " : "Vaskel Trevalo ") + text));
    about->lblAboutVersion->setText(Ui::ToQString(FormatShellText(IdVersion, text)));
    about->lblAboutVersion->adjustSize();
    about->ShowModal();
}

} // namespace Vaskel::Shell
