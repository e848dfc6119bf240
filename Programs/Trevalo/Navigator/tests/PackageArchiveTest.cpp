// The package file alone, as the writer makes it and the reader takes it:
// judged by a reference reader (python's zipfile), batches appended onto the
// draft without rewriting it, the bounds of the list of entries, and the
// copy a commit makes on another file system.
#include "Community/tests/CommunityTestSupport.h"
#include "Community/tests/HandMadeZip.h"
#include "Programs/Trevalo/Navigator/PackageArchive.h"
#include "Programs/Trevalo/Navigator/tests/FolderNames.h"
#include "Programs/Trevalo/Navigator/tests/PackageFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace Vaskel;
using namespace Vaskel::Navigator;

using Vaskel::Testing::FileBytes;

void WriteFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

ino_t Inode(const std::filesystem::path& file)
{
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 ? status.st_ino : 0;
}

// What python's zipfile reads of the archive: a line per entry, "name|size
// |method|UTF-8 flag", then whether every entry inflates to its CRC and how
// many there are.
std::string ReferenceReading(const std::filesystem::path& archive)
{
    const std::filesystem::path script = archive.parent_path() / "read.py";
    WriteFile(script, "import sys, zipfile\n"
                      "z = zipfile.ZipFile(sys.argv[1])\n"
                      "out = sys.stdout.buffer\n"
                      "for i in z.infolist():\n"
                      "    out.write(('%s|%d|%d|%d\\n' % (i.filename, i.file_size, i.compress_type,\n"
                      "               (i.flag_bits >> 11) & 1)).encode('utf-8'))\n"
                      "whole = 'damaged' if z.testzip() else 'whole'\n"
                      "out.write(('%s %d\\n' % (whole, len(z.infolist()))).encode())\n");
    const std::string command = "python3 '" + script.string() + "' '" + archive.string() + "' 2>&1";
    return Vaskel::Testing::CommandOutput(command);
}

// Text that deflates as a record does: varied figures, not one repeated byte.
std::string RecordText(std::size_t bytes)
{
    std::string text;
    std::uint32_t seed = 7;
    while (text.size() < bytes) {
        seed = seed * 1664525u + 1013904223u;
        text += "<S HR=\"" + std::to_string(100 + (seed >> 24) % 90) + "\"/>\n";
    }
    text.resize(bytes);
    return text;
}

class PackageArchiveTest : public ::testing::Test {
protected:
    std::filesystem::path Record(const std::string& name, const std::string& bytes)
    {
        std::filesystem::create_directories(m_records);
        WriteFile(m_records / name, bytes);
        return m_records / name;
    }

    Community::Support::ScratchFolder m_scratch;
    std::filesystem::path m_records = m_scratch.Path() / "records";
    std::filesystem::path m_draft = m_scratch.Path() / "package.vte";
};

// Each batch goes onto the end of the draft: the same file, whatever was
// there before left byte for byte. A reference reader takes the package
// whole: deflated entries, UTF-8 names flagged, an empty record and one of
// several blocks among them.
TEST_F(PackageArchiveTest, BatchesAreAppendedAndAReferenceReaderTakesThePackageWhole)
{
    const std::string big = RecordText(3u << 20);
    TPackageWriter writer(m_draft);
    writer.Add(Record("a.xml", "<MSG>a</MSG>"));
    writer.Add(Record("empty.xml", ""));
    writer.Zip(writer.TakeBatch());
    const ino_t inode = Inode(m_draft);
    const std::string first = FileBytes(m_draft);
    ASSERT_FALSE(first.empty());

    writer.Add(Record("L\xC3\xB8p \xC3\xA6.xml", "<MSG>\xC3\xB8</MSG>"));
    writer.Add(Record("big.xml", big));
    writer.Zip(writer.TakeBatch());
    EXPECT_EQ(Inode(m_draft), inode);
    const std::string second = FileBytes(m_draft);
    EXPECT_EQ(second.substr(0, first.size()), first);

    writer.Add(Record("z.xml", "<MSG>z</MSG>"));
    writer.Finish(writer.TakeBatch());
    EXPECT_EQ(Inode(m_draft), inode);
    EXPECT_EQ(FileBytes(m_draft).substr(0, second.size()), second);
    EXPECT_TRUE(std::filesystem::is_empty(m_records));

    EXPECT_EQ(ReferenceReading(m_draft), "a.xml|12|8|1\n"
                                         "empty.xml|0|8|1\n"
                                         "L\xC3\xB8p \xC3\xA6.xml|13|8|1\n"
                                         "big.xml|3145728|8|1\n"
                                         "z.xml|12|8|1\n"
                                         "whole 5\n");
    const TPackageReader reader(m_draft);
    ASSERT_EQ(reader.Count(), 5u);
    EXPECT_EQ(reader.Name(3), "big.xml");
    reader.Unpack(3, m_scratch.Path() / "big.out");
    EXPECT_EQ(FileBytes(m_scratch.Path() / "big.out"), big);
}

