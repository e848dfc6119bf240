/*
 * Drives a complete analysis run from an attributes state: beat intervals go in, are resampled,
 * flow through a network made by a builder callback and come back as aligned result series and
 * session values. The fixture fills the state and records a report at each progress callback;
 * tests hook into these callbacks to look at intermediate data or to request a stop. Builders
 * supply the test network, an extended one or a scripted host, and static live counters show
 * whether hosts and pieces were destroyed, also after an exception.
 */
#include "Analysis/Engine/runOfflineAnalysis.h"

#include "Analysis/Dataflow/numberToText.h"
#include "EngineNetworkSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

using namespace qNames;

namespace {

// Snapshot of the state at one progress callback. The text is copied because the state's own text
// is rewritten between reports.
struct progressReport {
    std::string text;
    double fraction;
    int phase;
    int produced; // HROutput length at the time
};

// An analysis state as the facade leaves it before the run.
class runOfflineAnalysisTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The live counters are static and would otherwise carry a leftover from one test into the
        // next.
        hrSumFunction::live = 0;
        countedHost::live = 0;
        // The progress callback captures nothing, so it finds the running test through this static
        // pointer. It has to be set before the first report.
        current = this;
        state.values.set(nuxValues::artifact_correction_switch, 0, plain);
        state.values.set(nuxValues::sampling_frequency, 5, hertz);
        state.values.set(nuxValues::output_interval, 1, second);
        state.values.set(nuxValues::age, 30, year, 1);
        state.values.set(nuxValues::HR_min_averaging_window, 50, plain);
        state.values.set(nuxValues::HR_min_artifact_threshold, 0.7, plain);
        state.values.set(nuxValues::HR_max_averaging_window, 50, plain);
        state.values.set(nuxValues::HR_max_artifact_threshold, 0.7, plain);
        setProgressText(state, "Initializing analysis");
        state.progressCallback = [](attributes* s) {
            // Recorded before the hook runs, so a report whose hook requests a stop is still in
            // the list.
            current->reports.push_back(
                {s->progressText, s->progress, s->phaseCount, s->data.series[nuxData::HROutput].length()});
            if (current->onReport)
                current->onReport(*s);
        };
    }

    void TearDown() override { current = nullptr; }

    // `seconds` of beats of `ms` milliseconds, then as many of `laterMs`.
    void setBeats(int count, double ms, double laterMs)
    {
        // The first count / 2 beats last `ms`, the rest `laterMs`; an odd count gives the extra
        // beat to the second part. With 600, 1000 and 500 this makes 300 s followed by 150 s.
        std::vector<double> beats;
        for (int i = 0; i < count; ++i)
            beats.push_back(i < count / 2 ? ms : laterMs);
        state.data.series[nuxData::rawIBI] = qVector(beats.data(), count, millisecond);
    }

    void run(const networkBuilder& build = [](nuxData& d, nuxTemporaries& r) { return buildTestNetwork(d, r); })
    {
        runOfflineAnalysis(state.data, state, "", build);
    }

    // Session values are read from frame 0, converted to the given unit.
    double value(int n, unitName unit) { return state.values.get(n).in(0, unit); }

    attributes state;
    std::vector<progressReport> reports;
    std::function<void(attributes&)> onReport;
    static inline runOfflineAnalysisTest* current = nullptr;
};

