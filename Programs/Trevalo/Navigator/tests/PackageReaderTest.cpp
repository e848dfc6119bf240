// Packages crafted to show one reader other files than another, or to
// make one entry's data count many times: each is read as a reference
// reader (python's zipfile) reads it, byte for byte, or refused whole with
// its fault named before a byte is inflated.
#include "BuildPaths.h"
#include "Community/tests/CommunityTestSupport.h"
#include "Programs/Trevalo/Navigator/PackageArchive.h"
#include "Programs/Trevalo/Navigator/tests/CraftedZip.h"
#include "Programs/Trevalo/Navigator/tests/PackageFiles.h"

#include "testing/TestSupport/SharedTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vaskel;
using namespace Vaskel::Navigator;
using Vaskel::Navigator::Testing::CraftedZip;

using Vaskel::Testing::FileBytes;

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        out += digits[static_cast<unsigned char>(c) >> 4];
        out += digits[static_cast<unsigned char>(c) & 0xF];
    }
    return out;
}

// "name|content in hex" for one entry.
std::string Line(const std::string& name, const std::string& content)
{
    return name + "|" + Hex(content) + "\n";
}

// What one reading may inflate in all, whatever the reader lets through:
// far more than any package here holds, far less than a bomb's.
constexpr std::uintmax_t ReadingBound = 64u << 20;

// What the package reader makes of the package: a line per entry, or
// "refused: " and why. A reading stops once it has inflated more than the
// bound (asked after each block the reader takes in, a block inflating to
// 64 MiB at most), and says so.
std::string OurReading(const std::filesystem::path& package, const std::filesystem::path& folder)
{
    const std::filesystem::path out = folder / "entry.out";
    std::uintmax_t inflated = 0;
    bool beyond = false;
    const auto withinBound = [&] {
        std::error_code none;
        const std::uintmax_t inHand = std::filesystem::file_size(out, none);
        beyond = beyond || inflated + (none ? 0 : inHand) > ReadingBound;
        return !beyond;
    };
    try {
        const TPackageReader reader(package);
        std::string lines;
        for (std::size_t i = 0; i < reader.Count() && withinBound(); ++i) {
            reader.Unpack(i, out, withinBound);
            const std::string content = FileBytes(out);
            inflated += content.size();
            lines += Line(reader.Name(i), content);
            // Removed, not replaced: truncating costs a file system far more.
            std::filesystem::remove(out);
        }
        if (!beyond)
            return lines;
    } catch (const PackageError& error) {
        if (!beyond)
            return std::string("refused: ") + error.what();
    }
    std::filesystem::remove(out);
    return "inflated beyond the test's bound of " + std::to_string(ReadingBound >> 20) + " MiB";
}

// What python's zipfile reads of the package: the same lines, or
// "refused" when it opens or reads no entry of it; empty without python.
std::string ZipfileReading(const std::filesystem::path& package)
{
    const std::filesystem::path script = package.parent_path() / "read.py";
    std::ofstream(script) << "import sys, zipfile\n"
                             "try:\n"
                             "    z = zipfile.ZipFile(sys.argv[1])\n"
                             "    lines = [i.filename + '|' + z.read(i).hex() + '\\n' for i in z.infolist()]\n"
                             "except Exception:\n"
                             "    lines = ['refused']\n"
                             "sys.stdout.write(''.join(lines))\n";
    const std::string command = "python3 '" + script.string() + "' '" + package.string() + "' 2>/dev/null";
    return Vaskel::Testing::CommandOutput(command);
}

// Empty when the readings are the same, else the first line where they
// differ in each (a reading of 70,000 entries is too long to show whole).
std::string Difference(const std::string& got, const std::string& expected)
{
    if (got == expected)
        return {};
    std::size_t line = 0;
    for (std::size_t i = 0; i < std::min(got.size(), expected.size()) && got[i] == expected[i]; ++i)
        if (got[i] == '\n')
            line = i + 1;
    const auto lineAt = [line](const std::string& text) { return text.substr(line, text.find('\n', line) - line); };
    return "got \"" + lineAt(got) + "\", expected \"" + lineAt(expected) + "\"";
}

bool HavePython()
{
    return std::system("python3 -c 'import zipfile' >/dev/null 2>&1") == 0;
}

// The local header's figure at `at` of the entry, changed.
void Patch(std::string& bytes, std::uint64_t at, std::uint64_t value, int width)
{
    std::string figure;
    CraftedZip::Put(figure, value, width);
    bytes.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(width), figure);
}