// 65,535 entries no longer fit the end record (0xFFFF there means "see the
// ZIP64 record"): the count goes into a ZIP64 end record, found through its
// locator right before the end record.
TEST_F(PackageArchiveTest, AsManyEntriesAsTheEndRecordCannotCountGoIntoAZip64Record)
{
    constexpr std::size_t Entries = 65535;
    TPackageWriter writer(m_draft);
    std::filesystem::create_directories(m_records);
    for (std::size_t i = 0; i < Entries; ++i) {
        const std::filesystem::path file = m_records / (std::to_string(i) + ".xml");
        std::ofstream{file};
        writer.Add(file);
    }
    writer.Finish(writer.TakeBatch());
    const std::string bytes = FileBytes(m_draft);
    ASSERT_GT(bytes.size(), 22u + 20u + 56u);
    const std::string end = bytes.substr(bytes.size() - 22);
    EXPECT_EQ(end.substr(0, 4), std::string("PK\x05\x06", 4));
    EXPECT_EQ(end.substr(8, 4), "\xFF\xFF\xFF\xFF");
    EXPECT_EQ(bytes.substr(bytes.size() - 22 - 20, 4), std::string("PK\x06\x07", 4));
    const std::string reading = ReferenceReading(m_draft);
    EXPECT_EQ(reading.substr(reading.rfind('\n', reading.size() - 2) + 1), "whole 65535\n");
    EXPECT_EQ(TPackageReader(m_draft).Count(), Entries);
}

// A Cancel between two blocks of a record stops the batch: the draft is cut
// back to the batches before it, the batch's records stay for another try,
// and a later batch makes a whole package.
TEST_F(PackageArchiveTest, ACancelBetweenBlocksLeavesTheBatchesBeforeAndTheRecords)
{
    TPackageWriter writer(m_draft);
    writer.Add(Record("a.xml", "<MSG>a</MSG>"));
    writer.Zip(writer.TakeBatch());
    const std::string before = FileBytes(m_draft);

    const std::filesystem::path big = Record("big.xml", RecordText(3u << 20));
    writer.Add(big);
    const std::vector<std::filesystem::path> batch = writer.TakeBatch();
    int asked = 0;
    EXPECT_THROW(writer.Zip(batch, [&] { return ++asked < 2; }), PackageError);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(FileBytes(m_draft), before);
    EXPECT_TRUE(std::filesystem::exists(big));

    writer.Finish(batch);
    EXPECT_EQ(ReferenceReading(m_draft), "a.xml|12|8|1\nbig.xml|3145728|8|1\nwhole 2\n");
}

