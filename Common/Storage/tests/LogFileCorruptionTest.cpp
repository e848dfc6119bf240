// Damaged files and saves that cannot complete: no crash, no huge allocation,
// the format's check lines, and never a lost or half-written file.
#include "Common/Storage/LogFile.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Vaskel::Storage;
using namespace StorageTest;

namespace {

using LogFileCorruptionTest = TempFolderTest;

// Builds the offset field lowest byte first, whatever the byte order of the machine: 40 becomes 28
// 00 00 00 in hex. Pushing single bytes keeps the zeros in the string.
std::string Offset(std::uint32_t value)
{
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    return bytes;
}

// Stops just before the line number, so tests hold when code in LogFile.cpp moves, but break when
// the checked expression is reworded.
std::string CheckLine(const std::string& expression)
{
    return "VERIFY(" + expression + ") failed: file: LogFile.cpp, line: ";
}

std::size_t Occurrences(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// One damaged image and what a load must leave of it. An entry in keys is the tag and the name,
// without the value, and the order is that of the file.
struct DamagedFile {
    const char* what;
    std::string bytes;
    std::string checkLine;       // expected in the error log; empty: the log stays empty
    std::vector<std::string> keys;   // entries that are still read
};

} // namespace

// A bad header or a text part cut short leaves no entries at all. An unknown tag or an impossible
// vector costs only that entry, and its neighbours are still read.
TEST_F(LogFileCorruptionTest, DamagedFilesGiveTheirCheckLineAndNoCrash)
{
    const std::string good = "@INTVALUE a 1" + RS;
    // Vector entries give a count and an offset into the binary part. 1000 ints need 4000 bytes
    // where 8 exist. 4294967297 is 2^32 + 1: cut to 32 bits it would become 1 and seem to fit. A
    // count of 0 needs no bytes, so its offset is not held against it. With an offset field of 8
    // the text part is empty and the entry behind it is not parsed. A NUL ends the parsing
    // quietly, so b is not read.
    const std::vector<DamagedFile> cases = {
        {"empty file", "", CheckLine("file.read(&header, sizeof(header), 1)"), {}},
        {"short header", "$VLF\x28", CheckLine("file.read(&header, sizeof(header), 1)"), {}},
        {"wrong signature", "$VLX" + Offset(8 + good.size()) + good, CheckLine("header.verify()"), {}},
        {"signature in lower case", "$vlf" + Offset(8 + good.size()) + good, CheckLine("header.verify()"), {}},
        {"offset below 8", "$VLF" + Offset(7) + good, CheckLine("header.offset() >= sizeof(header)"), {}},
        {"negative offset", "$VLF" + Offset(0x80000000u) + good, CheckLine("header.offset() >= sizeof(header)"), {}},
        {"offset exactly 8", "$VLF" + Offset(8) + good, "", {}},
        {"short text part", "$VLF" + Offset(100) + good,
         CheckLine("file.read(buf.get(), sizeof(char), contentsSize)"), {}},
        {"offset near 2 GB", "$VLF" + Offset(0x7FFFFFFFu) + good,
         CheckLine("file.read(buf.get(), sizeof(char), contentsSize)"), {}},
        {"unknown tag", MakeFile(good + "@LONGVALUE b 2" + RS + "@INTVALUE c 3" + RS), CheckLine("i < ELEMENTS(loaded)"),
         {"@INTVALUE a", "@INTVALUE c"}},
        {"count beyond the file", MakeFile(good + "@INTVECTOR v 1000 0" + RS, std::string(8, '\1')),
         CheckLine("object"), {"@INTVALUE a"}},
        {"offset beyond the file", MakeFile("@DOUBLEVECTOR v 1 100" + RS + good, std::string(8, '\1')),
         CheckLine("object"), {"@INTVALUE a"}},
        {"count beyond 32 bits", MakeFile("@BYTEVECTOR v 4294967297 0" + RS + good, std::string(8, '\1')),
         CheckLine("object"), {"@INTVALUE a"}},
        {"count beyond 64 bits", MakeFile("@BYTEVECTOR v 99999999999999999999999 0" + RS + good),
         CheckLine("object"), {"@INTVALUE a"}},
        {"negative count", MakeFile("@SHORTVECTOR v -1 0" + RS + good, std::string(8, '\1')), CheckLine("object"),
         {"@INTVALUE a"}},
        {"count 0 points anywhere", MakeFile("@INTVECTOR v 0 4000000000" + RS + good), "", {"@INTVECTOR v", "@INTVALUE a"}},
        {"text after the last separator", MakeFile(good + "@INTVALUE b 2"), "", {"@INTVALUE a"}},
        {"NUL inside the text part", MakeFile(good + std::string("\0", 1) + "@INTVALUE b 2" + RS), "", {"@INTVALUE a"}},
    };
    // Reading the whole file at once, or the vectors together after the
    // header, reports and keeps exactly the same.
    const struct {
        const char* what;
        LogFile::LoadScope scope;
        // Calls LoadVectors after Load; an entry already refused by Load must not be reported a
        // second time.
        bool vectorsAfter;
    } modes[] = {{"header only", LogFile::LoadScope::Header, false},
                 {"whole file", LogFile::LoadScope::Whole, false},
                 {"header, then the vectors", LogFile::LoadScope::Header, true}};
    for (const auto& mode : modes)
    for (const DamagedFile& c : cases) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(mode.what);
        const std::string path = Path("damaged.dat");
        WriteBytes(path, c.bytes);
        // The log grows over all the cases, so its earlier content is cut off below and only the
        // lines of this load are judged.
        const std::string before = LogLines();
        LogFile file(path);
        file.Load(mode.scope);
        if (mode.vectorsAfter)
            file.LoadVectors();
        std::vector<std::string> keys;
        for (const auto& entry : file.Entries())
            keys.push_back(entry.key);
        EXPECT_EQ(keys, c.keys);
        const std::string lines = LogLines().substr(before.size());
        if (c.checkLine.empty())
            EXPECT_EQ(lines, "");
        else
            EXPECT_EQ(Occurrences(lines, c.checkLine), 1u) << lines;
        // Whatever survived reads back, and nothing is rewritten by reading.
        std::vector<int> ints{7};
        EXPECT_FALSE(file.GetValue("v", ints) && !ints.empty());
        EXPECT_FALSE(file.IsModified());
    }
}

