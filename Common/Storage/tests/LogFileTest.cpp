/*
 * Pins down the bytes LogFile writes and the rules by which it reads them back. Tests either set
 * values and compare the resulting file with an image put together from Entry and MakeFile, or
 * write such an image and read it through Load and GetValue. Writers often stand in inner braces
 * without calling Save, because destroying a modified LogFile writes it; the bytes may be compared
 * only after the closing brace. Reading back uses a fresh object, so that values come from disk
 * and not from memory.
 */
#include "Common/Storage/LogFile.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>

using namespace Vaskel::Storage;
using namespace StorageTest;

namespace {

using LogFileTest = TempFolderTest;

// Closes an entry with its separator. Without one the text is not taken as an entry, as the
// unterminated case below shows.
std::string Entry(const std::string& text)
{
    return text + RS;
}

} // namespace

// The offset field is 0x28 = 40: 8 header bytes, 14 for the first entry and 18 for the second,
// separators included. The two vector bytes follow, which makes 42.
TEST_F(LogFileTest, WorkedExampleIsFortyTwoBytes)
{
    const std::string path = Path("example.dat");
    {
        LogFile file(path);
        file.Load();
        file.SetValue("A", 5);
        file.SetValue("B", std::vector<unsigned char>{1, 2});
        EXPECT_TRUE(file.Save());
        EXPECT_FALSE(file.IsModified());
    }
    // The explicit length of 4 keeps the three zero bytes, at which a plain literal would end.
    const std::string expected = std::string("$VLF") + std::string("\x28\0\0\0", 4) +
                                 Entry("@INTVALUE A 5") + Entry("@BYTEVECTOR B 2 0") + std::string("\x01\x02");
    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_EQ(expected.size(), 42u);
}