// End records (APPNOTE 4.3.14 to 4.3.16) stating one entry and a list of
// entries of `directoryBytes` at `directoryAt` (in the plain record only);
// with zip64 the size is in the ZIP64 end record (placed at `recordAt`, its
// list at the file's start) and the end record says "see ZIP64".
std::string EndRecords(std::uint64_t directoryBytes, bool zip64, std::uint64_t directoryAt = 0,
                       std::uint64_t recordAt = 0)
{
    const auto Put = Community::Support::HandMadeZip::Put;
    std::string bytes;
    if (zip64) {
        Put(bytes, 0x06064b50, 4);
        Put(bytes, 44, 8);
        Put(bytes, 45, 2);
        Put(bytes, 45, 2);
        Put(bytes, 0, 8);
        Put(bytes, 1, 8);
        Put(bytes, 1, 8);
        Put(bytes, directoryBytes, 8);
        Put(bytes, 0, 8);
        Put(bytes, 0x07064b50, 4);
        Put(bytes, 0, 4);
        Put(bytes, recordAt, 8);
        Put(bytes, 1, 4);
    }
    Put(bytes, 0x06054b50, 4);
    Put(bytes, 0, 4);
    Put(bytes, 1, 2);
    Put(bytes, 1, 2);
    Put(bytes, zip64 ? 0xFFFFFFFF : directoryBytes, 4);
    Put(bytes, directoryAt, 4);
    Put(bytes, 0, 2);
    return bytes;
}

// Each entry is read whole or refused as damaged: what comes out must be
// what the entry states and what its CRC says; an entry neither stored nor
// deflated is refused alone, by name.
TEST_F(PackageArchiveTest, AnEntryIsUnpackedWholeOrRefusedAsDamaged)
{
    using Community::Support::HandMadeZip;
    TPackageWriter writer(m_draft);
    writer.Add(Record("d.xml", RecordText(200000)));
    writer.Finish(writer.TakeBatch());
    const HandMadeZip::Member deflated = HandMadeZip::FirstMember(FileBytes(m_draft));
    ASSERT_EQ(deflated.method, 8);

    struct Case {
        const char* what;
        HandMadeZip::Member member;
        const char* told;   // empty: unpacked whole
    };
    HandMadeZip::Member wrongCrc = HandMadeZip::Stored("a.xml", "abc");
    wrongCrc.crc ^= 1;
    HandMadeZip::Member short3 = HandMadeZip::Stored("a.xml", "abc");
    short3.size = 5;
    HandMadeZip::Member bzip2 = HandMadeZip::Stored("a.xml", "abc");
    bzip2.method = 12;
    HandMadeZip::Member cut = deflated;
    cut.name = "a.xml";
    cut.data.resize(cut.data.size() / 2);
    HandMadeZip::Member whole = deflated;
    whole.name = "a.xml";
    const Case cases[] = {
        {"stored", HandMadeZip::Stored("a.xml", "abc"), ""},
        {"deflated", whole, ""},
        {"a CRC not of its content", wrongCrc, "the entry a.xml cannot be read: the package is damaged"},
        {"stating more than it stores", short3, "the entry a.xml cannot be read: the package is damaged"},
        {"deflated data cut short", cut, "the entry a.xml cannot be read: the package is damaged"},
        {"bzip2", bzip2, "the entry a.xml cannot be read: its compression method 12 is not supported"},
    };
    for (const Case& c : cases) {
        HandMadeZip zip;
        zip.Add(c.member);
        const std::filesystem::path package = m_scratch.Path() / "case.vte";
        WriteFile(package, zip.Finish());
        const std::filesystem::path out = m_scratch.Path() / "out.xml";
        const TPackageReader reader(package);
        ASSERT_EQ(reader.Count(), 1u) << c.what;
        try {
            reader.Unpack(0, out);
            EXPECT_EQ(std::string(c.told), "") << c.what;
            EXPECT_EQ(FileBytes(out), c.member.method == 0 ? c.member.data : RecordText(200000)) << c.what;
        } catch (const PackageError& error) {
            EXPECT_EQ(std::string(error.what()), c.told) << c.what;
        }
    }
}