TEST_F(runOfflineAnalysisTest, NetworkComputesHeartRateAndSessionValues)
{
    setBeats(600, 1000, 500); // 300 s at 60 per minute, 150 s at 120 per minute

    run();

    const qVector& hr = state.data.series[nuxData::HROutput];
    EXPECT_EQ(value(nuxValues::artifact_correction_switch, plain), 0);
    EXPECT_TRUE(state.data.series[nuxData::resampledArtifacts].isEmpty());
    EXPECT_EQ(value(nuxValues::resampled_IBI_length, plain), state.data.series[nuxData::IBI].length());
    // 450 s of beats sampled at 5 Hz give about 2250 samples; the margin allows for the ends.
    EXPECT_NEAR(state.data.series[nuxData::IBI].length(), 450 * 5, 5);
    // With one frame per second, 450 s could give about 450 frames; a few may be missing at the
    // ends.
    ASSERT_GT(hr.length(), 440);
    EXPECT_NEAR(hr.in(0, permin), 60, 1e-9);
    EXPECT_NEAR(hr.in(hr.length() - 1, permin), 120, 1e-9);
    EXPECT_NEAR(value(nuxValues::soft_minimal_hr_in_this_session, permin), 60, 1e-9);
    EXPECT_NEAR(value(nuxValues::soft_maximal_hr_in_this_session, permin), 120, 1e-9);

    // The summing piece saw every frame of "averHR"; the average is its mean.
    EXPECT_GT(value(nuxValues::average_hr_in_this_session, permin), 60);
    EXPECT_LT(value(nuxValues::average_hr_in_this_session, permin), 120);
    // No summary piece: the session extremes never saw data.
    EXPECT_TRUE(std::isnan(value(nuxValues::maximal_hr_in_this_session, permin)));
    EXPECT_TRUE(std::isnan(value(nuxValues::minimal_vo2_in_this_session, mlperkgpermin)));
    EXPECT_TRUE(std::isnan(value(nuxValues::maximal_recovery_requirement, second)));
    EXPECT_TRUE(std::isnan(value(nuxValues::average_rr_in_this_session, permin)));
    // Both counters are back at 0 once the run has returned, so neither the host nor its summing
    // piece outlives it.
    EXPECT_EQ(countedHost::live, 0);
    EXPECT_EQ(hrSumFunction::live, 0);
}

TEST_F(runOfflineAnalysisTest, ResultSeriesAreAlignedToACommonStartAndLength)
{
    setBeats(600, 1000, 500);
    // The builder is the only place where the test sees the run's temporaries. It keeps their
    // address for the progress hook, which reads them while the run is still going on.
    nuxTemporaries* record = nullptr;
    std::array<std::int32_t, nuxData::count> begins{};
    std::array<int, nuxData::count> lengths{};
    qScalar firstLate;
    onReport = [&](attributes& s) {
        // After the network, before the alignment.
        if (std::string(s.progressText) != "Computing analysis finished")
            return;
        // Begins and lengths are copied here because the alignment that follows changes the
        // series.
        begins = record->outputBegin;
        for (int k = 0; k < nuxData::count; ++k)
            lengths[k] = s.data.series[k].length();
        firstLate = qScalar::inBase(s.data.series[nuxData::RSAoutput].getRaw(0), frequency);
    };

    run([&](nuxData& d, nuxTemporaries& r) {
        record = &r;
        return buildTestNetwork(d, r);
    });

    // "lateHR" needs more samples after its current one, so its series
    // end earlier; the alignment extends them with their last value.
    ASSERT_LT(lengths[nuxData::RSAoutput], lengths[nuxData::HROutput]);
    // Equal begins mean that nothing has to be cut or added at the front, so the indices noted
    // before the alignment still apply after it.
    EXPECT_EQ(begins[nuxData::RSAoutput], begins[nuxData::HROutput]);
    const int longest = lengths[nuxData::HROutput];
    for (int k = 0; k <= nuxData::RSAoutput; ++k)
        EXPECT_EQ(state.data.series[k].length(), longest) << nuxData::names[k];
    const qVector& late = state.data.series[nuxData::RSAoutput];
    // The last computed value, at its old index; the frames after it have to repeat it up to the
    // common length.
    const double lastLate = late.getRaw(lengths[nuxData::RSAoutput] - 1);
    for (int i = lengths[nuxData::RSAoutput]; i < longest; ++i)
        EXPECT_EQ(late.getRaw(i), lastLate);
    EXPECT_EQ(late.getRaw(0), firstLate.getRaw(0));
    EXPECT_NEAR(late.in(longest - 1, permin), 120, 1e-9);

    // Tick duration x position of "averHR:0" - output interval x (frames - 1).
    const double position = 1000.0 * longest;
    // The stream advances 1000 ticks of 0.001 s per frame. With 450 frames the position is 450 s
    // and the last frame lies 449 s after the first, which puts the first at 1 s.
    EXPECT_NEAR(value(nuxValues::begin_of_output, second), 0.001 * position - (longest - 1), 1e-9);
}