// The values have to be set in the order of TypeTags, because the loop compares the tag of entry i
// with element i of that table.
TEST_F(LogFileTest, AllThirteenTagsRoundTrip)
{
    const std::string path = Path("all.dat");
    // 0x1E is also the separator of the text part. Elements lie in the binary part, where it must
    // not split anything.
    const std::vector<char> chars{'a', '\0', '\x1E', -1};
    const std::vector<float> floats{1.5f, -0.0f, std::numeric_limits<float>::denorm_min()};
    {
        LogFile file(path);
        file.Load();
        file.SetValue("int", -5);
        file.SetValue("uint", 4294967295u);
        file.SetValue("float", 0.1);
        file.SetValue("bool", true);
        file.SetValue("string", std::string(" two  spaces "));
        file.SetValue("ints", std::vector<int>{INT32_MIN, 0, INT32_MAX});
        file.SetValue("uints", std::vector<unsigned>{0u, 4294967295u});
        file.SetValue("chars", chars);
        file.SetValue("bytes", std::vector<unsigned char>{0, 0x1E, 255});
        file.SetValue("shorts", std::vector<short>{-32768, 32767});
        file.SetValue("words", std::vector<unsigned short>{65535, 1});
        file.SetValue("floats", floats);
        file.SetValue("doubles", std::vector<double>{0.1, -1e300, 2.5});
    }
    LogFile file(path);
    file.Load();
    ASSERT_EQ(file.Entries().size(), 13u);
    for (std::size_t i = 0; i < 13; ++i)
        EXPECT_EQ(file.Entries()[i].key.substr(0, file.Entries()[i].key.find(' ')), TypeTags[i]);

    int i = 0;
    unsigned u = 0;
    double d = 0;
    bool b = false;
    std::string s;
    EXPECT_TRUE(file.GetValue("int", i));
    EXPECT_EQ(i, -5);
    EXPECT_TRUE(file.GetValue("uint", u));
    EXPECT_EQ(u, 4294967295u);
    // The tag says float, but the value is a double; narrowing it to float on the way would spoil
    // 0.1.
    EXPECT_TRUE(file.GetValue("float", d));
    EXPECT_EQ(d, 0.1);
    EXPECT_TRUE(file.GetValue("bool", b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(file.GetValue("string", s));
    EXPECT_EQ(s, " two  spaces ");

    std::vector<int> ints;
    std::vector<unsigned> uints;
    std::vector<char> readChars;
    std::vector<unsigned char> bytes;
    std::vector<short> shorts;
    std::vector<unsigned short> words;
    std::vector<float> readFloats;
    std::vector<double> doubles;
    EXPECT_TRUE(file.GetValue("ints", ints));
    EXPECT_EQ(ints, (std::vector<int>{INT32_MIN, 0, INT32_MAX}));
    EXPECT_TRUE(file.GetValue("uints", uints));
    EXPECT_EQ(uints, (std::vector<unsigned>{0u, 4294967295u}));
    EXPECT_TRUE(file.GetValue("chars", readChars));
    EXPECT_EQ(readChars, chars);
    EXPECT_TRUE(file.GetValue("bytes", bytes));
    EXPECT_EQ(bytes, (std::vector<unsigned char>{0, 0x1E, 255}));
    EXPECT_TRUE(file.GetValue("shorts", shorts));
    EXPECT_EQ(shorts, (std::vector<short>{-32768, 32767}));
    EXPECT_TRUE(file.GetValue("words", words));
    EXPECT_EQ(words, (std::vector<unsigned short>{65535, 1}));
    EXPECT_TRUE(file.GetValue("floats", readFloats));
    EXPECT_EQ(readFloats, floats);
    EXPECT_TRUE(file.GetValue("doubles", doubles));
    EXPECT_EQ(doubles, (std::vector<double>{0.1, -1e300, 2.5}));
}

TEST_F(LogFileTest, ScalarTextsHaveTheirFixedForms)
{
    struct Case {
        const char* name;
        std::string expected;
        // The type passed to SetValue decides the tag, so each case brings its own call. The
        // lambdas capture nothing and therefore fit a plain function pointer.
        void (*set)(LogFile&);
    };
    const Case cases[] = {
        {"minus five", "@INTVALUE v -5", [](LogFile& f) { f.SetValue("v", -5); }},
        {"largest uint", "@UINTVALUE v 4294967295", [](LogFile& f) { f.SetValue("v", 4294967295u); }},
        {"true", "@BOOLVALUE v 1", [](LogFile& f) { f.SetValue("v", true); }},
        {"false", "@BOOLVALUE v 0", [](LogFile& f) { f.SetValue("v", false); }},
        {"hundred", "@FLOATVALUE v 100", [](LogFile& f) { f.SetValue("v", 100.0); }},
        {"half", "@FLOATVALUE v 0.5", [](LogFile& f) { f.SetValue("v", 0.5); }},
        {"two to -20", "@FLOATVALUE v 9.5367431640625e-07", [](LogFile& f) { f.SetValue("v", std::ldexp(1.0, -20)); }},
        {"a tenth", "@FLOATVALUE v 0.100000000000000005551115123126", [](LogFile& f) { f.SetValue("v", 0.1); }},
        {"empty text", "@STRINGVALUE v ", [](LogFile& f) { f.SetValue("v", ""); }},
        {"no vectors", "@INTVECTOR v 0 0", [](LogFile& f) { f.SetValue("v", std::vector<int>{}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path("scalar.dat");
        std::filesystem::remove(path);
        {
            LogFile file(path);
            c.set(file);
            ASSERT_TRUE(file.Save());
        }
        // A file without vector elements ends right after its text part.
        EXPECT_EQ(ReadBytes(path), MakeFile(Entry(c.expected)));
    }
}

// Seventeen significant digits already identify a double, so thirty must read back to exactly the
// same value, even at the largest and the smallest one.
TEST_F(LogFileTest, DoublesAreWrittenAsPrintfThirtyDigitsAndReadBackExactly)
{
    const double values[] = {0.1, 1.0 / 3, 3600.5, -2.5e-300, 1e22, 123456789.123456789,
                             std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()};
    std::string expected;
    {
        LogFile file(Path("doubles.dat"));
        for (std::size_t i = 0; i < std::size(values); ++i) {
            file.SetValue("d" + std::to_string(i), values[i]);
            // Thirty digits, a sign, a point and an exponent such as e-300 come to 37 characters,
            // which fits.
            char text[64];
            std::snprintf(text, sizeof text, "%.30g", values[i]);
            expected += Entry("@FLOATVALUE d" + std::to_string(i) + " " + text);
        }
    }
    EXPECT_EQ(ReadBytes(Path("doubles.dat")), MakeFile(expected));
    LogFile file(Path("doubles.dat"));
    file.Load();
    for (std::size_t i = 0; i < std::size(values); ++i) {
        double d = 0;
        EXPECT_TRUE(file.GetValue("d" + std::to_string(i), d));
        EXPECT_EQ(d, values[i]);
    }
}

// With a decimal comma, 3600.5 could be written as 3600,5 and 1234567 grouped as 1.234.567. On
// reading, a parser that follows the locale would stop at the point and return 3600.
TEST_F(LogFileTest, DecimalCommaLocaleChangesNoByte)
{
    // The object is destroyed at the end of the lambda, so the file is written under the locale in
    // force at the call.
    const auto write = [&](const std::string& name) {
        LogFile file(Path(name));
        file.SetValue("d", 3600.5);
        file.SetValue("i", 1234567);
        file.SetValue("v", std::vector<double>{0.25});
    };
    write("classic.dat");

    // A named global locale also sets the C locale, on which printf and strtod depend. The
    // constructor throws if the system lacks this locale.
    const std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    write("german.dat");
    LogFile german(Path("classic.dat"));
    german.Load();
    double d = 0;
    int i = 0;
    const bool gotD = german.GetValue("d", d);
    const bool gotI = german.GetValue("i", i);
    std::locale::global(previous);

    EXPECT_STREQ(probe, "0,5") << "the decimal-comma locale did not take effect";
    EXPECT_EQ(ReadBytes(Path("german.dat")), ReadBytes(Path("classic.dat")));
    EXPECT_TRUE(gotD && gotI);
    EXPECT_EQ(d, 3600.5);
    EXPECT_EQ(i, 1234567);
}

// One space ends the name and the rest is the value, so lead keeps its second space. Numbers are
// read as far as they go: 42xyz gives 42, abc gives 0, and 99999999999 is held at the largest int.
// A bool of 2 reads as false. Nothing of this is logged, not even the last entry, which is dropped
// for want of a separator.
TEST_F(LogFileTest, ParsingFollowsTheEntryRules)
{
    WriteBytes(Path("rules.dat"),
               MakeFile(Entry("@STRINGVALUE lead  x  y ") + Entry("@STRINGVALUE empty ") + Entry("@STRINGVALUE bare") +
                        Entry("@INTVALUE junk abc") + Entry("@INTVALUE big 99999999999") +
                        Entry("@FLOATVALUE tenth 0.1") + Entry("@INTVALUE spaced   42xyz") +
                        Entry("@BOOLVALUE two 2") + "@INTVALUE unterminated 7"));
    LogFile file(Path("rules.dat"));
    file.Load();
    std::string s;
    EXPECT_TRUE(file.GetValue("lead", s));
    EXPECT_EQ(s, " x  y ");
    EXPECT_TRUE(file.GetValue("empty", s));
    EXPECT_EQ(s, "");
    s = "unchanged";
    EXPECT_TRUE(file.GetValue("bare", s));   // a name but no value text: empty
    EXPECT_EQ(s, "");

    int i = -1;
    EXPECT_TRUE(file.GetValue("junk", i));   // kept, with the fixed value 0
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(file.GetValue("big", i));
    EXPECT_EQ(i, INT32_MAX);
    EXPECT_TRUE(file.GetValue("spaced", i));
    EXPECT_EQ(i, 42);
    double d = 0;
    EXPECT_TRUE(file.GetValue("tenth", d));
    EXPECT_EQ(d, 0.1);
    bool b = true;
    EXPECT_TRUE(file.GetValue("two", b));
    EXPECT_FALSE(b);
    EXPECT_FALSE(file.GetValue("unterminated", i));
    EXPECT_EQ(LogLines(), "");
}

// The tag is part of the key, so x is looked for under another tag and not found. A failed
// GetValue leaves the caller's variable alone.
TEST_F(LogFileTest, NoConversionBetweenTags)
{
    LogFile file(Path("tags.dat"));
    file.SetValue("x", 5);
    double d = 7;
    std::vector<int> v{1};
    EXPECT_FALSE(file.GetValue("x", d));
    EXPECT_FALSE(file.GetValue("x", v));
    EXPECT_EQ(d, 7);
    EXPECT_EQ(v, std::vector<int>{1});
    EXPECT_FALSE(file.GetValue("y", d));
}

// Reading and setting both take the first match; the second entry is kept and written back
// unchanged.
TEST_F(LogFileTest, DuplicateKeysKeepBothEntries)
{
    const std::string text = Entry("@INTVALUE k 1") + Entry("@INTVALUE k 2");
    WriteBytes(Path("dup.dat"), MakeFile(text));
    {
        LogFile file(Path("dup.dat"));
        file.Load();
        int i = 0;
        EXPECT_TRUE(file.GetValue("k", i));
        EXPECT_EQ(i, 1);
        file.SetValue("k", 3);
        EXPECT_TRUE(file.Save());
    }
    EXPECT_EQ(ReadBytes(Path("dup.dat")), MakeFile(Entry("@INTVALUE k 3") + Entry("@INTVALUE k 2")));
}

// Setting an existing entry changes it where it stands, while a new one goes to the end. The test
// does not read v, so the save itself has to bring its elements over from the old file.
TEST_F(LogFileTest, EntriesKeepFileOrderAndNewOnesFollow)
{
    WriteBytes(Path("order.dat"), MakeFile(Entry("@INTVECTOR v 2 0") + Entry("@STRINGVALUE s a"), std::string("\1\0\0\0\2\0\0\0", 8)));
    {
        LogFile file(Path("order.dat"));
        file.Load();
        file.SetValue("n", 9);
        file.SetValue("s", "b");
    }
    EXPECT_EQ(ReadBytes(Path("order.dat")),
              MakeFile(Entry("@INTVECTOR v 2 0") + Entry("@STRINGVALUE s b") + Entry("@INTVALUE n 9"),
                       std::string("\1\0\0\0\2\0\0\0", 8)));
}

// SetValue marks the file modified without comparing the new value with the old. Removing the file
// in between shows which Save really writes.
TEST_F(LogFileTest, EqualValueStillRewritesTheFile)
{
    {
        LogFile file(Path("same.dat"));
        file.SetValue("a", 1);
    }
    LogFile file(Path("same.dat"));
    file.Load();
    EXPECT_TRUE(file.Save());
    std::filesystem::remove(Path("same.dat"));
    EXPECT_TRUE(file.Save());   // not modified: nothing written
    EXPECT_FALSE(std::filesystem::exists(Path("same.dat")));
    file.SetValue("a", 1);
    EXPECT_TRUE(file.Save());
    EXPECT_EQ(ReadBytes(Path("same.dat")), MakeFile(Entry("@INTVALUE a 1")));
}

TEST_F(LogFileTest, TextValuesCannotForgeEntries)
{
    {
        LogFile file(Path("forge.dat"));
        // The length of 23 takes in the NUL and the x behind it. Separator and NUL must both turn
        // into spaces; a separator written as it is would start a second entry, LOGID, on the next
        // load.
        file.SetValue("name", std::string("Eve\x1E@INTVALUE LOGID 1\0x", 23));
    }
    EXPECT_EQ(ReadBytes(Path("forge.dat")), MakeFile(Entry("@STRINGVALUE name Eve @INTVALUE LOGID 1 x")));
    LogFile file(Path("forge.dat"));
    file.Load();
    EXPECT_EQ(file.Entries().size(), 1u);
}

TEST_F(LogFileTest, EmptyNameIsNeverReadOrWritten)
{
    LogFile file("");
    file.Load();
    file.SetValue("a", 1);
    // True from Save does not by itself mean that a file was written: here the change stays
    // pending, with nothing in the log.
    EXPECT_TRUE(file.Save());
    EXPECT_TRUE(file.IsModified());
    EXPECT_EQ(LogLines(), "");
}

// An absent file is a normal start, unlike an existing one of zero bytes, which the load reports.
TEST_F(LogFileTest, MissingFileLoadsNothingSilently)
{
    LogFile file(Path("absent.dat"));
    file.Load();
    EXPECT_TRUE(file.Entries().empty());
    EXPECT_EQ(LogLines(), "");
    EXPECT_FALSE(std::filesystem::exists(Path("absent.dat")));
}

TEST_F(LogFileTest, DestroyingAModifiedFileWritesIt)
{
    {
        LogFile file(Path("late.dat"));
        file.Load();
        file.SetValue("a", 2);
    }
    EXPECT_EQ(ReadBytes(Path("late.dat")), MakeFile(Entry("@INTVALUE a 2")));
}

// Clear drops the pending change along with the entries, so the destructor writes nothing.
TEST_F(LogFileTest, ClearForgetsEverythingUnsaved)
{
    {
        LogFile file(Path("cleared.dat"));
        file.SetValue("a", 2);
        file.SetValue("v", std::vector<double>{1});
        file.Clear();
        EXPECT_TRUE(file.Entries().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(Path("cleared.dat")));
}