// A name kept as it is when it is UTF-8; one in another encoding (an older
// writer's, unflagged) shows its bytes as Latin-1 rather than as broken
// text.
TEST_F(PackageArchiveTest, ANameThatIsNoUtf8ShowsItsBytesAsLatin1)
{
    using Community::Support::HandMadeZip;
    const std::pair<std::string, std::string> cases[] = {
        {"L\xC3\xB8p.xml", "L\xC3\xB8p.xml"},
        {"L\xF8p.xml", "L\xC3\xB8p.xml"},
        {"\xFF" "abcdefghijk.xml", "\xC3\xBF" "abcdefghijk.xml"},
        {"cut\xC3", "cut\xC3\x83"},
    };
    for (const auto& [stated, shown] : cases) {
        HandMadeZip zip;
        zip.Add(HandMadeZip::Stored(stated, "abc"));
        const std::filesystem::path package = m_scratch.Path() / "names.vte";
        WriteFile(package, zip.Finish());
        const TPackageReader reader(package);
        ASSERT_EQ(reader.Count(), 1u) << shown;
        EXPECT_EQ(reader.Name(0), shown);
    }
}

// A package's list of entries may take 32 MiB: one of a byte more is
// refused as too large before a byte of it is read, in the end record and
// in a ZIP64 record; one of 32 MiB goes on to be read (and is then no list
// of files, being zeros). The list lies before its end records, in a file
// with a hole for it.
TEST_F(PackageArchiveTest, AListOfEntriesBeyond32MiBIsRefusedAsTooLarge)
{
    struct Case {
        const char* what;
        std::uint64_t directoryBytes;
        bool zip64;
        const char* told;
    };
    const Case cases[] = {
        {"32 MiB", 33554432, false, "the package's list of files cannot be read"},
        {"32 MiB and a byte", 33554433, false, "the package is larger than a package may be"},
        {"32 MiB in a ZIP64 record", 33554432, true, "the package's list of files cannot be read"},
        {"32 MiB and a byte in a ZIP64 record", 33554433, true, "the package is larger than a package may be"},
    };
    for (const Case& c : cases) {
        const std::filesystem::path package = m_scratch.Path() / "stated.vte";
        std::filesystem::remove(package);
        WriteFile(package, "");
        std::filesystem::resize_file(package, c.directoryBytes);
        std::ofstream(package, std::ios::binary | std::ios::app)
            << EndRecords(c.directoryBytes, c.zip64, 0, c.directoryBytes);
        try {
            const TPackageReader reader(package);
            ADD_FAILURE() << c.what << ": read";
        } catch (const PackageError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.told, 0), 0u) << c.what << ": " << error.what();
        }
    }
}

