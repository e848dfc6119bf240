// Vectors are read from the file on first use only, and once.
#include "Common/Storage/LogFile.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Vaskel::Storage;
using namespace StorageTest;

namespace {

// Supplies one small file, lazy.dat, written anew before each test. Tests load it and then change
// or remove it on disk, to see what LogFile still takes from there.
class LogVectorTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        path = Path("lazy.dat");
        WriteBytes(path, Bytes(1, 2));
    }

    // Two int vectors, a = {x} and b = {y}, and a scalar.
    static std::string Bytes(int x, int y)
    {
        // a takes bytes 0 to 3 of the binary part and b bytes 4 to 7, matching the offsets 0 and 4
        // in the text. Text and length do not depend on x and y, so writing Bytes(10, 20) over
        // Bytes(1, 2) changes elements only, and offsets loaded earlier still fit.
        std::string binary(8, '\0');
        std::memcpy(binary.data(), &x, 4);
        std::memcpy(binary.data() + 4, &y, 4);
        return MakeFile("@INTVECTOR a 1 0" + RS + "@INTVALUE n 5" + RS + "@INTVECTOR b 1 4" + RS, binary);
    }

    std::string path;
};

} // namespace

TEST_F(LogVectorTest, OpeningReadsOnlyTheTextPart)
{
    LogFile file(path);
    file.Load();
    // The cast is right only because the tag asked for belongs to int elements; tag and element
    // type must be changed together.
    const auto* a = static_cast<TLogVector<int>*>(file.Find("a", "@INTVECTOR"));
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->IsLoaded());
    EXPECT_EQ(a->Count(), 1);

    // The elements on disk change after opening: the first read sees them.
    WriteBytes(path, Bytes(10, 20));
    std::vector<int> v;
    EXPECT_TRUE(file.GetValue("a", v));
    EXPECT_EQ(v, std::vector<int>{10});
    EXPECT_TRUE(a->IsLoaded());

    // Once read, a vector does not go back to the file.
    WriteBytes(path, Bytes(100, 200));
    EXPECT_TRUE(file.GetValue("a", v));
    EXPECT_EQ(v, std::vector<int>{10});
    EXPECT_TRUE(file.GetValue("b", v));
    // b was not asked for until now, so it takes the newest bytes while a keeps its 10: loading
    // goes by vector, not by file.
    EXPECT_EQ(v, std::vector<int>{200});
}

// An unreadable vector is answered with false and the caller's elements stay. Scalars come from
// the text part, which Load has already taken in, so n needs no file.
TEST_F(LogVectorTest, UnreadVectorOfADeletedFileReadsAsAbsent)
{
    LogFile file(path);
    file.Load();
    std::filesystem::remove(path);
    std::vector<int> v{3};
    EXPECT_FALSE(file.GetValue("a", v));
    EXPECT_EQ(v, std::vector<int>{3});
    int n = 0;
    EXPECT_TRUE(file.GetValue("n", n));
}

// To write all entries, Save must first fetch the vectors not yet read. They stay loaded, so
// removing the file afterwards costs nothing.
TEST_F(LogVectorTest, AfterSaveEveryVectorIsInMemory)
{
    LogFile file(path);
    file.Load();
    file.SetValue("n", 6);
    ASSERT_TRUE(file.Save());
    EXPECT_EQ(ReadBytes(path),
              MakeFile("@INTVECTOR a 1 0" + RS + "@INTVALUE n 6" + RS + "@INTVECTOR b 1 4" + RS,
                       std::string("\1\0\0\0\2\0\0\0", 8)));
    std::filesystem::remove(path);
    std::vector<int> v;
    EXPECT_TRUE(file.GetValue("a", v));
    EXPECT_EQ(v, std::vector<int>{1});
    EXPECT_TRUE(file.GetValue("b", v));
    EXPECT_EQ(v, std::vector<int>{2});
}

