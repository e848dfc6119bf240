/*
 * Tests the way of a posted functor: PostFunctor puts it on the queue set as receiver, and
 * ExecutePosted runs and deletes what waits there, on the thread that calls it. The fixture gives
 * each test a queue, a list of executed values and a count of live Step objects, so that order and
 * ownership can both be checked. The manager is one object shared by the tests, so a test that
 * needs a receiver calls Register first, and TearDown takes it away again. The last two tests use
 * MainThreadQueue without the manager.
 */
#include "Common/OS/FunctorMgr.h"
#include "Common/OS/FunctorThread.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Vaskel::Os;
using Vaskel::SwToolkit::FunctorAbs;
using Vaskel::SwToolkit::Functor;

namespace {

// Upper limit for waits on another thread: a lost wake-up fails the test instead of hanging it.
constexpr auto Bound = std::chrono::seconds(30);

// Counts live instances and records the order of execution.
class Step : public FunctorAbs {
public:
    Step(int value, std::vector<int>& ran, std::atomic<int>& alive) : m_value(value), m_ran(ran), m_alive(alive)
    {
        ++m_alive;
    }
    ~Step() override { --m_alive; }
    void Execute() override
    {
        // A negative value throws before the step records itself, so a failed step leaves nothing
        // in `ran`.
        if (m_value < 0)
            throw std::runtime_error("step failed");
        m_ran.push_back(m_value);
    }


private:
    int m_value;
    // Belongs to the fixture and has no lock, so steps may execute on one thread at a time only;
    // the count is atomic because steps may be built on a worker and deleted on the draining
    // thread.
    std::vector<int>& m_ran;
    std::atomic<int>& m_alive;
};

// A fresh receiver queue per test; the manager is left without receiver.
class FunctorMgrTest : public ::testing::Test {
public:
    // Runs before the fixture's members are destroyed, so the manager does not keep a pointer to a
    // dead queue.
    void TearDown() override { manager.SetReceiver(invalid_handle_value, 0); }

    void Register() { manager.SetReceiver(&receiver, FunctorMgr::FunctorMessage); }
    Step* NewStep(int value) { return new Step(value, ran, alive); }

