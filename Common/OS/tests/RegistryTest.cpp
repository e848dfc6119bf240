/*
 * Writes and reads keys through a registry kept in ini files, one for each root, and checks where
 * the files lie, how names are matched and which writes are refused. SetUp has to redirect the XDG
 * variables before a test builds its Registry, or the test would work on the configuration of the
 * user who runs it. TearDown puts the variables back as they were.
 */
#include "Common/OS/Registry.h"

#include "Common/SWToolkit/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using Vaskel::Os::Registry;
namespace fs = std::filesystem;

namespace {

// Points the configuration folders at a temporary folder for one test.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Save("XDG_CONFIG_HOME", m_home);
        Save("XDG_CONFIG_DIRS", m_dirs);
        ::setenv("XDG_CONFIG_HOME", (m_folder / "user").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", ((m_folder / "machine").string() + ":/etc/xdg").c_str(), 1);
    }
    void TearDown() override
    {
        Restore("XDG_CONFIG_HOME", m_home);
        Restore("XDG_CONFIG_DIRS", m_dirs);
    }

    Vaskel::SwToolkit::Testing::TempFolder m_temp;
    const fs::path& m_folder = m_temp.Path();

private:
    // An unset variable and an empty one are kept apart, so that Restore can unset what was not
    // there before.
    struct Saved {
        bool set = false;
        std::string value;
    };
    static void Save(const char* name, Saved& saved)
    {
        const char* value = std::getenv(name);
        saved.set = value != nullptr;
        saved.value = value != nullptr ? value : "";
    }
    static void Restore(const char* name, const Saved& saved)
    {
        if (saved.set) {
            ::setenv(name, saved.value.c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

    Saved m_home;
    Saved m_dirs;
};

TEST_F(RegistryTest, RootsLiveInTheConfigurationFolders)
{
    EXPECT_EQ(Registry::FileOf(Registry::Root::CurrentUser), m_folder / "user/Vaskel/Registry.ini");
    // XDG_CONFIG_DIRS lists two folders here, and the machine root is expected in the first of
    // them, the temporary one.
    EXPECT_EQ(Registry::FileOf(Registry::Root::LocalMachine), m_folder / "machine/Vaskel/Registry.ini");
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_CONFIG_DIRS");
    // With both variables unset the roots fall back to .config below the home folder and to
    // /etc/xdg. Only paths are compared here; nothing is written there.
    const char* home = std::getenv("HOME");
    EXPECT_EQ(Registry::FileOf(Registry::Root::CurrentUser),
              fs::path(home != nullptr ? home : "") / ".config/Vaskel/Registry.ini");
    EXPECT_EQ(Registry::FileOf(Registry::Root::LocalMachine), fs::path("/etc/xdg/Vaskel/Registry.ini"));
}

TEST_F(RegistryTest, KeysAndValuesComeBackWhateverTheirCase)
{
    Registry user;
    EXPECT_FALSE(user.KeyExists("Software\\Vaskel\\Monitor"));
    EXPECT_EQ(user.ReadString("Software\\Vaskel\\Monitor", "exepath", "none"), "none");
    ASSERT_TRUE(user.WriteString("Software\\Vaskel\\Monitor", "exepath", "/opt/pulsora/Pulsora"));
    // The separators around this key do not count: the value lands in the same section as the one
    // before it, as the file text below shows.
    ASSERT_TRUE(user.WriteInteger("\\Software\\Vaskel\\Monitor\\", "Count", 3));
    ASSERT_TRUE(user.WriteString("Software\\Vaskel\\Monitor", "", "default"));

    // A second object, built after the writes, has to find them through the file.
    const Registry again;
    EXPECT_TRUE(again.KeyExists("SOFTWARE\\vaskel\\monitor"));
    EXPECT_TRUE(again.ValueExists("Software/Vaskel/Monitor", "EXEPATH"));
    EXPECT_EQ(again.ReadString("software\\vaskel\\monitor", "ExePath"), "/opt/pulsora/Pulsora");
    EXPECT_EQ(again.ReadInteger("Software\\Vaskel\\Monitor", "count"), 3);
    EXPECT_EQ(again.ReadString("Software\\Vaskel\\Monitor", ""), "default");
    // The file keeps the spelling and the order of the writes, and the value with the empty name
    // is stored as @.
    EXPECT_EQ(Vaskel::SwToolkit::Testing::ReadFile(m_folder / "user/Vaskel/Registry.ini"),
              "[Software\\Vaskel\\Monitor]\nexepath=/opt/pulsora/Pulsora\nCount=3\n@=default\n");
    EXPECT_FALSE(Registry(Registry::Root::LocalMachine).KeyExists("Software\\Vaskel\\Monitor"));

    EXPECT_TRUE(user.DeleteValue("Software\\Vaskel\\Monitor", "Count"));
    EXPECT_FALSE(user.ValueExists("Software\\Vaskel\\Monitor", "Count"));
    EXPECT_TRUE(user.DeleteKey("Software\\Vaskel\\Monitor"));
    EXPECT_FALSE(user.KeyExists("Software\\Vaskel\\Monitor"));
}

TEST_F(RegistryTest, AReadOnlyRootIsOnlyRead)
{
    const fs::path file = Registry::FileOf(Registry::Root::LocalMachine);
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "[Software\\Vaskel\\Monitor]\nexepath=/usr/bin/pulsora\n";
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Registry machine(Registry::Root::LocalMachine);
    EXPECT_EQ(machine.ReadString("Software\\Vaskel\\Monitor", "exepath"), "/usr/bin/pulsora");
    EXPECT_FALSE(machine.WriteString("Software\\Vaskel\\Monitor", "exepath", "/tmp/other"));
    // A refused write must leave the stored value as it was, so the same read is done again.
    EXPECT_EQ(machine.ReadString("Software\\Vaskel\\Monitor", "exepath"), "/usr/bin/pulsora");
}

TEST_F(RegistryTest, ValuesThatWouldBreakTheFileAreRefused)
{
    Registry user;
    // Written as it is, this value would end its own line and open a section for the Monitor key
    // with an exepath of its own. The last check looks for that key.
    EXPECT_FALSE(user.WriteString("Software\\Vaskel", "exepath", "/a\n[Software\\Vaskel\\Monitor]\nexepath=/evil"));
    // A lone separator leaves no key name to write under.
    EXPECT_FALSE(user.WriteString("\\", "x", "y"));
    EXPECT_FALSE(user.KeyExists("Software\\Vaskel\\Monitor"));
}

} // namespace
