#include "Analysis/Engine/kcalFunction.h"

#include "Analysis/Engine/tests/PieceHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qNames;

namespace {

struct energyCase {
    double met, ventilation, rer, weight, basal;
    std::array<double, 7> expected; // kcalWeir, kcalRER, trueO2, O2out, fat, watts, brwatts
};

// Worked by hand from the formulas.
const energyCase energyCases[] = {
    // RER 0.85: fat 0.499995, k 4.86191; MET 1 at 70 kg: VO2 0.245 l/min, so
    // with basal 0.245 the watts fall back on brwatts
    {1, 10, 0.85, 70, 0.245,
     {1.219409073001159, 1.19116795, 0.03174699699699701, 0.177553003003003, 0.499995, 1.4019656805, 1.4019656805}},
    {10, 60, 1.0, 70, 0.245,
     {12.20665443800695, 12.36319, 0.05291166166166167, 0.15638833833833835, 0, 194.108264595, 1.4019656805}},
    // little ventilation: the oxygen difference is limited to 8 %
    {3, 4, 0.7, 80, 0.3, {4.190343629200464, 3.9292008, 0.08, -0.06281711711711711, 0.99999, 44.064583686, 1.96193448}},
    // no ventilation: nothing exchanged, no division by zero
    {1, 0, 0.85, 70, 0.245, {0, 1.19116795, 0.01, 0.2093, 0.499995, 1.4019656805, 1.4019656805}},
};

TEST(kcalFunctionTest, energiesOfOneSample)
{
    for (const energyCase& c : energyCases) {
        const auto actual = kcalFunction::energies(c.met, c.ventilation, c.rer, c.weight, c.basal);
        for (std::size_t j = 0; j < 7; ++j)
            EXPECT_NEAR(actual[j], c.expected[j], 1e-12 * (1 + std::fabs(c.expected[j])))
                << "MET " << c.met << " output " << j;
    }
}

TEST(kcalFunctionTest, pieceWritesEveryOutputInItsUnit)
{
    nuxValues values;
    values.set(nuxValues::weight, 70, kilogram, 1);
    values.set(nuxValues::basal_vo2, 0.245, literpermin, 1);
    pieceHarness net;
    net.feed("met", series({1, 10}, met));
    net.feed("ve", series({10, 60}, literpermin));
    net.feed("rer", series({0.85, 1.0}, plain));
    net.piece(std::make_unique<kcalFunction>(values), 3000, {"met:0", "ve:0", "rer:0"}, 1000, 7);
    std::vector<qVector*> out;
    for (int j = 0; j < 7; ++j)
        out.push_back(&net.collect(j, 1000));
    net.run();
    const unitName units[7] = {kcalperminute, kcalperminute, plain, plain, plain, watt, watt};
    for (std::size_t j = 0; j < 7; ++j) {
        const std::vector<double> v = valuesIn(*out[j], units[j]);
        ASSERT_EQ(v.size(), 2u) << j;
        EXPECT_NEAR(v[0], energyCases[0].expected[j], 1e-12 * (1 + std::fabs(v[0]))) << j;
        EXPECT_NEAR(v[1], energyCases[1].expected[j], 1e-12 * (1 + std::fabs(v[1]))) << j;
    }
}

} // namespace