// One package with a hidden list of entries: "visible.xml" listed by the
// end record at the end (after which 16 bytes of junk), "hidden.xml"
// listed by a second end record that lies in the comment of the visible
// list's record, with a comment length that reaches the end of the file.
// The hidden list lies right before that end record when `adjoining`, else
// among the entries.
std::string TwoFaces(bool adjoining)
{
    CraftedZip zip;
    CraftedZip::Record visible = zip.Entry("10001.xml", "Visible");
    const CraftedZip::Record hidden = zip.Entry("hidden.xml", "Hidden");
    const std::string hiddenList = CraftedZip::Listed(hidden);
    std::uint64_t hiddenAt = zip.bytes.size();
    if (adjoining)
        hiddenAt += 46 + visible.name.size();   // in the visible record's comment
    else
        zip.bytes += hiddenList;
    std::string hiddenEnd = CraftedZip::End(1, hiddenList.size(), hiddenAt);
    Patch(hiddenEnd, 20, 22 + 16, 2);
    visible.comment = (adjoining ? hiddenList : std::string()) + hiddenEnd;
    zip.Finish({visible});
    return zip.bytes + "JUNKJUNKJUNKJUNK";
}

// A package of `count` stored entries "0.xml" ..., its end record counting
// `counted`.
std::string Entries(int count, long long counted)
{
    CraftedZip zip;
    std::vector<CraftedZip::Record> records;
    for (int i = 0; i < count; ++i)
        records.push_back(zip.Entry(std::to_string(i) + ".xml", "<MSG>" + std::to_string(i) + "</MSG>"));
    zip.Finish(records, counted);
    return zip.bytes;
}

// One entry's local header listed by every record of `names`.
std::string OneEntryListedAs(const std::string& content, bool deflate, const std::vector<std::string>& names)
{
    CraftedZip zip;
    const CraftedZip::Record entry = zip.Entry(names.front(), content, deflate);
    std::vector<CraftedZip::Record> records;
    for (const std::string& name : names) {
        records.push_back(entry);
        records.back().name = name;
    }
    zip.Finish(records);
    return zip.bytes;
}

std::vector<std::string> Names(const std::string& first, const std::string& stem, int count)
{
    std::vector<std::string> names{first};
    for (int i = 1; i < count; ++i)
        names.push_back(stem.empty() ? first : stem + std::to_string(i) + ".xml");
    return names;
}

// A crafted package and what the reader makes of it.
struct Case {
    const char* what;
    std::string package;
    std::string ours;   // what the reader makes of it
    // Where it is refused here: whether the reference reader reads
    // entries of it all the same (else it refuses it too).
    bool referenceReadsIt;
};

const std::string Damaged = "refused: the package is damaged: ";

// Each package read as the case says, nothing left of it in the folder,
// and read as the reference reader reads it, or refused by both where the
// case says the reference refuses it.
void ExpectReadings(const std::vector<Case>& cases)
{
    Community::Support::ScratchFolder folder;
    const bool python = HavePython();
    for (const Case& c : cases) {
        const std::filesystem::path package = folder.Path() / "crafted.vte";
        std::ofstream(package, std::ios::binary | std::ios::trunc) << c.package;
        const std::string ours = OurReading(package, folder.Path());
        EXPECT_EQ(Difference(ours, c.ours), "") << c.what;
        // Nothing was unpacked from a refused package, nor left of a read one.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << c.what;
        if (!python)
            continue;
        const std::string reference = ZipfileReading(package);
        if (ours.rfind("refused", 0) != 0) {
            EXPECT_EQ(Difference(reference, ours), "") << c.what;
        } else if (!c.referenceReadsIt) {
            EXPECT_EQ(Difference(reference, "refused"), "") << c.what;
        }
        std::filesystem::remove(folder.Path() / "read.py");
    }
}

