// Whether a process has ended, asked of real processes: a child that runs,
// one that exited or was killed and waits to be collected, one collected.
#include "Common/OS/ProcessHasEnded.h"

#include "testing/TestSupport/ChildProcess.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

namespace {

using Vaskel::Os::ProcessHasEnded;
using Vaskel::Testing::ChildProcess;

int Pause()
{
    for (;;)
        ::pause();
}

TEST(ProcessHasEndedTest, AProcessHasEndedOnceItRunsNoMoreCollectedOrNot)
{
    ChildProcess running = ChildProcess::Run(Pause);
    ASSERT_TRUE(running.started());
    EXPECT_FALSE(ProcessHasEnded(running.pid()));
    EXPECT_FALSE(ProcessHasEnded(::getpid()));

    // Exited, and not collected yet: a zombie until the wait below.
    ChildProcess exited = ChildProcess::Run([] { return 0; });
    ASSERT_TRUE(exited.WaitUntilEnded());
    EXPECT_TRUE(ProcessHasEnded(exited.pid()));

    // Killed, and not collected yet.
    ASSERT_TRUE(running.Kill());
    EXPECT_TRUE(ProcessHasEnded(running.pid()));

    // Collected: the id names no process any more.
    const pid_t collected = exited.pid();
    ASSERT_EQ(exited.ExitCode(), 0);
    EXPECT_TRUE(ProcessHasEnded(collected));
}

TEST(ProcessHasEndedTest, AProcessOfAnotherUserRunsAndAnIdBelowOneNamesNone)
{
    // Asked by a user who may not signal it, the first process still runs.
    ChildProcess asker = ChildProcess::Run([] {
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 2;
        return ProcessHasEnded(1) ? 1 : 0;
    });
    EXPECT_EQ(asker.ExitCode(), 0);
    EXPECT_TRUE(ProcessHasEnded(0));
    EXPECT_TRUE(ProcessHasEnded(-1));
}

} // namespace
