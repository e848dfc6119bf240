/*
 * Checks how a TrainingLog keeps its fields in step with its file. Setting a value changes memory
 * and marks the field, and the file is written by Save or, failing that, when the log is
 * destroyed; a log that was only read writes nothing. Several tests therefore store with one log
 * in an inner block and read with a second one, so that the values must come from the file.
 */
#include "Data/TrainingLog.h"

#include "Data/tests/LogTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace Vaskel::Training {
namespace {

using Testing::FileBytes;

class TrainingLogTest : public Testing::LogFolderTest {
protected:
    std::string Path(const char* name = "Log1.dat") const { return (m_folder / name).string(); }
};

// A save puts a new file in place of the old one, so an unchanged inode means nothing was written.
// If stat fails, the zeroed struct gives 0.
ino_t Inode(const std::string& path)
{
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_ino;
}

struct CountingObserver : ModelToolkit::IValueModel<bool>::Observer {
    void Notify(const ModelToolkit::IValueModel<bool>::Event&) override { ++count; }
    int count = 0;
};

TEST_F(TrainingLogTest, MissingFileReadsZeroValuesAndCreatesNothing)
{
    {
        // The log is destroyed before the file is looked for, so neither Save nor the destructor
        // may create one.
        TrainingLog log(Path());
        EXPECT_EQ(log.GetFileName(), Path());
        EXPECT_EQ(log.GetLogId().GetValue(), 0);
        EXPECT_EQ(log.GetDuration().GetValue(), 0.0);
        EXPECT_FALSE(log.GetLogAnalyzed().GetValue());
        EXPECT_EQ(log.GetLogNotes().GetValue(), "");
        EXPECT_TRUE(log.GetHrSamples().GetValue().empty());
        EXPECT_TRUE(log.GetLaps().GetValue().empty());
        EXPECT_TRUE(log.Save());
    }
    EXPECT_FALSE(std::filesystem::exists(Path()));
}

TEST_F(TrainingLogTest, SaveAfterOneFieldWritesThatSingleEntry)
{
    TrainingLog log(Path());
    log.GetLogId().SetValue(7);
    ASSERT_TRUE(log.Save());
    // Read through the storage class to see the raw entries: fields that were never set must not
    // appear as zero values.
    Storage::LogFile file(Path());
    file.Load();
    ASSERT_EQ(file.Entries().size(), 1u);
    EXPECT_EQ(file.Entries()[0].key, "@INTVALUE LOGID");
}

TEST_F(TrainingLogTest, UnsavedNotesReachTheFileWhenTheLogIsDestroyed)
{
    {
        TrainingLog log(Path());
        log.GetLogId().SetValue(1);
        ASSERT_TRUE(log.Save());
    }
    const std::string before = FileBytes(Path());
    {
        TrainingLog log(Path());
        log.GetLogNotes().SetValue("windy");
        // The new notes are still only in memory here; the end of the block destroys the log and
        // writes them.
        EXPECT_EQ(FileBytes(Path()), before);
    }
    TrainingLog reread(Path());
    EXPECT_EQ(reread.GetLogNotes().GetValue(), "windy");
    // The second log never touched this field, so writing the notes must carry over the entries
    // already in the file.
    EXPECT_EQ(reread.GetLogId().GetValue(), 1);
}

TEST_F(TrainingLogTest, SeriesAreCopiesReadFromTheFile)
{
    {
        TrainingLog log(Path());
        log.GetHrSamples().SetValue({120, 121, 122});
        ASSERT_TRUE(log.Save());
    }
    TrainingLog log(Path());
    auto first = log.GetHrSamples().GetValue();
    first[0] = 0;   // a copy: the log keeps its series
    EXPECT_EQ(log.GetHrSamples().GetValue(), (std::vector<int>{120, 121, 122}));
}

TEST_F(TrainingLogTest, AllSeriesLoadedAtOnceNeedTheFileNoLonger)
{
    k7LapData lap{};
    lap.HR = 150;
    {
        TrainingLog log(Path());
        log.GetHrSamples().SetValue({120, 121, 122});
        log.GetSpeedSamples().SetValue({2.5, 3.0});
        log.GetLaps().SetValue({lap});
        ASSERT_TRUE(log.Save());
    }
    TrainingLog log(Path());
    auto lock = log.Lock();
    log.LoadSeries();
    // With the file gone, a series not yet in memory would read as empty, so the values below can
    // only come from LoadSeries.
    std::filesystem::remove(Path());
    EXPECT_EQ(log.GetHrSamples().GetValue(), (std::vector<int>{120, 121, 122}));
    EXPECT_EQ(log.GetSpeedSamples().GetValue(), (std::vector<double>{2.5, 3.0}));
    ASSERT_EQ(log.GetLaps().GetValue().size(), 1u);
    EXPECT_EQ(log.GetLaps().GetValue()[0].HR, 150);
    EXPECT_TRUE(log.GetCadenceSamples().GetValue().empty());   // never stored
    EXPECT_TRUE(log.Save());
    EXPECT_FALSE(std::filesystem::exists(Path()));   // only read: nothing written
}

TEST_F(TrainingLogTest, SettingTheSameValueNotifiesAndRewritesTheFile)
{
    {
        TrainingLog log(Path());
        log.GetLogAnalyzed().SetValue(true);
        ASSERT_TRUE(log.Save());
    }
    TrainingLog log(Path());
    const ino_t before = Inode(Path());
    ASSERT_TRUE(log.Save());   // only read: nothing is written (a save replaces the file)
    EXPECT_EQ(Inode(Path()), before);

    CountingObserver observer;
    log.GetLogAnalyzed().Subscribe(&observer);
    // The field already holds true. Setting it again is not dropped as no change: the observer is
    // told and the field is marked for the next save.
    log.GetLogAnalyzed().SetValue(true);
    EXPECT_EQ(observer.count, 1);
    // The observer is declared after the log and so is destroyed first; unsubscribing keeps the
    // log from holding a pointer to it.
    log.GetLogAnalyzed().Unsubscribe(&observer);
    // A log without changes would not bring the file back, so its return proves a real write.
    std::filesystem::remove(Path());
    ASSERT_TRUE(log.Save());   // the field was marked changed
    EXPECT_TRUE(std::filesystem::exists(Path()));
}

TEST_F(TrainingLogTest, ThreeLapsAreStoredAs1728Bytes)
{
    std::vector<k7LapData> laps(3);
    std::strcpy(laps[1].Name, "second");
    {
        TrainingLog log(Path());
        log.GetLaps().SetValue(laps);
        ASSERT_TRUE(log.Save());
    }
    Storage::LogFile file(Path());
    file.Load();
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(file.GetValue("LAPS", bytes));
    // 1728 / 3 = 576 bytes for each lap. Changing the size of k7LapData changes the stored format,
    // and this check is there to notice it.
    EXPECT_EQ(bytes.size(), 1728u);
    TrainingLog log(Path());
    EXPECT_STREQ(log.GetLaps().GetValue()[1].Name, "second");
}

} // namespace
} // namespace Vaskel::Training