TEST(PackageReaderTest, ACraftedPackageIsReadAsTheReferenceReaderReadsItOrRefusedWhole)
{
    const std::string& damaged = Damaged;
    std::vector<Case> cases;

    cases.push_back({"a plain package of two entries",
                     [] {
                         CraftedZip zip;
                         const auto a = zip.Entry("a.xml", "<MSG>a</MSG>");
                         const auto b = zip.Entry("b.xml", "<MSG>bbbbbbbbbbbbbbbbbbbb</MSG>", true);
                         zip.Finish({a, b});
                         return zip.bytes;
                     }(),
                     Line("a.xml", "<MSG>a</MSG>") + Line("b.xml", "<MSG>bbbbbbbbbbbbbbbbbbbb</MSG>"), false});

    // Overlapping entries, in every form: each would inflate the same data
    // once for each record.
    std::vector<std::string> thousands;
    for (int i = 0; i < 2000; ++i)
        thousands.push_back(std::to_string(i) + ".xml");
    cases.push_back({"2000 records of one deflate stream of 8 MiB of zeros",
                     OneEntryListedAs(std::string(8u << 20, '\0'), true, thousands),
                     damaged + "its entries 0.xml and 1.xml overlap", false});
    cases.push_back({"a valid record under 50 names",
                     OneEntryListedAs("<MSG>one</MSG>", false, Names("a.xml", "copy", 50)),
                     damaged + "its entries a.xml and copy1.xml overlap", false});
    cases.push_back({"a valid record under one name 50 times",
                     OneEntryListedAs("<MSG>one</MSG>", false, Names("a.xml", "", 50)),
                     damaged + "its entries a.xml and a.xml overlap", true});
    cases.push_back({"an entry whose local header lies inside another's stored data",
                     [] {
                         CraftedZip inner;
                         const auto innerRecord = inner.Entry("inner.xml", "<MSG>inner</MSG>");
                         CraftedZip zip;
                         const auto outer = zip.Entry("outer.xml", inner.bytes);
                         auto quoted = innerRecord;
                         quoted.offset = outer.offset + 30 + outer.name.size();
                         zip.Finish({outer, quoted});
                         return zip.bytes;
                     }(),
                     damaged + "its entries outer.xml and inner.xml overlap", true});

    // The list, not the end record's 16-bit count, says how many there are.
    std::string many;
    for (int i = 0; i < 70000; ++i)
        many += Line(std::to_string(i) + ".xml", "<MSG>" + std::to_string(i) + "</MSG>");
    cases.push_back({"70,000 entries counted as 70,000 mod 65,536", Entries(70000, 70000), many, false});
    cases.push_back({"three entries counted as two", Entries(3, 2),
                     damaged + "its list holds 3 files where its end record counts 2", true});

    // Two faces, and end records that are not the list's.
    cases.push_back({"a second list whose end record lies in a record's comment", TwoFaces(true),
                     damaged + "it holds two lists of files, each ending where an end record begins", true});
    cases.push_back({"an end record in a record's comment whose list lies elsewhere", TwoFaces(false),
                     Line("10001.xml", "Visible"), false});
    cases.push_back({"an end record at the very end pointing at a hidden list",
                     [] {
                         CraftedZip zip;
                         const auto visible = zip.Entry("10001.xml", "Visible");
                         const auto hidden = zip.Entry("hidden.xml", "Hidden");
                         const std::uint64_t hiddenAt = zip.bytes.size();
                         zip.bytes += CraftedZip::Listed(hidden);
                         zip.Finish({visible});
                         return zip.bytes + CraftedZip::End(1, 46 + hidden.name.size(), hiddenAt);
                     }(),
                     damaged + "another end record follows the one that ends its list of files", false});
    const std::string stray = "<MSG>PK\x05\x06" + std::string(18, '\xFF') + "</MSG>";
    cases.push_back({"an end record's signature with a huge list inside a stored entry",
                     [&] {
                         CraftedZip zip;
                         const auto a = zip.Entry("a.xml", stray);
                         zip.Finish({a});
                         return zip.bytes;
                     }(),
                     Line("a.xml", stray), false});

    // What a record says of its entry, against its local header.
    cases.push_back({"an inflated size of 0xFFFFFFFF without a ZIP64 field",
                     [] {
                         CraftedZip zip;
                         auto a = zip.Entry("a.xml", "<MSG>a</MSG>");
                         a.size = 0xFFFFFFFF;
                         zip.Finish({a});
                         return zip.bytes;
                     }(),
                     damaged + "the entry a.xml lacks a ZIP64 figure its record points to", true});
    cases.push_back({"a local header of another name",
                     [] {
                         CraftedZip zip;
                         auto a = zip.Entry("b.xml", "<MSG>a</MSG>");
                         a.name = "a.xml";
                         zip.Finish({a});
                         return zip.bytes;
                     }(),
                     damaged + "the entry a.xml is described otherwise where its data lies than in the list of files",
                     false});
    cases.push_back({"a local header of another size",
                     [] {
                         CraftedZip zip;
                         auto a = zip.Entry("a.xml", "<MSG>a</MSG>");
                         Patch(zip.bytes, a.offset + 22, 11, 4);
                         zip.Finish({a});
                         return zip.bytes;
                     }(),
                     damaged + "the entry a.xml is described otherwise where its data lies than in the list of files",
                     true});
    cases.push_back({"a data descriptor, the local header's figures zero",
                     [] {
                         CraftedZip zip;
                         const auto a = zip.Entry("a.xml", "<MSG>described</MSG>", true, true);
                         const auto b = zip.Entry("b.xml", "<MSG>b</MSG>");
                         zip.Finish({a, b});
                         return zip.bytes;
                     }(),
                     Line("a.xml", "<MSG>described</MSG>") + Line("b.xml", "<MSG>b</MSG>"), false});
    cases.push_back({"stored data stated to run into the list",
                     [] {
                         CraftedZip zip;
                         auto a = zip.Entry("a.xml", "<MSG>a</MSG>");
                         a.packed += 10;
                         Patch(zip.bytes, a.offset + 18, a.packed, 4);
                         zip.Finish({a});
                         return zip.bytes;
                     }(),
                     damaged + "the entry a.xml reaches into the package's list of files", true});
    ExpectReadings(cases);
}

