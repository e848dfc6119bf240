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
#include <string>
#include <thread>
#include <utility>

#include <pthread.h>
#include <unistd.h>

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

// Every other thread of the process counts, whoever started it and whether
// or not it is marked: a plain std::thread, std::async's. The refusal names
// it by its id and name. Once it is joined a child is forked, also under
// ThreadSanitizer, whose own thread runs from the first thread on.
TEST(ChildProcessTest, NoChildIsForkedWhileAnUnmarkedThreadRunsAndOneIsOnceItIsJoined)
{
    struct Case {
        const char* name;
        bool async;
    };
    for (const Case& c : {Case{"plain thread", false}, Case{"async call", true}}) {
        SCOPED_TRACE(c.name);
        std::promise<void> release;
        std::promise<long> started;
        auto body = [&started, &c, done = release.get_future()] {
            ::pthread_setname_np(::pthread_self(), c.name);
            started.set_value(::gettid());
            done.wait();
        };
        std::thread plain;
        std::future<void> call;
        if (c.async)
            call = std::async(std::launch::async, std::move(body));
        else
            plain = std::thread(std::move(body));
        const long id = started.get_future().get();
        ExpectRefused("thread " + std::to_string(id) + " (" + c.name + ")");
        release.set_value();
        if (c.async)
            call.get();
        else
            plain.join();
        ExpectForked();
    }
}

} // namespace
} // namespace Vaskel::Testing
