/*
 * Runs an action on a timer's own thread and checks its timing, its end, its survival of
 * exceptions and the exchange of the action while the timer runs. Ticks is that action: the timer
 * thread calls Execute, which notes time and thread under a mutex, while the test thread waits for
 * a number of runs and then reads copies of the notes. An Action is given only the address of its
 * Ticks, so the Ticks must outlive the timer.
 */
#include "Common/OS/RepeatTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Vaskel::Os;
using Vaskel::SwToolkit::FunctorAbs;

namespace {

using Clock = std::chrono::steady_clock;
// Only a failing test waits this long; a passing one goes on as soon as the runs are there.
constexpr auto TickWaitBound = std::chrono::seconds(30);

// Remembers when it ran and lets the test wait for a number of runs.
class Ticks : public FunctorAbs {
public:
    void Execute() override
    {
        std::lock_guard lock(m_mutex);
        m_times.push_back(Clock::now());
        m_thread = std::this_thread::get_id();
        m_ran.notify_all();
        // Runs 1, 3, 5 and so on throw, but only after they were noted, so WaitFor counts them
        // too.
        if (throwEvery && m_times.size() % 2 == 1)
            throw std::runtime_error("tick failed");
    }

    bool WaitFor(std::size_t runs)
    {
        std::unique_lock lock(m_mutex);
        return m_ran.wait_for(lock, TickWaitBound, [&] { return m_times.size() >= runs; });
    }

    // Returns a copy, since the timer may add a run while the test still reads.
    std::vector<Clock::time_point> Times()
    {
        std::lock_guard lock(m_mutex);
        return m_times;
    }
    std::thread::id Thread()
    {
        std::lock_guard lock(m_mutex);
        return m_thread;
    }

    bool throwEvery = false;

private:
    std::mutex m_mutex;
    std::condition_variable m_ran;
    std::vector<Clock::time_point> m_times;
    std::thread::id m_thread;
};

TEST(RepeatTimerTest, FirstRunComesOnePeriodAfterStartThenRepeats)
{
    constexpr auto period = std::chrono::milliseconds(150);
    Ticks ticks;
    TTimerThread<>::Action action(&ticks);
    // Taken before the timer exists, so the gap to the first run cannot be measured too short.
    const auto start = Clock::now();
    RepeatTimer timer(action, period.count());
    ASSERT_TRUE(ticks.WaitFor(3));
    const auto times = ticks.Times();
    EXPECT_GE(times[0] - start, period);
    EXPECT_GE(times[1] - times[0], period);
    EXPECT_GE(times[2] - times[1], period);
    EXPECT_NE(ticks.Thread(), std::this_thread::get_id());
}

TEST(RepeatTimerTest, DestroyingALongTimerDoesNotWaitForItsPeriod)
{
    Ticks ticks;
    TTimerThread<>::Action action(&ticks);
    {
        RepeatTimer timer(action, 24ul * 3600 * 1000);
    }   // a wait for the period would hold the test here for a day
    EXPECT_TRUE(ticks.Times().empty());
}

TEST(RepeatTimerTest, ThrowingActionKeepsTheTimerGoing)
{
    Ticks ticks;
    ticks.throwEvery = true;
    TTimerThread<>::Action action(&ticks);
    RepeatTimer timer(action, 1);
    // Four runs mean that the timer went on after the throws of runs 1 and 3.
    EXPECT_TRUE(ticks.WaitFor(4));
}

TEST(RepeatTimerTest, ActionIsSwappedUnderItsLock)
{
    Ticks first, second;
    TTimerThread<>::Action action(nullptr);   // no action yet: the timer skips
    RepeatTimer timer(action, 1);
    {
        TTimerThread<>::Action::Lock lock(action);
        lock.Value() = &first;
    }
    ASSERT_TRUE(first.WaitFor(1));
    {
        TTimerThread<>::Action::Lock lock(action);   // waits for a running action
        lock.Value() = &second;
    }
    // No run of the first action is under way once the swap had the lock, so this count is final.
    const std::size_t firstRuns = first.Times().size();
    ASSERT_TRUE(second.WaitFor(2));
    EXPECT_EQ(first.Times().size(), firstRuns);
}

TEST(TimerThreadTest, StopAndJoinFromTheOwner)
{
    Ticks ticks;
    TTimerThread<>::Action action(&ticks);
    TTimerThread<> thread(action, 1);
    EXPECT_FALSE(thread.join());   // not resumed yet
    thread.Resume();
    ASSERT_TRUE(ticks.WaitFor(1));
    thread.stop();
    EXPECT_TRUE(thread.join());
    const std::size_t runs = ticks.Times().size();
    EXPECT_FALSE(thread.join());
    thread.Resume();   // a thread runs its body once
    EXPECT_FALSE(thread.join());
    // After a successful join no run may follow, not even after another Resume.
    EXPECT_EQ(ticks.Times().size(), runs);
}

} // namespace