// A package refused for a fault that python's zipfile passes over is told
// by what is wrong.
TEST(PackageReaderTest, AFaultTheReferenceReaderPassesOverIsToldByName)
{
    std::vector<Case> cases;
    cases.push_back({"17 bytes put before a package, its offsets not moved",
                     [] {
                         CraftedZip zip;
                         const auto a = zip.Entry("a.xml", "<MSG>a</MSG>");
                         zip.Finish({a});
                         return "a prefix of 17 b\n" + zip.bytes;
                     }(),
                     Damaged + "17 bytes lie before it that its offsets do not count", true});
    cases.push_back({"a record pointing at a local header inside the list, in another record's comment",
                     [] {
                         CraftedZip zip;
                         auto b = zip.Entry("b.xml", "<MSG>b</MSG>");
                         CraftedZip hidden;
                         auto a = hidden.Entry("a.xml", "<MSG>a</MSG>");
                         b.comment = hidden.bytes;
                         a.offset = zip.bytes.size() + CraftedZip::Listed(b).size() - hidden.bytes.size();
                         zip.Finish({b, a});
                         return zip.bytes;
                     }(),
                     Damaged + "the record of the entry a.xml points into the package's list of files", true});
    cases.push_back({"an entry without a name",
                     [] {
                         CraftedZip zip;
                         const auto a = zip.Entry("a.xml", "<MSG>a</MSG>");
                         const auto none = zip.Entry("", "<MSG>none</MSG>");
                         zip.Finish({a, none});
                         return zip.bytes;
                     }(),
                     "refused: the package lists a file without a name (number 2 in its list of files)", true});
    ExpectReadings(cases);
}

// One entry's bytes after its deflate stream, within its stated size, are
// left aside at every length, as python's zipfile and `unzip -t` leave
// them: the stream (a stored block of 176 bytes, 181 bytes in all) and
// 65,355 bytes after it fill the reader's first block of 64 KiB exactly,
// one byte more reaches into its second.
TEST(PackageReaderTest, BytesAfterAnEntrysDeflateStreamAreLeftAsideAtEveryLength)
{
    std::string content;
    for (int i = 0; i < 176; ++i)
        content += static_cast<char>('a' + i % 26);
    // BFINAL and a stored block, its length and the length's complement.
    const std::string stream = std::string("\x01\xB0\x00\x4F\xFF", 5) + content;
    ASSERT_EQ(stream.size(), 181u);
    const bool python = HavePython();
    const bool unzip = std::system("unzip -v >/dev/null 2>&1") == 0;
    Community::Support::ScratchFolder folder;
    for (const std::size_t after : {std::size_t{16}, std::size_t{65355}, std::size_t{65356}, std::size_t{200000}}) {
        std::string trailing;
        while (trailing.size() < after)
            trailing += "tail";
        trailing.resize(after);
        CraftedZip zip;
        const auto a = zip.Packed("a.xml", stream + trailing, CraftedZip::Crc(content), content.size(), 8);
        zip.Finish({a});
        const std::filesystem::path package = folder.Path() / "tail.vte";
        std::ofstream(package, std::ios::binary | std::ios::trunc) << zip.bytes;
        EXPECT_EQ(Difference(OurReading(package, folder.Path()), Line("a.xml", content)), "") << after;
        if (python) {
            EXPECT_EQ(Difference(ZipfileReading(package), Line("a.xml", content)), "") << after;
        }
        if (unzip) {
            EXPECT_EQ(std::system(("unzip -tqq '" + package.string() + "' >/dev/null 2>&1").c_str()), 0) << after;
        }
        std::filesystem::remove(folder.Path() / "read.py");
    }
}