// A package beyond 4 GiB names its entries' places in ZIP64 fields: an
// entry whose sizes and place all stand there (0xFFFFFFFF in the record,
// the figures in the field, in the order the format gives) is read from
// where the field says, as the reference reader reads it. A place the
// field puts at or past the end of the file (where an offset added to
// the local header's 30 bytes would pass 2^64) is damage, told as such
// when the package is opened.
TEST_F(PackageArchiveTest, AnEntryPlacedByItsZip64FieldIsReadFromThere)
{
    const auto Put = Community::Support::HandMadeZip::Put;
    const std::string content = "<MSG>far</MSG>";   // 14 bytes
    const auto package = [&](std::optional<std::uint64_t> placed) {
        std::string bytes(100, 'x');                 // what lies before the entry
        const std::uint64_t local = bytes.size();
        Community::Support::HandMadeZip entry;
        entry.Add(Community::Support::HandMadeZip::Stored("f.xml", content));
        bytes += entry.Finish().substr(0, 30 + 5 + content.size());   // its local header and data
        const std::uint64_t directory = bytes.size();
        Put(bytes, 0x02014b50, 4);
        Put(bytes, 45, 2);
        Put(bytes, 45, 2);
        Put(bytes, 0, 2);
        Put(bytes, 0, 2);
        Put(bytes, 0, 4);
        Put(bytes, Community::Support::ZipCrc32(content), 4);
        Put(bytes, 0xFFFFFFFF, 4);
        Put(bytes, 0xFFFFFFFF, 4);
        Put(bytes, 5, 2);
        Put(bytes, 4 + 24, 2);   // the ZIP64 field
        Put(bytes, 0, 6);        // comment, disk, internal attributes
        Put(bytes, 0, 4);        // external attributes
        Put(bytes, 0xFFFFFFFF, 4);
        bytes += "f.xml";
        Put(bytes, 0x0001, 2);
        Put(bytes, 24, 2);
        Put(bytes, content.size(), 8);   // inflated
        Put(bytes, content.size(), 8);   // stored
        Put(bytes, placed.value_or(local), 8);
        return bytes + EndRecords(bytes.size() - directory, false, directory);
    };
    WriteFile(m_draft, package(std::nullopt));
    EXPECT_EQ(ReferenceReading(m_draft), "f.xml|14|0|0\nwhole 1\n");
    const std::uint64_t fileSize = std::filesystem::file_size(m_draft);

    const std::string noHeader = "the package is damaged: the entry f.xml has no local header where its record says";
    struct Case {
        const char* what;
        std::optional<std::uint64_t> placed;   // none: where the entry is
        bool read;
        std::string told;   // why it is not
    };
    const Case cases[] = {
        {"where the entry is", std::nullopt, true, ""},
        // The end record takes the last 22 bytes: 7 bytes of the list lie before it.
        {"29 bytes before the end", fileSize - 29, false,
         "the package is damaged: the record of the entry f.xml points into the package's list of files"},
        {"at the end", fileSize, false, noHeader},
        {"at 2^63", std::uint64_t{1} << 63, false, noHeader},
        {"30 bytes short of 2^64", ~std::uint64_t{0} - 29, false, noHeader},
        {"at 2^64 - 1", ~std::uint64_t{0}, false, noHeader},
    };
    for (const Case& c : cases) {
        WriteFile(m_draft, package(c.placed));
        const std::filesystem::path out = m_scratch.Path() / "f.out";
        try {
            const TPackageReader reader(m_draft);
            ASSERT_EQ(reader.Count(), 1u) << c.what;
            EXPECT_EQ(reader.Size(0), 14u) << c.what;
            reader.Unpack(0, out);
            EXPECT_TRUE(c.read) << c.what;
            EXPECT_EQ(FileBytes(out), content) << c.what;
        } catch (const PackageError& error) {
            EXPECT_FALSE(c.read) << c.what;
            EXPECT_EQ(std::string(error.what()), c.told) << c.what;
        }
    }
}

