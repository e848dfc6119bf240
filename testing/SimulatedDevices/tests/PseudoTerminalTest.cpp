// A simulated device's port as the code under test finds it: a link in a
// folder of the pair's own, which goes with the pair, and goes as well when
// the process that made it was killed, once a later pair is made.
#include "testing/SimulatedDevices/PseudoTerminal.h"

#include "testing/TestSupport/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <poll.h>
#include <unistd.h>

namespace Vaskel::Testing {
namespace {

namespace fs = std::filesystem;

TEST(PseudoTerminal, ThePortIsALinkToTheTerminalInAFolderThatGoesWithThePair)
{
    fs::path folder;
    {
        PseudoTerminal pair;
        folder = fs::path(pair.slavePath()).parent_path();
        ASSERT_TRUE(fs::is_symlink(pair.slavePath()));
        EXPECT_EQ(fs::read_symlink(pair.slavePath()).string().rfind("/dev/pts/", 0), 0u);
        EXPECT_EQ(folder.filename().string().rfind("trevalix-tty-", 0), 0u);
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder)));
}

// The folder a child made, read from the pipe it writes it to; empty when
// nothing came within the bound.
std::string ReadLine(int descriptor)
{
    std::string line;
    for (;;) {
        pollfd ready{descriptor, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(ChildBound.count())) != 1)
            return {};
        char c = 0;
        if (::read(descriptor, &c, 1) != 1)
            return {};
        if (c == '\n')
            return line;
        line.push_back(c);
    }
}

TEST(PseudoTerminal, AFolderLeftByAKilledProcessStaysWhileItRunsAndGoesWithTheNextPairAfter)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ChildProcess child = ChildProcess::Run([&] {
        // Never destroyed: the process is killed with its device plugged in.
        auto* pair = new PseudoTerminal;
        const std::string line = fs::path(pair->slavePath()).parent_path().string() + "\n";
        if (::write(ends[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return 1;
        ::pause();
        return 0;
    });
    ::close(ends[1]);
    ASSERT_TRUE(child.started());
    const fs::path folder = ReadLine(ends[0]);
    ::close(ends[0]);
    ASSERT_FALSE(folder.empty());

    { PseudoTerminal other; }
    EXPECT_TRUE(fs::exists(folder)) << "a running process keeps its device";

    ASSERT_TRUE(child.Kill());
    child.Wait();
    ASSERT_TRUE(fs::is_symlink(folder / "tty")) << "the killed process could not clean up";
    { PseudoTerminal next; }
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder)));
}

} // namespace
} // namespace Vaskel::Testing
