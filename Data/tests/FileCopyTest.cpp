/*
 * Checks that a file copy has the source's bytes under a name of its own, can be renamed within
 * its folder and leaves nothing behind when the source is missing. The last test covers the range
 * sum separately.
 */
#include "Data/FileCopy.h"

#include "Data/tests/LogTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace Vaskel {
namespace {

using FileCopyTest = Testing::LogFolderTest;

TEST_F(FileCopyTest, CopyIsByteIdenticalAndPrivate)
{
    std::string bytes;
    // Since 7 and 256 share no factor, the first 256 steps give every byte value once, zeros and
    // line ends included; i = 256 gives 1792, which wraps to 0 again.
    for (int i = 0; i < 300; ++i)
        bytes.push_back(static_cast<char>(i * 7));
    Testing::WriteFileBytes(m_folder / "source.dat", bytes);
    FileCopy copy(m_folder.string(), (m_folder / "source.dat").string());
    ASSERT_FALSE(copy.GetFileName().empty());
    EXPECT_EQ(copy.GetPath(), (m_folder / copy.GetFileName()).string());
    EXPECT_EQ(Testing::FileBytes(copy.GetPath()), bytes);
    struct stat status {};
    ASSERT_EQ(::stat(copy.GetPath().c_str(), &status), 0);
    // The mask 0077 covers the group's and others' permission bits, so none of them may be set.
    EXPECT_EQ(status.st_mode & 0077, 0u);

    FileCopy second(m_folder.string(), (m_folder / "source.dat").string());
    EXPECT_NE(second.GetFileName(), copy.GetFileName());
}

TEST_F(FileCopyTest, RenameMovesTheCopyInsideItsFolder)
{
    Testing::WriteFileBytes(m_folder / "source.dat", "abc");
    FileCopy copy(m_folder.string(), (m_folder / "source.dat").string());
    const std::string before = copy.GetFileName();
    // An empty name is refused with -1, and the copy keeps its name and file.
    EXPECT_EQ(copy.Rename(""), -1);
    EXPECT_EQ(copy.GetFileName(), before);
    EXPECT_TRUE(std::filesystem::exists(copy.GetPath()));
    EXPECT_EQ(copy.Rename("Log9.dat"), 0);
    EXPECT_EQ(copy.GetFileName(), "Log9.dat");
    EXPECT_EQ(Testing::FileBytes(m_folder / "Log9.dat"), "abc");
    EXPECT_FALSE(std::filesystem::exists(m_folder / before));
}

TEST_F(FileCopyTest, MissingSourceMakesNoCopy)
{
    FileCopy copy(m_folder.string(), (m_folder / "none.dat").string());
    EXPECT_TRUE(copy.GetFileName().empty());
    EXPECT_EQ(copy.Rename("Log1.dat"), -1);
    EXPECT_TRUE(std::filesystem::is_empty(m_folder));
}

TEST(SumInRangeTest, SumsTheElementsInsideTheHalfOpenRangeOrAll)
{
    const std::vector<double> values{1, 2, 3, 4};
    // The bounds are positions, not values: positions 1 and 2 hold 2 + 3 = 5. With the flag true
    // the bounds are ignored and all four add up to 10.
    EXPECT_EQ(SumInRange(values.begin(), values.end(), 1, 3, false), 5);
    EXPECT_EQ(SumInRange(values.begin(), values.end(), 1, 3, true), 10);
    EXPECT_EQ(SumInRange(values.begin(), values.begin(), 0, 9, true), 0);
}

} // namespace
} // namespace Vaskel