// The data is read where the open judged it to lie: a local header
// rewritten afterwards (its extra field grown, which would put the data
// further on) changes nothing of what is read, and data rewritten
// afterwards is refused by its CRC.
TEST(PackageReaderTest, WhatIsUnpackedIsWhatTheOpenJudged)
{
    const std::string content = "<MSG>judged</MSG>";
    const std::string deflated = CraftedZip::Deflated(content);
    struct Case {
        const char* what;
        std::size_t at;          // in the entry, from its local header
        std::string written;     // over what lay there
        std::string read;        // what is unpacked, or "refused: " and why
    };
    const std::size_t dataAt = 30 + 5;
    const Case cases[] = {
        {"its extra field's length set to 8", 28, std::string("\x08\x00", 2), content},
        {"its name's length set to 13", 26, std::string("\x0D\x00", 2), content},
        {"its data's first byte changed", dataAt, std::string(1, static_cast<char>(deflated[0] ^ 0x01)),
         "refused: the entry a.xml cannot be read: the package is damaged"},
    };
    Community::Support::ScratchFolder folder;
    for (const Case& c : cases) {
        CraftedZip zip;
        const auto a = zip.Entry("a.xml", content, true);
        zip.Finish({a});
        const std::filesystem::path package = folder.Path() / "changed.vte";
        std::ofstream(package, std::ios::binary | std::ios::trunc) << zip.bytes;
        const TPackageReader reader(package);
        ASSERT_EQ(reader.Count(), 1u) << c.what;
        {
            std::fstream file(package, std::ios::binary | std::ios::in | std::ios::out);
            file.seekp(static_cast<std::streamoff>(a.offset + c.at));
            file.write(c.written.data(), static_cast<std::streamsize>(c.written.size()));
        }
        const std::filesystem::path out = folder.Path() / "a.out";
        try {
            reader.Unpack(0, out);
            EXPECT_EQ(FileBytes(out), c.read) << c.what;
        } catch (const PackageError& error) {
            EXPECT_EQ(std::string("refused: ") + error.what(), c.read) << c.what;
        }
    }
}

// The shared hostile zips a package could be: refused before a byte of
// them is inflated.
TEST(PackageReaderTest, TheSharedHostileZipsAreRefusedWhole)
{
    struct Case {
        const char* file;
        std::string told;
    };
    const std::filesystem::path folder(BuildPaths::hostileTestData);
    const Case cases[] = {
        {"answer-overlap-bomb-300.zip",
         "refused: the package is damaged: its entries ResponseData.xml and ResponseData.xml overlap"},
        {"zip-leak.bin", "refused: the file is no export package: " + (folder / "zip-leak.bin").string()},
    };
    Community::Support::ScratchFolder scratch;
    for (const Case& c : cases) {
        TREVALIX_REQUIRE_SHARED_FILE(folder / c.file);
        EXPECT_EQ(OurReading(folder / c.file, scratch.Path()), c.told) << c.file;
        EXPECT_TRUE(std::filesystem::is_empty(scratch.Path())) << c.file;
    }
}

// An entry that inflates to more than it states is stopped at what it
// states: no more of it reaches the disk, however much its data holds.
TEST(PackageReaderTest, AnEntryInflatingBeyondWhatItStatesStopsThere)
{
    const std::string zeros(8u << 20, '\0');
    CraftedZip zip;
    auto a = zip.Entry("a.xml", zeros, true);
    a.size = 1000;
    Patch(zip.bytes, a.offset + 22, a.size, 4);
    zip.Finish({a});
    Community::Support::ScratchFolder folder;
    const std::filesystem::path package = folder.Path() / "lying.vte";
    std::ofstream(package, std::ios::binary) << zip.bytes;

    const TPackageReader reader(package);
    ASSERT_EQ(reader.Count(), 1u);
    EXPECT_EQ(reader.Size(0), 1000u);
    const std::filesystem::path out = folder.Path() / "a.out";
    try {
        reader.Unpack(0, out);
        ADD_FAILURE() << "unpacked";
    } catch (const PackageError& error) {
        EXPECT_EQ(std::string(error.what()), "the entry a.xml is larger than it says or than a package entry may be");
    }
    EXPECT_LE(std::filesystem::file_size(out), 1000u);
}

} // namespace