// The new elements replace the unread ones of a without fetching them. Nothing replaces b, so Save
// cannot finish.
TEST_F(LogVectorTest, SettingAVectorNeedsNoRead)
{
    LogFile file(path);
    file.Load();
    std::filesystem::remove(path);
    file.SetValue("a", std::vector<int>{7, 8});
    std::vector<int> v;
    EXPECT_TRUE(file.GetValue("a", v));
    EXPECT_EQ(v, (std::vector<int>{7, 8}));
    EXPECT_FALSE(file.Save());   // b is gone with the file
}

// A count of 0 needs no bytes, so neither the offset 123456 nor the missing file matters. The
// answer is true with an emptied vector, unlike that for an absent entry.
TEST_F(LogVectorTest, EmptyVectorIsLoadedWithoutTheFile)
{
    WriteBytes(path, MakeFile("@DOUBLEVECTOR e 0 123456" + RS));
    LogFile file(path);
    file.Load();
    std::filesystem::remove(path);
    std::vector<double> v{1.0};
    EXPECT_TRUE(file.GetValue("e", v));
    EXPECT_TRUE(v.empty());
}

// Vectors follow each other without padding: three shorts take bytes 0 to 5, the double starts at
// 6 and the byte at 14, so the binary part has 15 bytes.
TEST_F(LogVectorTest, OffsetsCountFromTheBinaryPartInEntryOrder)
{
    {
        LogFile file(path);
        file.SetValue("a", std::vector<short>{1, 2, 3});
        file.SetValue("b", std::vector<double>{0.5});
        file.SetValue("c", std::vector<unsigned char>{9});
    }
    const std::string bytes = ReadBytes(path);
    const std::string text = "@SHORTVECTOR a 3 0" + RS + "@DOUBLEVECTOR b 1 6" + RS + "@BYTEVECTOR c 1 14" + RS;
    ASSERT_EQ(bytes.size(), 8 + text.size() + 15);
    EXPECT_EQ(bytes.substr(8, text.size()), text);
}

// The new file has the same name, length and layout, so the old offsets would fit and yield 10.
// Bytes written into the opened file are accepted in other tests; a different file moved into its
// place is not.
TEST_F(LogVectorTest, FileReplacedSinceOpeningIsNotReadAtOldOffsets)
{
    LogFile file(path);
    file.Load();
    // Another writer replaces the file (as a save does): same name, new file.
    WriteBytes(Path("other.dat"), Bytes(10, 20));
    std::filesystem::rename(Path("other.dat"), path);
    std::vector<int> v{3};
    EXPECT_FALSE(file.GetValue("a", v));
    EXPECT_EQ(v, std::vector<int>{3});
    file.SetValue("n", 6);
    EXPECT_FALSE(file.Save());   // would write elements it cannot vouch for
    EXPECT_EQ(ReadBytes(path), Bytes(10, 20));
    // Drops the pending change; otherwise the destructor would attempt the save again.
    file.Clear();
}

// ShareVector hands out the loaded elements themselves, so a second call must return the same
// pointer. SetValue then has to put new elements in place; writing into the old ones would change
// what shared still refers to.
TEST_F(LogVectorTest, SharedElementsStayAsTheyWereWhenTheEntryIsSetAgain)
{
    LogFile file(path);
    file.Load();
    const auto shared = file.ShareVector<int>("a");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(*shared, std::vector<int>{1});
    EXPECT_EQ(file.ShareVector<int>("a"), shared);   // read once, then shared
    file.SetValue("a", std::vector<int>{5, 6});
    EXPECT_EQ(*shared, std::vector<int>{1});
    EXPECT_EQ(*file.ShareVector<int>("a"), (std::vector<int>{5, 6}));
    // A type with another tag is treated like a missing name: the result is null.
    EXPECT_EQ(file.ShareVector<double>("a"), nullptr);
    EXPECT_EQ(file.ShareVector<int>("missing"), nullptr);
}

