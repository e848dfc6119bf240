// The engine's network run with bounded streams (series handed over in
// chunks, writers held back while their readers have enough) against the
// same network run as it used to be (every ready piece drains its windows):
// the results must not change, and the streams must stay at the size they
// were given at initialisation.
#include "Analysis/Dataflow/frmException.h"
#include "Analysis/Engine/nux.h"
#include "Analysis/Engine/nuxBuilder.h"
#include "Analysis/Engine/runOfflineAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

struct recording {
    const char* name;
    std::vector<double> beats; // milliseconds
    std::vector<double> flags; // one per beat, empty for none
};

// `minutes` of beats at the heart rate `bpm(t)` (t in minutes), with
// breathing modulation and noise; every 50th beat is an artifact when
// `artifacts`: split or doubled, and flagged.
template <typename Rate>
recording makeRecording(const char* name, double minutes, Rate bpm, bool artifacts)
{
    recording r{name, {}, {}};
    std::mt19937 rng(31);
    std::normal_distribution<double> noise(0, 6);
    for (double t = 0; t < minutes * 60000;) {
        const double mean = 60000.0 / bpm(t / 60000);
        double beat = mean + 30 * std::sin(2 * std::numbers::pi * 0.25 * t / 1000) + noise(rng);
        bool flagged = false;
        if (artifacts && r.beats.size() % 50 == 17) {
            beat *= r.beats.size() % 100 == 17 ? 0.5 : 2.0;
            flagged = true;
        }
        r.beats.push_back(beat);
        if (artifacts)
            r.flags.push_back(flagged ? 1.0 : 0.0);
        t += beat;
    }
    return r;
}

std::vector<recording> recordings(double minutes)
{
    return {
        makeRecording("rest", minutes, [](double) { return 58.0; }, false),
        makeRecording("exercise", minutes, [&](double t) { return 80.0 + 90.0 * std::min(1.0, t / minutes * 1.5); },
                      false),
        makeRecording("artifacts", minutes, [](double t) { return 70.0 + 10 * std::sin(t / 3); }, true),
    };
}

// A builder whose live instances are counted.
class countedBuilder : public nuxBuilder {
public:
    countedBuilder(nuxData& data, temporaries& record) : nuxBuilder(data, record) { ++live; }
    ~countedBuilder() override { --live; }
    static inline int live = 0;
};

// The analysis state as the facade leaves it before the run.
attributes& prepare(nux& engine, const recording& r)
{
    engine.setAge(35);
    engine.setHeight(180);
    engine.setWeight(75);
    engine.setSex(true);
    engine.setActivityClass(5);
    engine.setIBI(r.beats.data(), static_cast<int>(r.beats.size()));
    if (!r.flags.empty())
        engine.setArtifacts(r.flags.data(), static_cast<int>(r.flags.size()));
    attributes& state = engine.state();
    // The run itself turns the switch on when flags were given.
    state.values.set(nuxValues::artifact_correction_switch, 0, qNames::plain);
    return state;
}

struct outcome {
    std::vector<std::vector<double>> series; // the result series and the collected flags
    std::vector<double> values;              // the value table
};

class boundedRunTest : public testing::Test {
protected:
    void SetUp() override { countedBuilder::live = 0; }

    // One analysis through the facade's preparation and the run with a
    // builder that `adjust` may change before initialisation.
    // `chunk`: the engine's execution chunk size when positive.
    outcome analyse(const recording& r, const std::function<void(offlineJigsaw&)>& adjust = {}, int chunk = 0)
    {
        nux engine;
        attributes& state = prepare(engine, r);
        if (chunk > 0)
            state.values.set(nuxValues::execution_chunk_size, chunk, qNames::plain);
        runOfflineAnalysis(state.data, state, "", [&](nuxData& d, nuxTemporaries& record) {
            auto builder = std::make_unique<countedBuilder>(d, record);
            if (adjust)
                adjust(*builder);
            return std::unique_ptr<offlineJigsaw>(std::move(builder));
        });
        outcome o;
        for (int slot = 0; slot <= nuxData::resampledArtifacts; ++slot) {
            const qVector& s = state.data.series[static_cast<std::size_t>(slot)];
            std::vector<double> raw;
            for (int i = 0; i < s.length(); ++i)
                raw.push_back(s.getRaw(i));
            o.series.push_back(raw);
        }
        for (int n = 0; n < nuxValues::count; ++n)
            o.values.push_back(state.values.get(n).getRaw(0));
        return o;
    }
};

