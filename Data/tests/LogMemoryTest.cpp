// What stored logs cost in memory once nobody shows them: the log manager
// keeps few series of logs that nobody holds, stores leave none behind, and
// a log that is held keeps its series however many others pass.
#include "Common/SWToolkit/TDateTime.h"
#include "Data/LogEvents.h"
#include "Data/LogManager.h"

#include "Data/tests/FileOpenCounter.h"
#include "Data/tests/HeldMemory.h"
#include "Data/tests/LogTestSupport.h"
#include "Data/tests/TrDataLogsFixture.h"
#include "testing/TestSupport/LongLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Vaskel::Training {
namespace {

// A log at every bound of a record: 262,144 samples and two beat lists of
// 1,092,266 intervals (72.8 hours at 250 beats a minute).
constexpr std::size_t BoundSamples = 262'144;
constexpr std::size_t BoundBeats = 1'092'266;
// A day sampled every second, with its beats at 150 a minute.
constexpr std::size_t DaySamples = 86'400;
constexpr std::size_t DayBeats = 216'000;
// What the diary may hold more after any import, or after opening 120
// long logs one by one.
constexpr std::size_t HeldBound = 150u * 1024u * 1024u;

// Intervals that differ from beat to beat and from log to log, each one
// exact in a double.
double BeatOf(std::size_t i, int seed)
{
    return 300.0 + static_cast<double>((i * 7 + static_cast<std::size_t>(seed) * 13) % 1500) + 0.25;
}

int RateOf(std::size_t i, int seed)
{
    return 40 + static_cast<int>((i + static_cast<std::size_t>(seed)) % 160);
}

// Both beat lists, the corrected one told apart from the other.
void FillBeats(TrainingLogFields& f, std::size_t count, int seed)
{
    auto& beats = f.IbiSamples.Set();
    auto& corrected = f.CorrectedSamples.Set();
    beats.resize(count);
    corrected.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        beats[i] = BeatOf(i, seed);
        corrected[i] = BeatOf(i, seed + 1);
    }
}

// The heart rate and both beat lists of a log at every bound, told apart by `seed`.
void FillBoundSeries(TrainingLogFields& f, int seed)
{
    auto& rates = f.HrSamples.Set();
    rates.resize(BoundSamples);
    for (std::size_t i = 0; i < BoundSamples; ++i)
        rates[i] = RateOf(i, seed);
    FillBeats(f, BoundBeats, seed);
}

// The first sample that differs from what FillBoundSeries set, as a text;
// empty when every one is there.
std::string BoundSeriesDifference(TrainingLogFields& f, int seed)
{
    const auto& rates = f.HrSamples.Get();
    if (rates.size() != BoundSamples)
        return "heart rate: " + std::to_string(rates.size()) + " samples";
    for (std::size_t i = 0; i < BoundSamples; ++i)
        if (rates[i] != RateOf(i, seed))
            return "heart rate " + std::to_string(i);
    const auto& beats = f.IbiSamples.Get();
    const auto& corrected = f.CorrectedSamples.Get();
    if (beats.size() != BoundBeats || corrected.size() != BoundBeats)
        return "beats: " + std::to_string(beats.size()) + " and " + std::to_string(corrected.size());
    for (std::size_t i = 0; i < BoundBeats; ++i)
        if (beats[i] != BeatOf(i, seed) || corrected[i] != BeatOf(i, seed + 1))
            return "beat " + std::to_string(i);
    return {};
}

// Long logs in a folder of their own, read through a log manager as the
// views read them.
class LongLogCacheTest : public Testing::LogFolderTest {
protected:
    void SetUp() override
    {
        LogFolderTest::SetUp();
        m_loader = std::make_unique<Testing::FolderLoader>(m_folder);
        m_manager.SetLoader(m_loader.get());
    }

