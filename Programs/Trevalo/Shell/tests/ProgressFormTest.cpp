/*
 * Drives a real TfrmProgress through its widgets and fields and checks the state each step leaves
 * behind. The fixture builds a fresh form for every test, so no bar position or running timer
 * carries over. Tests that look at the callback call Record first, which stores each OnProgress
 * call in calls for comparing afterwards. The bar is set before ShowProgress, because the
 * percentage handed to the callback comes from where the bar stands at that moment.
 */
#include "Programs/Trevalo/Shell/ProgressForm.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vaskel::Shell;

namespace {

class ProgressFormTest : public ::testing::Test {
protected:
    TfrmProgress progress;
    std::vector<std::pair<int, std::string>> calls;

    void Record()
    {
        progress.OnProgress = [this](int percent, const std::string& text) { calls.emplace_back(percent, text); };
    }
};

TEST_F(ProgressFormTest, StartsReset)
{
    EXPECT_EQ(progress.pbar->maximum(), 1000);
    EXPECT_EQ(progress.pbar->value(), 0);
    EXPECT_EQ(progress.current, 1);
    EXPECT_EQ(progress.total, 1);
    EXPECT_EQ(progress.scale, 100);
    EXPECT_FALSE(progress.timToFrontPerkele->isActive());
    EXPECT_TRUE(progress.Image->isHidden());
    EXPECT_TRUE(progress.pbar->isHidden());
    EXPECT_TRUE(progress.btnCancel->isHidden());
    EXPECT_EQ(progress.size(), QSize(484, 73));
}

TEST_F(ProgressFormTest, ShowProgressShowsTheTextAndKeepsTheWindowInFront)
{
    Record();
    // The bar runs to 1000 after construction, so 250 is a quarter and the callback must report
    // 25.
    progress.pbar->setValue(250);
    progress.ShowProgress("Getting list of logs...");
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.lblMessage->text(), "Getting list of logs...");
    EXPECT_TRUE(progress.timToFrontPerkele->isActive());
    EXPECT_EQ(calls, (std::vector<std::pair<int, std::string>> {{25, "Getting list of logs..."}}));
    progress.close();
    EXPECT_FALSE(progress.timToFrontPerkele->isActive());
}

TEST_F(ProgressFormTest, HiddenWindowStillDrivesTheCallback)
{
    Record();
    progress.SetHidden(true);
    // 333 of 1000 is 33.3 percent, which arrives as the whole number 33.
    progress.pbar->setValue(333);
    progress.ShowProgress("Analysing");
    EXPECT_FALSE(progress.isVisible());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, 33);
    // The first tick in hidden mode stops the timer.
    EXPECT_TRUE(progress.timToFrontPerkele->isActive());
    // Emitting timeout by hand runs the tick at once, without an event loop or a wait for the
    // interval.
    QMetaObject::invokeMethod(progress.timToFrontPerkele, "timeout");
    EXPECT_FALSE(progress.timToFrontPerkele->isActive());
    EXPECT_FALSE(progress.isVisible());
}

TEST_F(ProgressFormTest, NoCallbackWithAnEmptyRange)
{
    Record();
    progress.SetHidden(true);
    // A range from 0 to 0 has no percentage to work out, so ShowProgress must leave the callback
    // out.
    progress.pbar->setRange(0, 0);
    progress.ShowProgress("Waiting");
    EXPECT_TRUE(calls.empty());
}

TEST_F(ProgressFormTest, CompleteRunsTheBarToItsEnd)
{
    std::vector<int> positions;
    QObject::connect(progress.pbar, &QProgressBar::valueChanged, [&](int value) { positions.push_back(value); });
    progress.pbar->setValue(995);
    // The jump to 995 was recorded too; dropping it leaves just the steps of one that Complete
    // makes.
    positions.clear();
    progress.ShowProgress("x");
    progress.Complete();
    EXPECT_EQ(positions, (std::vector<int> {996, 997, 998, 999, 1000}));
    EXPECT_FALSE(progress.timToFrontPerkele->isActive());
    positions.clear();
    progress.Complete();   // at the end already: one setting, no change
    EXPECT_TRUE(positions.empty());
    EXPECT_EQ(progress.pbar->value(), 1000);
}

TEST_F(ProgressFormTest, ResetAfterUseAndCancel)
{
    QObject* sender = nullptr;
    progress.OnCancel = [&](QObject* from) { sender = from; };
    progress.btnCancel->show();
    progress.btnCancel->click();
    EXPECT_EQ(sender, progress.btnCancel);

    // Range, position and current are moved off their defaults first, so a Reset that missed one
    // of them would show.
    progress.pbar->setRange(0, 10);
    progress.pbar->setValue(7);
    progress.current = 5;
    progress.Reset();
    EXPECT_EQ(progress.pbar->maximum(), 1000);
    EXPECT_EQ(progress.pbar->value(), 0);
    EXPECT_EQ(progress.current, 1);
}

} // namespace
