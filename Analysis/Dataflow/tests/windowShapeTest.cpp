/*
 * Checks window weights against tabulated values, and the cache behind windowShape's call
 * operator. The table cases compare length, type, values and sum; the other tests also compare
 * addresses, because a repeated key must give back the same stored vector and a different key
 * another one.
 */
#include "Analysis/Dataflow/windowShape.h"

#include "QuantityTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct WeightCase {
    int n, p;
    std::vector<double> weights;
};

class cutOffHanningWeights : public testing::TestWithParam<WeightCase> {};

TEST_P(cutOffHanningWeights, MatchTheFormula)
{
    const WeightCase& c = GetParam();
    const qVector& w = cutOffHanningWindow()(c.n, c.p);
    ASSERT_EQ(w.length(), static_cast<int>(c.weights.size()));
    EXPECT_EQ(w.type(), qNames::number);
    double sum = 0;
    for (int i = 0; i < w.length(); ++i) {
        EXPECT_NEAR(w.value(i), c.weights[static_cast<std::size_t>(i)], 5e-6) << i;
        sum += w.value(i);
    }
    EXPECT_NEAR(sum, 1, 1e-12);
}

// For {4, 0} the raw terms are 2, 1.70711, 1 and 0.29289 with sum 5, hence 0.4, 0.34142 and so on.
// {1, 4} puts p outside the window; a single weight still normalises to 1.
INSTANTIATE_TEST_SUITE_P(Table, cutOffHanningWeights,
                         testing::Values(WeightCase{5, 2, {1.0 / 12, 0.25, 1.0 / 3, 0.25, 1.0 / 12}},
                                         WeightCase{4, 0, {0.4, 0.34142, 0.2, 0.05858}},
                                         WeightCase{3, 2, {0.125, 0.375, 0.5}}, WeightCase{1, 0, {1}},
                                         WeightCase{1, 4, {1}}));

TEST(flatWindow, EqualWeightsPerKey)
{
    const flatWindow flat;
    EXPECT_EQ(flat.name(), "flat");
    EXPECT_EQ(cutOffHanningWindow().name(), "cutOffHanning");
    const qVector& first = flat(4, 0);
    const qVector& last = flat(4, 3);
    EXPECT_EQ(elements(first), vec({0.25, 0.25, 0.25, 0.25}));
    EXPECT_EQ(elements(last), elements(first));
    EXPECT_NE(&first, &last);
    EXPECT_EQ(flat(0, 0).length(), 0);
}

TEST(windowShape, ComputesEachKeyOnce)
{
    struct counting : flatWindow {
        qVector compute(int n, int p) const override
        {
            ++calls;
            return flatWindow::compute(n, p);
        }
        // A cache of its own keeps the count independent of flatWindow's static cache, where
        // another test may already have stored the key.
        weightCache& cache() const override { return own; }
        mutable int calls = 0;
        mutable weightCache own;
    } shape;
    const qVector& first = shape(7, 3);
    const qVector& second = shape(7, 3);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(shape.calls, 1);
    // A cached vector shared by a copy keeps its values when the copy is written.
    qVector copy(first);
    copy *= qScalar(2);
    EXPECT_DOUBLE_EQ(shape(7, 3).value(0), 1.0 / 7);
}

} // namespace
