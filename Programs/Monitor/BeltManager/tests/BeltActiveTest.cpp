// The watch that drops a silent free belt and offers it again when it returns.
#include "Programs/Monitor/BeltManager/BeltActive.h"
#include "Programs/Monitor/MonitorEvents.h"

#include "Common/SWToolkit/ValueEventObserverProxy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Vaskel::Monitor;
using Vaskel::ModelToolkit::TValueModel;
using Vaskel::SwToolkit::TValueEventObserverProxy;

// What the watcher publishes, as "paired 5" and "not active 5".
struct Published {
    void OnPaired(const IsBeltPairedEvent& e) { trace.push_back("paired " + std::to_string(e.Value().BeltId)); }
    void OnNotActive(const BeltNotActiveEvent& e) { trace.push_back("not active " + std::to_string(e.Value().BeltId)); }
    // Declared before the proxies, so it is still there while they are being destroyed.
    std::vector<std::string> trace;
    TValueEventObserverProxy<Published, IsBeltPairedEvent> paired{this, &Published::OnPaired};
    TValueEventObserverProxy<Published, BeltNotActiveEvent> notActive{this, &Published::OnNotActive};
};

// The tests rely on SetValue notifying even when the value is unchanged, since the watcher counts
// notifications.
void Feed(TValueModel<int>& model, int value, int times = 1)
{
    for (int i = 0; i < times; ++i)
        model.SetValue(value);
}

TEST(BeltActive, TwoMinutesOfSilenceDeclareTheBeltNotActiveAndAValidValueOffersItAgain)
{
    TValueModel<int> hr(0);
    BeltActive watcher(hr, 5);
    Published published;

    Feed(hr, 75);
    // One short of the limit of 120, so the 80 that follows must reset the count for the next 119
    // to stay quiet as well.
    Feed(hr, -1, 119);
    Feed(hr, 80);   // the count starts again
    Feed(hr, -1, 119);
    EXPECT_TRUE(published.trace.empty());

    Feed(hr, -1);   // the 120th
    Feed(hr, -1);   // and every further one
    EXPECT_EQ(published.trace, (std::vector<std::string>{"not active 5", "not active 5"}));

    published.trace.clear();
    // Three valid values give one event, because the first already marks the belt active again.
    Feed(hr, 60);
    Feed(hr, 61);
    Feed(hr, 62);
    EXPECT_EQ(published.trace, std::vector<std::string>{"paired 5"});
}

TEST(BeltActive, OnlyOneTo254IsAValidHeartRate)
{
    struct Case {
        int value;
        bool valid;
    };
    const Case cases[] = {{0, false}, {-1, false}, {255, false}, {300, false}, {1, true}, {254, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TValueModel<int> hr(0);
        BeltActive watcher(hr, 9);
        Published published;
        // Leaves the count at 119, so the value under test decides: an invalid one makes 120 and
        // publishes once, a valid one resets the count and publishes nothing.
        Feed(hr, -1, 119);
        Feed(hr, c.value);
        EXPECT_EQ(published.trace.size(), c.valid ? 0u : 1u);
    }
}

TEST(BeltActive, RestartCountsTheSilenceAfresh)
{
    TValueModel<int> hr(0);
    BeltActive watcher(hr, 3);
    Published published;
    Feed(hr, -1, 100);
    watcher.Restart();
    // Together 219 invalid values have gone in, yet only the 119 since the restart count; the next
    // one reaches the limit.
    Feed(hr, -1, 119);
    EXPECT_TRUE(published.trace.empty());
    Feed(hr, -1);
    EXPECT_EQ(published.trace, std::vector<std::string>{"not active 3"});
}

} // namespace