    FunctorMgr& manager = FunctorMgr::Instance();
    MainThreadQueue receiver;
    std::vector<int> ran;
    std::atomic<int> alive{0};
};

TEST_F(FunctorMgrTest, WithoutReceiverTheFunctorRunsAtOnceAndIsDeleted)
{
    LogCapture log;
    manager.PostFunctor(NewStep(1));
    // Register was not called, so PostFunctor itself executes the step, on this thread, and both
    // checks hold once it returns.
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_EQ(alive, 0);
    // The missing receiver is still reported, once. The text ends before the line number, so edits
    // to FunctorMgr.cpp do not break the match.
    EXPECT_EQ(log.Count("] VERIFY(g_receiver != invalid_handle_value) failed: file: FunctorMgr.cpp, line: "), 1)
        << log.Written();
}

TEST_F(FunctorMgrTest, PostedFunctorsRunOnTheDrainingThreadInPostingOrder)
{
    LogCapture log;
    Register();
    std::mutex mutex;
    std::condition_variable woken;
    int wakeUps = 0;
    std::thread::id wokenOn;
    // Runs on the posting thread, hence the mutex, which the wait below takes too.
    receiver.SetWakeUp([&] {
        std::lock_guard lock(mutex);
        ++wakeUps;
        wokenOn = std::this_thread::get_id();
        woken.notify_all();
    });

    FunctorThread<10> worker;
    worker.Resume();
    // Sent to the worker, and posts a Step in its turn: each value crosses the worker's queue
    // first and then the receiver's.
    struct Poster {
        FunctorMgrTest* test;
        void Post(int value)
        {
            Vaskel::SwToolkit::TSingleton<FunctorMgr>::Instance().PostFunctor(test->NewStep(value));
        }
    } poster{this};
    for (int value = 1; value <= 3; ++value)
        SEND_FUNCTOR(worker, Functor(poster, &Poster::Post, value));
    {
        std::unique_lock lock(mutex);
        // Each post wakes once, even while earlier messages still wait, so three posts must give
        // exactly three wake-ups.
        ASSERT_TRUE(woken.wait_for(lock, Bound, [&] { return wakeUps == 3; }));
        EXPECT_EQ(wokenOn, worker.threadId());   // woken from the posting thread
    }
    // Once the worker is joined no other thread can touch `ran`, which is read without a lock.
    worker.stop();
    worker.join();
    EXPECT_TRUE(ran.empty());   // nothing runs before the main thread drains

    EXPECT_EQ(manager.ExecutePosted(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(log.Count("VERIFY("), 0);
}

TEST_F(FunctorMgrTest, PostedFunctorRunsOnTheMainThread)
{
    Register();
    struct Where : FunctorAbs {
        std::thread::id* where;
        explicit Where(std::thread::id* w) : where(w) {}
        void Execute() override { *where = std::this_thread::get_id(); }
    };
    std::thread::id where;
    // The join ends the posting thread before `where` is read, so an id still unset shows that
    // posting did not run the functor.
    std::thread([&] { manager.PostFunctor(new Where(&where)); }).join();
    EXPECT_EQ(where, std::thread::id());
    ASSERT_TRUE(receiver.WaitForMessage(Bound));
    EXPECT_EQ(manager.ExecutePosted(), 1u);
    EXPECT_EQ(where, std::this_thread::get_id());
}

TEST_F(FunctorMgrTest, ClosedReceiverDeletesWaitingAndLaterFunctorsWithoutRunningThem)
{
    Register();
    manager.PostFunctor(NewStep(1));
    manager.PostFunctor(NewStep(2));
    EXPECT_EQ(alive, 2);
    // Close itself deletes the two waiting steps: the count falls from 2 to 0 without a drain.
    receiver.Close();
    EXPECT_EQ(alive, 0);
    // The closed queue is still the receiver, so the step is not run at once as it would be
    // without one; it is deleted within the call.
    manager.PostFunctor(NewStep(3));
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(manager.ExecutePosted(), 0u);
    EXPECT_TRUE(ran.empty());
}

TEST_F(FunctorMgrTest, QueueDestroyedWithFunctorsWaitingDeletesThem)
{
    {
        MainThreadQueue queue;
        manager.SetReceiver(&queue, FunctorMgr::FunctorMessage);
        manager.PostFunctor(NewStep(1));
        // Must come before the queue leaves its scope, or the manager would point to a destroyed
        // object. The count stays 1: the waiting step belongs to the queue, not to the receiver
        // setting.
        manager.SetReceiver(invalid_handle_value, 0);
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(ran.empty());
}

TEST_F(FunctorMgrTest, ExecuteDeletesOnlyWithTheFlag)
{
    // Lives on the stack, so flag 0 must leave it alone; it is the one still alive at the end.
    Step kept(1, ran, alive);
    manager.Execute(0, &kept);
    manager.Execute(1, NewStep(2));
    // A null functor is accepted, even with the delete flag, and adds nothing to `ran`.
    manager.Execute(1, nullptr);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(alive, 1);
}

TEST_F(FunctorMgrTest, ThrowingPostedFunctorIsDeletedAndTheRestWaits)
{
    Register();
    manager.PostFunctor(NewStep(-1));
    manager.PostFunctor(NewStep(2));
    // The exception leaves ExecutePosted with the first step already deleted (the count goes from
    // 2 to 1) and the second still queued for the next call.
    EXPECT_THROW(manager.ExecutePosted(), std::runtime_error);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(manager.ExecutePosted(), 1u);
    EXPECT_EQ(ran, std::vector<int>{2});
    EXPECT_EQ(alive, 0);
}

TEST_F(FunctorMgrTest, FunctorPostedWhileDrainingWaitsForTheNextDrain)
{
    Register();
    struct Reposter : FunctorAbs {
        FunctorMgrTest* test;
        explicit Reposter(FunctorMgrTest* t) : test(t) {}
        // Posts from inside the drain. A drain that ran until the queue was empty would return 2
        // below and leave 5 in `ran`, and a functor that reposts itself would never let it end.
        void Execute() override { test->manager.PostFunctor(test->NewStep(5)); }
    };
    manager.PostFunctor(new Reposter(this));
    EXPECT_EQ(manager.ExecutePosted(), 1u);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(manager.ExecutePosted(), 1u);
    EXPECT_EQ(ran, std::vector<int>{5});
}

TEST(MainThreadQueueTest, ProcessQueueIsOneLiveObject)
{
    MainThreadQueue& queue = MainThreadQueue::Instance();
    EXPECT_EQ(&queue, &MainThreadQueue::Instance());
    EXPECT_TRUE(queue.IsOpen());
    // A zero timeout only looks. The queue is shared by the whole process, so this holds as long
    // as no other test leaves a message on it.
    EXPECT_FALSE(queue.WaitForMessage(std::chrono::milliseconds(0)));
}

TEST(MainThreadQueueTest, ReopenedQueueAcceptsPostsAgain)
{
    MainThreadQueue queue;
    queue.Close();
    EXPECT_FALSE(queue.Post(PostedMessage{FunctorMgr::FunctorMessage, 0, nullptr}));
    queue.Open();
    // The only message to come out: the second Take finds nothing, so the refused post was not
    // kept for the reopening.
    EXPECT_TRUE(queue.Post(PostedMessage{7, 0, nullptr}));
    auto message = queue.Take();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->id, 7u);
    EXPECT_FALSE(queue.Take());
}

} // namespace