TEST_F(runOfflineAnalysisTest, WholeDayRecording)
{
    // 86400 beats of 1000 ms fill 24 hours.
    setBeats(86400, 1000, 1000);
    int produced = 0;
    // Overwritten at each report, so the value left is the one from the last report, before the
    // alignment empties the series.
    onReport = [&](attributes& s) { produced = s.data.series[nuxData::HROutput].length(); };
    run([](nuxData& d, nuxTemporaries& r) {
        testNetworkSettings s;
        s.allSeries = false;
        return buildTestNetwork(d, r, s);
    });
    EXPECT_NEAR(produced, 86400, 20);
    // Only HROutput was collected: the alignment empties the result series.
    EXPECT_TRUE(state.data.series[nuxData::HROutput].isEmpty());
    EXPECT_NEAR(value(nuxValues::average_hr_in_this_session, permin), 60, 1e-6);
}

TEST_F(runOfflineAnalysisTest, ADumpPrefixWritesTheStreamsIntoFiles)
{
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("engineRunDump" + std::to_string(::getpid()));
    fs::create_directories(folder);
    setBeats(100, 1000, 1000);
    runOfflineAnalysis(state.data, state, folder.string(),
                       [](nuxData& d, nuxTemporaries& r) { return buildTestNetwork(d, r); });
    // The stream "averHR:0" is written to a file with an underscore in place of the colon.
    EXPECT_TRUE(fs::exists(folder / "averHR_0.txt"));
    EXPECT_GT(fs::file_size(folder / "averHR_0.txt"), 0u);
    fs::remove_all(folder);
}

// Appends `perCall` frames to HROutput per run call until `total`; its
// only piece is "averHR", whose stream never moves.
class scriptedHost : public countedHost {
public:
    scriptedHost(nuxData& data, int perCall, int total) : m_data(data), m_perCall(perCall), m_total(total)
    {
        addPiece("averHR", std::make_unique<constantFunction>(qScalar(1.0)));
        addOutput("averHR", "", 1, 1);
    }

    int run(int steps) override
    {
        // The analysis is expected to advance the network in chunks of 1000 steps, with a progress
        // report before each.
        EXPECT_EQ(steps, 1000);
        qVector& hr = m_data.series[nuxData::HROutput];
        // The total is tested before frames are added, so the call that reaches it still answers 0
        // and one more call is needed to end. With 300 per call and a total of 600 there are three
        // calls.
        if (hr.length() >= m_total)
            return 2;
        hr.push(qVector(m_perCall, 60, permin));
        return 0;
    }

private:
    nuxData& m_data;
    int m_perCall;
    int m_total;
};

TEST_F(runOfflineAnalysisTest, ProgressReportsPhasesTextsAndFractions)
{
    setBeats(600, 1000, 1000);
    run([](nuxData& d, nuxTemporaries&) { return std::make_unique<scriptedHost>(d, 300, 600); });

    // 600 s at 5 Hz are 3000 samples; at one result per second 600 frames are expected.
    ASSERT_EQ(state.data.series[nuxData::IBI].length(), 3000); // 600 expected result frames
    const std::vector<std::string> texts = {"Initializing analysis",    "Initializing analysis",
                                            "Computing analysis 0.0%",  "Computing analysis 50.0%",
                                            "Computing analysis 100.0%", "Computing analysis finished"};
    // The first two fractions belong to the preparation in phase 0. Phase 1 starts again at 0 and
    // follows the frames present before each chunk: 0, 300 and 600 of 600. The closing report
    // repeats 1.
    const std::vector<double> fractions = {0.5, 0.6, 0, 0.5, 1, 1};
    const std::vector<int> phases = {0, 0, 1, 1, 1, 1};
    ASSERT_EQ(reports.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(reports[i].text, texts[i]) << i;
        EXPECT_EQ(reports[i].fraction, fractions[i]) << i;
        EXPECT_EQ(reports[i].phase, phases[i]) << i;
    }
}

