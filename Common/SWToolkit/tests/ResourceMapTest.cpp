#include "Common/SWToolkit/ResourceMap.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace Vaskel::SwToolkit {
namespace {

// A resource that reports its destruction.
struct Resource {
    Resource(int key, std::set<int>& destroyed) : key(key), destroyed(&destroyed) {}
    ~Resource() { destroyed->insert(key); }
    int key;
    std::set<int>* destroyed;
};

class CountingLoader : public IFunction1<Resource*, const int&> {
public:
    explicit CountingLoader(std::set<int>& destroyed) : m_destroyed(&destroyed) {}
    Resource* Call(const int& key) override
    {
        loads.push_back(key);
        return key < 0 ? nullptr : new Resource(key, *m_destroyed);
    }
    std::vector<int> loads;

private:
    std::set<int>* m_destroyed;
};

class ResourceMapTest : public ::testing::Test {
protected:
    ResourceMapTest() { cache.SetLoader(&loader); }

    // Requests the keys 0 .. count-1 in order; keeps the first `held` pointers.
    void Fill(int count, int held)
    {
        for (int key = 0; key < count; ++key) {
            auto resource = cache.Get(key);
            if (key < held)
                holders.push_back(resource);
        }
    }

    std::set<int> destroyed;
    CountingLoader loader{destroyed};
    TResourceMap<int, Resource> cache{80, 120};
    std::vector<std::shared_ptr<Resource>> holders;
};

TEST_F(ResourceMapTest, EvictionCountsOfTheMarks)
{
    struct Case {
        int held;              // entries held outside the cache (the oldest ones)
        std::size_t removed;
        std::size_t sizeAfter;
    };
    const Case cases[] = {{0, 40, 81}, {110, 10, 111}, {120, 0, 121}};
    for (const Case& c : cases) {
        std::set<int> gone;
        CountingLoader counting(gone);
        TResourceMap<int, Resource> map(80, 120);
        map.SetLoader(&counting);
        std::vector<std::shared_ptr<Resource>> held;
        for (int key = 0; key < 120; ++key) {
            auto resource = map.Get(key);
            if (key < c.held)
                held.push_back(resource);
        }
        EXPECT_TRUE(gone.empty());

        map.Get(1000);
        EXPECT_EQ(gone.size(), c.removed) << c.held;
        EXPECT_EQ(map.Size(), c.sizeAfter) << c.held;
        // The removed ones are the least recently requested free entries.
        for (int key = c.held; key < c.held + static_cast<int>(c.removed); ++key)
            EXPECT_TRUE(gone.count(key)) << key;
        EXPECT_TRUE(map.Contains(1000));
    }
}

TEST_F(ResourceMapTest, NoEvictionBelowTheHighMark)
{
    Fill(119, 0);
    cache.Get(500);
    EXPECT_EQ(cache.Size(), 120u);
    EXPECT_TRUE(destroyed.empty());

    cache.Get(501);   // now at the high mark: evicts first
    EXPECT_EQ(destroyed.size(), 40u);
    EXPECT_EQ(cache.Size(), 81u);
}

TEST_F(ResourceMapTest, RepeatedRequestSharesTheObjectAndRenewsItsStamp)
{
    auto first = cache.Get(0);
    auto second = cache.Get(0);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(loader.loads, std::vector<int>{0});
    first.reset();
    second.reset();

    Fill(120, 0);     // key 0 is requested again here, after nothing else
    cache.Get(0);     // and once more: now the newest of all
    cache.Get(1000);
    EXPECT_FALSE(destroyed.count(0));
    EXPECT_TRUE(destroyed.count(1));
    EXPECT_TRUE(destroyed.count(40));
    EXPECT_FALSE(destroyed.count(41));
}

TEST_F(ResourceMapTest, EvictedKeyLoadsANewObject)
{
    Fill(120, 0);
    cache.Get(1000);
    ASSERT_TRUE(destroyed.count(0));
    auto again = cache.Get(0);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->key, 0);
    EXPECT_EQ(std::count(loader.loads.begin(), loader.loads.end(), 0), 2);
}

TEST_F(ResourceMapTest, WithoutLoaderNothingIsCached)
{
    TResourceMap<int, Resource> bare(80, 120);
    EXPECT_EQ(bare.Get(7), nullptr);
    EXPECT_EQ(bare.Size(), 0u);

    bare.SetLoader(&loader);
    auto loaded = bare.Get(7);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->key, 7);
}

