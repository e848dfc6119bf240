#include "Programs/Trevalo/LogDetails/SplitLogViewAdapter.h"

#include "Programs/Trevalo/LogDetails/SplitLogFrame.h"
#include "Programs/Trevalo/LogDetails/tests/FrameFixture.h"

#include <qcustomplot.h>

#include <gtest/gtest.h>

namespace Vaskel::Training {
namespace {

class SplitLogViewAdapterTest : public Testing::FrameFixture {
protected:
    int StoreLog(int interval, const std::vector<int>& hr, const std::vector<double>& effort)
    {
        return Store([&](TrainingLog& log) {
            log.GetStoreInterval().SetValue(interval);
            log.GetDuration().SetValue(static_cast<double>(hr.size() * interval));
            log.GetHrSamples().SetValue(hr);
            log.GetEffortSamples().SetValue(effort);
        });
    }
};

TEST_F(SplitLogViewAdapterTest, CurvesPlaceSampleIAtITimesTheInterval)
{
    Select(StoreLog(5, {100, 110, 120}, {1.5, 2.5, 3.5}));
    TfraSplitLog frame(nullptr);
    SplitLogViewAdapter adapter(&frame);
    const QCPGraph* hr = frame.Series1;
    ASSERT_EQ(hr->data()->size(), 3);
    EXPECT_EQ((hr->data()->constBegin() + 2)->key, 10.0);
    EXPECT_EQ((hr->data()->constBegin() + 2)->value, 120.0);
    ASSERT_EQ(frame.Series2->data()->size(), 3);
    EXPECT_EQ((frame.Series2->data()->constBegin() + 1)->key, 5.0);
    EXPECT_EQ((frame.Series2->data()->constBegin() + 1)->value, 2.5);
}

TEST_F(SplitLogViewAdapterTest, ALogWithoutHeartRatesGivesAnEmptyShownSeries)
{
    Select(StoreLog(2, {}, {}));
    TfraSplitLog frame(nullptr);
    SplitLogViewAdapter adapter(&frame);
    EXPECT_TRUE(frame.Series1->data()->isEmpty());
    EXPECT_TRUE(frame.Series1->visible());
}

TEST_F(SplitLogViewAdapterTest, ALaterLogChangeLeavesTheCurves)
{
    Select(StoreLog(1, {90, 91}, {}));
    const int other = StoreLog(1, {150, 151, 152, 153}, {});
    TfraSplitLog frame(nullptr);
    SplitLogViewAdapter adapter(&frame);
    Select(other);   // the details bind it and announce LogChanged
    EXPECT_EQ(frame.Series1->data()->size(), 2);
    EXPECT_EQ(frame.Series1->data()->constBegin()->value, 90.0);
}

} // namespace
} // namespace Vaskel::Training