TEST_F(LogVectorTest, WholeFileLoadTakesEveryVectorAtAnyByteOffset)
{
    // Vectors of every width back to back behind a 3-byte one, so that none
    // of the wider ones lies at an aligned offset.
    const std::vector<unsigned char> bytes{1, 2, 255};
    const std::vector<short> shorts{-2, 30000};
    const std::vector<int> ints{-7, 1 << 30, 42};
    const std::vector<float> floats{0.5f, -1e30f};
    const std::vector<double> doubles{3.25, -1e-300, 1e300};
    {
        // In the order set here the offsets are 0 for b, 3 for s, 7 for i, 19 for f and 27 for d,
        // each of the last four off its type's alignment. Elements therefore have to be copied
        // out, not read through a cast pointer.
        LogFile file(Path("whole.dat"));
        file.SetValue("b", bytes);
        file.SetValue("s", shorts);
        file.SetValue("i", ints);
        file.SetValue("f", floats);
        file.SetValue("d", doubles);
        file.SetValue("n", 5);
        ASSERT_TRUE(file.Save());
    }
    LogFile file(Path("whole.dat"));
    file.Load(LogFile::LoadScope::Whole);
    // Everything is in memory: the file is no longer needed.
    std::filesystem::remove(Path("whole.dat"));
    ASSERT_EQ(file.Entries().size(), 6u);
    std::vector<unsigned char> b;
    std::vector<short> s;
    std::vector<int> i;
    std::vector<float> f;
    std::vector<double> d;
    int n = 0;
    EXPECT_TRUE(file.GetValue("b", b));
    EXPECT_TRUE(file.GetValue("s", s));
    EXPECT_TRUE(file.GetValue("i", i));
    EXPECT_TRUE(file.GetValue("f", f));
    EXPECT_TRUE(file.GetValue("d", d));
    EXPECT_TRUE(file.GetValue("n", n));
    EXPECT_EQ(b, bytes);
    EXPECT_EQ(s, shorts);
    EXPECT_EQ(i, ints);
    EXPECT_EQ(f, floats);
    EXPECT_EQ(d, doubles);
    EXPECT_EQ(n, 5);
    EXPECT_FALSE(file.IsModified());
}

TEST_F(LogVectorTest, LongVectorsReadTheSameEitherWay)
{
    // 160 KB of doubles behind a 1-byte vector, a distinct value at each place.
    std::vector<double> series(20000);
    for (std::size_t k = 0; k < series.size(); ++k)
        series[k] = static_cast<double>(k) * 0.5 - 17;
    {
        LogFile file(Path("long.dat"));
        file.SetValue("c", std::vector<char>{'x'});
        file.SetValue("d", series);
        ASSERT_TRUE(file.Save());
    }
    for (const auto scope : {LogFile::LoadScope::Header, LogFile::LoadScope::Whole}) {
        LogFile file(Path("long.dat"));
        file.Load(scope);
        std::vector<double> read;
        EXPECT_TRUE(file.GetValue("d", read));
        EXPECT_EQ(read, series);
    }
}

// LoadVectors passes over vectors already in memory: a keeps 1 although the disk now holds 10,
// while b gets 20.
TEST_F(LogVectorTest, VectorsLeftAfterTheHeaderAreReadTogetherLater)
{
    LogFile file(path);
    file.Load();
    std::vector<int> a;
    EXPECT_TRUE(file.GetValue("a", a));
    // The elements change in place after the first read: only the unread
    // vector takes the new bytes, and once read it no longer needs the file.
    WriteBytes(path, Bytes(10, 20));
    file.LoadVectors();
    std::filesystem::remove(path);
    std::vector<int> b;
    EXPECT_TRUE(file.GetValue("a", a));
    EXPECT_TRUE(file.GetValue("b", b));
    EXPECT_EQ(a, std::vector<int>{1});
    EXPECT_EQ(b, std::vector<int>{20});
    EXPECT_FALSE(file.IsModified());
}

