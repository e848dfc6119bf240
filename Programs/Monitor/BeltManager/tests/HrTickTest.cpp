// The one-second tick and the sampling of belts it drives.
#include "Programs/Monitor/BeltManager/HrGenerator.h"
#include "Programs/Monitor/BeltManager/HrMonTick.h"
#include "Programs/Monitor/BeltManager/HrValueModel.h"

#include <gtest/gtest.h>

namespace {

using namespace Vaskel::Monitor;
using Vaskel::ModelToolkit::IValueModel;
using Vaskel::ModelToolkit::TValue;

// Records the model's value at each notification, read from the model itself and not from the
// event. The destructor unsubscribes through the stored pointer, so a Counter must go before its
// model; the tests declare it after the model, and locals are destroyed in reverse order.
template <class T>
struct Counter : Vaskel::ModelToolkit::IObserver<const typename IValueModel<T>::Event&> {
    explicit Counter(IValueModel<T>& model) : model(&model) { model.Subscribe(this); }
    ~Counter() { model->Unsubscribe(this); }
    void Notify(const typename IValueModel<T>::Event&) override { seen.push_back(model->GetValue()); }
    IValueModel<T>* model;
    std::vector<T> seen;
};

TEST(HrMonTick, EachTickAddsOneAndNotifiesOnce)
{
    HrMonTick& tick = HrMonTick::Instance();
    // The tick is one shared instance that other tests advance too, so the count is measured from
    // here and not from 0.
    const unsigned start = tick.Model().GetValue();
    Counter<unsigned> counter(tick.Model());
    for (int i = 0; i < 5; ++i)
        tick.Tick();
    EXPECT_EQ(tick.Model().GetValue(), start + 5);
    EXPECT_EQ(counter.seen, (std::vector<unsigned>{start + 1, start + 2, start + 3, start + 4, start + 5}));
}

TEST(HrGenerator, SamplesTheBeltOnEveryTickAndTheModelCopiesIt)
{
    TValue<int> belt(142);
    HrGenerator generator(&belt);
    HrValueModel model(generator);
    Counter<int> generatorSeen(generator);
    Counter<int> modelSeen(model);

    EXPECT_EQ(generator.GetValue(), -1);   // not sampled yet
    EXPECT_EQ(model.GetValue(), 0);        // nothing copied yet

    HrMonTick::Instance().Tick();
    EXPECT_EQ(generatorSeen.seen, std::vector<int>{142});
    EXPECT_EQ(modelSeen.seen, std::vector<int>{142});

    // A silent belt reads -1, and every tick still tells the observers.
    belt.SetValue(-1);
    HrMonTick::Instance().Tick();
    // The second silent tick brings the same -1 and must still be reported, hence two entries of
    // -1.
    HrMonTick::Instance().Tick();
    EXPECT_EQ(generatorSeen.seen, (std::vector<int>{142, -1, -1}));
    EXPECT_EQ(modelSeen.seen, (std::vector<int>{142, -1, -1}));
}

TEST(HrGenerator, OnlyTheBeltWritesTheGeneratorWhileTheModelTakesAWriteUntilTheNextTick)
{
    TValue<int> belt(70);
    HrGenerator generator(&belt);
    HrValueModel model(generator);
    // This tick comes before the counters subscribe: the generator already holds 70 and both lists
    // start empty.
    HrMonTick::Instance().Tick();
    Counter<int> generatorSeen(generator);
    Counter<int> modelSeen(model);

    generator.SetValue(99);
    EXPECT_EQ(generator.GetValue(), 70);
    EXPECT_TRUE(generatorSeen.seen.empty());

    model.SetValue(99);
    EXPECT_EQ(modelSeen.seen, std::vector<int>{99});
    // The tick copies the generator's 70 over the 99 written by hand.
    HrMonTick::Instance().Tick();
    EXPECT_EQ(model.GetValue(), 70);
}

} // namespace
