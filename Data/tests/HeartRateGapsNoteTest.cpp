// The gap note as a log's file holds it, read back after a save: a note that
// cannot be gaps of one recording (stretches that overlap, run backwards or
// start before the log) is dropped whole, so that nothing downstream draws
// or averages over stretches that contradict each other.
#include "Common/Storage/LogFile.h"
#include "Data/HeartRateGaps.h"
#include "Data/TrainingLog.h"

#include "Data/tests/LogTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vaskel::Training {
namespace {

// Writes the note's raw bounds into a log file, as any writer (an older
// program, a damaged file, a record from outside) may have left them, and
// reads the gaps from the file anew.
HeartRateGaps GapsOfStoredNote(const std::filesystem::path& file, const std::vector<int>& bounds)
{
    {
        Storage::LogFile note(file.string());
        note.SetValue("HRGAPS", bounds);
        EXPECT_TRUE(note.Save());
    }
    TrainingLog log(file.string());
    auto lock = log.Lock();
    return ReadHeartRateGaps(log);
}

TEST(HeartRateGapsNote, ANoteOfGapsThatCannotBeOneRecordingsIsDroppedWhole)
{
    struct Case {
        const char* name;
        std::vector<int> bounds;   // first and end of each gap in turn
        HeartRateGaps gaps;
    };
    const Case cases[] = {
        {"two gaps apart", {10, 40, 100, 160}, {{10, 40}, {100, 160}}},
        {"one gap ending where the next starts", {10, 40, 40, 60}, {{10, 40}, {40, 60}}},
        {"a gap from the log's start", {0, 5}, {{0, 5}}},
        {"the second starting inside the first", {10, 50, 40, 60}, {}},
        {"the second inside the first", {10, 100, 20, 30}, {}},
        {"the same gap twice", {10, 40, 10, 40}, {}},
        {"overlapping after two good ones", {0, 5, 10, 20, 30, 40, 35, 45}, {}},
        {"out of time order", {100, 160, 10, 40}, {}},
        {"one ending before it starts", {40, 10}, {}},
        {"an empty stretch", {40, 40}, {}},
        {"before the log's start", {-5, 10}, {}},
        {"an odd count", {10, 40, 100}, {}},
        {"no gaps", {}, {}},
    };
    Testing::ScopedTempFolder folder;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GapsOfStoredNote(folder / ("Log" + std::to_string(++n) + ".dat"), c.bounds), c.gaps);
    }
}

// The log's own road: the gaps written and saved, and read anew.
void SaveGaps(const std::string& file, const HeartRateGaps& gaps)
{
    TrainingLog log(file);
    auto lock = log.Lock();
    WriteHeartRateGaps(log, gaps);
    ASSERT_TRUE(log.Save());
}

HeartRateGaps SavedGaps(const std::string& file)
{
    TrainingLog log(file);
    auto lock = log.Lock();
    return ReadHeartRateGaps(log);
}

TEST(HeartRateGapsNote, GapsWrittenByTheLogReadBackAsTheyWere)
{
    Testing::ScopedTempFolder folder;
    const std::string file = (folder / "Log1.dat").string();
    const HeartRateGaps gaps{{0, 30}, {30, 45}, {600, 1200}};
    SaveGaps(file, gaps);
    EXPECT_EQ(SavedGaps(file), gaps);
}

// Which gaps are the athlete's at work (a part cut inside a receiver gap of
// a longer log) travels beside the gaps: read back as written, a mark that
// names no gap of the note is passed over, and gaps written again without
// marks (a merge's new time line) inherit none.
TEST(HeartRateGapsNote, GapsMarkedAtWorkReadBackMarkedAndOnlyThey)
{
    Testing::ScopedTempFolder folder;
    const std::string file = (folder / "Log1.dat").string();
    const HeartRateGaps marked{{0, 30, true}, {100, 160}, {600, 1200, true}};
    SaveGaps(file, marked);
    EXPECT_EQ(SavedGaps(file), marked);
    {
        Storage::LogFile note(file);
        note.Load();
        note.SetValue("HRGAPSATWORK", std::vector<int>{100, 150, 600, 1200, 7});
        ASSERT_TRUE(note.Save());
    }
    EXPECT_EQ(SavedGaps(file), (HeartRateGaps{{0, 30}, {100, 160}, {600, 1200, true}}));
    SaveGaps(file, {{10, 40}, {600, 1200}});
    EXPECT_EQ(SavedGaps(file), (HeartRateGaps{{10, 40}, {600, 1200}}));
}

} // namespace
} // namespace Vaskel::Training