// The failed check is logged first, then the tag that caused it; reading c shows that parsing went
// on.
TEST_F(LogFileCorruptionTest, UnknownTagIsNamedInATraceLine)
{
    WriteBytes(Path("tag.dat"), MakeFile("@INTVALUE a 1" + RS + "@LONGVALUE b 2" + RS + "@INTVALUE c 3" + RS));
    LogFile file(Path("tag.dat"));
    file.Load();
    const std::string lines = LogLines();
    const auto check = lines.find(CheckLine("i < ELEMENTS(loaded)"));
    const auto trace = lines.find("] Unknown typeTag: @LONGVALUE\n");
    ASSERT_NE(check, std::string::npos) << lines;
    ASSERT_NE(trace, std::string::npos) << lines;
    EXPECT_LT(check, trace);
    int c = 0;
    EXPECT_TRUE(file.GetValue("c", c));
    EXPECT_EQ(c, 3);
}

// Each of the 200,000 separators closes an empty entry. The reports have to be limited in number
// while the parsing still runs through to the real entry at the end.
TEST_F(LogFileCorruptionTest, FloodOfBogusEntriesIsReportedBriefly)
{
    WriteBytes(Path("flood.dat"), MakeFile(std::string(200000, '\x1E') + "@INTVALUE a 1" + RS));
    LogFile file(Path("flood.dat"));
    file.Load();
    EXPECT_EQ(file.Entries().size(), 1u);
    EXPECT_LE(Occurrences(LogLines(), "VERIFY("), 16u);
}

// A failed element read is not remembered: the vector stays unread and the next GetValue tries the
// file again. Meanwhile the caller's vector keeps its 9 and nothing is logged.
TEST_F(LogFileCorruptionTest, VectorShortenedAfterOpeningReadsAsAbsentUntilItIsBack)
{
    const std::string original = MakeFile("@INTVECTOR v 2 0" + RS, std::string("\1\0\0\0\2\0\0\0", 8));
    WriteBytes(Path("short.dat"), original);
    LogFile file(Path("short.dat"));
    file.Load();
    WriteBytes(Path("short.dat"), original.substr(0, original.size() - 1));
    std::vector<int> v{9};
    EXPECT_FALSE(file.GetValue("v", v));
    EXPECT_EQ(v, std::vector<int>{9});
    WriteBytes(Path("short.dat"), original);
    EXPECT_TRUE(file.GetValue("v", v));
    EXPECT_EQ(v, (std::vector<int>{1, 2}));
    EXPECT_EQ(LogLines(), "");
}

