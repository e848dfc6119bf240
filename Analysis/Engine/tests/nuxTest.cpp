/*
 * Runs the public engine class from raw beat intervals to its result arrays, and checks its
 * setters, getters and error texts. Most tests supply a person and a synthetic recording, call
 * analyze and read the public data pointers and lengths. Others change the values table behind the
 * engine to provoke failures that the setters would not let through. The failure tests also check
 * that no old results remain and that the same engine can be used again.
 */
#include "Analysis/Engine/nux.h"

#include <gtest/gtest.h>

#include "Analysis/Dataflow/frmException.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Beats of `seconds` of a recording at `bpm`, the intervals optionally
// modulated by a sine of `frequency` Hz and `depth` milliseconds.
std::vector<double> beats(double seconds, double bpm, double frequency = 0, double depth = 0)
{
    // The mean interval is 60000 / bpm milliseconds, so 60 bpm for 600 s gives 600 intervals of
    // 1000 ms. The depth must stay below the mean: an interval that reached zero would stop the
    // time from advancing and the loop from ending.
    std::vector<double> intervals;
    const double mean = 60000.0 / bpm;
    for (double t = 0; t < seconds * 1000;) {
        const double ms = mean + depth * std::sin(2 * std::numbers::pi * frequency * t / 1000);
        intervals.push_back(ms);
        t += ms;
    }
    return intervals;
}

class nuxTest : public testing::Test {
protected:
    // Supplies the inputs that have no default. Smoking is left out on purpose, as the table has a
    // default for it.
    void givePerson()
    {
        engine.setAge(35);
        engine.setHeight(180);
        engine.setWeight(75);
        engine.setSex(true);
        engine.setActivityClass(5);
    }

    // Some callers pass a temporary vector that is gone before analyze runs, so these tests depend
    // on the engine not reading the caller's array later.
    void give(const std::vector<double>& intervals) { engine.setIBI(intervals.data(), static_cast<int>(intervals.size())); }

    // The message of the nux exception `f` raises, or "" when none.
    template <typename F> std::string failureOf(F f)
    {
        // Exceptions of other types are not caught and make the test fail, so an engine error that
        // escapes untranslated is noticed.
        try {
            f();
        } catch (const nux::nuxException& e) {
            return e.what();
        }
        return "";
    }

    nux engine;
};

TEST_F(nuxTest, SteadyHeartRateGivesOneValuePerSecond)
{
    givePerson();
    const auto intervals = beats(600, 60);
    give(intervals);

    engine.analyze();

    ASSERT_NE(engine.hrData, nullptr);
    EXPECT_EQ(engine.hrLength, 600);
    // The assertion stops at the first wrong second, which avoids hundreds of messages for a
    // single cause.
    for (int i = 0; i < engine.hrLength; ++i)
        ASSERT_NEAR(engine.hrData[static_cast<std::size_t>(i)], 60, 0.01) << "at second " << i;
    // The result series share one time axis, so index i means the same second in each of them.
    for (std::int32_t length : {engine.rrLength, engine.ventilationLength, engine.vo2Length, engine.intensityLength,
                                engine.kcalLength, engine.fatLength, engine.fatigueLength})
        EXPECT_EQ(length, engine.hrLength);
}

TEST_F(nuxTest, OutputIntervalSetsTheResultStep)
{
    givePerson();
    engine.setOutputInterval(5);
    give(beats(600, 60));

    engine.analyze();

    // 600 s at one value per 5 s gives 120 values, and index 60 lies at the middle of the
    // recording.
    EXPECT_EQ(engine.hrLength, 120);
    EXPECT_EQ(engine.fatigueLength, 120);
    EXPECT_NEAR(engine.hrData[60], 60, 0.01);
}

TEST_F(nuxTest, BreathingModulationGivesRespirationRate)
{
    givePerson();
    // A modulation of 0.25 Hz is 15 breaths a minute. At 70 bpm the intervals swing by 60 ms
    // around about 857 ms.
    give(beats(600, 70, 0.25, 60));

    engine.analyze();

    // Guards the range below, which drops 120 values at the start and 60 at the end and so needs
    // more than 180.
    ASSERT_GT(engine.rrLength, 300);
    std::vector<double> rr(engine.rrData.get() + 120, engine.rrData.get() + engine.rrLength - 60);
    std::sort(rr.begin(), rr.end());
    // The median is used so that a few stray estimates do not decide the result.
    EXPECT_NEAR(rr[rr.size() / 2], 15, 1.0);
}

