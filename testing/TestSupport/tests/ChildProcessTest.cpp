// A child is forked only while no thread of the program runs: a thread that
// held a lock at the fork would leave it held for good in the child.
#include "testing/TestSupport/ChildProcess.h"

#include "Common/OS/FunctorThread.h"
#include "Common/OS/ProgramThreads.h"
#include "Common/OS/RepeatTimer.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <thread>

namespace Vaskel::Testing {
namespace {

// A fork the guard refuses: the test's failure names `thread`, and no child runs.
void ExpectRefused(const std::string& thread)
{
    std::optional<ChildProcess> child;
    EXPECT_NONFATAL_FAILURE(child.emplace(ChildProcess::Run([] { return 0; })), thread);
    ASSERT_TRUE(child);
    EXPECT_FALSE(child->started());
}

void ExpectForked()
{
    ChildProcess child = ChildProcess::Run([] { return 7; });
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.ExitCode(), 7);
}

TEST(ChildProcessTest, NoChildIsForkedWhileAWorkerRunsAndOneIsOnceItIsJoined)
{
    Os::FunctorThread<10> worker;
    worker.Resume();
    ExpectRefused("Vaskel::Os::FunctorThread<10>");
    // Stopped, its body may have returned: it counts until it is joined.
    worker.stop();
    ExpectRefused("Vaskel::Os::FunctorThread<10>");
    ASSERT_TRUE(worker.join());
    ExpectForked();
}

TEST(ChildProcessTest, NoChildIsForkedWhileATimerRunsAndOneIsOnceItIsGone)
{
    Os::TTimerThread<>::Action idle(nullptr);
    {
        Os::RepeatTimer timer(idle, 3'600'000);
        ExpectRefused("Vaskel::Os::TTimerThread<unsigned long>");
    }   // stopped and joined
    ExpectForked();
}

TEST(ChildProcessTest, AThreadCountedByItsOwnerIsNamedInTheRefusal)
{
    {
        const Os::ProgramThreadMark checker("header checker");
        ExpectRefused("header checker");
    }
    ExpectForked();
}

// A thread the program did not start, as a sanitizer keeps for itself, is
// not one of the program's: only those the program counts stop a fork.
TEST(ChildProcessTest, AThreadOfNoPartOfTheProgramIsNotCounted)
{
    std::promise<void> release;
    std::promise<void> started;
    std::thread other([&, done = release.get_future()] {
        started.set_value();
        done.wait();
    });
    started.get_future().wait();
    EXPECT_TRUE(Os::RunningProgramThreads().empty());
    release.set_value();
    other.join();
}

} // namespace
} // namespace Vaskel::Testing
