/*
 * Tests a named lock that admits one holder at a time, within a process and across processes, and
 * the private folder its files live in. A later TNamedMutex of the same name can still be
 * constructed, but reports AlreadyExists until it acquires the lock itself.
 */
#include "Common/OS/NamedMutex.h"

#include "Common/OS/RuntimeFolder.h"
#include "Common/OS/tests/RuntimeFolderFixture.h"
#include "testing/TestSupport/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace Vaskel::Os;

namespace {

class NamedMutexTest : public Vaskel::Os::Testing::RuntimeFolderFixture {};

TEST_F(NamedMutexTest, SecondHolderFindsItTakenUntilTheFirstEnds)
{
    // Held by pointer so that the test can end the holder midway with reset().
    auto first = std::make_unique<TNamedMutex>("Trevalo");
    EXPECT_FALSE(first->AlreadyExists());
    EXPECT_TRUE(TNamedMutex("Trevalo").AlreadyExists());
    EXPECT_FALSE(TNamedMutex("Pulsora").AlreadyExists());
    first.reset();
    EXPECT_FALSE(TNamedMutex("Trevalo").AlreadyExists());
}

TEST_F(NamedMutexTest, AWaitingStartTakesTheLockOnceTheEndingHolderIsGone)
{
    auto holder = std::make_unique<TNamedMutex>("Trevalo");
    TNamedMutex start("Trevalo");
    ASSERT_TRUE(start.AlreadyExists());
    EXPECT_FALSE(start.HolderClosing());
    holder->MarkClosing();
    EXPECT_TRUE(start.HolderClosing());
    EXPECT_FALSE(holder->HolderClosing());   // the holder asks about no one
    // Marked as closing is not yet free: with no time to wait, the attempt must fail.
    EXPECT_FALSE(start.Acquire(std::chrono::milliseconds(0)));
    // The holder ends while the start waits.
    std::thread ending([&holder] { holder.reset(); });
    // Passes whether the holder ends before or during the wait; the 30 seconds are only an upper
    // limit.
    EXPECT_TRUE(start.Acquire(std::chrono::seconds(30)));
    ending.join();
    EXPECT_FALSE(start.AlreadyExists());
    EXPECT_FALSE(start.HolderClosing());
    // Now the lock is the start's: a third finds it taken, and not ending.
    TNamedMutex third("Trevalo");
    EXPECT_TRUE(third.AlreadyExists());
    EXPECT_FALSE(third.HolderClosing());
}

TEST_F(NamedMutexTest, AnotherProcessSeesTheLock)
{
    TNamedMutex held("Trevalo");
    EXPECT_EQ(Vaskel::Testing::ChildProcess::Run([] { return TNamedMutex("Trevalo").AlreadyExists() ? 0 : 1; })
                  .ExitCode(),
              0);
}

TEST_F(NamedMutexTest, LockFileIsPrivateAndStaysInTheFolder)
{
    // The leading dot, the slashes and the blank each become an underscore, giving
    // "_._x_Tre_valo", so a name cannot lead out of the folder.
    TNamedMutex held("../x/Tre valo");
    const fs::path folder = RuntimeFolder();
    EXPECT_EQ(folder, m_temp.Path() / "vaskel");
    struct stat status {};
    ASSERT_EQ(::stat((folder / "_._x_Tre_valo.lock").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(NamedMutexTest, FolderOpenToOthersIsRefused)
{
    fs::create_directory(m_temp.Path() / "vaskel");
    // Read permission for others is enough to have the folder refused, even though they cannot
    // write to it.
    fs::permissions(m_temp.Path() / "vaskel", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    EXPECT_THROW(RuntimeFolder(), std::system_error);
    EXPECT_THROW(TNamedMutex("Trevalo"), std::system_error);
}

TEST_F(NamedMutexTest, LinkInPlaceOfTheFolderIsRefused)
{
    fs::create_directory(m_temp.Path() / "elsewhere");
    // The target itself is open to its owner alone, so the link is the only reason left for the
    // refusal.
    fs::permissions(m_temp.Path() / "elsewhere", fs::perms::owner_all);
    fs::create_directory_symlink(m_temp.Path() / "elsewhere", m_temp.Path() / "vaskel");
    EXPECT_THROW(RuntimeFolder(), std::system_error);
}

} // namespace