TEST_F(nuxTest, SettersRejectWhatTheyCannotStore)
{
    EXPECT_EQ(failureOf([&] { engine.setOutputInterval(0); }), "Too small output interval!");
    // A rejected value must leave no trace, not even the mark that it was given.
    EXPECT_FALSE(engine.state().values.isGiven(nuxValues::output_interval));
    for (int activityClass : {8, -1})
        EXPECT_EQ(failureOf([&] { engine.setActivityClass(activityClass); }), "Illegal value for activity class!");
    EXPECT_FALSE(engine.state().values.isGiven(nuxValues::activity));
    // 7 is the highest class accepted, as 8 was refused above.
    engine.setActivityClass(7);
    EXPECT_EQ(engine.state().values.get(nuxValues::activity).in(0, qNames::plain), 7);
}

TEST_F(nuxTest, SettersStoreGivenValuesInTheirUnits)
{
    engine.setSex(false);
    engine.setSmoking(true);
    engine.setOutputInterval(5);
    nuxValues& values = engine.state().values;
    // Sex is stored as a number, 1 for false and 2 for true, and not as 0 and 1.
    EXPECT_EQ(values.get(nuxValues::sex).in(0, qNames::plain), 1);
    EXPECT_EQ(values.get(nuxValues::smoking).in(0, qNames::plain), 1);
    EXPECT_DOUBLE_EQ(values.get(nuxValues::output_interval).in(0, qNames::second), 5);
    EXPECT_TRUE(values.isGiven(nuxValues::output_interval));
    engine.setSex(true);
    EXPECT_EQ(values.get(nuxValues::sex).in(0, qNames::plain), 2);
}

TEST_F(nuxTest, PersonalGettersDeriveFromTheCurrentData)
{
    EXPECT_EQ(failureOf([&] { engine.maximalMET(); }), "Could not determine: maximal MET!");
    EXPECT_EQ(failureOf([&] { engine.maximalHR(); }), "Could not determine: maximal heart rate!");
    EXPECT_EQ(failureOf([&] { engine.vitalCapacity(); }), "Could not determine: vital capacity!");

    engine.setAge(40);
    EXPECT_NEAR(engine.maximalHR(), 210 - 0.648 * 40, 1e-9);
    // The second age must take effect although a maximal heart rate was already derived from the
    // first: 184.08 has to become 177.6.
    engine.setAge(50);
    EXPECT_NEAR(engine.maximalHR(), 210 - 0.648 * 50, 1e-9);

    // Given values are limited too: 300 is cut to 240 beats a minute, and 40 MET to 27.
    engine.setMaximalHR(300);
    EXPECT_DOUBLE_EQ(engine.maximalHR(), 240);
    engine.setMaximalMET(40);
    EXPECT_DOUBLE_EQ(engine.maximalMET(), 27);
}

TEST_F(nuxTest, ArtifactFlagsMustMatchTheBeats)
{
    givePerson();
    const auto intervals = beats(1000, 60);
    give(intervals);
    // One flag fewer than there are beats. The check compares counts only, so flags of zero are
    // enough to trigger it.
    std::vector<double> flags(intervals.size() - 1, 0.0);
    engine.setArtifacts(flags.data(), static_cast<int>(flags.size()));
    EXPECT_EQ(failureOf([&] { engine.analyze(); }),
              "The size of the series containing artifact information differs from the size of IBI series!");

    flags.push_back(0);
    engine.setArtifacts(flags.data(), static_cast<int>(flags.size()));
    EXPECT_EQ(failureOf([&] { engine.analyze(); }), "");
    // An empty series removes the flags, and the analysis then runs without the size check
    // failing.
    engine.setArtifacts(nullptr, 0);
    EXPECT_EQ(failureOf([&] { engine.analyze(); }), "");
}

TEST_F(nuxTest, NoBeatsPassTheFlagCheckAndFailInTheRun)
{
    givePerson();
    // Zero flags match zero beats, so the size check passes and the error comes from the run
    // itself. Errors from the run carry the version prefix, while the size message has none.
    EXPECT_EQ(failureOf([&] { engine.analyze(); }), "nux3.1.2: Required variable rawIBI was not found");
}

// Failures of analyze and the facade's text for them.
struct analyzeFailure {
    const char* name;
    std::function<void(nuxValues&)> configure;
    std::string text;
};

void PrintTo(const analyzeFailure& c, std::ostream* os)
{
    *os << c.name;
}

class nuxFailureTest : public nuxTest, public testing::WithParamInterface<analyzeFailure> {};