TEST_F(runOfflineAnalysisTest, FractionNeverExceedsOneWhenTheNetworkProducesMore)
{
    setBeats(600, 1000, 1000);
    // The reports see 0, 400 and 800 frames where 600 are expected: 0, then two thirds, then 4 /
    // 3, which has to be cut to 1.
    run([](nuxData& d, nuxTemporaries&) { return std::make_unique<scriptedHost>(d, 400, 800); });

    ASSERT_EQ(reports.size(), 6u);
    EXPECT_EQ(reports[3].text, "Computing analysis " + numberToText(400.0 / 600 * 100, -1, true) + "%");
    EXPECT_EQ(reports[4].text, "Computing analysis 100.0%");
    for (const progressReport& r : reports)
        EXPECT_LE(r.fraction, 1.0);
}

TEST_F(runOfflineAnalysisTest, RealNetworkReportsBeforeEveryChunk)
{
    setBeats(600, 1000, 500);
    run();

    ASSERT_GE(reports.size(), 4u);
    EXPECT_EQ(reports[2].text, "Computing analysis 0.0%");
    EXPECT_EQ(reports.back().text, "Computing analysis finished");
    // Five samples make one output frame. The division is done in integers, so 2249 samples count
    // as 449 frames, and the exact comparison of fractions below depends on that.
    const double expected = state.data.series[nuxData::IBI].length() / 5;
    // Leaves out the two preparation reports and the closing one, whose texts carry no percentage.
    for (std::size_t i = 2; i + 1 < reports.size(); ++i) {
        const double share = std::min(1.0, reports[i].produced / expected);
        EXPECT_EQ(reports[i].text, "Computing analysis " + numberToText(share * 100, -1, true) + "%");
        EXPECT_EQ(reports[i].fraction, share);
    }
}

TEST_F(runOfflineAnalysisTest, InterruptDuringTheRunLeavesNoPieceAlive)
{
    setBeats(600, 1000, 500);
    onReport = [](attributes& s) {
        // rfind with position 0 tests for a prefix, so the request is made at the first report of
        // the computing phase and not during preparation.
        if (std::string(s.progressText).rfind("Computing analysis ", 0) == 0)
            s.stopRequest |= 1;
    };
    EXPECT_EQ(failureOf([&] { run(); }), "1: User interrupt");
    EXPECT_EQ(countedHost::live, 0);
    EXPECT_EQ(hrSumFunction::live, 0);
    // No further report follows the one that set the bit: the request takes effect before the next
    // progress update.
    EXPECT_EQ(reports.back().text, "Computing analysis 0.0%");
}

TEST_F(runOfflineAnalysisTest, InterruptBeforeTheRunStopsBeforeTheNetworkIsBuilt)
{
    setBeats(600, 1000, 500);
    state.stopRequest = 1;
    bool built = false;
    EXPECT_EQ(failureOf([&] {
                  run([&](nuxData& d, nuxTemporaries& r) {
                      built = true;
                      return buildTestNetwork(d, r);
                  });
              }),
              "1: User interrupt");
    EXPECT_FALSE(built);
    // Only the first preparation report was made; the request was noticed before the second one
    // and before the builder was called.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].fraction, 0.5);
}

TEST(checkInterruptRequest, OnlyBitZeroOfAPresentWordStops)
{
    // 2 has only bit 1 set and must not stop the run; 3 adds bit 0. A null pointer means that
    // there is no word to look at.
    std::uint32_t word = 2;
    EXPECT_NO_THROW(checkInterruptRequest(nullptr));
    EXPECT_NO_THROW(checkInterruptRequest(&word));
    word = 3;
    EXPECT_EQ(failureOf([&] { checkInterruptRequest(&word); }), "1: User interrupt");
}

TEST_F(runOfflineAnalysisTest, EmptyBeatSeriesIsAMissingVariable)
{
    // No beats are set in this test, so the raw series is still empty and the run has to fail
    // before it asks for a network.
    bool built = false;
    EXPECT_EQ(failureOf([&] {
                  run([&](nuxData& d, nuxTemporaries& r) {
                      built = true;
                      return buildTestNetwork(d, r);
                  });
              }),
              "5: Required variable rawIBI was not found");
    EXPECT_FALSE(built);
}