TEST_F(LogVectorTest, VectorsLeftAfterTheHeaderAreNotTakenFromAnotherOrShortenedFile)
{
    const struct {
        const char* what;
        void (*change)(const std::filesystem::path& path, const std::string& bytes);
    } cases[] = {
        {"replaced by a rename",
         [](const std::filesystem::path& path, const std::string& bytes) {
             const auto other = path.parent_path() / "other.dat";
             WriteBytes(other, bytes);
             std::filesystem::rename(other, path);
         }},
        {"cut short in place",
         [](const std::filesystem::path& path, const std::string& bytes) {
             WriteBytes(path, bytes.substr(0, bytes.size() - 2));
         }},
    };
    for (const auto& change : cases) {
        SCOPED_TRACE(change.what);
        WriteBytes(path, Bytes(1, 2));
        LogFile file(path);
        file.Load();
        change.change(path, Bytes(10, 20));
        file.LoadVectors();
        const auto* a = static_cast<TLogVector<int>*>(file.Find("a", "@INTVECTOR"));
        const auto* b = static_cast<TLogVector<int>*>(file.Find("b", "@INTVECTOR"));
        ASSERT_TRUE(a && b);
        // In the shortened file the four bytes of a are still there and only b has lost its last
        // two. Even so neither is taken: LoadVectors must not load a part of what is left.
        EXPECT_FALSE(a->IsLoaded());
        EXPECT_FALSE(b->IsLoaded());
        std::vector<int> v{3};
        EXPECT_FALSE(file.GetValue("b", v));
        EXPECT_EQ(v, std::vector<int>{3});
        file.Clear();
    }
}

TEST_F(LogVectorTest, TextPartOfAnyLengthIsReadWhole)
{
    // Notes from a few bytes to several pages, so that the text part ends
    // before, at and after every block a loader might read first.
    const std::vector<int> samples{60, 61, 62};
    // Header and entries add 61 bytes around the notes, so the text part ends at 61 + length.
    // Lengths 8050 to 8249 move that end across 8192 one byte at a time, meeting it at 8131; 16300
    // to 16449 do the same for 16384, at 16323.
    std::vector<std::size_t> lengths{0, 1, 1000, 4000, 20000};
    for (std::size_t length = 8050; length < 8250; ++length)
        lengths.push_back(length);
    for (std::size_t length = 16300; length < 16450; ++length)
        lengths.push_back(length);
    for (const std::size_t length : lengths) {
        SCOPED_TRACE(length);
        std::string notes(length, 'n');
        // Letters at every 101st place break up the run of n, so that a block dropped, repeated or
        // shifted does not go unnoticed.
        for (std::size_t k = 0; k < length; k += 101)
            notes[k] = static_cast<char>('a' + k % 26);
        std::string binary(sizeof(int) * samples.size(), '\0');
        std::memcpy(binary.data(), samples.data(), binary.size());
        std::filesystem::remove(Path("notes.dat"));   // a new file: no flush after a truncation
        WriteBytes(Path("notes.dat"), MakeFile("@INTVALUE id 7" + RS + "@STRINGVALUE notes " + notes + RS +
                                                   "@INTVECTOR hr 3 0" + RS,
                                               binary));
        for (const auto scope : {LogFile::LoadScope::Header, LogFile::LoadScope::Whole}) {
            LogFile file(Path("notes.dat"));
            file.Load(scope);
            std::string readNotes;
            std::vector<int> readSamples;
            int id = 0;
            EXPECT_TRUE(file.GetValue("notes", readNotes));
            EXPECT_TRUE(file.GetValue("hr", readSamples));
            EXPECT_TRUE(file.GetValue("id", id));
            EXPECT_EQ(readNotes, notes);
            EXPECT_EQ(readSamples, samples);
            EXPECT_EQ(id, 7);
        }
    }
    EXPECT_EQ(LogLines(), "");
}

TEST_F(LogVectorTest, LongTextPartCutShortIsReportedAndReadsNothing)
{
    // The header promises a text part of 20,000 bytes; the file ends in it.
    const std::string text = "@INTVALUE n 5" + RS + std::string(20000 - 14, ' ');
    const std::string bytes = MakeFile(text);
    WriteBytes(path, bytes.substr(0, 12000));
    LogFile file(path);
    file.Load(LogFile::LoadScope::Whole);
    EXPECT_TRUE(file.Entries().empty());
    EXPECT_NE(LogLines().find("contentsSize"), std::string::npos);
}
