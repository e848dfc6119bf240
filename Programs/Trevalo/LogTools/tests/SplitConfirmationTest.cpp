/*
 * Checks that the installed split confirmation shows its dialog under the given owner and turns
 * the button clicked into yes or no. Answer puts a hook in place of the modal loop, which notes
 * the dialog and clicks a button; Ask then runs the confirmation as a split would. Both the hook
 * and the confirmation are program-wide, so TearDown puts them back for the next test.
 */
#include "Programs/Trevalo/LogTools/SplitConfirmation.h"

#include "Common/Ui/Form.h"
#include "Programs/Trevalo/LogDetails/SplitLogFrame.h"
#include "Programs/Trevalo/LogTools/Model/LogSplitManager.h"

#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Vaskel::Training {
namespace {

class SplitConfirmationTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Ui::TForm::SetShowModalHook(m_previous);
        LogSplitManager::SetConfirmation(nullptr);
    }
    // Clicks the button of that name on the dialog shown.
    void Answer(const char* button)
    {
        // Call this once per test: a second call would overwrite m_previous with the first hook,
        // and TearDown would restore that one.
        m_previous = Ui::TForm::SetShowModalHook([this, button](Ui::TForm& form) {
            ++shown;
            dialog = form.objectName().toStdString();
            owner = form.parentWidget();
            form.findChild<QPushButton*>(button)->click();
        });
    }
    // False stands both for a refusal and for no confirmation installed.
    static bool Ask() { return LogSplitManager::GetConfirmation() && LogSplitManager::GetConfirmation()(); }

    Ui::TForm::ShowModalHook m_previous;
    int shown = 0;
    std::string dialog;
    QWidget* owner = nullptr;
};

TEST_F(SplitConfirmationTest, OkKeepsTheSplitOnTheMainFormsDialog)
{
    QWidget mainForm;
    InstallSplitConfirmation(&mainForm);
    Answer("btnOk");
    EXPECT_TRUE(Ask());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(dialog, "TfrmSplitLog");
    EXPECT_EQ(owner, &mainForm);
}

TEST_F(SplitConfirmationTest, CancelAndAGoneOwnerUndoIt)
{
    auto mainForm = std::make_unique<QWidget>();
    InstallSplitConfirmation(mainForm.get());
    Answer("LMDButton1");
    EXPECT_FALSE(Ask());
    mainForm.reset();
    EXPECT_FALSE(Ask());
    EXPECT_EQ(shown, 1);   // nothing is shown without its owner
}

TEST_F(SplitConfirmationTest, NoConfirmationInstalledMeansNoQuestion)
{
    EXPECT_FALSE(Ask());
}

} // namespace
} // namespace Vaskel::Training
