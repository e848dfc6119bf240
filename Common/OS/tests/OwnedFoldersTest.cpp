// Which noted folders a cleanup takes: only those whose note is this user's
// own regular file naming a process that has ended. A note reached through
// a link, a note that is a pipe, a note of another user, and a process id
// now held by a later process are each told apart here on real folders.
#include "Common/OS/OwnedFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Vaskel::Os::MakeOwnedFolder;
using Vaskel::Os::RemoveFoldersOfEndedOwners;

class Folder {
public:
    Folder()
    {
        std::string pattern = (fs::temp_directory_path() / "owned-folders-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        m_path = pattern;
    }
    ~Folder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// The start time this process's own record gives (field 22 of its stat),
// read here apart from the code under test.
std::string OwnStartTime()
{
    std::ifstream in("/proc/self/stat");
    std::string stat;
    std::getline(in, stat);
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i)
        fields >> field;
    return field;
}

// An id no process holds: the highest id the kernel may give, checked free.
long FreeProcessId()
{
    for (long pid = 4194303; pid > 4194000; --pid)
        if (!fs::exists("/proc/" + std::to_string(pid)))
            return pid;
    return 0;
}

TEST(OwnedFolders, AFolderOfThisRunningProcessStaysAndOneWhoseIdWasTakenAgainGoes)
{
    Folder folder;
    const fs::path mine = MakeOwnedFolder(folder.Path(), "held-");
    // This process's id with another start time: the noted owner ended and
    // a later process was given its id.
    const fs::path reused = MakeOwnedFolder(folder.Path(), "held-");
    const std::string started = OwnStartTime();
    ASSERT_FALSE(started.empty());
    std::ofstream(reused / "owner", std::ios::trunc) << ::getpid() << ' ' << (std::stoull(started) + 1) << '\n';
    std::ofstream(reused / "copy") << "left behind";

    EXPECT_EQ(RemoveFoldersOfEndedOwners(folder.Path(), "held-"), 1);
    EXPECT_TRUE(fs::exists(mine / "owner"));
    EXPECT_FALSE(fs::exists(reused));
}

TEST(OwnedFolders, ANoteThatIsNotThisUsersOwnRegularFileKeepsItsFolder)
{
    Folder folder;
    const long ended = FreeProcessId();
    ASSERT_GT(ended, 0);
    const std::string deadNote = std::to_string(ended) + " 12345\n";

    // Each folder's note would name an ended owner, were it read.
    const fs::path linked = MakeOwnedFolder(folder.Path(), "held-");
    fs::remove(linked / "owner");
    std::ofstream(folder.Path() / "elsewhere") << deadNote;
    fs::create_symlink(folder.Path() / "elsewhere", linked / "owner");

    // A pipe whose writer has put the note in it and holds it open.
    const fs::path piped = MakeOwnedFolder(folder.Path(), "held-");
    fs::remove(piped / "owner");
    ASSERT_EQ(::mkfifo((piped / "owner").c_str(), 0600), 0);
    const int pipe = ::open((piped / "owner").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(pipe, 0);
    ASSERT_EQ(::write(pipe, deadNote.data(), deadNote.size()), static_cast<ssize_t>(deadNote.size()));

    // A note that belongs to another user (only root can make one).
    const fs::path foreign = MakeOwnedFolder(folder.Path(), "held-");
    std::ofstream(foreign / "owner", std::ios::trunc) << deadNote;
    const bool foreignMade = ::geteuid() == 0 && ::chown((foreign / "owner").c_str(), 65534, 65534) == 0;

    // The same note as this user's regular file: that folder goes.
    const fs::path plain = MakeOwnedFolder(folder.Path(), "held-");
    std::ofstream(plain / "owner", std::ios::trunc) << deadNote;

    EXPECT_EQ(RemoveFoldersOfEndedOwners(folder.Path(), "held-"), 1);
    ::close(pipe);
    EXPECT_FALSE(fs::exists(plain));
    EXPECT_TRUE(fs::is_symlink(linked / "owner"));
    EXPECT_TRUE(fs::exists(folder.Path() / "elsewhere"));
    EXPECT_TRUE(fs::exists(piped / "owner"));
    EXPECT_TRUE(fs::exists(foreign / "owner"));
    if (!foreignMade)
        GTEST_SKIP() << "a note of another user needs root to be made; the other cases held";
}

} // namespace
