// The engine's reader: reads at a position of its own, up to the file's end.
#include "Common/Storage/CFile.h"

#include "Common/Storage/tests/StorageTestSupport.h"

namespace {

using namespace StorageTest;
using Vaskel::SwToolkit::CFile;

class CFileTest : public TempFolderTest {};

} // namespace

TEST_F(CFileTest, ReadsFollowTheSeekAndStopAtTheEnd)
{
    WriteBytes(Path("ten.bin"), "0123456789");
    CFile file(Path("ten.bin"), "rb");
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(file.size(), 10);
    char bytes[16] = {};
    // The position moves on by what was read: 0 to 3 here, then to 7 with the next call.
    EXPECT_TRUE(file.read(bytes, 1, 3));
    EXPECT_EQ(std::string(bytes, 3), "012");
    EXPECT_EQ(file.readSome(bytes, 4), 4u);
    EXPECT_EQ(std::string(bytes, 4), "3456");
    EXPECT_TRUE(file.seek(8));
    // read is all or nothing, unlike readSome, which hands out what is left.
    EXPECT_FALSE(file.read(bytes, 1, 3));   // only two are left
    EXPECT_TRUE(file.seek(1));
    // Asks for 16 bytes from position 1 and gets the nine up to the end.
    EXPECT_EQ(file.readSome(bytes, sizeof(bytes)), 9u);
    EXPECT_EQ(std::string(bytes, 9), "123456789");
    EXPECT_EQ(file.readSome(bytes, sizeof(bytes)), 0u);
    EXPECT_FALSE(file.seek(-1));
}

TEST_F(CFileTest, MissingFileIsNotOpenAndReadsNothing)
{
    CFile file(Path("none.bin"), "rb");
    char byte = 0;
    EXPECT_FALSE(file.isOpen());
    // The size of -1 tells a missing file from an empty one.
    EXPECT_EQ(file.size(), -1);
    EXPECT_FALSE(file.read(&byte, 1, 1));
    EXPECT_EQ(file.readSome(&byte, 1), 0u);
    EXPECT_FALSE(file.seek(0));
    EXPECT_EQ(file.identity(), Vaskel::SwToolkit::FileIdentity{});
}

TEST_F(CFileTest, UpdateModeReadsAndWritesThroughItsStream)
{
    WriteBytes(Path("upd.bin"), "abcdef");
    {
        // The inner scope closes the file, so the written bytes have reached the disk before
        // ReadBytes looks.
        CFile file(Path("upd.bin"), "r+b");
        ASSERT_TRUE(file.isOpen());
        char bytes[2] = {};
        EXPECT_TRUE(file.read(bytes, 1, 2));
        EXPECT_EQ(std::string(bytes, 2), "ab");
        // C requires a positioning call between a read and a following write on an update stream.
        EXPECT_TRUE(file.seek(4));
        file.write("XY");
    }
    EXPECT_EQ(ReadBytes(Path("upd.bin")), "abcdXY");
}