// A save writes all entries, so it needs the elements of v, which Load left on disk. Once they are
// gone it must fail and leave no file, since one without v would hide the loss.
TEST_F(LogFileCorruptionTest, SaveThatCannotReadAVectorFailsAndWritesNothing)
{
    WriteBytes(Path("gone.dat"), MakeFile("@INTVECTOR v 2 0" + RS, std::string("\1\0\0\0\2\0\0\0", 8)));
    {
        LogFile file(Path("gone.dat"));
        file.Load();
        std::filesystem::remove(Path("gone.dat"));
        file.SetValue("a", 1);
        EXPECT_FALSE(file.Save());
        EXPECT_TRUE(file.IsModified());
        EXPECT_FALSE(std::filesystem::exists(Path("gone.dat")));
    }
    // The destructor's last attempt fails too, and says so.
    EXPECT_FALSE(std::filesystem::exists(Path("gone.dat")));
    EXPECT_NE(LogLines().find(CheckLine("Save()")), std::string::npos) << LogLines();
}

// A limit on file size stands in for the full disk: 4096 doubles take 32,768 bytes and the limit
// is 16,384, so the new file cannot be completed.
TEST_F(LogFileCorruptionTest, SaveIntoAFullDiskKeepsTheOldFile)
{
    const std::string path = Path("full.dat");
    {
        LogFile file(path);
        file.SetValue("a", 1);
        ASSERT_TRUE(file.Save());
    }
    const std::string old = ReadBytes(path);

    LogFile file(path);
    file.Load();
    file.SetValue("v", std::vector<double>(4096, 1.5));   // 32 KB, beyond the limit below

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error that Save can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and judged later, so that the limit and the signal handling are restored
    // before the expectations run.
    const bool saved16k = file.Save();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved16k);
    EXPECT_TRUE(file.IsModified());
    EXPECT_EQ(ReadBytes(path), old);
    for (const auto& item : std::filesystem::directory_iterator(dir))
        EXPECT_TRUE(item.path().filename() == "full.dat" || item.path().filename() == "ErrorLog.txt") << item.path();
    EXPECT_NE(LogLines().find("cannot write '" + path + "'"), std::string::npos) << LogLines();

    EXPECT_TRUE(file.Save());   // room again: the change is still there to be written
    LogFile reread(path);
    reread.Load();
    std::vector<double> v;
    EXPECT_TRUE(reread.GetValue("v", v));
    EXPECT_EQ(v.size(), 4096u);
}

// Only the folder loses write permission, not the file itself. The save is expected to fail
// because it may not create or replace anything in there.
TEST_F(LogFileCorruptionTest, SaveIntoAReadOnlyFolderKeepsTheOldFile)
{
    const std::filesystem::path folder = dir / "locked";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "Log1.dat").string();
    {
        LogFile file(path);
        file.SetValue("a", 1);
    }
    const std::string old = ReadBytes(path);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Permission bits do not bind a privileged user, so a real attempt decides whether the test
    // can show anything.
    if (FILE* probe = std::fopen((folder / "probe").c_str(), "w")) {   // root writes anyway
        std::fclose(probe);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        GTEST_SKIP() << "this user can write into a read-only folder";
    }
    LogFile file(path);
    file.Load();
    file.SetValue("a", 2);
    EXPECT_FALSE(file.Save());
    EXPECT_TRUE(file.IsModified());
    // Compare the bytes while file is still alive: its change is pending, and with the folder open
    // again the destructor can write it.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadBytes(path), old);
}

// A new file put in place of the old one would get default permissions, often 0644, unless the
// save carries the old ones over.
TEST_F(LogFileCorruptionTest, SaveKeepsTheFilesPermissions)
{
    const std::string path = Path("mode.dat");
    {
        LogFile file(path);
        file.SetValue("a", 1);
    }
    ::chmod(path.c_str(), 0640);
    {
        LogFile file(path);
        file.Load();
        file.SetValue("a", 2);
        ASSERT_TRUE(file.Save());
    }
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits; a regular file reports 0100640.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}