    // The log of `id`: a day with every channel, sampled every second, and
    // its beats (about 8.7 MB of series).
    void WriteLongLog(int id)
    {
        TrainingLogFields f(m_loader->PathOf(id).string());
        TestSupport::FillLongLog(f, DaySamples, TestSupport::LongLogChannels::Every);
        FillBeats(f, DayBeats, id);
        ASSERT_TRUE(f.Save());
    }
    // The logs first..last: first's file, and the others names of that same
    // file, so that a hundred long logs take one log's room on the disk.
    void WriteLongLogs(int first, int last)
    {
        WriteLongLog(first);
        for (int id = first + 1; id <= last; ++id)
            std::filesystem::create_hard_link(m_loader->PathOf(first), m_loader->PathOf(id));
    }

    // Shows the log whole as the details view does, checks a few samples
    // and lets it go.
    void Show(int id, int seed)
    {
        std::shared_ptr<TrainingLog> log = m_manager.GetLog(id, LogManager::LoadScope::Whole);
        auto lock = log->Lock();
        log->LoadSeries();
        TrainingLogFields& f = log->GetFields();
        ASSERT_EQ(f.SpeedSamples.Get().size(), DaySamples) << id;
        ASSERT_EQ(f.CorrectedSamples.Get().size(), DayBeats) << id;
        EXPECT_EQ(f.CorrectedSamples.Get()[DayBeats - 1], BeatOf(DayBeats - 1, seed + 1)) << id;
    }

    std::unique_ptr<Testing::FolderLoader> m_loader;
    LogManager m_manager;
};

TEST_F(LongLogCacheTest, OpeningLongLogsOneByOneHoldsOnlyAFew)
{
    constexpr int Count = 120;
    WriteLongLogs(1, Count);
    const Testing::HeldMemory held;
    for (int id = 1; id <= Count; ++id) {
        Show(id, 1);
        // Checked on the way: without a bound the growth passes the mark
        // after some twenty logs, long before 120 of them take a gigabyte.
        if (id % 5 == 0) {
            ASSERT_LT(held.GrowthBytes(), HeldBound) << "after " << id << " logs";
        }
    }
    RecordProperty("held growth KiB after 120 long logs", static_cast<int>(held.GrowthBytes() / 1024));
    EXPECT_LT(held.GrowthBytes(), HeldBound);

    // The first went long ago; asked for again, it reads its file again,
    // sample for sample.
    const int loads = m_loader->loads;
    std::shared_ptr<TrainingLog> first = m_manager.GetLog(1);
    EXPECT_EQ(m_loader->loads, loads + 1);
    auto lock = first->Lock();
    TrainingLogFields& f = first->GetFields();
    const auto& rates = f.HrSamples.Get();
    const auto& beats = f.IbiSamples.Get();
    ASSERT_EQ(rates.size(), DaySamples);
    ASSERT_EQ(beats.size(), DayBeats);
    for (std::size_t i = 0; i < DaySamples; ++i)
        ASSERT_EQ(rates[i], 50 + static_cast<int>(i % 151)) << i;   // as FillLongLog sets them
    for (std::size_t i = 0; i < DayBeats; ++i)
        ASSERT_EQ(beats[i], BeatOf(i, 1)) << i;
}

