/*
 * Checks how typed fields fetch, cache, change and store the entries of a log file. Most tests
 * write through one object in an inner scope, whose end saves pending changes, and then open a
 * second object on the same path, so that the values come from the file and not from memory. Where
 * the format matters, the file's bytes or keys are compared directly. Small log classes declared
 * here supply scalar, text, series and record fields.
 */
#include "Common/Storage/LogField.h"
#include "Common/SWToolkit/TimeType.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Vaskel::Storage;
using namespace StorageTest;

namespace {

// A 14-byte record of seven 16-bit parts, laid out as dates are stored.
struct Stamp {
    std::int16_t parts[7];
    friend bool operator==(const Stamp&, const Stamp&) = default;
};
// Records are stored as their memory image, so padding would change the stored length that the
// tests below count on.
static_assert(sizeof(Stamp) == 14);

// A record that cleans what a file hands it.
struct Tagged {
    std::int32_t value;
    char text[4];
    // Gives the text an end even when a file fills all four bytes.
    void Normalize() { text[3] = '\0'; }
};

// The declaration order A, B, C matters: Save lists new entries in this order, while destruction
// runs through the members from C back to A.
class ThreeFields : public LogBase {
public:
    explicit ThreeFields(const std::string& path) : LogBase(path), A(*this, "A"), B(*this, "B"), C(*this, "C") {}
    TScalarField<int> A;
    TScalarField<std::string> B;
    TVectorField<double> C;
};

class Records : public LogBase {
public:
    explicit Records(const std::string& path) : LogBase(path), when(*this, "WHEN"), laps(*this, "LAPS"), tags(*this, "TAGS") {}
    TScalarField<Stamp> when;
    TVectorField<Stamp> laps;
    TVectorField<Tagged> tags;
};

using LogFieldTest = TempFolderTest;

} // namespace

TEST_F(LogFieldTest, AbsentEntryReadsZeroAndIsLookedUpAgain)
{
    ThreeFields log(Path("absent.dat"));
    // A failed lookup yields a zero value but is not remembered, which is what lets the entry
    // added below be found.
    EXPECT_EQ(log.A.Get(), 0);
    EXPECT_EQ(log.B.Get(), "");
    EXPECT_TRUE(log.C.Get().empty());
    log.GetLogFile().SetValue("A", 12);   // the entry appears later
    EXPECT_EQ(log.A.Get(), 12);
    log.GetLogFile().SetValue("A", 13);   // once found, the field keeps its value
    EXPECT_EQ(log.A.Get(), 12);
}

TEST_F(LogFieldTest, SaveListsNewFieldsInDeclarationOrder)
{
    {
        ThreeFields log(Path("saved.dat"));
        // Set in the order C, B, A, so that the expected key order can only come from the
        // declarations.
        log.C.Set() = {1.5};
        log.B.Set() = "b";
        log.A.Set() = 1;
        EXPECT_TRUE(log.Save());
    }
    EXPECT_EQ(Keys(Path("saved.dat")), (std::vector<std::string>{"@INTVALUE A", "@STRINGVALUE B", "@DOUBLEVECTOR C"}));
}

TEST_F(LogFieldTest, DestructionAloneListsNewFieldsInReverseOrder)
{
    {
        // No Save here: each field writes its own change as it is destroyed. C++ destroys members
        // last to first and before their base class, so the log file still exists at that point.
        ThreeFields log(Path("destroyed.dat"));
        log.A.Set() = 1;
        log.B.Set() = "b";
        log.C.Set() = {1.5};
    }
    EXPECT_EQ(Keys(Path("destroyed.dat")), (std::vector<std::string>{"@DOUBLEVECTOR C", "@STRINGVALUE B", "@INTVALUE A"}));
    ThreeFields log(Path("destroyed.dat"));
    EXPECT_EQ(log.A.Get(), 1);
    EXPECT_EQ(log.B.Get(), "b");
    EXPECT_EQ(log.C.Get(), std::vector<double>{1.5});
}

