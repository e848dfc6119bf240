/*
 * Checks a counting semaphore and a value guarded by a lock, first on one thread and then with
 * four threads at once. The threaded tests join their threads before they look at the final count
 * or value, so the outcome does not depend on how the threads were scheduled.
 */
#include "Common/OS/Semaphore.h"
#include "Common/OS/Synchronized.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace Vaskel::Os;

namespace {

TEST(SemaphoreTest, StartsEmptyAndCountsReleases)
{
    TSemaphore semaphore;
    EXPECT_FALSE(semaphore.WaitFor(std::chrono::milliseconds(0)));
    EXPECT_TRUE(semaphore.Release());
    EXPECT_TRUE(semaphore.Release(2));
    EXPECT_EQ(semaphore.Count(), 3);
    semaphore.Wait();
    EXPECT_TRUE(semaphore.WaitFor(std::chrono::milliseconds(0)));
    // Released 1 + 2 = 3 times and taken twice, once by each kind of wait, which leaves 1.
    EXPECT_EQ(semaphore.Count(), 1);
}

TEST(SemaphoreTest, ReleaseBeyondTheMaximumIsRefused)
{
    TSemaphore semaphore;
    EXPECT_TRUE(semaphore.Release(TSemaphore::MaxCount));
    EXPECT_FALSE(semaphore.Release());
    // At the maximum even a release of nothing is refused.
    EXPECT_FALSE(semaphore.Release(0));
    EXPECT_EQ(semaphore.Count(), TSemaphore::MaxCount);
}

TEST(SemaphoreTest, WaitingThreadsWakeOncePerRelease)
{
    TSemaphore semaphore;
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] { semaphore.Wait(); });
    // 3 + 1 releases serve four waiters. A release may come before its waiter waits; the count
    // keeps it until then.
    semaphore.Release(3);
    semaphore.Release();
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(semaphore.Count(), 0);
}

TEST(SynchronizedTest, LockIsReentrantAndGuardsTheValue)
{
    TSynchronized<int> value(5);
    {
        TSynchronized<int>::Lock outer(value);
        TSynchronized<int>::Lock inner(value);   // the same thread may lock again
        inner.Value() += 1;
        EXPECT_EQ(outer.Value(), 6);
    }
    std::vector<std::thread> writers;
    for (int i = 0; i < 4; ++i)
        writers.emplace_back([&] {
            for (int n = 0; n < 1000; ++n) {
                TSynchronized<int>::Lock lock(value);
                ++lock.Value();
            }
        });
    for (auto& writer : writers)
        writer.join();
    TSynchronized<int>::Lock lock(value);
    // 6 from the nested locks above plus 4 * 1000 increments; a lost update would make it less.
    EXPECT_EQ(lock.Value(), 4006);
}

} // namespace