TEST_F(LongLogCacheTest, AHeldLogKeepsItsSeriesWhileOthersPass)
{
    constexpr int Kept = 500;
    WriteLongLog(Kept);
    WriteLongLogs(1, 16);
    std::shared_ptr<TrainingLog> kept = m_manager.GetLog(Kept, LogManager::LoadScope::Whole);
    kept->LoadSeries();
    const std::size_t bytes = kept->SeriesBytes();
    EXPECT_GT(bytes, 8u * 1024u * 1024u);

    // Twice the bound's worth of others.
    for (int id = 1; id <= 16; ++id)
        Show(id, 1);
    // Still the same object with every series in memory: nothing opens the file.
    Testing::FileOpenCounter opens(m_loader->PathOf(Kept));
    EXPECT_EQ(m_manager.GetLog(Kept).get(), kept.get());
    EXPECT_EQ(kept->SeriesBytes(), bytes);
    {
        auto lock = kept->Lock();
        EXPECT_EQ(kept->GetFields().CorrectedSamples.Get()[DayBeats - 1], BeatOf(DayBeats - 1, Kept + 1));
    }
    EXPECT_EQ(opens.Opens(), 0);

    // Let go, it goes the way of the others once they are more recent.
    kept.reset();
    for (int id = 1; id <= 16; ++id)
        Show(id, 1);
    const int loads = m_loader->loads;
    m_manager.GetLog(Kept);
    EXPECT_EQ(m_loader->loads, loads + 1);
}

// A thread that locked a log and let go of its pointer (as code that locks
// a log it asked for in one statement does) is still using it: the bound
// on series neither weighs nor drops it, and weighs it at the first request
// after the lock is freed.
TEST_F(LongLogCacheTest, ALogLockedByAnotherThreadStaysUntilItsLockIsFreed)
{
    constexpr int Busy = 500;
    WriteLongLog(Busy);
    WriteLongLogs(1, 16);
    const auto bound = std::chrono::minutes(2);

    std::promise<TrainingLog*> locked;
    std::promise<void> unlock;
    std::thread user([&, freed = unlock.get_future()] {
        std::unique_lock<std::recursive_mutex> lock;
        TrainingLog* busy = nullptr;
        {
            std::shared_ptr<TrainingLog> log = m_manager.GetLog(Busy, LogManager::LoadScope::Whole);
            lock = log->Lock();
            log->LoadSeries();
            busy = log.get();
        }
        locked.set_value(busy);
        freed.wait();
    });
    // However the test ends, the user lets go and is waited for.
    std::once_flag unlocked;
    const std::function<void()> letGo = [&] { std::call_once(unlocked, [&] { unlock.set_value(); }); };
    struct Joiner {
        const std::function<void()>& letGo;
        std::thread& user;
        ~Joiner()
        {
            letGo();
            if (user.joinable())
                user.join();
        }
    } joiner{letGo, user};

    std::future<TrainingLog*> lockedLog = locked.get_future();
    ASSERT_EQ(lockedLog.wait_for(bound), std::future_status::ready);
    TrainingLog* const busy = lockedLog.get();

    // Twice the bound's worth of others pass, twice, while the lock is held:
    // a weighing that waited for the lock would wait for ever, so the
    // requests run apart and a bound ends the wait.
    auto passing = std::async(std::launch::async, [&] {
        for (int id = 1; id <= 16; ++id)
            Show(id, 1);
        // Still the same object, never loaded again.
        const int loads = m_loader->loads;
        const bool same = m_manager.GetLog(Busy).get() == busy;
        const bool kept = same && m_loader->loads == loads;
        // Now the least recently requested of all.
        for (int id = 1; id <= 16; ++id)
            Show(id, 1);
        return kept;
    });
    if (passing.wait_for(bound) != std::future_status::ready) {
        letGo();
        passing.wait();
        FAIL() << "a request waited for the lock of a log another thread uses";
    }
    EXPECT_TRUE(passing.get()) << "the locked log was dropped while in use";

    // Freed, it is weighed at the next request and, the least recently
    // requested of logs that hold more than the bound together, dropped.
    letGo();
    user.join();
    m_manager.GetLog(Busy + 1);
    const int loads = m_loader->loads;
    m_manager.GetLog(Busy);
    EXPECT_EQ(m_loader->loads, loads + 1);
}