TEST_F(ResourceMapTest, NullResultOfTheLoaderIsCachedAndEvictable)
{
    EXPECT_EQ(cache.Get(-1), nullptr);
    EXPECT_EQ(cache.Get(-1), nullptr);
    EXPECT_EQ(loader.loads, std::vector<int>{-1});   // not loaded again

    for (int key = 0; key < 119; ++key)
        cache.Get(key);
    cache.Get(1000);
    EXPECT_FALSE(cache.Contains(-1));   // the oldest entry went first
}

// Entries weigh their key's worth; the oldest unheld ones that weigh
// anything go until the unheld rest is within the bound.
TEST_F(ResourceMapTest, TrimDropsTheOldestUnheldWeightAboveTheBound)
{
    struct Case {
        const char* what;
        std::size_t bound;
        std::set<int> gone;
    };
    // Keys 1..6 requested in order (1 the oldest), 2 held, 4 weighing nothing:
    // the unheld weight is 1 + 3 + 5 + 6 = 15.
    const Case cases[] = {
        {"within the bound", 15, {}},
        {"one over", 14, {1}},
        {"the held and the weightless stay", 6, {1, 3, 5}},
        {"nothing left to weigh", 0, {1, 3, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<int> gone;
        CountingLoader counting(gone);
        TResourceMap<int, Resource> map(80, 120);
        map.SetLoader(&counting);
        std::shared_ptr<Resource> held;
        for (int key = 1; key <= 6; ++key) {
            auto resource = map.Get(key);
            if (key == 2)
                held = resource;
        }
        map.Trim(c.bound, [](const Resource& r) {
            return std::optional<std::size_t>(r.key == 4 ? 0 : static_cast<std::size_t>(r.key));
        });
        EXPECT_EQ(gone, c.gone);
        EXPECT_EQ(map.Size(), 6u - c.gone.size());
        EXPECT_TRUE(map.Contains(2));
    }
}

// A weight may change only while the entry is handed out: it is weighed
// again after each request, and one that cannot be weighed yet stays.
TEST_F(ResourceMapTest, TrimWeighsAnEntryAgainAfterItWasHandedOut)
{
    std::map<int, std::optional<std::size_t>> weights{{0, 10}, {1, 10}};
    std::vector<int> weighed;
    auto weigh = [&](const Resource& r) {
        weighed.push_back(r.key);
        return weights[r.key];
    };
    Fill(2, 0);
    cache.Trim(20, weigh);
    EXPECT_EQ(weighed, (std::vector<int>{0, 1}));
    cache.Trim(20, weigh);
    EXPECT_EQ(weighed.size(), 2u);   // neither handed out since

    cache.Get(1);
    weights[1] = 30;                 // it grew while it was out
    cache.Trim(30, weigh);
    EXPECT_EQ(weighed.back(), 1);
    EXPECT_EQ(destroyed, std::set<int>{0});   // 40 over 30: the older one went

    cache.Get(1);
    weights[1] = std::nullopt;       // busy: left for the next trim
    cache.Trim(0, weigh);
    EXPECT_TRUE(cache.Contains(1));
    weights[1] = 5;
    cache.Trim(0, weigh);
    EXPECT_FALSE(cache.Contains(1));
}

TEST_F(ResourceMapTest, DropLeavesAHeldEntry)
{
    auto held = cache.Get(1);
    cache.Get(2);
    EXPECT_FALSE(cache.Drop(1));
    EXPECT_TRUE(cache.Drop(2));
    EXPECT_FALSE(cache.Drop(3));   // never cached
    EXPECT_EQ(destroyed, std::set<int>{2});
    EXPECT_EQ(cache.Get(1).get(), held.get());
    cache.Get(2);
    EXPECT_EQ(std::count(loader.loads.begin(), loader.loads.end(), 2), 2);
}

TEST_F(ResourceMapTest, DestroyingTheCacheReleasesOnlyItsOwnHold)
{
    std::shared_ptr<Resource> kept;
    {
        TResourceMap<int, Resource> local(2, 4);
        local.SetLoader(&loader);
        kept = local.Get(1);
        local.Get(2);
    }
    EXPECT_EQ(destroyed, std::set<int>{2});
    EXPECT_EQ(kept->key, 1);
}

} // namespace
} // namespace Vaskel::SwToolkit
