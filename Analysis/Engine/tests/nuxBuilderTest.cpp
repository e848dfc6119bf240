/*
 * Checks which pieces the builder creates from a prepared analysis state, and how it sets their
 * steps, windows and sources. A test first changes the settings or series in the shared state,
 * then calls build, and then looks at the finished builder by piece name. Construction also writes
 * back into the state, for example a rounded sampling frequency, so some tests read the values
 * table afterwards. Two parameterized suites cover switch combinations and the errors raised
 * during construction.
 */
#include "Analysis/Engine/nuxBuilder.h"

#include "Analysis/Dataflow/frmException.h"
#include "Analysis/Engine/attributes.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace qNames;
using V = nuxValues;

namespace {

// A prepared analysis state: a person and 10 minutes of beats resampled at
// 5 Hz, as the run hands them to the builder.
class nuxBuilderTest : public testing::Test {
protected:
    // The two series describe the same time span: 600 beats of 1000 ms and 3000 samples 200 ms
    // apart both last 600 s. The age is marked as given because the builder fails without it.
    void SetUp() override
    {
        state.values.set(V::age, 40, year, 1);
        // As the facade leaves it when no flags are given.
        state.values.set(V::artifact_correction_switch, 0, plain);
        state.data.series[nuxData::rawIBI] = qVector(600, 1000, millisecond);
        state.data.series[nuxData::IBI] = qVector(3000, 1000, millisecond);
    }

    // The builder does its work in the constructor, so the state has to be complete before this
    // call. If the constructor throws, the assignment does not happen and builder keeps its former
    // value, which is null in a fresh fixture.
    nuxBuilder& build()
    {
        builder = std::make_unique<nuxBuilder>(state.data, record);
        return *builder;
    }

    std::set<std::string> pieceNames() const
    {
        std::set<std::string> names;
        for (const auto& [name, piece] : builder->pieces())
            names.insert(name);
        return names;
    }

    // Names are compared exactly, including the mixed spelling of HROutput and RRoutput.
    bool has(const std::string& name) const { return builder->findPiece(name) != nullptr; }

    jigsawInput& input(const std::string& piece, int n) const { return builder->inputOf(piece, n); }

    // A minimum partial window of 1 is expected of each window checked here, so a caller states
    // just the length and the delay.
    void expectWindow(const std::string& piece, int n, int length, int delay) const
    {
        SCOPED_TRACE(piece + " input " + std::to_string(n));
        EXPECT_EQ(input(piece, n).windowLength(), length);
        EXPECT_EQ(input(piece, n).delay(), delay);
        EXPECT_EQ(input(piece, n).minimumPartialWindow(), 1);
    }

    double value(int n, unitName unit) { return state.values.get(n).in(0, unit); }