TEST_P(nuxFailureTest, TranslatesTheEngineFailure)
{
    givePerson();
    give(beats(300, 60));
    // A successful run comes first so that the results are filled. Otherwise the null pointers and
    // zero lengths checked below would prove nothing.
    engine.analyze();
    ASSERT_NE(engine.hrData, nullptr);

    // Writes directly to the values table, because the setters would reject some of these values
    // or offer no way to set them.
    GetParam().configure(engine.state().values);
    EXPECT_EQ(failureOf([&] { engine.analyze(); }), GetParam().text);
    for (const auto* data : {&engine.hrData, &engine.rrData, &engine.ventilationData, &engine.vo2Data,
                             &engine.intensityData, &engine.kcalData, &engine.fatData, &engine.fatigueData})
        EXPECT_EQ(*data, nullptr);
    for (std::int32_t length : {engine.hrLength, engine.rrLength, engine.ventilationLength, engine.vo2Length,
                                engine.intensityLength, engine.kcalLength, engine.fatLength, engine.fatigueLength})
        EXPECT_EQ(length, 0);
}

// The cases cover settings, a missing input and a quantity of the wrong kind. The last one stores
// seconds as a heart rate and yields an error number in place of a descriptive text.
INSTANTIATE_TEST_SUITE_P(
    Failures, nuxFailureTest,
    testing::Values(
        analyzeFailure{"SamplingFrequency",
                       [](nuxValues& v) { v.set(nuxValues::sampling_frequency, 0, qNames::hertz, 1); },
                       "nux3.1.2: Illegal value for sampling frequency!"},
        analyzeFailure{"Accuracy", [](nuxValues& v) { v.set(nuxValues::sft_accuracy, 0.5, qNames::plain, 1); },
                       "nux3.1.2: Accuracy value for sftByfftwFunction must not be zero or negative!"},
        analyzeFailure{"MissingWeight", [](nuxValues& v) { v.forget(nuxValues::weight); },
                       "nux3.1.2: Required parameter weight missing!"},
        analyzeFailure{"ChunkSize", [](nuxValues& v) { v.set(nuxValues::execution_chunk_size, 0, qNames::plain, 1); },
                       "nux3.1.2: There is a problem with system configuration.\nFollowing warnings were "
                       "issued:\nChunk size is less than one"},
        analyzeFailure{"QuantityType", [](nuxValues& v) { v.set(nuxValues::maximal_hr, 1, qNames::second, 1); },
                       "nux3.1.2: Error number -1"}),
    [](const testing::TestParamInfo<analyzeFailure>& info) { return info.param.name; });

TEST_F(nuxTest, FailedAnalysisIsFollowedByASuccessfulOne)
{
    give(beats(300, 60));
    EXPECT_EQ(failureOf([&] { engine.analyze(); }), "nux3.1.2: Required parameter age missing!");
    EXPECT_EQ(engine.hrData, nullptr);
    // The beats are not given again: the failed run must have kept them, and only the missing
    // person is added.
    givePerson();
    engine.analyze();
    EXPECT_NE(engine.hrData, nullptr);
    EXPECT_GT(engine.totalEnergyConsumption(), 0);
    EXPECT_GT(engine.maximalVO2InSession(), 0);
}

TEST_F(nuxTest, ResetForgetsThePersonAndTheBeats)
{
    givePerson();
    give(beats(300, 60));
    engine.analyze();
    engine.reset();
    EXPECT_EQ(engine.hrData, nullptr);
    EXPECT_EQ(engine.hrLength, 0);
    // The beats are supplied again so that the missing age, and not the missing beats, is the
    // error that shows up.
    give(beats(300, 60));
    EXPECT_EQ(failureOf([&] { engine.analyze(); }), "nux3.1.2: Required parameter age missing!");
}

TEST_F(nuxTest, StopRequestBecomesTheInterruptException)
{
    givePerson();
    give(beats(300, 60));
    // Sets the lowest bit of the stop request once a tenth of the work is reported, so the
    // interruption happens in the middle of a run.
    engine.state().progressCallback = [](attributes* s) {
        if (s->progress >= 0.1)
            s->stopRequest |= 1;
    };
    try {
        engine.analyze();
        FAIL() << "not stopped";
    } catch (const nux::nuxUserInterruptException& e) {
        // The text is the one frmException produces for this code, without the version prefix that
        // other engine failures carry.
        EXPECT_STREQ(e.what(), frmException(errorNames::userInterrupt, "").message().c_str());
    }
    EXPECT_EQ(engine.hrData, nullptr);
}

TEST(nuxVersion, IsFixed)
{
    EXPECT_STREQ(nux::version(), "3.1.2");
}

} // namespace
