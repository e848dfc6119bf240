/*
 * Runs the summary pieces over short series and checks the totals, extremes and zone times they
 * leave behind. The pieces write into variables or a nuxValues object that the test owns and
 * passes in by reference, so these must outlive the run and are read only after it. Their start
 * values matter as well, since sums and counts continue from them and extremes are replaced only
 * by samples beyond them.
 */
#include "Analysis/Engine/summaryFunctions.h"

#include "Analysis/Engine/tests/PieceHarness.h"

#include <gtest/gtest.h>

using namespace qNames;

namespace {

// Runs a summary piece over series sampled every `ticks` ms, `perExecution`
// samples per execution.
void runSummary(std::unique_ptr<jigsawFunction> piece, const std::vector<qVector>& inputs, int ticks = 1000,
                int perExecution = 2)
{
    pieceHarness net;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        names.push_back("in" + std::to_string(i));
        net.feed(names.back(), inputs[i], ticks);
        // The series is fed under its bare name, while the piece refers to it with \":0\"
        // appended, so the suffix may be added only after the feed call.
        names.back() += ":0";
    }
    net.piece(std::move(piece), ticks * perExecution, names, ticks, 0);
    net.run();
}

// ---------------------------------------------------------------- maxminsumFunction

TEST(maxminsumFunctionTest, extremesIntegralAndCount)
{
    // The start values lie far outside the samples, so the first sample replaces both extremes.
    // The targets are in hertz and per minute while the series is per minute, which also exercises
    // the unit conversion.
    qScalar maximum(-10000, hertz), minimum(10000, permin), beats(0.0);
    std::int32_t count = 0;
    runSummary(std::make_unique<maxminsumFunction>(maximum, minimum, beats, count, qScalar()),
               {series({60, 120, 90}, permin)});
    EXPECT_DOUBLE_EQ(maximum.in(0, permin), 120);
    EXPECT_DOUBLE_EQ(minimum.in(0, permin), 60);
    // Each sample stands for one second: 60 per minute gives 1 beat, 120 gives 2 and 90 gives 1.5,
    // together 4.5. Three samples at two per execution leave the last execution half filled, and
    // its sample must still count.
    EXPECT_NEAR(beats.in(0, plain), 1 + 2 + 1.5, 1e-12); // heart beats in three seconds
    EXPECT_EQ(count, 3);
}

TEST(maxminsumFunctionTest, constantInsideTheStartValuesOnlyIntegrates)
{
    // The samples of 100 W lie between 50 and 200, so neither extreme may move. Work and count do
    // not start at zero: 4 samples of 100 W over 5 s add 2000 J to the 1000, and 4 more samples
    // make the count 8.
    qScalar maximum(200, watt), minimum(50, watt), work(1000, joule);
    std::int32_t count = 4;
    runSummary(std::make_unique<maxminsumFunction>(maximum, minimum, work, count, qScalar()),
               {series({100, 100, 100, 100}, watt)}, 5000);
    EXPECT_EQ(maximum.in(0, watt), 200);
    EXPECT_EQ(minimum.in(0, watt), 50);
    EXPECT_NEAR(work.in(0, joule), 1000 + 4 * 100 * 5, 1e-9);
    EXPECT_EQ(count, 8);
}

TEST(maxminsumFunctionTest, givenSampleTimeIsKept)
{
    qScalar maximum(0, watt), minimum(0, watt), work(0, joule);
    std::int32_t count = 0;
    runSummary(std::make_unique<maxminsumFunction>(maximum, minimum, work, count, qScalar(2, second)),
               {series({10, 10}, watt)});
    // The samples arrive 1 s apart, but the given time of 2 s must win: 2 × 10 W × 2 s = 40 J,
    // where the series' own interval would give 20 J.
    EXPECT_NEAR(work.in(0, joule), 40, 1e-12);
}

TEST(maxminsumFunctionTest, targetOfAnotherTypeIsATypeError)
{
    // A frequency integrated over time is a plain number, which a target in seconds cannot take.
    // Construction and run both stand inside EXPECT_THROW, so the test does not fix which of them
    // throws.
    qScalar maximum(-10000, hertz), minimum(10000, hertz), wrong(0, second);
    std::int32_t count = 0;
    EXPECT_THROW(runSummary(std::make_unique<maxminsumFunction>(maximum, minimum, wrong, count, qScalar()),
                            {series({60}, permin)}),
                 qException);
}

// ---------------------------------------------------------------- valueAtMaximFunction

TEST(valueAtMaximFunctionTest, partnerAtTheFirstMaximum)
{
    struct partnerCase {
        std::vector<double> first;
        double partner;
    };
    const partnerCase cases[] = {
        {{3, 5, 5, 2}, 20},  // equal maxima keep the earlier partner
        {{9, 1, 2, 3}, 10},  // the first sample is the largest
        {{1, 2, 3, 4}, 40},
    };
    for (const partnerCase& c : cases) {
        // None of the expected partners is 0, so a piece that never wrote its result would fail
        // here.
        qScalar result(0, permin);
        runSummary(std::make_unique<valueAtMaximFunction>(result),
                   {series(c.first, kcalperminute), series({10, 20, 30, 40}, permin)});
        EXPECT_EQ(result.in(0, permin), c.partner);
    }
}