// Where an entry is unpacked to: a full disk is told as a full disk (of
// the target's folder), not as one entry that cannot be unpacked, so the
// import can stop there; a link at the target is not followed, and the
// file it points at keeps its bytes.
TEST_F(PackageArchiveTest, AnEntryUnpackedOntoAFullDiskOrALinkIsToldAndWritesNothingElse)
{
    using Community::Support::HandMadeZip;
    HandMadeZip zip;
    zip.Add(HandMadeZip::Stored("a.xml", "<MSG>a</MSG>"));
    WriteFile(m_draft, zip.Finish());
    const TPackageReader reader(m_draft);
    ASSERT_EQ(reader.Count(), 1u);

    ASSERT_TRUE(std::filesystem::exists("/dev/full"));
    try {
        reader.Unpack(0, "/dev/full");
        ADD_FAILURE() << "unpacked onto a full disk";
    } catch (const PackageDiskFull& error) {
        EXPECT_EQ(std::string(error.what()), "the disk of /dev is full");
    }

    const std::filesystem::path own = m_scratch.Path() / "notes.txt";
    WriteFile(own, "the user's own notes");
    const std::filesystem::path link = m_scratch.Path() / "0.xml";
    std::filesystem::create_symlink(own, link);
    try {
        reader.Unpack(0, link);
        ADD_FAILURE() << "unpacked through a link";
    } catch (const PackageDiskFull&) {
        ADD_FAILURE() << "a link told as a full disk";
    } catch (const PackageError& error) {
        EXPECT_EQ(std::string(error.what()), "the entry a.xml cannot be unpacked");
    }
    EXPECT_EQ(FileBytes(own), "the user's own notes");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

// The writer's last check holds the draft to the bound a reader takes:
// three entries named "record-000N.xml" list 3 x (46 + 15) = 183 bytes.
// Refused, the draft goes with the writer.
TEST_F(PackageArchiveTest, TheFinishedDraftIsHeldToTheReadersBoundOfItsList)
{
    for (const std::uint64_t bound : {std::uint64_t{183}, std::uint64_t{182}}) {
        PackageLimits limits;
        limits.maxDirectorySize = bound;
        {
            TPackageWriter writer(m_draft, limits);
            for (int i = 1; i <= 3; ++i)
                writer.Add(Record("record-000" + std::to_string(i) + ".xml", "<MSG/>"));
            if (bound == 183) {
                writer.Finish(writer.TakeBatch());
            } else {
                try {
                    writer.Finish(writer.TakeBatch());
                    ADD_FAILURE() << "a list of 183 bytes kept within 182";
                } catch (const PackageError& error) {
                    EXPECT_NE(std::string(error.what()).find("183 bytes, more than 182"), std::string::npos)
                        << error.what();
                }
            }
        }
        EXPECT_EQ(std::filesystem::exists(m_draft), bound == 183) << bound;
        std::filesystem::remove(m_draft);
    }
}

// On another file system the draft is copied into a new file beside the
// package and renamed there. The copy is told by the folder it really lies
// in, reached without the link the package's path went through, so that
// whoever removes it by that name later follows no link; and it is the
// very file made (its device and inode).
TEST_F(PackageArchiveTest, ACopyOnAnotherFileSystemIsToldByItsRealFolder)
{
    const std::filesystem::path other =
        std::filesystem::path("/dev/shm") / ("trevalix-archive-" + std::to_string(::getpid()));
    struct stat here {}, there {};
    if (::stat(m_scratch.Path().c_str(), &here) != 0 || ::stat("/dev/shm", &there) != 0
        || here.st_dev == there.st_dev) {
        ADD_FAILURE() << "no second file system (/dev/shm) to copy the package onto";
        return;
    }
    std::filesystem::remove_all(other);
    std::filesystem::create_directories(other / "real");
    std::filesystem::create_directory_symlink(other / "real", other / "link");
    WriteFile(m_draft, "the finished draft");
    std::vector<DraftCopy> told;
    std::vector<ino_t> found;
    CommitPackageDraft(m_draft, other / "link" / "backup.vte", {}, [&](const DraftCopy& copy) {
        told.push_back(copy);
        struct stat status {};
        found.push_back(::lstat(copy.path.c_str(), &status) == 0 && status.st_dev == copy.device ? status.st_ino : 0);
    });
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].path.parent_path(), other / "real");
    EXPECT_EQ(told[0].path.filename().string().rfind(".backup.vte.", 0), 0u) << told[0].path;
    EXPECT_EQ(found[0], told[0].inode);
    EXPECT_EQ(FileBytes(other / "real" / "backup.vte"), "the finished draft");
    EXPECT_FALSE(std::filesystem::exists(m_draft));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(other / "real"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"backup.vte"});
    std::filesystem::remove_all(other);
}

