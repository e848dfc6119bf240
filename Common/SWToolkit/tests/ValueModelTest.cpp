/*
 * Checks how the value models store, refuse and announce writes. Recording observers append their
 * name and the model to a NotificationLog, so one list comparison covers number, order and sender
 * of the calls. CountedModel raises a counter of the test when it is destroyed, which turns the
 * ownership rules of the pluggable model and its map into plain numbers. The persistent model runs
 * against a store whose first loads fail.
 */
#include "Common/SWToolkit/Acceptors.h"
#include "Common/SWToolkit/PersistentValueModel.h"
#include "Common/SWToolkit/PluggableValueModel.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Common/SWToolkit/tests/CountedModel.h"
#include "Common/SWToolkit/tests/EventRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vaskel::ModelToolkit {
namespace {

using Testing::NotificationLog;
using IntRecorder = Testing::TEventRecorder<const IValueModel<int>::Event&>;

using CountedModel = Testing::TCounted<TValueModel<int>>;

TEST(ValueModelTest, SetValueStoresWhatTheAcceptorTakesAndAlwaysNotifiesOnce)
{
    struct Case {
        int written;
        int expected;
    };
    // The rows build on each other: the 10 expected at 11 and -1 is what the second row stored. -1
    // is the telling one, as a model that clamped would give 0 there.
    const Case cases[] = {{5, 5}, {10, 10}, {11, 10}, {-1, 10}, {0, 0}};

    // The bounds are given high first; the rows show that 0 and 10 are both accepted all the same.
    TRangeAcceptor<int> acceptor(10, 0);
    TValueModel<int> model(3, &acceptor);
    NotificationLog log;
    IntRecorder observer("view", log);
    model.Subscribe(&observer);

    for (const Case& c : cases) {
        log.clear();
        model.SetValue(c.written);
        EXPECT_EQ(model.GetValue(), c.expected) << c.written;
        // Holds for the refused rows too: a view that shows the refused input needs the call to
        // read the old value again.
        EXPECT_EQ(log, (NotificationLog{{"view", &model}})) << c.written;
    }
    model.Unsubscribe(&observer);
}

TEST(ValueModelTest, ObserversAreCalledNewestFirstAndTwiceWhenSubscribedTwice)
{
    TValueModel<int> model;
    NotificationLog log;
    IntRecorder a("a", log), b("b", log), c("c", log);
    model.Subscribe(&a);
    model.Subscribe(&b);
    model.Subscribe(&a);
    model.Subscribe(&c);

    model.SetValue(1);
    // Subscribed as a, b, a, c and called backwards, so the second entry of a comes before b and
    // the first one after it.
    EXPECT_EQ(log, (NotificationLog{{"c", &model}, {"a", &model}, {"b", &model}, {"a", &model}}));

    log.clear();
    model.Unsubscribe(&a);   // removes both entries
    model.SetValue(2);
    EXPECT_EQ(log, (NotificationLog{{"c", &model}, {"b", &model}}));
    model.Unsubscribe(&b);
    model.Unsubscribe(&c);
}

TEST(ValueModelTest, RefAndValueModelsWriteThroughToTheirStorage)
{
    double variable = 1.5;
    TRefValueModel<double> ref(variable);
    ref.SetValue(2.5);
    EXPECT_EQ(variable, 2.5);
    // Changed behind the model's back: the read sees 4.0 because the model refers to the variable
    // and keeps no copy.
    variable = 4.0;
    EXPECT_EQ(ref.GetValue(), 4.0);

    TValue<std::vector<int>> plain({1, 2});
    TValueValueModel<std::vector<int>> model(&plain);
    model.SetValue({7, 8, 9});
    EXPECT_EQ(plain.GetValue(), (std::vector<int>{7, 8, 9}));
}

TEST(ValueModelTest, NullModelReadsDefaultAndRejectsEverything)
{
    TNullValueModel<bool> model;
    NotificationLog log;
    Testing::TEventRecorder<const IValueModel<bool>::Event&> observer("view", log);
    model.Subscribe(&observer);
    model.SetValue(true);
    EXPECT_FALSE(model.GetValue());
    EXPECT_FALSE(model.Accepts(true));
    // Unlike a pluggable model without a source, the null model stays silent on a write.
    EXPECT_TRUE(log.empty());
}

class PluggableValueModelTest : public ::testing::Test {
protected:
    void SetUp() override { pluggable.Subscribe(&observer); }
    void TearDown() override { pluggable.Unsubscribe(&observer); }

