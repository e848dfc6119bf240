#include "Data/LogManager.h"

#include "Data/LogHeaderStore.h"

#include "Data/tests/FileOpenCounter.h"
#include "Data/tests/LogTestSupport.h"
#include "testing/TestSupport/ChildProcess.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <functional>
#include <optional>
#include <future>
#include <thread>
#include <vector>

namespace Vaskel::Training {
namespace {

// The data module's file names over the test loader's folder.
class FileNames final : public LogManager::FileNames {
public:
    explicit FileNames(const Testing::FolderLoader& loader) : m_loader(loader) {}
    std::string Call(const int& id) override { return m_loader.PathOf(id).string(); }

private:
    const Testing::FolderLoader& m_loader;
};

class LogManagerTest : public Testing::LogFolderTest {
protected:
    void SetUp() override
    {
        LogFolderTest::SetUp();
        m_loader = std::make_unique<Testing::FolderLoader>(m_folder);
        m_manager.SetLoader(m_loader.get());
    }
    // Caches the logs first..last and lets them go.
    void Touch(int first, int last)
    {
        for (int id = first; id <= last; ++id)
            m_manager.GetLog(id);
    }

    std::unique_ptr<Testing::FolderLoader> m_loader;
    LogManager m_manager;
};

TEST_F(LogManagerTest, SameIdGivesTheSameObjectAndLoadsOnce)
{
    auto first = m_manager.GetLog(42);
    auto second = m_manager.GetLog(42);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(m_loader->loads, 1);
    EXPECT_EQ(first->GetFileName(), m_loader->PathOf(42).string());
    EXPECT_EQ(first->GetMaxHr().GetValue(), 0);
    EXPECT_FALSE(std::filesystem::exists(m_loader->PathOf(42)));
}

TEST_F(LogManagerTest, NoLoaderGivesAnEmptyPointer)
{
    LogManager bare;
    EXPECT_EQ(bare.GetLog(1), nullptr);
}

TEST_F(LogManagerTest, FullCacheDropsTheFortyOldestUnheldLogs)
{
    auto held = m_manager.GetLog(1);   // the oldest, but in use
    Touch(2, 120);
    ASSERT_EQ(m_manager.CachedCount(), 120u);
    m_manager.GetLog(121);
    EXPECT_EQ(m_manager.CachedCount(), 81u);
    EXPECT_EQ(m_manager.GetLog(1).get(), held.get());
    const int loads = m_loader->loads;
    m_manager.GetLog(41);   // the 40 dropped were 2..41
    EXPECT_EQ(m_loader->loads, loads + 1);
    m_manager.GetLog(42);
    EXPECT_EQ(m_loader->loads, loads + 1);
}

TEST_F(LogManagerTest, EvictedLogWritesItsUnsavedChanges)
{
    m_manager.GetLog(1)->GetLogNotes().SetValue("kept");
    EXPECT_FALSE(std::filesystem::exists(m_loader->PathOf(1)));
    Touch(2, 121);
    EXPECT_TRUE(std::filesystem::exists(m_loader->PathOf(1)));
    EXPECT_EQ(TrainingLog(m_loader->PathOf(1).string()).GetLogNotes().GetValue(), "kept");
}

TEST_F(LogManagerTest, DestroyingTheManagerWritesPendingChanges)
{
    {
        LogManager manager;
        manager.SetLoader(m_loader.get());
        manager.GetLog(5)->GetDuration().SetValue(60.5);
    }
    EXPECT_EQ(TrainingLog(m_loader->PathOf(5).string()).GetDuration().GetValue(), 60.5);
}

// A reader of the whole log (the details view) opens its file once: on a
// miss the header and every series come through one open; a log cached for
// its header alone opens it once more for all its series together.
TEST_F(LogManagerTest, ALogReadWholeOpensItsFileOnce)
{
    const std::vector<int> rates{120, 121, 125};
    const std::vector<double> speeds{2.5, 2.75, 3.0};
    {
        TrainingLog log(m_loader->PathOf(9).string());
        log.GetMaxHr().SetValue(125);
        log.GetHrSamples().SetValue(rates);
        log.GetSpeedSamples().SetValue(speeds);
        log.GetLaps().SetValue(std::vector<k7LapData>(2));
        ASSERT_TRUE(log.Save());
    }
    const struct {
        const char* what;
        bool headerFirst;      // an earlier caller cached the log for its header
        int opensOnRequest;    // of GetLog(id, Whole)
        int opensForSeries;    // of LoadSeries after it
    } cases[] = {{"not cached", false, 1, 0}, {"cached for its header", true, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_manager.Discard(9);
        Testing::FileOpenCounter counter(m_loader->PathOf(9));
        if (c.headerFirst) {
            EXPECT_EQ(m_manager.GetLog(9)->GetMaxHr().GetValue(), 125);
            EXPECT_EQ(counter.Opens(), 1);
        }
        auto log = m_manager.GetLog(9, LogManager::LoadScope::Whole);
        EXPECT_EQ(counter.Opens(), c.opensOnRequest);
        log->LoadSeries();
        EXPECT_EQ(counter.Opens(), c.opensForSeries);
        EXPECT_EQ(log->GetMaxHr().GetValue(), 125);
        EXPECT_EQ(log->GetHrSamples().GetValue(), rates);
        EXPECT_EQ(log->GetSpeedSamples().GetValue(), speeds);
        EXPECT_EQ(log->GetLaps().GetValue().size(), 2u);
        EXPECT_TRUE(log->GetVo2Samples().GetValue().empty());
        // Everything is in memory now: asking again opens nothing.
        log->LoadSeries();
        EXPECT_EQ(m_manager.GetLog(9, LogManager::LoadScope::Whole), log);
        EXPECT_EQ(counter.Opens(), 0);
    }
}

// Another loader is another diary: no log of the one before is handed out
// for an ID of the same number, held or not; a holder keeps its own.
TEST_F(LogManagerTest, ANewLoaderNeverHandsOutTheLogsOfTheOneBefore)
{
    const std::shared_ptr<TrainingLog> held = m_manager.GetLog(42);
    m_manager.GetLog(43);   // cached, held by nobody
    const std::filesystem::path otherDiary = m_folder / "other";
    std::filesystem::create_directories(otherDiary);
    Testing::FolderLoader second(otherDiary);
    m_manager.SetLoader(&second);
    for (const int id : {42, 43}) {
        const std::shared_ptr<TrainingLog> log = m_manager.GetLog(id);
        ASSERT_NE(log, nullptr) << id;
        EXPECT_EQ(log->GetFileName(), (otherDiary / ("Log" + std::to_string(id) + ".dat")).string()) << id;
        EXPECT_NE(log.get(), held.get()) << id;
    }
    EXPECT_EQ(second.loads, 2);
    EXPECT_EQ(held->GetFileName(), (m_folder / "Log42.dat").string());
    m_manager.SetLoader(m_loader.get());   // the second goes before the manager
}

TEST_F(LogManagerTest, LoaderExceptionReachesTheCallerAndCachesNothing)
{
    struct Throwing : LogManager::Loader {
        TrainingLog* Call(const int&, LogManager::LoadScope) override { throw std::runtime_error("no memory"); }
    } throwing;
    m_manager.SetLoader(&throwing);
    EXPECT_THROW(m_manager.GetLog(3), std::runtime_error);
    EXPECT_EQ(m_manager.CachedCount(), 0u);
    m_manager.SetLoader(m_loader.get());
    EXPECT_NE(m_manager.GetLog(3), nullptr);   // the lock was released
}

// The main thread and a worker ask for the same IDs at once, while the cache
// evicts the logs nobody holds: an ID held by either thread has one object,
// and (under AddressSanitizer) nothing is used after it is freed.
TEST_F(LogManagerTest, TwoThreadsShareOneObjectPerId)
{
    constexpr int Ids = 300;
    std::promise<void> start;
    std::shared_future<void> go = start.get_future().share();
    auto work = [&] {
        go.wait();
        std::vector<std::shared_ptr<TrainingLog>> held(Ids);
        for (int round = 0; round < 3; ++round) {
            for (int id = 0; id < Ids; ++id) {
                auto log = m_manager.GetLog(id);
                auto lock = log->Lock();
                log->GetLogId().SetValue(id);
                if (id % 3 == 0)
                    held[id] = log;   // every third stays held; the others may be evicted
            }
        }
        return held;
    };
    auto other = std::async(std::launch::async, work);
    start.set_value();
    auto mine = work();
    auto theirs = other.get();
    for (int id = 0; id < Ids; id += 3) {
        EXPECT_EQ(mine[id].get(), theirs[id].get()) << id;
        EXPECT_EQ(mine[id]->GetLogId().GetValue(), id);
    }
}

// Grid headers: a stored log of known values, written outside the manager.
class LogHeaderTest : public LogManagerTest {
protected:
    void SetUp() override
    {
        LogManagerTest::SetUp();
        TrainingLogFields log(m_loader->PathOf(7).string());
        log.LogId.Set() = 7;
        log.LogType.Set() = 3;
        log.AthleteName.Set() = "Maija";
        log.AthleteId.Set() = 12;
        log.LogName.Set() = "Hill repeats";
        log.ActivityId.Set() = 4;
        log.StartTime.Set() = 45000.25;
        log.Duration.Set() = 3600.4;
        log.AvgCadence.Set() = 84;
        log.MaxHr.Set() = 181;
        log.TrainingEffect.Set() = 3.9;    // shown truncated: 3
        log.PersonalWeight.Set() = 61.8;   // shown truncated: 61
        log.LogPersonalEpocLevel4.Set() = 250;
        log.LogPersonalHrZone5.Set() = 175;
        log.LogNotes.Set() = "wet";
        log.HrSamples.Set() = std::vector<int>(600, 150);
        log.Save();
        Age(Path());
    }

    std::string Path() const { return m_loader->PathOf(7).string(); }

    // A second stored log of the name "Easy", written an hour ago.
    void WriteEasyLog(int id) const { WriteNamedLog(id, "Easy"); }
    void WriteNamedLog(int id, const std::string& name) const
    {
        {
            TrainingLogFields other(m_loader->PathOf(id).string());
            other.LogId.Set() = id;
            other.LogName.Set() = name;
            other.Save();
        }
        Age(m_loader->PathOf(id));
    }

    // The store file a run leaves that showed the headers of these logs.
    void WriteStore(const std::string& store, const std::vector<int>& ids) const
    {
        FileNames names(*m_loader);
        LogManager first;
        first.SetFileNames(&names, store);
        first.CheckHeaders(ids);
        LogHeader header;
        for (int id : ids)
            ASSERT_TRUE(first.GetHeader(id, header)) << id;
    }   // written as the manager goes

    // As a file last written an hour ago: the header of a file written
    // moments ago is kept for the run that read it only.
    static void Age(const std::filesystem::path& path)
    {
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
    }

    // Another program's write over `from` in the file, with text of the same
    // length: the file keeps its size and inode.
    static void ChangeInPlace(const std::filesystem::path& path, const std::string& from, const std::string& to)
    {
        ASSERT_EQ(from.size(), to.size());
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos);
        file.seekp(static_cast<std::streamoff>(at));
        file.write(to.data(), static_cast<std::streamsize>(to.size()));
    }
};

TEST_F(LogHeaderTest, HeaderComesFromTheFileWithoutALogAndIsKeptForTheNextShowing)
{
    FileNames names(*m_loader);
    m_manager.SetFileNames(&names);
    Testing::FileOpenCounter opens(Path());
    LogHeader header;
    ASSERT_TRUE(m_manager.GetHeader(7, header));
    EXPECT_EQ(m_loader->loads, 0);
    EXPECT_EQ(m_manager.CachedCount(), 0u);
    EXPECT_EQ(opens.Opens(), 1);
    EXPECT_EQ(header.row.itemType, 3);
    EXPECT_EQ(header.row.itemId, 7);
    EXPECT_EQ(header.row.athleteName, "Maija");
    EXPECT_EQ(header.row.athleteId, 12);
    EXPECT_EQ(header.row.name, "Hill repeats");
    EXPECT_EQ(header.activityId, 4);
    EXPECT_DOUBLE_EQ(header.row.start, 45000.25);
    EXPECT_DOUBLE_EQ(header.row.duration, 3600.4);
    EXPECT_EQ(header.row.avgCadence, 84);
    EXPECT_EQ(header.row.maxHr, 181);
    EXPECT_EQ(header.row.effect, 3);
    EXPECT_EQ(header.row.weight, 61);
    EXPECT_EQ(header.row.epocLevels, (std::vector<double>{0, 0, 0, 250}));
    EXPECT_EQ(header.row.hrZones, (std::vector<int>{0, 0, 0, 0, 175}));
    EXPECT_EQ(header.row.notes, "wet");

    LogHeader again;
    ASSERT_TRUE(m_manager.GetHeader(7, again));
    EXPECT_EQ(opens.Opens(), 0);
    EXPECT_EQ(again.row.name, "Hill repeats");
    EXPECT_EQ(m_manager.CachedHeaderCount(), 1u);
    m_manager.SetFileNames(nullptr);
}

TEST_F(LogHeaderTest, WithoutFileNamesTheLoadersLogIsReadAndNotKept)
{
    LogHeader header;
    ASSERT_TRUE(m_manager.GetHeader(7, header));
    EXPECT_EQ(header.row.athleteName, "Maija");
    EXPECT_EQ(m_loader->loads, 1);
    EXPECT_EQ(m_manager.CachedCount(), 0u);
    ASSERT_TRUE(m_manager.GetHeader(7, header));
    EXPECT_EQ(m_loader->loads, 1);
}

TEST_F(LogHeaderTest, ALogHandedOutShowsItsChangesSavedOrNot)
{
    LogHeader header;
    ASSERT_TRUE(m_manager.GetHeader(7, header));
    {
        auto log = m_manager.GetLog(7);
        log->GetLogName().SetValue("Hill sprints");
        // Not saved yet: the shown value is the log's.
        ASSERT_TRUE(m_manager.GetHeader(7, header));
        EXPECT_EQ(header.row.name, "Hill sprints");
    }
    // Dropped from the cache (which writes it): the file is read again.
    Touch(100, 220);
    ASSERT_EQ(TrainingLog(Path()).GetLogName().GetValue(), "Hill sprints");
    ASSERT_TRUE(m_manager.GetHeader(7, header));
    EXPECT_EQ(header.row.name, "Hill sprints");
}

TEST_F(LogHeaderTest, DiscardedLogReadsAsEmptyOnceItsFileIsGone)
{
    LogHeader header;
    ASSERT_TRUE(m_manager.GetHeader(7, header));
    m_manager.Discard(7);
    std::filesystem::remove(Path());
    ASSERT_TRUE(m_manager.GetHeader(7, header));
    EXPECT_EQ(header.row.name, "");
    EXPECT_EQ(header.row.itemType, 0);
}

TEST_F(LogHeaderTest, NothingRegisteredGivesNoHeader)
{
    LogManager bare;
    LogHeader header;
    header.row.name = "untouched";
    EXPECT_FALSE(bare.GetHeader(7, header));
    EXPECT_EQ(header.row.name, "untouched");
}

TEST_F(LogHeaderTest, AProgramStartedAgainTakesHeadersFromTheStoreWhileTheirFilesStayTheSame)
{
    const std::string store = (m_folder / "LogHeaders.cache").string();
    FileNames names(*m_loader);
    {
        LogManager first;
        first.SetFileNames(&names, store);
        LogHeader header;
        ASSERT_TRUE(first.GetHeader(7, header));
    }   // written as the manager goes
    ASSERT_TRUE(std::filesystem::exists(store));

    struct Case {
        const char* what;
        std::function<void()> change;
        int opens;
        const char* name;
    };
    const Case cases[] = {
        {"unchanged", [] {}, 0, "Hill repeats"},
        {"rewritten since", [this] {
             TrainingLogFields log(Path());
             log.LogName.Set() = "Tempo";
             log.Save();
         }, 1, "Tempo"},
        {"store damaged", [&store] { Testing::WriteFileBytes(store, "LHSTORE2\x05garbage"); }, 1, "Tempo"},
    };
    for (const Case& c : cases) {
        c.change();
        Testing::FileOpenCounter opens(Path());
        LogManager again;
        again.SetFileNames(&names, store);
        LogHeader header;
        ASSERT_TRUE(again.GetHeader(7, header)) << c.what;
        EXPECT_EQ(opens.Opens(), c.opens) << c.what;
        EXPECT_EQ(header.row.name, c.name) << c.what;
        EXPECT_EQ(header.row.athleteName, "Maija") << c.what;
        EXPECT_EQ(header.row.hrZones, (std::vector<int>{0, 0, 0, 0, 175})) << c.what;
        again.SetFileNames(nullptr);
    }
}


// A diary's logs repeat their athlete's name and often their notes: rows
// made of their headers share one text of each, whether the headers were
// read from the log files or, in a program started again, from the store.
TEST_F(LogHeaderTest, RowsOfManyLogsShareTheTextsTheirHeadersRepeat)
{
    const std::string store = (m_folder / "LogHeaders.cache").string();
    const std::string athlete = "Maija Virtanen-Korhonen";
    const std::string notes = "Easy run along the river, legs heavy";
    constexpr int Logs = 300;
    for (int id = 100; id < 100 + Logs; ++id) {
        {
            TrainingLogFields log(m_loader->PathOf(id).string());
            log.LogId.Set() = id;
            log.LogType.Set() = 3;
            log.AthleteName.Set() = id % 3 == 0 ? athlete : "Pekka";
            log.LogName.Set() = "Evening run number " + std::to_string(id);
            log.LogNotes.Set() = notes;
            log.Save();
        }
        Age(m_loader->PathOf(id));
    }
    FileNames names(*m_loader);
    for (const char* from : {"the log files", "the store file"}) {
        LogManager manager;
        manager.SetFileNames(&names, store);
        std::vector<UpperGridData> rows(Logs);
        for (int i = 0; i < Logs; ++i) {
            int activityId = 0;
            ASSERT_TRUE(manager.GetHeader(100 + i, rows[i], activityId)) << from;
        }
        for (int i = 0; i < Logs; ++i) {
            const UpperGridData& row = rows[i];
            const UpperGridData& first = rows[i % 3];   // IDs 100 (Pekka), 101 (Pekka), 102
            EXPECT_EQ(row.athleteName, (100 + i) % 3 == 0 ? athlete : "Pekka") << from << i;
            EXPECT_EQ(row.name, "Evening run number " + std::to_string(100 + i)) << from << i;
            EXPECT_EQ(row.notes, notes) << from << i;
            EXPECT_TRUE(row.athleteName.SharesWith(first.athleteName)) << from << i;
            EXPECT_TRUE(row.notes.SharesWith(rows[0].notes)) << from << i;
        }
        manager.SetFileNames(nullptr);
    }
}

// A program started again asks the store for its headers in whatever order
// its grids walk the logs: upwards, downwards, back and forth, and IDs the
// store does not hold in between.
TEST_F(LogHeaderTest, StoredHeadersAreFoundInAnyOrderOfAsking)
{
    const std::string store = (m_folder / "LogHeaders.cache").string();
    const std::vector<int> ids = {20, 21, 22, 24, 25};
    for (int id : ids)
        WriteNamedLog(id, "Log " + std::to_string(id));
    WriteStore(store, ids);
    FileNames names(*m_loader);
    struct Case {
        const char* what;
        std::vector<int> asked;
    };
    const Case cases[] = {
        {"upwards", {20, 21, 22, 24, 25}},
        {"downwards", {25, 24, 22, 21, 20}},
        {"back and forth", {22, 21, 22, 24, 22, 20, 25, 21}},
        {"with one not stored", {25, 23, 22, 23, 21}},
    };
    for (const Case& c : cases) {
        LogManager again;
        again.SetFileNames(&names, store);
        again.CheckHeaders(c.asked);
        std::vector<std::unique_ptr<Testing::FileOpenCounter>> opens;
        for (int id : ids)
            opens.push_back(std::make_unique<Testing::FileOpenCounter>(m_loader->PathOf(id)));
        for (int id : c.asked) {
            UpperGridData row;
            int activityId = 0;
            ASSERT_TRUE(again.GetHeader(id, row, activityId)) << c.what << " " << id;
            EXPECT_EQ(row.name, id == 23 ? "" : "Log " + std::to_string(id)) << c.what << " " << id;
        }
        for (std::size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(opens[i]->Opens(), 0) << c.what << " " << ids[i];   // from the store
        again.SetFileNames(nullptr);
    }
}

// A grid of many logs has their files stamped together before it asks for
// the headers one by one: what it shows is the files' content now, however
// another program changed a file behind the store's back.
TEST_F(LogHeaderTest, HeadersCheckedTogetherShowWhatTheirFilesHoldNow)
{
    const std::string store = (m_folder / "LogHeaders.cache").string();
    const std::vector<int> ids{7, 8, 9, 10};
    for (int id : {8, 9, 10}) {
        TrainingLogFields log(m_loader->PathOf(id).string());
        log.LogId.Set() = id;
        log.LogType.Set() = 3;
        log.LogName.Set() = "Hill repeats";
        log.LogNotes.Set() = "first";
        log.Save();
        Age(m_loader->PathOf(id));
    }
    WriteStore(store, ids);
    FileNames names(*m_loader);
    // Log 8 rewritten by another program (a new file in its place); log 9
    // changed in place, its size and inode the same; log 10 removed.
    {
        TrainingLogFields log(m_loader->PathOf(8).string());
        log.LogName.Set() = "Tempo";
        log.Save();
    }
    const std::filesystem::path nine = m_loader->PathOf(9);
    const auto written = std::filesystem::last_write_time(nine);
    ChangeInPlace(nine, "Hill repeats", "Hill sprints");
    // As a write a moment later leaves it (within one tick of the file
    // system's clock the time could read the same).
    std::filesystem::last_write_time(nine, written + std::chrono::seconds(2));
    std::filesystem::remove(m_loader->PathOf(10));

    Testing::FileOpenCounter unchanged(Path());
    LogManager again;
    again.SetFileNames(&names, store);
    again.CheckHeaders(ids);
    struct Case {
        int id;
        const char* name;
        const char* notes;
    };
    for (const Case& c : {Case{7, "Hill repeats", "wet"}, Case{8, "Tempo", "first"}, Case{9, "Hill sprints", "first"},
                          Case{10, "", ""}}) {
        LogHeader header;
        ASSERT_TRUE(again.GetHeader(c.id, header)) << c.id;
        EXPECT_EQ(header.row.name, c.name) << c.id;
        EXPECT_EQ(header.row.notes, c.notes) << c.id;
    }
    EXPECT_EQ(unchanged.Opens(), 0);
    again.SetFileNames(nullptr);
}

// The store's index is whole but one header's own bytes are damaged: that
// header comes from its log file, the other from the store.
TEST_F(LogHeaderTest, AHeaderWhoseStoredBytesDoNotReadIsTakenFromItsFile)
{
    const std::string store = (m_folder / "LogHeaders.cache").string();
    WriteEasyLog(8);
    FileNames names(*m_loader);
    {
        LogManager first;
        first.SetFileNames(&names, store);
        LogHeader header;
        ASSERT_TRUE(first.GetHeader(7, header));
        ASSERT_TRUE(first.GetHeader(8, header));
    }
    // Tag (8 bytes), count (4), two index entries (32 each): log 7's header
    // starts at 76 with its activity (4 bytes) and the length of its
    // athlete's name, made far longer than the file.
    {
        std::fstream bytes(store, std::ios::in | std::ios::out | std::ios::binary);
        bytes.seekp(80);
        bytes.write("\xff\xff\xff\x7f", 4);
    }
    Testing::FileOpenCounter seven(Path());
    Testing::FileOpenCounter eight(m_loader->PathOf(8));
    LogManager again;
    again.SetFileNames(&names, store);
    for (bool together : {true, false}) {
        if (together)
            again.CheckHeaders(std::vector<int>{7, 8});
        LogHeader header;
        ASSERT_TRUE(again.GetHeader(7, header));
        EXPECT_EQ(header.row.athleteName, "Maija");
        EXPECT_EQ(header.row.name, "Hill repeats");
        ASSERT_TRUE(again.GetHeader(8, header));
        EXPECT_EQ(header.row.name, "Easy");
    }
    EXPECT_EQ(seven.Opens(), 1);
    EXPECT_EQ(eight.Opens(), 0);
    again.SetFileNames(nullptr);
}

// A file written moments ago and written again within the same tick of the
// file system's clock, its size kept, still matches the stamp its header
// was read with: that header is not kept for a later run.
TEST_F(LogHeaderTest, AFileWrittenMomentsAgoIsReadAgainByTheNextRun)
{
    const std::string store = (m_folder / "LogHeaders.cache").string();
    const std::filesystem::path eight = m_loader->PathOf(8);
    {
        TrainingLogFields log(eight.string());
        log.LogId.Set() = 8;
        log.LogName.Set() = "Hill repeats";
        log.Save();
    }
    FileNames names(*m_loader);
    {
        LogManager first;
        first.SetFileNames(&names, store);
        LogHeader header;
        ASSERT_TRUE(first.GetHeader(8, header));
        EXPECT_EQ(header.row.name, "Hill repeats");
        ASSERT_TRUE(first.GetHeader(7, header));   // long written: kept in the store
    }
    const auto written = std::filesystem::last_write_time(eight);
    ChangeInPlace(eight, "Hill repeats", "Hill sprints");
    std::filesystem::last_write_time(eight, written);   // within the same tick

    Testing::FileOpenCounter seven(Path());
    LogManager again;
    again.SetFileNames(&names, store);
    again.CheckHeaders(std::vector<int>{7, 8});
    LogHeader header;
    ASSERT_TRUE(again.GetHeader(8, header));
    EXPECT_EQ(header.row.name, "Hill sprints");
    ASSERT_TRUE(again.GetHeader(7, header));
    EXPECT_EQ(header.row.name, "Hill repeats");
    EXPECT_EQ(seven.Opens(), 0);
    again.SetFileNames(nullptr);
}

TEST_F(LogHeaderTest, ManyFilesAreStampedTogetherAsOneByOne)
{
    // More files than one thread takes, one of them missing.
    const std::string path = Path();
    const std::string missing = (m_folder / "missing.dat").string();
    std::vector<const char*> files;
    for (int id = 0; id < 5000; ++id)
        files.push_back(id == 2500 ? missing.c_str() : path.c_str());
    files.push_back("LogHeaderTest-no-such-file-here");
    LogHeaderStore::Stamp alone;
    ASSERT_TRUE(LogHeaderStore::StampOf(Path(), alone));
    std::vector<std::optional<LogHeaderStore::Stamp>> stamps(files.size());
    LogHeaderStore::StampsOf(files, stamps);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i == 2500 || i + 1 == files.size())
            EXPECT_FALSE(stamps[i]) << i;
        else
            EXPECT_TRUE(stamps[i] && *stamps[i] == alone) << i;
    }
}

// A run that looks at one log only keeps the store's other headers whole
// when it writes the store again.
TEST_F(LogHeaderTest, HeadersNotLookedAtInARunSurviveItsStoreWrite)
{
    const std::string store = (m_folder / "LogHeaders.cache").string();
    {
        TrainingLogFields other(m_loader->PathOf(8).string());
        other.LogId.Set() = 8;
        other.LogType.Set() = 5;
        other.AthleteName.Set() = "Ilkka";
        other.LogName.Set() = "Long ride with a name past the short-text room";
        other.LogPersonalHrZone1.Set() = 120;
        other.LogNotes.Set() = "windy";
        other.Save();
    }
    Age(m_loader->PathOf(8));
    FileNames names(*m_loader);
    auto run = [&](int id, LogHeader& header) {
        LogManager manager;
        manager.SetFileNames(&names, store);
        ASSERT_TRUE(manager.GetHeader(id, header));
    };
    LogHeader header;
    run(7, header);
    run(8, header);
    // Log 7 rewritten: the next run reads its file and writes the store,
    // without having looked at log 8.
    {
        TrainingLogFields log(Path());
        log.LogName.Set() = "Tempo";
        log.Save();
    }
    run(7, header);
    EXPECT_EQ(header.row.name, "Tempo");

    Testing::FileOpenCounter opens(m_loader->PathOf(8).string());
    LogHeader kept;
    run(8, kept);
    EXPECT_EQ(opens.Opens(), 0);
    EXPECT_EQ(kept.row.itemType, 5);
    EXPECT_EQ(kept.row.itemId, 8);
    EXPECT_EQ(kept.row.athleteName, "Ilkka");
    EXPECT_EQ(kept.row.name, "Long ride with a name past the short-text room");
    EXPECT_EQ(kept.row.hrZones, (std::vector<int>{120, 0, 0, 0, 0}));
    EXPECT_EQ(kept.row.notes, "windy");
}

// The store holds its file open and reads each header from it when asked
// for: a store file replaced meanwhile (another run's write) still gives the
// headers it held, and one cut short in place gives what it still can, the
// rest coming from the log files.
TEST_F(LogHeaderTest, AStoreFileChangedWhileOpenGivesRightHeaders)
{
    const std::string store = (m_folder / "LogHeaders.cache").string();
    // Log 8's header, the last in the store, is longer than what the store
    // keeps of its file between reads: it is read from the file each time.
    const std::string longNotes(300000, 'n');
    {
        TrainingLogFields other(m_loader->PathOf(8).string());
        other.LogId.Set() = 8;
        other.LogName.Set() = "Easy";
        other.LogNotes.Set() = longNotes;
        other.Save();
    }
    Age(m_loader->PathOf(8));
    FileNames names(*m_loader);
    const std::vector<int> ids{7, 8};
    auto writeStore = [&] {
        std::filesystem::remove(store);
        LogManager first;
        first.SetFileNames(&names, store);
        LogHeader header;
        for (int id : ids)
            ASSERT_TRUE(first.GetHeader(id, header));
    };   // the store written as the manager goes
    struct Case {
        const char* what;
        std::function<void()> change;
        int opensOfEight;
    };
    const Case cases[] = {
        {"unchanged", [] {}, 0},
        {"replaced", [&] { Testing::WriteFileBytes(store + ".new", "LHSTORE2\x05garbage");
                           std::filesystem::rename(store + ".new", store); }, 0},
        {"cut short", [&] { std::filesystem::resize_file(store, std::filesystem::file_size(store) - 30); }, 1},
    };
    for (const Case& c : cases) {
        writeStore();
        Testing::FileOpenCounter seven(Path());
        Testing::FileOpenCounter eight(m_loader->PathOf(8));
        LogManager again;
        again.SetFileNames(&names, store);
        again.CheckHeaders(ids);
        LogHeader header;
        ASSERT_TRUE(again.GetHeader(7, header)) << c.what;   // the store file opened
        c.change();
        for (int showing = 0; showing < 2; ++showing) {
            ASSERT_TRUE(again.GetHeader(7, header)) << c.what;
            EXPECT_EQ(header.row.name, "Hill repeats") << c.what;
            EXPECT_EQ(header.row.athleteName, "Maija") << c.what;
            EXPECT_EQ(header.row.hrZones, (std::vector<int>{0, 0, 0, 0, 175})) << c.what;
            ASSERT_TRUE(again.GetHeader(8, header)) << c.what;
            EXPECT_EQ(header.row.name, "Easy") << c.what;
            EXPECT_EQ(header.row.notes, longNotes) << c.what;
        }
        EXPECT_EQ(seven.Opens(), 0) << c.what;
        EXPECT_EQ(eight.Opens(), c.opensOfEight) << c.what;
        again.SetFileNames(nullptr);   // a store that changed is written anew
        // What a later run reads is right.
        LogManager later;
        later.SetFileNames(&names, store);
        for (int id : ids) {
            ASSERT_TRUE(later.GetHeader(id, header)) << c.what;
            EXPECT_EQ(header.row.name, id == 7 ? "Hill repeats" : "Easy") << c.what;
        }
        later.SetFileNames(nullptr);
    }
}

// A store of many headers, whose files the manager stamps on its helper
// thread from the moment it is given the names: logs handed out, changed and
// written meanwhile show their changes, whatever the helper has reached.
TEST_F(LogHeaderTest, LogsChangedWhileTheStoreIsCheckedShowTheirChanges)
{
    const std::string store = (m_folder / "LogHeaders.cache").string();
    constexpr int Logs = 700;   // a few of the helper's batches
    for (int id = 100; id < 100 + Logs; ++id)
        WriteEasyLog(id);
    FileNames names(*m_loader);
    {
        LogManager first;
        first.SetFileNames(&names, store);
        LogHeader header;
        for (int id = 100; id < 100 + Logs; ++id)
            ASSERT_TRUE(first.GetHeader(id, header));
    }   // the store written as the manager goes
    const std::vector<int> changed{100, 450, 799};   // early, middle and last in the store
    LogManager again;
    again.SetLoader(m_loader.get());
    again.SetFileNames(&names, store);
    for (int id : changed)
        again.GetLog(id)->GetLogName().SetValue("Tempo " + std::to_string(id));
    // Pushed out of the log cache, which writes them.
    for (int other = 0; other < 130; ++other)
        again.GetLog(5000 + other);
    std::vector<int> all;
    for (int id = 100; id < 100 + Logs; ++id)
        all.push_back(id);
    again.CheckHeaders(all);
    for (int id = 100; id < 100 + Logs; ++id) {
        LogHeader header;
        ASSERT_TRUE(again.GetHeader(id, header)) << id;
        const bool isChanged = std::find(changed.begin(), changed.end(), id) != changed.end();
        EXPECT_EQ(header.row.name, isChanged ? "Tempo " + std::to_string(id) : std::string("Easy")) << id;
    }
    again.SetFileNames(nullptr);
}

// The names are asked for on the manager's helper thread only while they are
// registered: unregistering them waits for it.
TEST_F(LogHeaderTest, FileNamesUnregisteredAreNotAskedForAgain)
{
    const std::string store = (m_folder / "LogHeaders.cache").string();
    for (int id = 100; id < 400; ++id)
        WriteEasyLog(id);
    FileNames names(*m_loader);
    {
        LogManager first;
        first.SetFileNames(&names, store);
        LogHeader header;
        for (int id = 100; id < 400; ++id)
            ASSERT_TRUE(first.GetHeader(id, header));
    }
    class Watched final : public LogManager::FileNames {
    public:
        explicit Watched(LogManager::FileNames& names) : m_names(names) {}
        std::string Call(const int& id) override
        {
            ++asked;
            if (gone)
                ++askedWhenGone;
            return m_names.Call(id);
        }
        std::atomic<int> asked{0};
        std::atomic<int> askedWhenGone{0};
        std::atomic<bool> gone{false};

    private:
        LogManager::FileNames& m_names;
    };
    for (int round = 0; round < 20; ++round) {
        Watched watched(names);
        {
            LogManager again;
            again.SetFileNames(&watched, store);
            if (round % 2 == 1)
                std::this_thread::yield();
            again.SetFileNames(nullptr);
            watched.gone = true;
        }
        EXPECT_EQ(watched.askedWhenGone, 0) << round;
    }
    // Left alone, the helper stamps every file of the store.
    Watched watched(names);
    LogManager again;
    again.SetFileNames(&watched, store);
    std::vector<int> ids;
    for (int id = 100; id < 400; ++id)
        ids.push_back(id);
    again.CheckHeaders(ids);   // each name asked for once, by the helper or here
    EXPECT_EQ(watched.asked, 300);
    again.SetFileNames(nullptr);
}

// The helper holds the manager's lock while it stamps a batch: a child
// forked then would wait for that lock for good, so none is forked while
// the helper runs. Once it is stopped and joined, a child gets its logs.
TEST_F(LogHeaderTest, NoChildIsForkedWhileTheHelperRunsAndOneForkedOnceItIsStoppedGetsItsLog)
{
    const std::string store = (m_folder / "LogHeaders.cache").string();
    std::vector<int> ids;
    for (int id = 100; id < 110; ++id) {
        WriteEasyLog(id);
        ids.push_back(id);
    }
    WriteStore(store, ids);
    // Holds the helper in its first batch, under the manager's lock.
    class Held final : public LogManager::FileNames {
    public:
        explicit Held(LogManager::FileNames& names) : m_names(names) {}
        std::string Call(const int& id) override
        {
            if (!m_entered.exchange(true)) {
                m_inside.set_value();
                m_released.wait();
            }
            return m_names.Call(id);
        }
        bool WaitUntilInside()
        {
            return m_inside.get_future().wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        }
        void Release()
        {
            if (!m_releasedOnce.exchange(true))
                m_release.set_value();
        }

    private:
        LogManager::FileNames& m_names;
        std::atomic<bool> m_entered{false};
        std::promise<void> m_inside;
        std::promise<void> m_release;
        std::shared_future<void> m_released = m_release.get_future().share();
        std::atomic<bool> m_releasedOnce{false};
    };
    FileNames names(*m_loader);
    Held held(names);
    LogManager again;
    // However the test ends, the helper goes on before the manager waits for it.
    const struct ReleaseAtEnd {
        Held& held;
        ~ReleaseAtEnd() { held.Release(); }
    } releaseAtEnd{held};
    again.SetLoader(m_loader.get());
    again.SetFileNames(&held, store);
    ASSERT_TRUE(held.WaitUntilInside());

    std::optional<Testing::ChildProcess> refused;
    EXPECT_NONFATAL_FAILURE(refused.emplace(Testing::ChildProcess::Run([&] { return again.GetLog(7) ? 0 : 1; })),
                            "LogManager header checker");
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->started());

    held.Release();
    again.StopChecking();
    Testing::ChildProcess child = Testing::ChildProcess::Run([&] {
        const std::shared_ptr<TrainingLog> log = again.GetLog(7);
        return log && log->GetLogName().GetValue() == "Hill repeats" ? 0 : 1;
    });
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.ExitCode(), 0);
    again.SetFileNames(nullptr);
}

} // namespace
} // namespace Vaskel::Training
