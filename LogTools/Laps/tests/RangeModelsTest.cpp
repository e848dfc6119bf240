// The range models a new mark is computed with, on the cases the lap editor
// relies on: samples 2 s apart, ranges rounded to whole seconds, integer
// and real averages, the growth of a cumulative series.
#include "Common/SWToolkit/VectorRangeModel.h"

#include <gtest/gtest.h>

namespace {

using namespace Vaskel;
using ModelToolkit::TValueModel;
using BuilderToolkit::VectorRangeAvgValueModel;
using BuilderToolkit::VectorRangeTotalValueModel;
using BuilderToolkit::VectorRangeValueModel;

TEST(LapRangeModels, RangesOfTwoSecondSamples)
{
    // Sample i at 2 i s: 10, 20, 30, ... (cumulative: 0, 10, 30, 60, 100, 150).
    TValueModel<std::vector<int>> values(std::vector<int>{10, 20, 30, 40, 50, 60});
    TValueModel<std::vector<double>> cumulative(std::vector<double>{0, 10, 30, 60, 100, 150});
    struct Case {
        double start, end;
        int average;      // -1: kept from before
        double total;     // -1: kept from before
    };
    const Case cases[] = {
        {0, 10, 25, 100},      // samples 0-3 (0, 2, 4, 6 s); total sample 4 - sample 0
        {10.4, 0, 25, 100},    // either order; 10.4 rounds to 10
        {0, 10.5, 30, 150},    // 10.5 rounds to 11: samples 0-4, total to sample 5
        {4, 5, -1, 0},         // first and last both sample 2: no average, no growth
    };
    for (const Case& c : cases) {
        TValueModel<double> start(c.start), end(c.end);
        VectorRangeAvgValueModel<int, int> average(&values, &start, &end, nullptr, 2);
        VectorRangeTotalValueModel<double, double> total(&cumulative, &start, &end, nullptr, 2);
        EXPECT_EQ(average.GetValue(), c.average == -1 ? 0 : c.average) << c.start << "-" << c.end;
        EXPECT_EQ(total.GetValue(), c.total == -1 ? 0 : c.total) << c.start << "-" << c.end;
    }
}

TEST(LapRangeModels, AveragesOfIntAndRealSamples)
{
    TValueModel<double> start(0), end(3);   // samples 0 and 1 of 1 s
    TValueModel<std::vector<int>> ints(std::vector<int>{150, 151, 0});
    TValueModel<std::vector<double>> reals(std::vector<double>{3.5, 3.75, 0});
    VectorRangeAvgValueModel<int, int> intAverage(&ints, &start, &end, nullptr, 1);
    VectorRangeAvgValueModel<double, double> realAverage(&reals, &start, &end, nullptr, 1);
    EXPECT_EQ(intAverage.GetValue(), 150);      // 301 / 2, truncated
    EXPECT_EQ(realAverage.GetValue(), 3.625);
    // One sample is the average of any range.
    TValueModel<std::vector<int>> one(std::vector<int>{142});
    TValueModel<double> far(500);
    VectorRangeAvgValueModel<int, int> single(&one, &start, &far, nullptr, 2);
    EXPECT_EQ(single.GetValue(), 142);
}

TEST(LapRangeModels, TheSampleAtATimeIsNotRounded)
{
    const std::vector<int> samples{10, 20, 30, 40, 0};
    TValueModel<double> time(7.9);
    VectorRangeValueModel<int> at(&samples, &time, 2);
    EXPECT_EQ(at.GetValue(), 40);   // 7 / 2: sample 3
    time.SetValue(8.0);             // sample 4 is 0: the value stays
    EXPECT_EQ(at.GetValue(), 40);
}

TEST(LapRangeModels, AnEqualTimeStillRecomputes)
{
    TValueModel<std::vector<int>> values(std::vector<int>{10, 20, 30, 40});
    TValueModel<double> start(0), end(6);
    VectorRangeAvgValueModel<int, int> average(&values, &start, &end, nullptr, 2);
    EXPECT_EQ(average.GetValue(), 15);
    values.SetValue({100, 200, 300, 400});   // not observed
    EXPECT_EQ(average.GetValue(), 15);
    end.SetValue(6);                          // the same value: recomputed all the same
    EXPECT_EQ(average.GetValue(), 150);
}

} // namespace
