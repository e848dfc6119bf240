/*
 * Checks that functors posted through FunctorMgr wait in the main thread's queue until the event
 * loop runs, then execute there in order, and that one that throws is reported without stopping
 * the next. The fixture connects the manager to the queue, each Step logs its number and thread,
 * and RunUntil turns the loop until enough steps are logged. A separate test reads back the title,
 * hint and program name of Application().
 */
#include "Common/Ui/Application.h"

#include "Common/OS/Functor.h"
#include "Common/OS/FunctorMgr.h"
#include "Common/OS/MainThreadQueue.h"
#include "Common/Ui/MessageBox.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace Vaskel::Ui {
namespace {

// A functor that records where it ran and may throw.
class Step : public SwToolkit::FunctorAbs {
public:
    // The log and thread list are held by reference and must outlive the step; here they belong to
    // the fixture.
    Step(std::vector<int>& log, int number, std::vector<std::thread::id>& threads, bool throws = false)
        : m_log(log), m_number(number), m_threads(threads), m_throws(throws) {}

    void Execute() override
    {
        // Logged before the throw, so a failing step still counts towards what RunUntil waits for.
        m_log.push_back(m_number);
        m_threads.push_back(std::this_thread::get_id());
        if (m_throws)
            throw std::runtime_error("step failed");
    }

private:
    std::vector<int>& m_log;
    int m_number;
    std::vector<std::thread::id>& m_threads;
    bool m_throws;
};

class ApplicationTest : public testing::Test {
protected:
    void SetUp() override
    {
        Os::MainThreadQueue::Instance().Open();
        Os::FunctorMgr::Instance().SetReceiver(&Os::MainThreadQueue::Instance(), Os::FunctorMgr::FunctorMessage);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the manager lets go of the queue before the queue closes.
        Os::FunctorMgr::Instance().SetReceiver(Os::invalid_handle_value, 0);
        Os::MainThreadQueue::Instance().Close();
    }

    // Runs the event loop until `count` steps have run; the timer is only an
    // upper bound for a broken drain.
    void RunUntil(std::size_t count)
    {
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (log.size() >= count)
                loop.quit();
        });
        // After 10 seconds the loop ends without an error of its own; the caller's check of the
        // log then fails.
        guard.start(10000);
        // An interval of 0 fires on each pass of the loop, so the count is looked at again as soon
        // as steps have run.
        poll.start(0);
        if (log.size() < count)
            loop.exec();
    }

    std::vector<int> log;
    std::vector<std::thread::id> threads;
};

TEST_F(ApplicationTest, FunctorsPostedByWorkersRunOnTheMainThreadInOrder)
{
    std::thread worker([this] {
        for (int i = 1; i <= 3; ++i)
            Os::FunctorMgr::Instance().PostFunctor(new Step(log, i, threads));
    });
    // Joined before the log is read, so all three posts are done and the empty log shows that
    // posting alone runs nothing.
    worker.join();
    EXPECT_TRUE(log.empty());   // nothing runs before the event loop does

    RunUntil(3);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
    for (std::thread::id thread : threads)
        EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(ApplicationTest, AFailingFunctorIsShownAndTheRestStillRun)
{
    std::vector<MessageRequest> shown;
    // Answers message boxes in the test's place and keeps each request, so no box waits for a
    // user.
    ScopedMessageAnswer answer([&](const MessageRequest& request) {
        shown.push_back(request);
        return int(mrOk);
    });
    Os::FunctorMgr::Instance().PostFunctor(new Step(log, 1, threads, true));
    Os::FunctorMgr::Instance().PostFunctor(new Step(log, 2, threads));
    // Waits for both steps: the second is logged only if the queue goes on after the first has
    // thrown.
    RunUntil(2);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    // An ASSERT, because shown[0] below needs an element.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "step failed");
    EXPECT_EQ(shown[0].type, mtError);
}

TEST(ApplicationObjectTest, TitleAndProgramFile)
{
    Application().SetTitle("Vaskel Corvane");
    EXPECT_EQ(Application().Title(), "Vaskel Corvane");
    EXPECT_EQ(Application().ExeName().filename(), "ui_tests");
    Application().SetHint("2.3.0");
    EXPECT_EQ(Application().Hint(), "2.3.0");
}

} // namespace
} // namespace Vaskel::Ui