    NotificationLog log;
    IntRecorder observer{"view", log};
    int destroyed = 0;
    // Declared last and so destroyed first: a source it still owns at the end counts into
    // `destroyed` while that member is alive.
    TPluggableValueModel<int> pluggable;
};

TEST_F(PluggableValueModelTest, WithoutSourceReadsDefaultIgnoresWritesButNotifies)
{
    pluggable.SetValue(42);
    EXPECT_EQ(pluggable.GetValue(), 0);
    EXPECT_FALSE(pluggable.Accepts(42));
    EXPECT_EQ(log, (NotificationLog{{"view", &pluggable}}));
}

TEST_F(PluggableValueModelTest, NotificationCountsThroughThePluggableAndTheSource)
{
    TValueModel<int> source(7);
    pluggable.SetModel(&source, false);
    EXPECT_EQ(log, (NotificationLog{{"view", &pluggable}}));   // plugging notifies
    EXPECT_EQ(pluggable.GetValue(), 7);

    struct Case {
        const char* what;
        bool throughPluggable;
        std::size_t notifications;
    };
    // A write through the pluggable model gives two calls, its own round and the one passed on
    // from the source. The second row writes the 9 that is already stored, so an unchanged value
    // notifies as well.
    const Case cases[] = {{"write through the pluggable model", true, 2}, {"write on the source", false, 1}};
    for (const Case& c : cases) {
        log.clear();
        (c.throughPluggable ? static_cast<IValueModel<int>&>(pluggable) : source).SetValue(9);
        EXPECT_EQ(log.size(), c.notifications) << c.what;
        for (const auto& n : log)
            EXPECT_EQ(n.model, &pluggable) << c.what;   // always names the pluggable model
        EXPECT_EQ(source.GetValue(), 9);
    }
    // The source is a local of this test and dies before the fixture's model, so it has to be
    // unplugged here.
    pluggable.SetModel(nullptr, false);
}

TEST_F(PluggableValueModelTest, AcceptsNeedsItsOwnAcceptorAndTheSources)
{
    TRangeAcceptor<int> sourceRange(0, 10), ownRange(5, 20);
    TValueModel<int> source(1, &sourceRange);
    // Declared after its source and its acceptor, so it goes first and never points at a dead one.
    TPluggableValueModel<int> guarded(&ownRange);
    guarded.SetModel(&source, false);
    EXPECT_TRUE(guarded.Accepts(7));
    EXPECT_FALSE(guarded.Accepts(3));    // own acceptor says no
    EXPECT_FALSE(guarded.Accepts(15));   // source says no

    guarded.SetValue(3);                 // own acceptor rejects: the source is not written
    EXPECT_EQ(source.GetValue(), 1);
    guarded.SetValue(15);                // source rejects
    EXPECT_EQ(source.GetValue(), 1);
}

TEST_F(PluggableValueModelTest, OwnedSourceIsDestroyedWhenReplacedOrUnplugged)
{
    pluggable.SetModel(std::make_unique<CountedModel>(destroyed, 1));
    pluggable.SetModel(std::make_unique<CountedModel>(destroyed, 2));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(pluggable.GetValue(), 2);

    pluggable.SetModel(nullptr, false);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(pluggable.GetValue(), 0);
    // One call for each SetModel, unplugging included.
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(PluggableValueModelTest, BorrowedSourceOutlivesThePluggableModel)
{
    CountedModel source(destroyed, 5);
    NotificationLog sourceLog;
    IntRecorder sourceObserver("source view", sourceLog);
    // The source's own observer shows that it keeps notifying after the inner model has gone.
    source.Subscribe(&sourceObserver);
    {
        TPluggableValueModel<int> inner;
        inner.SetModel(&source, false);
    }
    // The dead model must have unsubscribed: this write must not reach it.
    source.SetValue(6);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(sourceLog, (NotificationLog{{"source view", &source}}));
    source.Unsubscribe(&sourceObserver);
}

TEST_F(PluggableValueModelTest, OwnedSourceDiesWithThePluggableModel)
{
    {
        TPluggableValueModel<int> inner;
        // Passing true hands the raw pointer over; the test must not delete it.
        inner.SetModel(new CountedModel(destroyed, 5), true);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST_F(PluggableValueModelTest, PluggingThePluggedSourceAgainKeepsIt)
{
    auto* source = new CountedModel(destroyed, 3);
    pluggable.SetModel(source, true);
    // Deleting the old source before plugging the new one would destroy the very object passed in,
    // and the read below would touch freed memory.
    pluggable.SetModel(source, true);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(pluggable.GetValue(), 3);
}

TEST(PluggableValueModelMapTest, KeysZeroToNineOwnTheirModels)
{
    struct Buttons {};
    int destroyed = 0;
    {
        TPluggableValueModelMap<int, Buttons> map;
        map.Set(3, std::make_unique<CountedModel>(destroyed, 30));
        EXPECT_EQ(map.Get(3).GetValue(), 30);

        map.Set(3, std::make_unique<CountedModel>(destroyed, 31));
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(map.Get(3).GetValue(), 31);

        map.Set(10, std::make_unique<CountedModel>(destroyed, 100));
        // The map takes ownership even of a model it has no place for, and destroys it.
        EXPECT_EQ(destroyed, 2);               // key 10 is not a slot
        EXPECT_EQ(map.Get(10).GetValue(), 0);   // the null model
        EXPECT_FALSE(map.Get(10).Accepts(1));
        // Key 0 is a slot that was never filled, so it reads the default.
        EXPECT_EQ(map.Get(0).GetValue(), 0);
    }
    // The model with 30 died when replaced, the one with 100 when refused, and the one with 31
    // with the map.
    EXPECT_EQ(destroyed, 3);
}

// A store that refuses its first loads. With succeedOnLoad at 3, calls 1 and 2 return false and
// leave the caller's value alone, and call 3 delivers 77. Every call counts, failed or not.
class FlakyStore : public Storage::IPersistent<int> {
public:
    void Save(const int& value) override { saved.push_back(value); }
    bool Load(int& value) override
    {
        ++loads;
        if (loads < succeedOnLoad)
            return false;
        value = stored;
        return true;
    }

    int loads = 0;
    int succeedOnLoad = 3;
    int stored = 77;
    std::vector<int> saved;
};

TEST(PersistentValueModelTest, FailedLoadIsRetriedOnEveryReadUntilItSucceeds)
{
    FlakyStore store;
    TPersistentValueModel<int> model(&store);
    EXPECT_EQ(model.GetValue(), 0);
    EXPECT_EQ(model.GetValue(), 0);
    EXPECT_EQ(model.GetValue(), 77);
    EXPECT_EQ(model.GetValue(), 77);
    // Reads one to three each tried a load; the fourth was answered from the value kept by the
    // model.
    EXPECT_EQ(store.loads, 3);
}

TEST(PersistentValueModelTest, WriteSavesAndStopsLoading)
{
    FlakyStore store;
    TPersistentValueModel<int> model(&store);
    model.SetValue(12);
    EXPECT_EQ(model.GetValue(), 12);
    // The count is the real proof: a first load from this store would fail without touching the
    // value, so reading 12 alone would not show that none was tried.
    EXPECT_EQ(store.loads, 0);
    EXPECT_EQ(store.saved, std::vector<int>{12});
}

} // namespace
} // namespace Vaskel::ModelToolkit
