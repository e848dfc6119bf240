/*
 * Checks three ways of moving a series onto another grid. IBIresampler turns beat durations into
 * evenly spaced samples, outputInterpolator averages evenly spaced values over each beat, and
 * scaleVector stretches or shrinks a vector to a given length. Artifact flags passed to
 * IBIresampler are rewritten in place, from one entry per beat to one per sample. Failures arrive
 * as frmException, which the helper thrown() catches so that code and message can be compared.
 */
#include "Analysis/Engine/IBIresampler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Analysis/Dataflow/frmException.h"

using namespace qNames;

namespace {

qVector seconds(const std::vector<double>& values)
{
    return qVector(values.data(), static_cast<int>(values.size()), second);
}

void expectValues(const qVector& actual, const std::vector<double>& expected)
{
    // A fatal assertion leaves just this helper, not the calling test, but that is enough to keep
    // the loop from indexing past the shorter series.
    ASSERT_EQ(actual.length(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual.value(static_cast<int>(i)), expected[i], 1e-12) << "element " << i;
}

// Returns the caught exception by value, so it can be examined after the call. If nothing is
// thrown, the result carries a message saying so.
frmException thrown(auto&& call)
{
    try {
        call();
    } catch (const frmException& e) {
        return e;
    }
    return frmException("nothing thrown");
}

} // namespace

TEST(IBIresamplerTest, WholeBeatsGiveTheirOwnValue)
{
    qVector out;
    EXPECT_EQ(IBIresampler(seconds({1.0, 1.0}), out, 0.25), 8);
    expectValues(out, std::vector<double>(8, 1.0));
    EXPECT_EQ(out.type(), qNames::time);
}

TEST(IBIresamplerTest, MixedWindowsAreTimeWeightedAndCarryFlags)
{
    // Window 1 covers 0.5 to 1.0 s: 0.25 s of the first beat and both short beats. Its value is
    // (0.25 * 0.75 + 0.125 * 0.125 + 0.125 * 0.125) / 0.5 = 0.4375. The flagged beat lies wholly
    // in that window, so that sample alone is flagged. The last 0.25 s of the series yields no
    // sample.
    flagSet flags = {false, true, false, false};
    qVector out;
    EXPECT_EQ(IBIresampler(seconds({0.75, 0.125, 0.125, 0.75}), out, 0.5, &flags), 3);
    expectValues(out, {0.75, 0.4375, 0.75});
    EXPECT_EQ(flags, (flagSet{false, true, false}));  // one bit per sample now
}

TEST(IBIresamplerTest, LastBeatFillsAWindowItEndsIn)
{
    // The beats end at 0.875 s, inside the second window. The last beat counts up to 1.0 s: (0.25
    // * 0.75 + 0.25 * 0.125) / 0.5 = 0.4375.
    qVector out;
    EXPECT_EQ(IBIresampler(seconds({0.75, 0.125}), out, 0.5), 2);
    expectValues(out, {0.75, 0.4375});
}

TEST(IBIresamplerTest, BothFlagSetsAreResampled)
{
    flagSet first = {true, false, false, false};
    flagSet second = {false, false, false, true};
    qVector out;
    ASSERT_EQ(IBIresampler(seconds({0.75, 0.125, 0.125, 0.75}), out, 0.5, &first, &second), 3);
    EXPECT_EQ(first, (flagSet{true, true, false}));  // beat 0 touches the second window too
    EXPECT_EQ(second, (flagSet{false, false, true}));
}

TEST(IBIresamplerTest, SecondFlagsWithoutFirstAreLeftAlone)
{
    // Two seconds give four samples, yet this set keeps its two per-beat entries, because it was
    // passed without a first set.
    flagSet second = {true, false};
    qVector out;
    IBIresampler(seconds({1.0, 1.0}), out, 0.5, nullptr, &second);
    EXPECT_EQ(second, (flagSet{true, false}));
}

TEST(IBIresamplerTest, BeatsInMillisecondsComeOutInSeconds)
{
    const std::vector<double> ms = {800, 800, 800};
    qVector out;
    EXPECT_EQ(IBIresampler(qVector(ms.data(), 3, millisecond), out, 0.2), 12);
    EXPECT_DOUBLE_EQ(out.in(0, millisecond), 800);
}

TEST(IBIresamplerTest, TooLittleOrNothing)
{
    // Starts non-empty to tell two cases apart: an empty input returns before touching the output,
    // while a series too short for one window clears both output and flags.
    qVector out = seconds({9, 9});
    EXPECT_EQ(IBIresampler(qVector(), out, 0.2), 0);
    EXPECT_EQ(out.length(), 2);  // untouched

    flagSet flags = {true};
    EXPECT_EQ(IBIresampler(seconds({0.1}), out, 0.2, &flags), 0);
    EXPECT_EQ(out.length(), 0);
    EXPECT_TRUE(flags.empty());
}

TEST(IBIresamplerTest, BadArguments)
{
    qVector out;
    flagSet shortFlags = {false};
    const frmException flagsWrong = thrown([&] { IBIresampler(seconds({1, 1}), out, 0.2, &shortFlags); });
    EXPECT_EQ(flagsWrong.code(), errorNames::badParameters);
    EXPECT_EQ(flagsWrong.message(), "Bad parameters were given to function IBIresampler");
    // Matches the beat count, so the next two calls fail for another reason: the second flag set
    // is too short, then the window is zero. Neither failure may alter this set, as the last check
    // confirms.
    flagSet good = {false, false};
    EXPECT_EQ(thrown([&] { IBIresampler(seconds({1, 1}), out, 0.2, &good, &shortFlags); }).code(), errorNames::badParameters);
    EXPECT_EQ(thrown([&] { IBIresampler(seconds({1, 1}), out, 0, &good); }).code(), errorNames::badParameters);
    // A corrupt beat of 1e300 s must not be cut into samples until memory runs out.
    EXPECT_EQ(thrown([&] { IBIresampler(seconds({1, 1e300}), out, 0.2); }).code(), errorNames::dataTooLong);
    EXPECT_EQ(good, (flagSet{false, false}));
}

TEST(outputInterpolatorTest, MeanOverEachBeat)
{
    const outputInterpolator perBeat(seconds({0.5, 1.0, 0.25, 2.0}));
    const std::vector<double> hz = {1, 2, 3, 4};  // cells of 0.5 s
    const qVector result = perBeat.interpolate(qVector(hz.data(), 4, hertz), qScalar(0.5, second));
    EXPECT_EQ(result.type(), frequency);
    // [0, 0.5): cell 0; [0.5, 1.5): cells 1 and 2; [1.5, 1.75): cell 3;
    // [1.75, 3.75): a quarter of cell 3, then the last value goes on.
    expectValues(result, {1, 2.5, 4, 4});
}

TEST(outputInterpolatorTest, SingleValueForEveryBeat)
{
    // One value with a 1 s cell covers little of the 6.2 s of beats; it is carried on to the end.
    const outputInterpolator perBeat(seconds({0.3, 0.9, 5.0}));
    const std::vector<double> v = {7};
    expectValues(perBeat.interpolate(qVector(v.data(), 1, plain), qScalar(1, second)), {7, 7, 7});
}

TEST(outputInterpolatorTest, Failures)
{
    EXPECT_EQ(thrown([] { outputInterpolator none{qVector()}; }).code(), errorNames::badParameters);
    // A valid object, so the errors below come from interpolate() itself: first no values, then a
    // cell width that is a length instead of a time.
    const outputInterpolator perBeat(seconds({1}));
    EXPECT_EQ(thrown([&] { perBeat.interpolate(qVector(), qScalar(1, second)); }).code(), errorNames::qOutOfRange);
    const std::vector<double> v = {7};
    EXPECT_EQ(thrown([&] { perBeat.interpolate(qVector(v.data(), 1, plain), qScalar(1, meter)); }).code(),
              errorNames::qTypeMismatch);
}

TEST(scaleVectorTest, Examples)
{
    struct Case {
        std::vector<double> in;
        int length;
        std::vector<double> out;
    };
    // Stretching interpolates linearly in steps of (n - 1) / length, so the last input value is
    // not reached: three values to five gives steps of 2 / 5, ending at 2.6. Shrinking averages
    // blocks of whole elements whose ends are rounded up: seven to three cuts at 3, 5 and 7,
    // giving the means 2, 4.5 and 6.5.
    const Case cases[] = {
        {{1, 2, 3}, 5, {1, 1.4, 1.8, 2.2, 2.6}},
        {{1, 2, 3, 4}, 2, {1.5, 3.5}},
        {{7}, 3, {7, 7, 7}},
        {{4, 5, 6}, 3, {4, 5, 6}},
        {{1, 2, 3, 4, 5, 6, 7}, 3, {2, 4.5, 6.5}},
        {{0, 10}, 11, {0, 0.9090909090909091, 1.8181818181818181, 2.7272727272727275, 3.6363636363636362,
                       4.545454545454546, 5.454545454545454, 6.363636363636363, 7.2727272727272725, 8.181818181818182,
                       9.090909090909092}},
    };
    for (const Case& c : cases) {
        const qVector in(c.in.data(), static_cast<int>(c.in.size()), kilogram);
        const qVector out = scaleVector(in, c.length);
        EXPECT_EQ(out.type(), mass);
        expectValues(out, c.out);
    }
    EXPECT_EQ(scaleVector(qVector(), 4).length(), 0);
}

TEST(scaleVectorTest, NonPositiveLength)
{
    const std::vector<double> v = {1, 2};
    EXPECT_EQ(thrown([&] { scaleVector(qVector(v.data(), 2, plain), 0); }).message(),
              "scaleVector received a non-positive target length!");
}
