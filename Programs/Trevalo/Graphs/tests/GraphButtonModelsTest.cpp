/*
 * Takes one shared map of button models through its states in a fixed order: empty, filled, filled
 * again and unplugged. An observer subscribed before the first fill shows that keys keep their
 * observers while the sources behind them change.
 */
#include "Programs/Trevalo/Graphs/GraphButtonModels.h"

#include "Common/SWToolkit/ValueModel.h"

#include <gtest/gtest.h>

namespace Vaskel::Models {
namespace {

struct Counter : ModelToolkit::IValueModel<bool>::Observer {
    void Notify(const ModelToolkit::IValueModel<bool>::Event&) override { ++count; }
    int count = 0;
};

TEST(GraphButtonModels, KeysSwitchOnceFilledAndKeepTheirObservers)
{
    GraphButtonModelMap& models = GetGraphButtonModels();
    Counter counter;
    models.Get(GraphButton3).Subscribe(&counter);
    // A key without a source reads as false and can already be subscribed to.
    EXPECT_FALSE(models.Get(GraphButton3).GetValue());

    InitGraphButtonModels();
    EXPECT_EQ(counter.count, 1);   // plugged
    models.Get(GraphButton3).SetValue(true);
    EXPECT_TRUE(models.Get(GraphButton3).GetValue());
    EXPECT_FALSE(models.Get(GraphButton4).GetValue());
    EXPECT_GE(counter.count, 2);

    // A second fill replaces the sources: off again, observers kept.
    const int before = counter.count;
    InitGraphButtonModels();
    EXPECT_FALSE(models.Get(GraphButton3).GetValue());
    EXPECT_EQ(counter.count, before + 1);

    // Other keys take nothing; a null source unplugs.
    models.Set(10, std::make_unique<ModelToolkit::TValueModel<bool>>(true));
    EXPECT_FALSE(models.Get(10).GetValue());
    models.Set(GraphButton3, nullptr);
    models.Get(GraphButton3).SetValue(true);
    EXPECT_FALSE(models.Get(GraphButton3).GetValue());
    // The map outlives this test, so the local counter must leave it before going out of scope.
    // The last fill then gives the unplugged key a source again.
    models.Get(GraphButton3).Unsubscribe(&counter);
    InitGraphButtonModels();
}

} // namespace
} // namespace Vaskel::Models
