// A coach's folders beside the program, from the name the diary gives.
#include "Programs/Monitor/ApplicationManager/CoachFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Vaskel::Monitor::CoachFolders;
namespace fs = std::filesystem;

TEST(CoachFolders, ACoachNameBecomesOnePlainFolderName)
{
    struct Case {
        std::string name;
        std::string folder;
    };
    // An unsuitable name is replaced as a whole, never cleaned up. Dots are refused only when they
    // are the entire name, so "..hidden" stays. The name with a zero byte is built with its length
    // of 5, since it would otherwise end at "nul".
    const Case cases[] = {
        {"Carl Berg", "Carl Berg"},
        {"Åsa Ström", "Åsa Ström"},
        {"..hidden", "..hidden"},
        {"", "Monitor Coach"},
        {".", "Monitor Coach"},
        {"..", "Monitor Coach"},
        {"../../etc", "Monitor Coach"},
        {"team/a", "Monitor Coach"},
        {"team\\a", "Monitor Coach"},
        {"line\nbreak", "Monitor Coach"},
        {std::string("nul\0x", 5), "Monitor Coach"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CoachFolders::FolderName(c.name), c.folder);
    }
}

TEST(CoachFolders, TheFirstRunMakesPrivateFoldersAndALaterRunReusesThem)
{
    const fs::path program = fs::temp_directory_path() / ("coachfolders-" + std::to_string(::getpid()));
    fs::remove_all(program);
    fs::create_directories(program);

    // Prepare makes the folders but not the coach file; it only reports whether that file is
    // missing.
    const CoachFolders first = CoachFolders::Prepare(program, "Carl");
    EXPECT_EQ(first.coach, program / "Carl");
    EXPECT_EQ(first.coachFile, program / "Carl" / "Coach.vmc");
    EXPECT_TRUE(first.newCoachFile);
    ASSERT_TRUE(fs::is_directory(first.sessions));
    struct stat info {};
    ::stat(first.coach.c_str(), &info);
    // Only the permission bits are compared: the owner has full access, others none.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ::stat(first.sessions.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // The folder is there but the coach file is not: still new.
    EXPECT_TRUE(CoachFolders::Prepare(program, "Carl").newCoachFile);
    // One byte is enough, because the file's existence counts and not its content.
    std::ofstream(first.coachFile) << "x";
    EXPECT_FALSE(CoachFolders::Prepare(program, "Carl").newCoachFile);

    // A name that points out of the program's folder leads to the default folder, and nothing may
    // appear beside the program.
    const CoachFolders local = CoachFolders::Prepare(program, "../outside");
    EXPECT_EQ(local.coach, program / "Monitor Coach");
    EXPECT_FALSE(fs::exists(program.parent_path() / "outside"));
    fs::remove_all(program);
}

} // namespace
