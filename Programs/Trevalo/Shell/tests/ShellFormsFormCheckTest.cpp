// The shell's small windows at the usual font and one half larger: every
// text whole, nothing covered.
#include "Common/Ui/ChangeLangFrame.h"
#include "Programs/Trevalo/Shell/AboutForm.h"
#include "Programs/Trevalo/Shell/CommonForm.h"
#include "Programs/Trevalo/Shell/EmptyFrame.h"
#include "Programs/Trevalo/Shell/ProgressForm.h"
#include "Programs/Trevalo/Shell/SplashForm.h"
#include "testing/FormCheck/FormCheck.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

using namespace Vaskel::Shell;
using Vaskel::Testing::FormFaults;
using Vaskel::Testing::ScopedFontScale;

namespace {

// Builds a fresh Form, shows it and returns its faults by value, so the list outlives the form.
// The form has to be built inside the call, after the caller has set the font scale, for its
// layout to be measured at that scale.
template <class Form>
std::vector<std::string> FaultsOf()
{
    Form form;
    form.show();
    return FormFaults(form);
}

TEST(ShellFormsFormCheck, EveryTextIsWholeAtTwoFontSizes)
{
    for (const double scale : {1.0, 1.5}) {
        // Declared before the windows of this turn, so it is destroyed after them and the scale
        // holds for as long as they exist.
        ScopedFontScale font(scale);
        EXPECT_THAT(FaultsOf<TfrmAbout>(), ::testing::IsEmpty()) << "about at " << scale;
        EXPECT_THAT(FaultsOf<TZkfrmAbout>(), ::testing::IsEmpty()) << "diary's about at " << scale;
        EXPECT_THAT(FaultsOf<TfrmSplash>(), ::testing::IsEmpty()) << "splash at " << scale;
        EXPECT_THAT(FaultsOf<TfrmZkSplash>(), ::testing::IsEmpty()) << "diary's splash at " << scale;
        EXPECT_THAT(FaultsOf<Vaskel::Ui::TfraChangeLang>(), ::testing::IsEmpty()) << "language at " << scale;

        // Kept in a variable rather than passed through FaultsOf, because the same window is
        // checked again after its button and text change.
        TfrmProgress progress;
        progress.ShowProgress("Converting the database, please wait");
        EXPECT_THAT(FormFaults(progress), ::testing::IsEmpty()) << "progress at " << scale;
        // With Cancel offered, a long text keeps clear of the button.
        progress.btnCancel->show();
        progress.ShowProgress("Log 12 of 240: \"Evening run by the lake with Anna\": Sending...");
        EXPECT_THAT(FormFaults(progress), ::testing::IsEmpty()) << "progress with Cancel at " << scale;
        EXPECT_FALSE(progress.lblMessage->geometry().intersects(progress.btnCancel->geometry()))
            << "progress with Cancel at " << scale;

        TfrmCommon common;
        // The frame gets common as its parent, which deletes it, so the bare new has no matching
        // delete.
        auto* frame = new TfraEmpty(&common);
        common.HostFrame(frame, 500, 320);
        common.show();
        EXPECT_THAT(FormFaults(common), ::testing::IsEmpty()) << "common at " << scale;
        common.btnApply->hide();   // as its callers show it
        EXPECT_THAT(FormFaults(common), ::testing::IsEmpty()) << "common without Apply at " << scale;
    }
}

} // namespace