TEST_F(LongLogCacheTest, UnloadDropsOnlyALogNobodyHolds)
{
    m_manager.GetLog(1)->GetLogNotes().SetValue("kept");
    std::shared_ptr<TrainingLog> held = m_manager.GetLog(2);
    EXPECT_FALSE(std::filesystem::exists(m_loader->PathOf(1)));

    m_manager.Unload(1);
    m_manager.Unload(2);
    m_manager.Unload(3);   // never asked for
    // The dropped one wrote its change on the way out and is read anew.
    EXPECT_EQ(TrainingLog(m_loader->PathOf(1).string()).GetLogNotes().GetValue(), "kept");
    const int loads = m_loader->loads;
    EXPECT_EQ(m_manager.GetLog(1)->GetLogNotes().GetValue(), "kept");
    EXPECT_EQ(m_loader->loads, loads + 1);
    EXPECT_EQ(m_manager.GetLog(2).get(), held.get());
    EXPECT_EQ(m_loader->loads, loads + 1);
}

// The data module's stores, as an import and a download make them.
class StoredLogMemoryTest : public Testing::TrDataLogsFixture {
protected:
    // A log that arrives whole from outside (a record, an imported file).
    int StoreWhole(int seed)
    {
        int id = -1;
        ValueEvents::InsertWholeLogEvent store(ValueEvents::InsertWholeLog{
            &id, 3, -1, "dense", SwToolkit::EncodeDate(2009, 6, 1),
            [seed](TrainingLog& log, int newId) {
                TrainingLogFields& f = log.GetFields();
                f.LogFileName.Set() = "Log" + std::to_string(newId) + ".dat";
                f.StoreInterval.Set() = 1;
                FillBoundSeries(f, seed);
            },
            false});
        ValueEvents::InsertWholeLogEvent::Publisher().Notify(store);
        return id;
    }
    // A log made as a download makes it.
    int StoreDownloaded(int seed)
    {
        return NewStoredLog(m_athlete, m_athlete, [seed](TrainingLog& log) {
            auto lock = log.Lock();
            FillBoundSeries(log.GetFields(), seed);
        });
    }

    int m_athlete = -1;
};

TEST_F(StoredLogMemoryTest, StoredDenseLogsLeaveTheirSeriesOnDisk)
{
    m_athlete = NewTestAthlete("Dense");
    // A download is analysed at once, and its caller may still read the
    // log it filled: it stays in the cache, under the bound on series.
    const struct {
        const char* what;
        std::function<int(int)> store;
        bool leavesTheCache;
    } paths[] = {
        {"arriving whole", [this](int seed) { return StoreWhole(seed); }, true},
        {"downloaded", [this](int seed) { return StoreDownloaded(seed); }, false},
    };
    constexpr int Count = 10;   // about 185 MB of series
    for (const auto& path : paths) {
        SCOPED_TRACE(path.what);
        path.store(0);   // the database and the allocator warmed up
        const Testing::HeldMemory held;
        std::vector<int> ids;
        for (int seed = 1; seed <= Count; ++seed) {
            ids.push_back(path.store(seed));
            ASSERT_GT(ids.back(), 0);
        }
        RecordProperty(std::string(path.what) + ": held growth KiB", static_cast<int>(held.GrowthBytes() / 1024));
        EXPECT_LT(held.GrowthBytes(), HeldBound);
        // Nothing shows them: the cache keeps none of them, or a few.
        if (path.leavesTheCache) {
            EXPECT_EQ(m_logs->CachedCount(), 0u);
        } else {
            EXPECT_LT(m_logs->CachedCount(), static_cast<std::size_t>(Count));
        }

        // Each reads back on first use, sample for sample (and goes again,
        // so that the next round starts with an empty cache).
        for (int seed = 1; seed <= Count; ++seed) {
            {
                std::shared_ptr<TrainingLog> log = m_logs->GetLog(ids[seed - 1]);
                auto lock = log->Lock();
                EXPECT_EQ(BoundSeriesDifference(log->GetFields(), seed), "") << seed;
            }
            m_logs->Unload(ids[seed - 1]);
        }
    }
}

} // namespace
} // namespace Vaskel::Training
