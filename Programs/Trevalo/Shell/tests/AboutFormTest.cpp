/*
 * Checks the texts of the program's about box from inside the modal hook, and closes the generic
 * box with its own button.
 */
#include "Programs/Trevalo/Shell/AboutForm.h"

#include "Programs/Trevalo/Shell/VersionInfo.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Vaskel::Shell;
using Vaskel::Ui::TForm;

namespace {

TEST(AboutFormTest, AboutBoxShowsTheEditionAndTheFullVersion)
{
    VersionInfo::SetProgram(VersionInfo("2.3.0.15"));
    QString caption;
    QString version;
    bool captionLabelHidden = false;
    // The box is reachable only inside the hook, so its texts are copied out here and checked
    // after it has closed.
    const TForm::ShowModalHook previous = TForm::SetShowModalHook([&](TForm& form) {
        auto& about = static_cast<TZkfrmAbout&>(form);
        caption = about.windowTitle();
        version = about.lblAboutVersion->text();
        // isHidden tells that the label itself was hidden, whether or not the box is on screen.
        captionLabelHidden = about.lblCaption->isHidden();
        about.btnClose->click();
    });
    ShowAboutBox(nullptr);
    TForm::SetShowModalHook(previous);
    // The version is shared by the whole process; later tests must not see 2.3.0.15.
    VersionInfo::SetProgram(VersionInfo());
    EXPECT_EQ(caption.toStdString(), "Vaskel Trevalo 2.3.0.15");
    EXPECT_EQ(version.toStdString(), "version 2.3.0.15");
    EXPECT_TRUE(captionLabelHidden);
}

TEST(AboutFormTest, GenericAboutBoxClosesWithItsButton)
{
    TfrmAbout about;
    about.show();
    about.btnClose->click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.windowTitle(), "About Vaskel Studio");
    EXPECT_EQ(about.size(), QSize(471, 261));
}

} // namespace