// Bit for bit, a not-a-number equal to a not-a-number.
bool same(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

TEST_F(boundedRunTest, BoundedAndDrainingRunsGiveTheSameResults)
{
    for (const recording& r : recordings(25)) {
        SCOPED_TRACE(r.name);
        const outcome bounded = analyse(r);
        const outcome draining = analyse(r, [](offlineJigsaw& host) { host.setBoundedStreams(false); });
        ASSERT_EQ(bounded.series.size(), draining.series.size());
        for (std::size_t slot = 0; slot < bounded.series.size(); ++slot) {
            SCOPED_TRACE(nuxData::names[slot]);
            ASSERT_EQ(bounded.series[slot].size(), draining.series[slot].size());
            if (slot < nuxData::resampledArtifacts) {
                EXPECT_GT(bounded.series[slot].size(), 1400u); // 25 minutes at one value a second
            }
            for (std::size_t i = 0; i < bounded.series[slot].size(); ++i)
                ASSERT_TRUE(same(bounded.series[slot][i], draining.series[slot][i]))
                    << i << ": " << bounded.series[slot][i] << " vs " << draining.series[slot][i];
        }
        for (int n = 0; n < nuxValues::count; ++n)
            EXPECT_TRUE(same(bounded.values[n], draining.values[n])) << nuxValues::names[static_cast<std::size_t>(n)];
    }
}

TEST_F(boundedRunTest, StreamsStayWithinTheirNegotiatedSizeWhateverTheLength)
{
    // Smaller chunks make the delays between the network's paths short, so
    // that an hour of recording is well beyond them.
    std::vector<int> sizes[2];
    long long widenings[2] = {-1, -1};
    const double lengths[] = {60, 150};
    for (int k = 0; k < 2; ++k) {
        const recording r = recordings(lengths[k])[2];
        long long observed = 0;
        long long beyond = 0;
        nuxBuilder* builder = nullptr;
        analyse(
            r,
            [&](offlineJigsaw& host) {
                ASSERT_TRUE(host.boundedStreams());
                builder = static_cast<nuxBuilder*>(&host);
                host.setStreamObserver([&](const jigsawStream& stream) {
                    ++observed;
                    const int frames = builder->negotiatedFrames(stream);
                    if (frames > 0 && stream.capacityFrames() > frames)
                        ++beyond;
                    // The sizes as they stand at the end of the network.
                    sizes[k].clear();
                    for (const auto& [name, piece] : builder->pieces())
                        for (int o = 0; o < piece->outputCount(); ++o) {
                            sizes[k].push_back(builder->negotiatedFrames(piece->output(o)));
                            for (const auto& [step, derived] : piece->output(o).derivedStreams())
                                sizes[k].push_back(builder->negotiatedFrames(*derived));
                        }
                    widenings[k] = builder->widenings();
                });
            },
            50);
        EXPECT_GT(observed, 1000);
        EXPECT_EQ(beyond, 0);
    }
    EXPECT_FALSE(sizes[0].empty());
    EXPECT_EQ(sizes[0], sizes[1]);
    EXPECT_EQ(widenings[0], widenings[1]);
}

TEST_F(boundedRunTest, AnInterruptInTheMiddleOfAChunkLeavesNothingAlive)
{
    const recording r = recordings(90)[1];
    // Small execution chunks, so that the run takes many chunks of
    // scheduler steps; the writes of a whole run, counted in a run that is
    // not stopped.
    constexpr int chunk = 20;
    int total = 0;
    analyse(
        r, [&](offlineJigsaw& builder) { builder.setStreamObserver([&](const jigsawStream&) { ++total; }); }, chunk);
    ASSERT_GT(total, 40);
    const int stopAt = total / 4;
    nux engine;
    attributes& state = prepare(engine, r);
    state.values.set(nuxValues::execution_chunk_size, chunk, qNames::plain);
    int writes = 0;
    try {
        runOfflineAnalysis(state.data, state, "", [&](nuxData& d, nuxTemporaries& record) {
            auto builder = std::make_unique<countedBuilder>(d, record);
            builder->setStreamObserver([&](const jigsawStream&) {
                // A quarter into the run, in the middle of a chunk.
                if (++writes == stopAt)
                    state.stopRequest = 1;
            });
            return std::unique_ptr<offlineJigsaw>(std::move(builder));
        });
        FAIL() << "the run was not stopped";
    } catch (const frmException& e) {
        EXPECT_EQ(e.code(), errorNames::userInterrupt);
    }
    EXPECT_GE(writes, stopAt);
    EXPECT_EQ(countedBuilder::live, 0);
    // The run went on only to the end of its chunk of scheduler steps.
    EXPECT_LT(state.data.series[nuxData::HROutput].length(), 80 * 60);
}

} // namespace