// ---------------------------------------------------------------- energyMaximFunction

TEST(energyMaximFunctionTest, nineKcalPerMinuteForAMinute)
{
    nuxValues values;
    runSummary(std::make_unique<energyMaximFunction>(values), {series({9}, kcalperminute), series({1}, plain)},
               60000, 1);
    EXPECT_NEAR(values.get(nuxValues::total_energy_consumption).in(0, kcal), 9, 1e-9);
    EXPECT_NEAR(values.get(nuxValues::fat_usage_in_kcal).in(0, kcal), 9, 1e-9);
    // The gram figure rests on 9 kcal per gram of fat: 9 kcal burnt wholly from fat make 1 g.
    EXPECT_NEAR(values.get(nuxValues::fat_usage_in_grams).in(0, gram), 1, 1e-9);
    EXPECT_NEAR(values.get(nuxValues::maximal_energy_consumption).in(0, kcalperminute), 9, 1e-12);
    EXPECT_NEAR(values.get(nuxValues::minimal_energy_consumption).in(0, kcalperminute), 9, 1e-12);
    EXPECT_EQ(values.get(nuxValues::maximal_fat_usage).in(0, plain), 1);
}

TEST(energyMaximFunctionTest, sumsAndExtremesOverSeveralSamples)
{
    nuxValues values;
    runSummary(std::make_unique<energyMaximFunction>(values),
               {series({6, 12, 3}, kcalperminute), series({0.5, 0.25, 0.8}, plain)}, 30000, 2);
    EXPECT_NEAR(values.get(nuxValues::total_energy_consumption).in(0, kcal), (6 + 12 + 3) * 0.5, 1e-9);
    // Each sample lasts half a minute. The fat rates are 6 × 0.5 = 3, 12 × 0.25 = 3 and 3 × 0.8 =
    // 2.4 kcal per minute, so the total is 8.4 × 0.5 = 4.2 kcal.
    EXPECT_NEAR(values.get(nuxValues::fat_usage_in_kcal).in(0, kcal), (3 + 3 + 2.4) * 0.5, 1e-9);
    EXPECT_NEAR(values.get(nuxValues::fat_usage_in_grams).in(0, gram), (3 + 3 + 2.4) * 0.5 / 9, 1e-9);
    EXPECT_NEAR(values.get(nuxValues::maximal_energy_consumption).in(0, kcalperminute), 12, 1e-12);
    EXPECT_NEAR(values.get(nuxValues::minimal_energy_consumption).in(0, kcalperminute), 3, 1e-12);
    // This maximum is the largest fat share, not the largest fat rate: 0.8 belongs to the sample
    // with the lowest consumption.
    EXPECT_EQ(values.get(nuxValues::maximal_fat_usage).in(0, plain), 0.8);
}

// ---------------------------------------------------------------- durationFunction

TEST(durationFunctionTest, zoneBoundariesBelongToTheLowerZone)
{
    struct zoneCase {
        double intensity;
        int zone;
    };
    // A zone of -1 means that the intensity counts for none. The pairs at 0.95, 0.75 and 0.3 pin
    // the limits, where the limit itself falls to the zone below.
    const zoneCase cases[] = {
        {0.96, nuxValues::very_hard_duration}, {0.95, nuxValues::hard_duration},
        {0.76, nuxValues::hard_duration},      {0.75, nuxValues::moderate_duration},
        {0.5, nuxValues::light_duration},      {0.31, nuxValues::light_duration},
        {0.3, -1},                             {0, -1},
    };
    for (const zoneCase& c : cases)
        EXPECT_EQ(durationFunction::zoneOf(c.intensity), c.zone) << c.intensity;
}

TEST(durationFunctionTest, samplesAddTheirTimeToTheirZone)
{
    nuxValues values;
    runSummary(std::make_unique<durationFunction>(values), {series({0.96, 0.95, 0.75, 0.5, 0.3, 0.99, 0.1}, plain)},
               2000, 3);
    // 0.96 and 0.99 are both very hard, giving 2 × 2 s. 0.95, 0.75 and 0.5 give 2 s to one zone
    // each, while 0.3 and 0.1 add to none.
    EXPECT_NEAR(values.get(nuxValues::very_hard_duration).in(0, second), 4, 1e-12);
    EXPECT_NEAR(values.get(nuxValues::hard_duration).in(0, second), 2, 1e-12);
    EXPECT_NEAR(values.get(nuxValues::moderate_duration).in(0, second), 2, 1e-12);
    EXPECT_NEAR(values.get(nuxValues::light_duration).in(0, second), 2, 1e-12);
}

} // namespace