    attributes state;
    nuxBuilder::temporaries record;
    // Declared last so that it is destroyed first, while the state and the record it was built on
    // still exist.
    std::unique_ptr<nuxBuilder> builder;
};

TEST_F(nuxBuilderTest, DefaultsGiveTheTickCountsAndPieceSteps)
{
    nuxBuilder& b = build();

    EXPECT_EQ(b.name(), "NUX");
    // The tick is one millisecond, which explains the counts below: 5 Hz sampling is 200 ticks,
    // and an output interval of one second is 1000.
    EXPECT_DOUBLE_EQ(b.tickDuration().in(0, second), 0.001);
    EXPECT_EQ(b.samplingTicks(), 200);
    EXPECT_EQ(b.fftTicks(), 10000);
    EXPECT_EQ(b.innerTicks(), 8000);
    EXPECT_EQ(b.outputTicks(), 1000);
    EXPECT_EQ(b.findPiece("input")->step(), 200);
    EXPECT_EQ(b.findPiece("averHR")->step(), 10000);
    // 500 times the 10000 ticks between spectra. HRproportional likewise steps by 500 times the
    // 8000 inner ticks.
    EXPECT_EQ(b.findPiece("LF")->step(), 5000000);        // Cf
    EXPECT_EQ(b.findPiece("RRweighting")->step(), 10000);
    EXPECT_EQ(b.findPiece("HRproportional")->step(), 4000000); // Ci
    EXPECT_EQ(b.findPiece("METbyEPOC")->step(), 8000);
    // The piece consumes 1000 results at a time, each 1000 ticks apart, which matches the input
    // window of 1000 checked in the next test.
    EXPECT_EQ(b.findPiece("HROutput")->step(), 1000000);
    EXPECT_EQ(input("HROutput", 0).step(), 1000);
    EXPECT_EQ(b.takeWarning(), "");
}

TEST_F(nuxBuilderTest, DefaultWindowsFollowTheSettings)
{
    // The artifact pieces exist only under certain settings. The test therefore needs the
    // correction switch, enough flags and a threshold below 1 before it can look at their windows.
    state.values.set(V::artifact_correction_switch, 1, plain);
    state.data.series[nuxData::resampledArtifacts] = qVector(3000, 0, plain);
    state.data.series[nuxData::artifacts] = qVector(600, 0, plain);
    state.values.set(V::artifact_threshold, 0.5, plain);
    build();

    // The processing windows are centred: the delay is (length - 1) / 2 in whole numbers, so 85
    // gives 42 and 256 gives 127. The output pieces further down use the full length less one
    // instead, 1000 giving 999.
    expectWindow("averHR", 0, 85, 42);
    ASSERT_NE(input("averHR", 0).shape(), nullptr);
    EXPECT_EQ(input("averHR", 0).step(), 200);
    expectWindow("initialArtifactThreshold", 0, 256, 127);
    expectWindow("SFTforLFHF", 0, 256, 127);
    expectWindow("artifactThreshold", 0, 5, 2);
    EXPECT_EQ(input("artifactThreshold", 0).step(), 10000);
    // The third input is there because artifacts are in use; without correction this piece has two
    // inputs, as SourcesFollowTheSwitches checks.
    for (int n = 0; n < 3; ++n)
        expectWindow("RRweighting", n, 19, 9);
    EXPECT_NE(input("RRweighting", 0).shape(), nullptr);
    EXPECT_EQ(input("RRweighting", 1).shape(), nullptr);
    expectWindow("METbyEPOC", 2, 3, 1);
    expectWindow("HROutput", 0, 1000, 999);
    expectWindow("artifactOutput", 0, 1000, 999);
    // With thresholding active both consumers read the computed confidence, and the dummy piece
    // that otherwise supplies it must be gone.
    EXPECT_EQ(input("RRbyTransistorNet", 4).source(), "artifactThreshold:0");
    EXPECT_EQ(input("confidenceOutput", 0).source(), "artifactThreshold:0");
    EXPECT_FALSE(has("dummyConfidence"));
}

TEST_F(nuxBuilderTest, BreathingBandSnapsToTheSpectralGridAfterTheWidthIsRead)
{
    build();

    // The grid step is 5 Hz / 256 = 0.01953125 Hz. The lower limit is 2 steps and the upper limit
    // 61, and the width of 59 is their difference.
    EXPECT_DOUBLE_EQ(value(V::breath_frequency_lower_limit, hertz), 0.0390625);
    EXPECT_DOUBLE_EQ(value(V::breath_frequency_upper_limit, hertz), 1.19140625);
    EXPECT_DOUBLE_EQ(value(V::spectrum_width, plain), 59);
    // Without artifact correction the builder must leave this series empty, not fill it with
    // zeros.
    EXPECT_TRUE(state.data.series[nuxData::resampledArtifacts].isEmpty());
}

TEST(nuxBuilderWindow, PowersDivideOutTheNormOfTheSpectrumWindow)
{
    // The reciprocal of the squared norm is the factor for powers: 0.0759566 squared is about
    // 0.0057694, and 1 / 0.0057694 is about 173.33.
    const double g = nuxBuilder::windowNorm(256);
    EXPECT_NEAR(g, 0.0759566, 1e-6);
    EXPECT_NEAR(1 / g / g, 173.33, 0.01);
}

TEST_F(nuxBuilderTest, RoundedSamplingFrequencyIsWrittenBackWithAWarning)
{
    // A period must be a whole number of ticks. 3 Hz would need 333.33 ms, so 333 is used and the
    // stored frequency becomes 1 / 0.333, about 3.003 Hz. The value still counts as given
    // afterwards.
    state.values.set(V::sampling_frequency, 3, hertz, 1);
    nuxBuilder& b = build();

    EXPECT_EQ(b.samplingTicks(), 333);
    EXPECT_NEAR(value(V::sampling_frequency, hertz), 1 / 0.333, 1e-12);
    EXPECT_TRUE(state.values.isGiven(V::sampling_frequency));
    EXPECT_EQ(b.takeWarning(), "Sampling frequency was rounded");
    // Taking the warning also clears it, so a second call returns an empty text.
    EXPECT_EQ(b.takeWarning(), "");
}

// Switch combinations: the pieces that exist and those that do not.
struct switchCase {
    const char* name;
    // Runs on the fixture's state after SetUp and before build, so a case lists only its
    // differences from the defaults.
    std::function<void(attributes&)> configure;
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

// Lets googletest print the case by name instead of dumping its bytes. It has to stay in the
// namespace of switchCase, because it is found through the argument type.
void PrintTo(const switchCase& c, std::ostream* os)
{
    *os << c.name;
}

class nuxBuilderSwitchTest : public nuxBuilderTest, public testing::WithParamInterface<switchCase> {};

TEST_P(nuxBuilderSwitchTest, PiecesFollowTheSwitches)
{
    GetParam().configure(state);
    build();
    for (const std::string& name : GetParam().present)
        EXPECT_TRUE(has(name)) << name;
    for (const std::string& name : GetParam().absent)
        EXPECT_FALSE(has(name)) << name;
}

// Switches correction on with resampled flags but leaves the raw artifacts series empty. The cases
// that need flag types add that series themselves, since its length decides which pieces appear.
void correction(attributes& s)
{
    s.values.set(V::artifact_correction_switch, 1, plain);
    s.data.series[nuxData::resampledArtifacts] = qVector(3000, 0, plain);
}

// The lists name the pieces a case is about and are not complete inventories, so a newly added
// piece does not break them. The last argument turns the case name into the test name, so names
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Switches, nuxBuilderSwitchTest,
    testing::Values(
        switchCase{"Defaults", [](attributes&) {},
                   {"input", "FIRfilterForLFHF", "averHR", "dummyConfidence", "SFTforLFHF", "oldLFHF", "powers",
                    "RRbyTransistorNet", "RRweighting", "RRcorrection", "RSA", "HRproportional", "initialEPOC",
                    "METbyEPOC", "epoc", "glycogen", "RER", "kcal", "energyMaxim", "workMaxim", "HRmaxim", "RRmaxim",
                    "VO2maxim", "ventilationMaxim", "HRatMaxEnergy", "absoluteFatUsage", "HRatMaxFat", "duration",
                    "HROutput", "RSAoutput", "modeFrqOnVLFoutput"},
                   {"artifactInput", "artifactOutput", "artifactTypeInput", "initialArtifactThreshold",
                    "artifactThreshold", "simpleRespEstimate"}},
        switchCase{"HeartRateInput",
                   [](attributes& s) {
                       s.values.set(V::HR_instead_of_IBI_input_switch, 1, plain);
                       // Beats are not required when the heart rate itself is the input; with the
                       // switch off, the same empty series makes construction fail, as in the
                       // NoBeats case.
                       s.data.series[nuxData::rawIBI] = qVector();
                   },
                   {"simpleRespEstimate", "HROutput", "RRoutput", "RERoutput"},
                   {"SFTforLFHF", "oldLFHF", "LF", "powers", "RRbyTransistorNet", "RRcorrection", "RSA", "LFoutput",
                    "RSAoutput"}},
        switchCase{"CorrectionWithoutFlagTypes", correction, {"artifactInput", "artifactOutput", "dummyConfidence"},
                   {"initialArtifactThreshold", "artifactThreshold", "artifactTypeInput"}},
        switchCase{"CorrectionWithShortFlagTypes",
                   [](attributes& s) {
                       correction(s);
                       // 256 flags are as many as the window of initialArtifactThreshold holds,
                       // and still not enough for that piece to be created; the 600 flags of the
                       // Thresholding case are.
                       s.data.series[nuxData::artifacts] = qVector(256, 0, plain);
                   },
                   {"artifactTypeInput", "dummyConfidence"}, {"initialArtifactThreshold"}},
        switchCase{"ThresholdOfOne",
                   [](attributes& s) {
                       correction(s);
                       s.data.series[nuxData::artifacts] = qVector(600, 0, plain);
                       // A threshold of exactly 1 turns thresholding off although flags are
                       // present, and the dummy confidence takes its place.
                       s.values.set(V::artifact_threshold, 1, plain);
                   },
                   {"dummyConfidence"}, {"artifactThreshold"}},
        switchCase{"Thresholding",
                   [](attributes& s) {
                       correction(s);
                       s.data.series[nuxData::artifacts] = qVector(600, 0, plain);
                       s.values.set(V::artifact_threshold, 0.5, plain);
                   },
                   {"initialArtifactThreshold", "artifactThreshold", "artifactTypeInput"}, {"dummyConfidence"}},
        switchCase{"NoFilter", [](attributes& s) { s.values.set(V::FIR_filter_length, 1, plain); }, {"SFTforLFHF"},
                   {"FIRfilterForLFHF"}}),
    [](const testing::TestParamInfo<switchCase>& info) { return info.param.name; });

TEST_F(nuxBuilderTest, SourcesFollowTheSwitches)
{
    build();
    EXPECT_EQ(input("SFTforLFHF", 0).source(), "FIRfilterForLFHF:0");
    EXPECT_EQ(input("RRoutput", 0).source(), "RRcorrection:0");
    EXPECT_EQ(input("METbyEPOC", 1).source(), "RRcorrection:0");
    EXPECT_EQ(input("confidenceOutput", 0).source(), "dummyConfidence:0");
    EXPECT_EQ(builder->findPiece("oldLFHF")->inputCount(), 1);
    EXPECT_EQ(builder->findPiece("RRweighting")->inputCount(), 2);

    // Destroys the old builder before the next one is made. A plain reassignment would construct
    // the new one while the old one still exists on the same state and record.
    builder.reset();
    // Length 0 bypasses the filter just as length 1 does in the NoFilter case, so the spectrum
    // reads the input directly.
    state.values.set(V::FIR_filter_length, 0, plain);
    build();
    EXPECT_EQ(input("SFTforLFHF", 0).source(), "input:0");

    builder.reset();
    state.values.set(V::HR_instead_of_IBI_input_switch, 1, plain);
    build();
    EXPECT_EQ(input("RRoutput", 0).source(), "simpleRespEstimate:0");
    EXPECT_EQ(input("RRmaxim", 0).source(), "simpleRespEstimate:0");
    int outputs = 0;
    // The suffix leaves out the first letter because piece names end in both Output and output.
    for (const auto& [name, piece] : builder->pieces())
        outputs += name.ends_with("utput") ? 1 : 0;
    EXPECT_EQ(outputs, 16);
}

TEST(nuxBuilderRespiration, PolynomialOfTheHeartRateFraction)
{
    // At 0 only the constant term is left, and at 1 the result is the sum of the coefficients,
    // about 0.82621.
    EXPECT_DOUBLE_EQ(nuxBuilder::respirationEstimate(0), 0.253491287);
    EXPECT_NEAR(nuxBuilder::respirationEstimate(1), 0.3146869505 + 0.4313254022 - 0.1732900012 + 0.253491287, 1e-15);
}

// Failures of the construction, with the code and the finished message.
struct failureCase {
    const char* name;
    std::function<void(attributes&)> configure;
    errorNames::errorCodes code;
    std::string message;
};

void PrintTo(const failureCase& c, std::ostream* os)
{
    *os << c.name;
}

class nuxBuilderFailureTest : public nuxBuilderTest, public testing::WithParamInterface<failureCase> {};

// Both the code and the complete text are compared, because the message is put together from parts
// such as the variable name or the collected warnings.
TEST_P(nuxBuilderFailureTest, RaisesTheBuilderError)
{
    GetParam().configure(state);
    try {
        build();
        // Reached only when construction succeeds, which is itself a failure of the test.
        FAIL() << "no failure";
    } catch (const frmException& e) {
        EXPECT_EQ(e.code(), GetParam().code);
        EXPECT_EQ(e.message(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, nuxBuilderFailureTest,
    testing::Values(
        failureCase{"NoBeats", [](attributes& s) { s.data.series[nuxData::rawIBI] = qVector(); },
                    errorNames::variableNotFound, "Required variable rawIBI was not found"},
        failureCase{"TooLong",
                    [](attributes& s) {
                        // Samples 1000 s apart are 1,000,000 ticks of 1 ms each, so 3000 of them
                        // span 3,000,000,000 ticks, more than the 2,147,483,647 a signed 32-bit
                        // integer can hold.
                        s.values.set(V::sampling_frequency, 0.001, hertz);
                        // The same series as in SetUp; the frequency alone makes this case fail.
                        s.data.series[nuxData::IBI] = qVector(3000, 1000, millisecond);
                    },
                    errorNames::dataTooLong,
                    "Data is too long to be processed or computational frequency is too high."},
        failureCase{"ChunkBelowOne", [](attributes& s) { s.values.set(V::execution_chunk_size, 0.5, plain); },
                    errorNames::systemConfiguration,
                    "There is a problem with system configuration.\nFollowing warnings were issued:\nChunk size is "
                    "less than one"},
        failureCase{"NoAge", [](attributes& s) { s.values.forget(V::age); }, errorNames::noCode,
                    "Required parameter age missing!"}),
    [](const testing::TestParamInfo<failureCase>& info) { return info.param.name; });

} // namespace