TEST_F(LogFieldTest, TakingTheValueForWritingMarksItChanged)
{
    {
        ThreeFields log(Path("touched.dat"));
        log.A.Set() = 4;
    }
    ThreeFields log(Path("touched.dat"));
    EXPECT_TRUE(log.Save());   // only read: nothing to write
    EXPECT_FALSE(log.GetLogFile().IsModified());
    // With the file removed, a save that writes anything would create it again; its absence shows
    // that the second Save wrote nothing.
    std::filesystem::remove(Path("touched.dat"));
    EXPECT_TRUE(log.Save());
    EXPECT_FALSE(std::filesystem::exists(Path("touched.dat")));

    // The field cannot see what is assigned through the reference, so handing it out already
    // counts as a change, even when the value stays 4.
    int& a = log.A.Set();
    a = 4;   // the old value
    EXPECT_TRUE(log.Save());
    EXPECT_EQ(ReadBytes(Path("touched.dat")), MakeFile("@INTVALUE A 4" + RS));
}

TEST_F(LogFieldTest, SetKeepsTheStoredValueForEditing)
{
    {
        ThreeFields log(Path("edit.dat"));
        log.C.Set() = {1, 2};
    }
    ThreeFields log(Path("edit.dat"));
    // Set must load the stored {1, 2} before handing out the reference; otherwise the save would
    // leave only {3}.
    log.C.Set().push_back(3);
    log.Save();
    ThreeFields again(Path("edit.dat"));
    EXPECT_EQ(again.C.Get(), (std::vector<double>{1, 2, 3}));
}