// A folder of its own on /dev/shm, a file system other than the scratch
// folder's; empty when there is none.
class OtherDiskFolder {
public:
    explicit OtherDiskFolder(const std::filesystem::path& here)
    {
        std::string pattern = "/dev/shm/trevalix-copy-XXXXXX";
        struct stat mine {}, there {};
        if (::stat(here.c_str(), &mine) == 0 && ::stat("/dev/shm", &there) == 0 && mine.st_dev != there.st_dev
            && ::mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~OtherDiskFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

using Vaskel::Testing::NamesIn;

// The copy beside a package on another file system is made under a name of
// its own, each name told before a file is made under it: a name already
// taken (by another user's file, or a link to a file of the user's) is
// given up for the next, and what is there is neither written, followed
// nor removed. Letters that are random by default.
TEST_F(PackageArchiveTest, ACopysNameThatIsTakenIsGivenUpForAnotherAndWhatIsThereIsLeftAlone)
{
    const OtherDiskFolder other(m_scratch.Path());
    ASSERT_FALSE(other.Path().empty()) << "no second file system (/dev/shm) to copy the package onto";
    const std::filesystem::path out = std::filesystem::canonical(other.Path());
    WriteFile(out / "notes.txt", "the user's notes");
    WriteFile(out / ".backup.vte.AAAAAA.vte.part", "planted by another user");
    std::filesystem::create_symlink(out / "notes.txt", out / ".backup.vte.BBBBBB.vte.part");
    std::vector<std::string> parts = {"AAAAAA", "BBBBBB", "CCCCCC"};
    std::size_t next = 0;
    const DraftNamePart previous = UseDraftNamePart([&] { return parts.at(next++); });
    WriteFile(m_draft, "the finished draft");
    std::vector<std::string> coming, made;
    CommitPackageDraft(
        m_draft, out / "backup.vte", {}, [&](const DraftCopy& copy) { made.push_back(copy.path.string()); },
        [&](const std::filesystem::path& copy) { coming.push_back(copy.string()); });
    UseDraftNamePart(previous);
    const std::string at = out.string() + "/.backup.vte.";
    EXPECT_EQ(coming, (std::vector<std::string>{at + "AAAAAA.vte.part", at + "BBBBBB.vte.part", at + "CCCCCC.vte.part"}));
    EXPECT_EQ(made, std::vector<std::string>{at + "CCCCCC.vte.part"});
    EXPECT_EQ(FileBytes(out / "backup.vte"), "the finished draft");
    EXPECT_EQ(FileBytes(out / ".backup.vte.AAAAAA.vte.part"), "planted by another user");
    EXPECT_TRUE(std::filesystem::is_symlink(out / ".backup.vte.BBBBBB.vte.part"));
    EXPECT_EQ(FileBytes(out / "notes.txt"), "the user's notes");
    EXPECT_EQ(NamesIn(out), (std::vector<std::string>{".backup.vte.AAAAAA.vte.part", ".backup.vte.BBBBBB.vte.part",
                                                      "backup.vte", "notes.txt"}));

    // By default the letters are random: twelve of them, new each time.
    std::vector<std::string> names;
    for (int i = 0; i < 2; ++i) {
        WriteFile(m_draft, "the finished draft");
        CommitPackageDraft(m_draft, out / "backup.vte", {}, [&](const DraftCopy& copy) {
            names.push_back(copy.path.filename().string());
        });
    }
    ASSERT_EQ(names.size(), 2u);
    for (const std::string& name : names) {
        ASSERT_EQ(name.size(), std::string(".backup.vte.").size() + 12 + std::string(".vte.part").size()) << name;
        EXPECT_EQ(name.rfind(".backup.vte.", 0), 0u) << name;
        EXPECT_TRUE(name.ends_with(".vte.part")) << name;
        const std::string part = name.substr(12, 12);
        EXPECT_TRUE(std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isalnum(c) != 0; })) << name;
    }
    EXPECT_NE(names[0], names[1]);
}

// A copy that cannot be made is told with the folder it was to be made in
// and the real cause, not as a package that cannot be written (there is no
// package there); the draft goes and nothing is left beside the package.
TEST_F(PackageArchiveTest, ACopyThatCannotBeMadeNamesItsFolderAndWhy)
{
    const OtherDiskFolder other(m_scratch.Path());
    ASSERT_FALSE(other.Path().empty()) << "no second file system (/dev/shm) to copy the package onto";
    const std::filesystem::path out = std::filesystem::canonical(other.Path());
    // Every name tried is taken.
    WriteFile(out / ".season.vte.AAAAAA.vte.part", "planted");
    const DraftNamePart previous = UseDraftNamePart([] { return std::string("AAAAAA"); });
    WriteFile(m_draft, "the finished draft");
    std::string told;
    try {
        CommitPackageDraft(m_draft, out / "season.vte");
    } catch (const PackageError& error) {
        told = error.what();
    }
    UseDraftNamePart(previous);
    EXPECT_EQ(told, "no copy of the package can be made in " + out.string() + ": File exists");
    EXPECT_EQ(NamesIn(out), std::vector<std::string>{".season.vte.AAAAAA.vte.part"});
    EXPECT_EQ(FileBytes(out / ".season.vte.AAAAAA.vte.part"), "planted");
    EXPECT_FALSE(std::filesystem::exists(m_draft));
}

} // namespace
