#include "Analysis/Engine/runOfflineAnalysis.h"

#include "EngineNetworkSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace qNames;

namespace {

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
        hrSumFunction::live = 0;
        countedHost::live = 0;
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
        std::vector<double> beats;
        for (int i = 0; i < count; ++i)
            beats.push_back(i < count / 2 ? ms : laterMs);
        state.data.series[nuxData::rawIBI] = qVector(beats.data(), count, millisecond);
    }

    void run(const networkBuilder& build = [](nuxData& d, nuxTemporaries& r) { return buildTestNetwork(d, r); })
    {
        runOfflineAnalysis(state.data, state, "", build);
    }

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
    EXPECT_NEAR(state.data.series[nuxData::IBI].length(), 450 * 5, 5);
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
    EXPECT_EQ(countedHost::live, 0);
    EXPECT_EQ(hrSumFunction::live, 0);
}

TEST_F(runOfflineAnalysisTest, ResultSeriesAreAlignedToACommonStartAndLength)
{
    setBeats(600, 1000, 500);
    nuxTemporaries* record = nullptr;
    std::array<std::int32_t, nuxData::count> begins{};
    std::array<int, nuxData::count> lengths{};
    qScalar firstLate;
    onReport = [&](attributes& s) {
        // After the network, before the alignment.
        if (std::string(s.progressText) != "Computing analysis finished")
            return;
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
    EXPECT_EQ(begins[nuxData::RSAoutput], begins[nuxData::HROutput]);
    const int longest = lengths[nuxData::HROutput];
    for (int k = 0; k <= nuxData::RSAoutput; ++k)
        EXPECT_EQ(state.data.series[k].length(), longest) << nuxData::names[k];
    const qVector& late = state.data.series[nuxData::RSAoutput];
    const double lastLate = late.getRaw(lengths[nuxData::RSAoutput] - 1);
    for (int i = lengths[nuxData::RSAoutput]; i < longest; ++i)
        EXPECT_EQ(late.getRaw(i), lastLate);
    EXPECT_EQ(late.getRaw(0), firstLate.getRaw(0));
    EXPECT_NEAR(late.in(longest - 1, permin), 120, 1e-9);

    // Tick duration x position of "averHR:0" - output interval x (frames - 1).
    const double position = 1000.0 * longest;
    EXPECT_NEAR(value(nuxValues::begin_of_output, second), 0.001 * position - (longest - 1), 1e-9);
}

} // namespace
