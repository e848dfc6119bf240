// Work done in steps from the event loop, and at once when it is needed.
#include "Programs/Trevalo/Shell/DeferredSteps.h"

#include <QCoreApplication>
#include <QWidget>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using Vaskel::Shell::TDeferredSteps;

namespace {

bool ProcessEventsUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return condition();
}

class DeferredStepsTest : public ::testing::Test {
protected:
    TDeferredSteps steps{[this](const std::string& message) { errors.push_back(message); }};
    std::vector<int> ran;
    std::vector<std::string> errors;

    void AddSteps(int count)
    {
        for (int i = 1; i <= count; ++i)
            steps.Add([this, i] { ran.push_back(i); });
    }
};

TEST_F(DeferredStepsTest, StepsRunFromTheEventLoopInTheirOrder)
{
    AddSteps(4);
    steps.Start();
    EXPECT_TRUE(ran.empty());   // nothing before the loop turns
    EXPECT_TRUE(ProcessEventsUntil([&] { return steps.Done(); }));
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(DeferredStepsTest, CompleteRunsWhatIsLeftOnceAndNotAgain)
{
    AddSteps(2);
    // A step that needs the rest done asks for it; it is not run twice.
    steps.Add([this] {
        ran.push_back(3);
        steps.Complete();
    });
    steps.Add([this] { ran.push_back(4); });
    steps.Start();
    steps.Complete();
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
    // The turn already queued finds nothing left.
    QCoreApplication::processEvents();
    steps.Complete();
    EXPECT_EQ(ran.size(), 4u);
}

TEST_F(DeferredStepsTest, FailedStepIsReportedAndTheOthersStillRun)
{
    steps.Add([this] { ran.push_back(1); });
    steps.Add([] { throw std::runtime_error("cannot make the frame"); });
    steps.Add([this] { ran.push_back(3); });
    steps.Complete();
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    EXPECT_EQ(errors, (std::vector<std::string>{"cannot make the frame"}));
}

TEST_F(DeferredStepsTest, StoppedStepsDoNotRun)
{
    AddSteps(3);
    steps.Start();
    steps.Stop();
    QCoreApplication::processEvents();
    steps.Complete();
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(steps.Done());
}

TEST_F(DeferredStepsTest, StepsWaitForTheFirstPaintOfTheWindow)
{
    AddSteps(2);
    {
        QWidget window;
        steps.StartAfterPaintOf(window);
        QCoreApplication::processEvents();
        EXPECT_TRUE(ran.empty());   // not painted: not shown yet
        window.show();
        EXPECT_TRUE(ProcessEventsUntil([&] { return steps.Done(); }));
        EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    }
    // A window that goes before it is painted does not hold the steps back.
    TDeferredSteps more{nullptr};
    bool done = false;
    more.Add([&] { done = true; });
    {
        QWidget window;
        more.StartAfterPaintOf(window);
    }
    EXPECT_TRUE(ProcessEventsUntil([&] { return done; }));
}

} // namespace