TEST_F(runOfflineAnalysisTest, InitialisationWarningsAreJoinedIntoTheConfigurationError)
{
    struct failingHost : countedHost {
        // Returning false makes the run fail, and the warnings added before it end up in the
        // message. Each is preceded by the separator, which is why the list starts with one.
        bool initialize() override
        {
            addWarning("first warning");
            addWarning("second warning");
            return false;
        }
    };
    setBeats(600, 1000, 500);
    EXPECT_EQ(failureOf([&] { run([](nuxData&, nuxTemporaries&) { return std::make_unique<failingHost>(); }); }),
              "11: There is a problem with system configuration.\nFollowing warnings were issued:\n"
              " ; first warning ; second warning");
    EXPECT_EQ(countedHost::live, 0);
}

// Waits for ever: the network can never finish.
class neverReadyFunction : public jigsawFunction {
public:
    void compute() override {}
    // With this state the piece never computes and never ends, so once the others have finished
    // the host can only report that it is waiting.
    int inputsState() override { return 1; }
    const struct inputLimits& inputLimits() const override
    {
        static const struct inputLimits limits = {0, {}, {}};
        return limits;
    }
    const struct outputSettings& outputSettings() const override
    {
        static const struct outputSettings settings = {0, {}, {}};
        return settings;
    }
};

TEST_F(runOfflineAnalysisTest, ANetworkThatStopsMovingEndsWithAnError)
{
    setBeats(600, 1000, 500);
    const std::string failure = failureOf([&] {
        run([](nuxData& d, nuxTemporaries& r) {
            testNetworkSettings s;
            s.allSeries = false;
            auto host = buildTestNetwork(d, r, s);
            host->addPiece("stuck", std::make_unique<neverReadyFunction>());
            return host;
        });
    });
    // Only the waiting piece is named, which shows that the rest of the network ran to its end
    // first.
    EXPECT_EQ(failure, "0: The analysis network stopped before it finished. Pieces not ended: stuck");
    EXPECT_EQ(countedHost::live, 0);
    EXPECT_EQ(hrSumFunction::live, 0);
}

TEST_F(runOfflineAnalysisTest, ArtifactFlagsAreResampledAndCollected)
{
    setBeats(600, 1000, 500);
    // 0.4 and 0.6 lie on either side of one half, so the resampled flags must come out as exact 0
    // and 1 and not as the input values.
    std::vector<double> flags(600, 0.4);
    for (int i = 100; i < 110; ++i)
        flags[static_cast<std::size_t>(i)] = 0.6;
    state.data.series[nuxData::resampledArtifacts] = qVector(flags.data(), 600, plain);
    qVector resampled;
    onReport = [&](attributes& s) {
        // The report at 0.6 comes after the resampling and before the builder empties the series,
        // so this is the place to keep a copy.
        if (s.progress == 0.6)
            resampled = s.data.series[nuxData::resampledArtifacts];
    };

    run([](nuxData& d, nuxTemporaries& r) {
        auto host = buildTestNetwork(d, r);
        // As the builder does: the flags enter the network and come back.
        host->addPiece("artifactInput", std::make_unique<offlineInputFunction>(d.series[nuxData::resampledArtifacts]));
        // 200 ticks of 0.001 s are 0.2 s, the spacing of samples at 5 Hz.
        host->setPieceStep("artifactInput", 200);
        host->addOutput("artifactInput", "", 1, 1);
        // Emptied after the input piece has been given the flags and before the collector is
        // attached, because the collector appends to this same series.
        d.series[nuxData::resampledArtifacts] = qVector();
        addCollector(*host, d, r, nuxData::resampledArtifacts, "artifactInput:0", 1000);
        return host;
    });

    // The setup put 0 here; the run sets the switch to 1 because flags were present.
    EXPECT_EQ(value(nuxValues::artifact_correction_switch, plain), 1);
    ASSERT_EQ(resampled.length(), state.data.series[nuxData::IBI].length());
    int set = 0;
    for (int i = 0; i < resampled.length(); ++i) {
        EXPECT_TRUE(resampled.getRaw(i) == 0 || resampled.getRaw(i) == 1);
        set += resampled.getRaw(i) == 1;
    }
    EXPECT_GT(set, 0);
    // Ten flagged beats of 1000 ms cover about 10 s, or some 50 samples at 5 Hz, well below the
    // limit.
    EXPECT_LT(set, 100);
    EXPECT_EQ(state.data.series[nuxData::resampledArtifacts].length(),
              state.data.series[nuxData::HROutput].length());
}

} // namespace