TEST_F(LogFieldTest, ReadSeriesIsSharedUntilTheFieldIsChanged)
{
    {
        ThreeFields log(Path("shared.dat"));
        log.C.Set() = {1, 2};
    }
    ThreeFields log(Path("shared.dat"));
    const auto& read = log.C.Get();
    // Equal data pointers mean one buffer serves both the field and the file object, with no copy
    // made by reading.
    EXPECT_EQ(read.data(), log.GetLogFile().ShareVector<double>("C")->data());
    // Taking the series for writing separates the field from the shared buffer, so the file object
    // keeps {1, 2} until the save.
    log.C.Set().push_back(3);
    EXPECT_EQ(log.C.Get(), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(*log.GetLogFile().ShareVector<double>("C"), (std::vector<double>{1, 2}));   // not yet flushed
    log.Save();
    EXPECT_EQ(*log.GetLogFile().ShareVector<double>("C"), (std::vector<double>{1, 2, 3}));
}

TEST_F(LogFieldTest, ASavedSeriesIsHeldOnceAndAChangeAfterTheSaveLeavesTheSavedOneAlone)
{
    ThreeFields log(Path("held.dat"));
    log.C.Set() = {4, 5, 6};
    log.Save();
    // A long series written by a reader is in memory once, not in the field and the file each.
    EXPECT_EQ(log.C.Get().data(), log.GetLogFile().ShareVector<double>("C")->data());
    // The save made the buffer shared again, so this change has to separate the field a second
    // time.
    log.C.Set().push_back(7);
    EXPECT_EQ(log.C.Get(), (std::vector<double>{4, 5, 6, 7}));
    EXPECT_EQ(*log.GetLogFile().ShareVector<double>("C"), (std::vector<double>{4, 5, 6}));
    log.Save();
    ThreeFields again(Path("held.dat"));
    EXPECT_EQ(again.C.Get(), (std::vector<double>{4, 5, 6, 7}));
}

TEST_F(LogFieldTest, EntryUnderAnotherTagIsAbsentAndStaysUntouched)
{
    // The tag belongs to an entry's identity: the int field does not find the float entry of the
    // same name, and saving adds a second entry behind it.
    WriteBytes(Path("other.dat"), MakeFile("@FLOATVALUE A 2.5" + RS));
    {
        ThreeFields log(Path("other.dat"));
        EXPECT_EQ(log.A.Get(), 0);
        log.A.Set() = 3;
    }
    EXPECT_EQ(ReadBytes(Path("other.dat")), MakeFile("@FLOATVALUE A 2.5" + RS + "@INTVALUE A 3" + RS));
}

TEST_F(LogFieldTest, RecordsAreStoredAsTheirBytes)
{
    const Stamp stamp{{2008, 3, 5, 14, 7, 9, 250}};
    {
        Records log(Path("records.dat"));
        log.when.Set() = stamp;
        log.laps.Set() = {stamp, Stamp{{1, 2, 3, 4, 5, 6, 7}}};
        log.Save();
    }
    LogFile file(Path("records.dat"));
    file.Load();
    std::vector<unsigned char> bytes;
    // A record has no tag of its own; its entry can be fetched as a plain byte vector.
    ASSERT_TRUE(file.GetValue("WHEN", bytes));
    ASSERT_EQ(bytes.size(), 14u);
    // 2008 is 0x07D8, stored as D8 07: 216 + 7 * 256.
    EXPECT_EQ(bytes[0] | (bytes[1] << 8), 2008);   // year first, little-endian
    EXPECT_EQ(bytes[12] | (bytes[13] << 8), 250);
    ASSERT_TRUE(file.GetValue("LAPS", bytes));
    EXPECT_EQ(bytes.size(), 28u);

    Records log(Path("records.dat"));
    EXPECT_EQ(log.when.Get(), stamp);
    EXPECT_EQ(log.laps.Get().size(), 2u);
    EXPECT_EQ(log.laps.Get()[1], (Stamp{{1, 2, 3, 4, 5, 6, 7}}));
}

TEST_F(LogFieldTest, DateIsItsFourteenBytesAndOtherLengthsReadAsAbsent)
{
    using Vaskel::SwToolkit::time_type;
    class Dated : public LogBase {
    public:
        explicit Dated(const std::string& path) : LogBase(path), start(*this, "STARTTIME") {}
        TScalarField<time_type> start;
    };
    const time_type when{2008, 3, 5, 14, 7, 9, 250};
    {
        Dated file(Path("date.dat"));
        EXPECT_EQ(file.start.Get(), time_type{});
        file.start.Set() = when;
    }
    // The explicit length is needed because the text contains NUL bytes; without it the string
    // would end after the third byte.
    const std::string parts("\xD8\x07\x03\0\x05\0\x0E\0\x07\0\x09\0\xFA\0", 14);
    // The entry's text holds the count, 14, and the offset 0 of its bytes in the data part.
    EXPECT_EQ(ReadBytes(Path("date.dat")), MakeFile("@BYTEVECTOR STARTTIME 14 0" + RS, parts));
    EXPECT_EQ(Dated(Path("date.dat")).start.Get(), when);

    // The count agrees with the 15 bytes present, so the entry itself is sound and only its length
    // rules it out as a date.
    WriteBytes(Path("date.dat"), MakeFile("@BYTEVECTOR STARTTIME 15 0" + RS, parts + "x"));
    Dated damaged(Path("date.dat"));
    EXPECT_EQ(damaged.start.Get(), time_type{});
}

TEST_F(LogFieldTest, RecordEntriesOfTheWrongLengthReadAsAbsent)
{
    const auto bytes = [](std::size_t n) { return std::vector<unsigned char>(n, 1); };
    {
        LogFile file(Path("lengths.dat"));
        // One byte more than a 14-byte record; the 29 below is one more than two records.
        file.SetValue("WHEN", bytes(15));
        file.SetValue("LAPS", bytes(29));
    }
    Records log(Path("lengths.dat"));
    EXPECT_EQ(log.when.Get(), Stamp{});
    EXPECT_TRUE(log.laps.Get().empty());
    EXPECT_TRUE(log.laps.Get().empty());   // a second look finds the same
    // A length that does not fit is treated as absence, without a line in the error log.
    EXPECT_EQ(LogLines(), "");

    // Zero bytes are a whole number of records, namely none.
    log.GetLogFile().SetValue("LAPS", bytes(0));
    EXPECT_TRUE(log.laps.Get().empty());
}

TEST_F(LogFieldTest, RecordsReadFromAFileAreNormalized)
{
    {
        LogFile file(Path("norm.dat"));
        // One 8-byte record: the little-endian value 1, then four characters with no terminating
        // NUL.
        file.SetValue("TAGS", std::vector<unsigned char>{1, 0, 0, 0, 'a', 'b', 'c', 'd'});
    }
    Records log(Path("norm.dat"));
    ASSERT_EQ(log.tags.Get().size(), 1u);
    EXPECT_EQ(log.tags.Get()[0].value, 1);
    // Normalize replaced the 'd' with NUL; without that the comparison would read past the array.
    EXPECT_STREQ(log.tags.Get()[0].text, "abc");
}
