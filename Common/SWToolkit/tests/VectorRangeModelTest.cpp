/*
 * Checks models that pick, subtract or average elements of a series at positions held in other
 * value models. Construction and each change of a position compute the result anew; it is stored,
 * and observers are told, only when the positions lead to usable elements. Otherwise the previous
 * value stays, which several tests make visible with a marker of -1. A change of the series alone
 * computes nothing.
 */
#include "Common/SWToolkit/VectorProxy.h"
#include "Common/SWToolkit/VectorRangeModel.h"
#include "Common/SWToolkit/tests/EventRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Vaskel::BuilderToolkit {
namespace {

using ModelToolkit::TValueModel;

TEST(VectorRangeValueModelTest, SampleAtThePositionKeepsThePreviousValueWhereThereIsNone)
{
    const std::vector<double> series{0, 5, 0, 7};
    TValueModel<double> position(1.9);
    VectorRangeValueModel<double> model(&series, &position, 1);

    struct Step {
        double position;
        double value;
    };
    // The rows run in order on one model, so a skipped position expects what the last good one
    // left. 1.9 is cut to index 1, not rounded to 2.
    const Step steps[] = {
        {1.9, 5}, {2.0, 5},   // element 2 is 0: kept
        {3.0, 7}, {4.0, 7},   // beyond the end
        {-3.0, 7}, {std::numeric_limits<double>::quiet_NaN(), 7}, {1e300, 7},
    };
    for (const Step& s : steps) {
        // NaN and 1e300 fit no integer index, and converting them would be undefined behaviour, so
        // they must be sorted out before the conversion.
        position.SetValue(s.position);
        EXPECT_EQ(model.GetValue(), s.value) << s.position;
    }
}

TEST(VectorRangeValueModelTest, StepScalesThePositionAndStepZeroNeverChanges)
{
    const std::vector<int> series{0, 5, 0, 7};
    TValueModel<double> position(3.0);
    VectorRangeValueModel<int> stepTwo(&series, &position, 2);
    VectorRangeValueModel<int> stepZero(&series, &position, 0);
    // 3.0 / 2 is 1.5, cut to index 1. No position has changed yet: the value comes from the
    // construction.
    EXPECT_EQ(stepTwo.GetValue(), 5);
    position.SetValue(1.0);
    // A step of zero cannot divide the position, so the model stays at its default although
    // element 1 is 5.
    EXPECT_EQ(stepZero.GetValue(), 0);
}

TEST(VectorRangeValueModelTest, NotSampleSkipsNotANumber)
{
    const std::vector<double> series{4.0, std::nan("")};
    TValueModel<double> position(0.0);
    VectorRangeValueModel<double> model(&series, &position, 1);
    position.SetValue(1.0);
    // NaN is treated as a missing sample, like 0 in the first test.
    EXPECT_EQ(model.GetValue(), 4.0);
}

// Owns the inputs of a range model together with the model, so that a test can change one input
// and read the result. The model computes once while the fixture is built.
template <class Model, class T>
struct RangeFixture {
    RangeFixture(std::vector<T> samples, double from, double to, int step)
        : series(std::move(samples)), start(from), end(to), model(&series, &start, &end, &further, step) {}
    TValueModel<std::vector<T>> series;
    TValueModel<double> start;
    TValueModel<double> end;
    TValueModel<T> further;
    // Must stay the last member: it is given the addresses of the members above, which have to be
    // built before it and destroyed after it.
    Model model;
};

TEST(VectorRangeTotalValueModelTest, GrowthOfACumulativeSeries)
{
    using Fixture = RangeFixture<VectorRangeTotalValueModel<double, double>, double>;
    struct Case {
        double start;
        double end;
        double expected;
    };
    // The larger position is exclusive: 1 to 4 covers the elements 1 to 3, and 45 - 10 is 35.
    const Case cases[] = {
        {1.0, 4.0, 35.0},     // element 3 - element 1
        {4.0, 1.0, 35.0},     // either order
        {0.4, 1.6, 10.0},     // rounded to 0 and 2: element 1 - element 0
        {1.0, 2.0, 0.0},      // equal indices give 0
        {2.0, 2.0, -1.0},     // equal positions: nothing stored
        {0.0, 6.0, -1.0},     // last index 5 beyond the series
    };
    for (const Case& c : cases) {
        Fixture f({0, 10, 25, 45, 70}, c.start, c.start, 1);   // equal: nothing yet
        // A growing series cannot yield -1, whereas the default 0 would look like the result of
        // the equal indices.
        f.model.SetValue(-1.0);   // a marker for "nothing stored"
        f.end.SetValue(c.end);
        EXPECT_EQ(f.model.GetValue(), c.expected) << c.start << ".." << c.end;
    }
}

TEST(VectorRangeAvgValueModelTest, AveragesOfTheWorkedExamples)
{
    // Positions 0 to 4 give the indices 0 and 3, and the element at the last index is left out:
    // 100 + 110 + 121 is 331.
    RangeFixture<VectorRangeAvgValueModel<int, int>, int> ints({100, 110, 121, 130}, 0.0, 4.0, 1);
    EXPECT_EQ(ints.model.GetValue(), 110);   // 331 / 3, integer division

    RangeFixture<VectorRangeAvgValueModel<double, double>, double> doubles({2.7, 2.9, 3.1, 3.3}, 0.0, 4.0, 1);
    EXPECT_NEAR(doubles.model.GetValue(), 2.9, 1e-12);

    RangeFixture<VectorRangeAvgValueModel<double, double>, double> single({4.5}, 7.0, 300.0, 1);
    EXPECT_EQ(single.model.GetValue(), 4.5);   // whatever the positions
}

TEST(VectorRangeAvgValueModelTest, RangeOfOneElementKeepsThePreviousValue)
{
    RangeFixture<VectorRangeAvgValueModel<int, int>, int> f({100, 110, 121, 130}, 0.0, 4.0, 1);
    f.start.SetValue(2.0);   // range 2..4: element 2 alone
    EXPECT_EQ(f.model.GetValue(), 121);
    f.model.SetValue(-1);
    f.end.SetValue(3.0);     // first and last index both 2
    EXPECT_EQ(f.model.GetValue(), -1);
}

TEST(VectorRangeAvgValueModelTest, StepZeroNeverChangesTheValue)
{
    RangeFixture<VectorRangeAvgValueModel<double, double>, double> f({4.5}, 0.0, 4.0, 0);
    f.end.SetValue(2.0);
    // Step zero wins even over the single element, which otherwise answers for every position.
    EXPECT_EQ(f.model.GetValue(), 0.0);
}

TEST(VectorRangeAvgValueModelTest, SeriesChangeIsSeenAtTheNextPositionChangeOnly)
{
    RangeFixture<VectorRangeAvgValueModel<int, int>, int> f({10, 20, 30}, 0.0, 3.0, 1);
    EXPECT_EQ(f.model.GetValue(), 15);
    f.series.SetValue({50, 60, 70});
    EXPECT_EQ(f.model.GetValue(), 15);
    // Writes the 3.0 that is already there: the notification alone triggers the computation, now
    // (50 + 60) / 2.
    f.end.SetValue(3.0);
    EXPECT_EQ(f.model.GetValue(), 55);
}

TEST(VectorRangeModelTest, ObserversHearEachStoringRecomputation)
{
    RangeFixture<VectorRangeAvgValueModel<int, int>, int> f({10, 20, 30}, 0.0, 3.0, 1);
    Testing::NotificationLog log;
    Testing::TEventRecorder<const ModelToolkit::IValueModel<int>::Event&> observer("lap", log);
    f.model.Subscribe(&observer);
    f.end.SetValue(2.0);   // stores 10
    f.end.SetValue(0.0);   // equal positions: nothing
    // Subscribed after the construction, so the first computation is not counted.
    EXPECT_EQ(log.size(), 1u);
    f.model.Unsubscribe(&observer);
}

TEST(VectorRangeModelTest, DestroyedModelNoLongerObservesItsPositions)
{
    TValueModel<std::vector<double>> series(std::vector<double>{1, 2, 3});
    TValueModel<double> start(0.0), end(2.0), further;
    const std::vector<double> plain{1, 2, 3};
    {
        VectorRangeTotalValueModel<double, double> total(&series, &start, &end, &further, 1);
        VectorRangeValueModel<double> value(&plain, &start, 1);
    }
    // Both models listened to the start, only the total to the end.
    start.SetValue(1.0);   // must not reach the dead models
    end.SetValue(3.0);
    SUCCEED();
}

TEST(VectorProxyTest, KeepsTheElementsInArgumentOrder)
{
    SwToolkit::TVectorProxy<std::string> texts("a", "b", "c", "d", "e");
    EXPECT_EQ(texts.Vector(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    SwToolkit::TVectorProxy<std::pair<int, std::string>> pairs(std::pair<int, std::string>{1, "x"},
                                                                std::pair<int, std::string>{2, "y"});
    EXPECT_EQ(pairs.Vector().back().second, "y");
}

} // namespace
} // namespace Vaskel::BuilderToolkit
