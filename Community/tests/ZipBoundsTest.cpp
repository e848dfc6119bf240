// Archives whose end records name more than a reader may take are refused
// before the zip library reads their directory.
#include "Community/ZipBounds.h"

#include "Community/KvZip.h"
#include "Community/tests/CommunityTestSupport.h"
#include "Community/tests/HandMadeZip.h"

#include <gtest/gtest.h>

#include <fstream>

#include <fcntl.h>
#include <unistd.h>

namespace Vaskel::Community {
namespace {

using Support::HandMadeZip;

const char* const BoundsAnswer = "<?xml version=\"1.0\"?><VASKEL><HEADER><ERRDESC>OK</ERRDESC></HEADER></VASKEL>";

// An answer archive holding the real document and `extra` more names.
std::string BoundsAnswerArchive(std::uint64_t extra, bool zip64)
{
    HandMadeZip zip;
    zip.Add(HandMadeZip::Stored("ResponseData.xml", BoundsAnswer));
    return zip.Finish(extra, zip64);
}

TEST(ZipBoundsTest, EndRecordsAreJudgedAgainstTheBounds)
{
    struct Case {
        const char* what;
        std::string archive;
        bool refused;
        bool beyondBounds;
    };
    const ZipDirectoryBounds bounds{1000, 1u << 20};
    std::string locatorNowhere = BoundsAnswerArchive(3, true);
    // The locator's record offset (8 bytes from its 8th byte) points past the end.
    const std::size_t locator = locatorNowhere.size() - 22 - 20;
    for (std::size_t i = 0; i < 8; ++i)
        locatorNowhere[locator + 8 + i] = '\x7F';
    std::string trailingEnd = BoundsAnswerArchive(0, false);
    // A second end record, as a comment, naming 60,000 members: the library
    // may take either, so either counts.
    std::string forged = trailingEnd.substr(trailingEnd.size() - 22);
    forged[8] = forged[10] = '\x60';
    forged[9] = forged[11] = '\xEA';
    trailingEnd[trailingEnd.size() - 2] = static_cast<char>(forged.size());
    trailingEnd += forged;
    // Bytes of a member that look like an end record naming a list of 4 GiB:
    // a list that would reach past its own end record is none the library
    // takes.
    HandMadeZip stray;
    stray.Add(HandMadeZip::Stored("ResponseData.xml", "<A>PK\x05\x06" + std::string(18, '\xFF') + "</A>"));
    const Case cases[] = {
        {"a plain archive", BoundsAnswerArchive(2, false), false, false},
        {"an end record's signature inside a member", stray.Finish(), false, false},
        {"1000 members", BoundsAnswerArchive(999, false), false, false},
        {"1001 members", BoundsAnswerArchive(1000, false), true, true},
        {"1000 members in a ZIP64 record", BoundsAnswerArchive(999, true), false, false},
        {"1001 members in a ZIP64 record", BoundsAnswerArchive(1000, true), true, true},
        {"1.3 M members in a ZIP64 record", BoundsAnswerArchive(1300000, true), true, true},
        {"a ZIP64 locator pointing past the end", locatorNowhere, true, false},
        {"a second end record naming 60,000 members", trailingEnd, true, true},
        {"no end record", std::string(4096, 'P'), true, false},
        {"nothing", std::string(), true, false},
    };
    for (const Case& c : cases) {
        const std::optional<ZipDirectoryFault> fault = CheckZipDirectory(c.archive, bounds);
        EXPECT_EQ(fault.has_value(), c.refused) << c.what;
        if (fault) {
            EXPECT_EQ(fault->beyondBounds, c.beyondBounds) << c.what;
            EXPECT_FALSE(fault->text.empty()) << c.what;
        }
    }
    // The directory's size counts on its own: few members with long names.
    HandMadeZip longNames;
    longNames.Add(HandMadeZip::Stored(std::string(60000, 'n'), "a"));
    longNames.Add(HandMadeZip::Stored(std::string(60000, 'm'), "b"));
    EXPECT_FALSE(CheckZipDirectory(longNames.Finish(), ZipDirectoryBounds{10, 200000}));
    const std::optional<ZipDirectoryFault> fault = CheckZipDirectory(longNames.Finish(), ZipDirectoryBounds{10, 100000});
    ASSERT_TRUE(fault);
    EXPECT_TRUE(fault->beyondBounds);
}

TEST(ZipBoundsTest, AFileIsJudgedAsItsBytesAre)
{
    Support::ScratchFolder folder;
    const std::filesystem::path small = folder.Path() / "small.zip";
    const std::filesystem::path flood = folder.Path() / "flood.zip";
    std::ofstream(small, std::ios::binary) << BoundsAnswerArchive(5, true);
    std::ofstream(flood, std::ios::binary) << BoundsAnswerArchive(20000, true);
    EXPECT_FALSE(CheckZipDirectory(small, AnswerDirectoryBounds));
    const std::optional<ZipDirectoryFault> fault = CheckZipDirectory(flood, AnswerDirectoryBounds);
    ASSERT_TRUE(fault);
    EXPECT_TRUE(fault->beyondBounds);
    EXPECT_NE(fault->text.find("20001"), std::string::npos) << fault->text;
    const std::optional<ZipDirectoryFault> missing = CheckZipDirectory(folder.Path() / "missing.zip", AnswerDirectoryBounds);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->beyondBounds);
}

// A 61 MB ZIP64 answer naming 1.3 M members beside the real document: it
// once cost 394 MB and was read as a success.
TEST(ZipBoundsTest, AnAnswerNamingMillionsOfMembersIsRefusedUnread)
{
    const std::string flood = BoundsAnswerArchive(1300000, true);
    ASSERT_GT(flood.size(), 61000000u);
    bool tooLarge = false;
    const Support::MemoryGrowth use;
    EXPECT_FALSE(ReadZipEntry(flood, "ResponseData.xml", "", 16u << 20, &tooLarge));
    RecordProperty("peak growth KiB", static_cast<int>(use.PeakGrowthBytes() / 1024));
    EXPECT_LT(use.PeakGrowthBytes(), Support::HostileBytesBound);
    EXPECT_TRUE(tooLarge);

    // The same answer with a few names is read: the archive is sound.
    tooLarge = true;
    EXPECT_EQ(ReadZipEntry(BoundsAnswerArchive(0, true), "ResponseData.xml", "", 16u << 20, &tooLarge), BoundsAnswer);
    EXPECT_FALSE(tooLarge);
}

// For a reader of its own: the list taken is the one whose end records
// begin right where it ends, and end records that contradict themselves
// or each other are named.
TEST(ZipBoundsTest, TheListTakenEndsRightWhereItsEndRecordsBegin)
{
    const std::string plain = BoundsAnswerArchive(2, false);   // 3 members
    const std::string zip64 = BoundsAnswerArchive(2, true);
    const std::size_t end = plain.size() - 22;
    const std::size_t zip64End = zip64.size() - 22;
    const std::size_t locator = zip64End - 20;
    const auto patched = [](std::string archive, std::size_t at, std::uint64_t value, int width) {
        std::string figure;
        HandMadeZip::Put(figure, value, width);
        return archive.replace(at, static_cast<std::size_t>(width), figure);
    };
    std::uint64_t listAt = 0;   // as its end record says
    for (std::size_t i = 4; i-- > 0;)
        listAt = (listAt << 8) | static_cast<unsigned char>(plain[end + 16 + i]);
    struct Case {
        const char* what;
        std::string archive;
        std::uint64_t members;   // of the list taken
        bool zip64;
        const char* told;        // empty: taken
    };
    const Case cases[] = {
        {"a plain end record", plain, 3, false, ""},
        {"a ZIP64 end record", zip64, 3, true, ""},
        {"a plain count that is not the ZIP64 record's", patched(patched(zip64, zip64End + 8, 5, 2), zip64End + 10, 5, 2),
         0, false,
         "its end record and its ZIP64 end record disagree"},
        {"counts on the disk and in all that differ", patched(plain, end + 8, 2, 2), 0, false,
         "its end record counts 2 files on its disk and 3 in all"},
        {"a second disk", patched(plain, end + 4, 1, 2), 0, false,
         "it is one part of an archive split over several disks"},
        {"a list a byte longer than there is room for", patched(plain, end + 12, 3 * 46 + 16 + 3 + 1, 4), 0, false,
         "it is no zip archive"},
        {"17 bytes put before the archive, its offsets not moved", "a prefix of 17 b\n" + plain, 0, false,
         "17 bytes lie before it that its offsets do not count"},
        {"one byte put before the archive, its offsets not moved", "\n" + plain, 0, false,
         "1 byte lies before it that its offsets do not count"},
        {"a list stated a byte before where it lies", patched(plain, end + 16, listAt - 1, 4), 0, false,
         "it is no zip archive"},
        {"a ZIP64 end record stating more bytes than lie before its locator",
         patched(zip64, locator - 56 + 4, 44 + 8, 8), 0, false, "it is no zip archive"},
    };
    Support::ScratchFolder folder;
    for (const Case& c : cases) {
        const std::filesystem::path file = folder.WriteFile("taken.zip", c.archive);
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ZipDirectoryPlace place;
        const std::optional<ZipDirectoryFault> fault = FindZipDirectory(fd, AnswerDirectoryBounds, place);
        ::close(fd);
        EXPECT_EQ(fault ? fault->text : std::string(), c.told) << c.what;
        if (!fault) {
            EXPECT_EQ(place.members, c.members) << c.what;
            EXPECT_EQ(place.zip64, c.zip64) << c.what;
            EXPECT_EQ(place.offset + place.size, place.endsBefore) << c.what;
        }
    }
}

} // namespace
} // namespace Vaskel::Community
