/*
 * Carries one recording from rawIBI to session values. Statistics and resampling fill the value
 * table and the IBI series first, then the network is built over that table and stepped until it
 * ends, leaving sums in the record and frames in the result series. Averages, the output's begin
 * time, alignment and extreme marking follow, since they need the finished sums and frames. The
 * stop word is polled between stages and between chunks, and progress goes out through the shared
 * state.
 */
#include "Analysis/Engine/runOfflineAnalysis.h"

#include "Analysis/Dataflow/frmException.h"
#include "Analysis/Dataflow/numberToText.h"
#include "Analysis/Engine/IBIresampler.h"
#include "Analysis/Engine/alignResultSeries.h"
#include "Analysis/Engine/elementAdapters.h"
#include "Analysis/Engine/ibiStatistics.h"
#include "Analysis/Engine/nuxBuilder.h"

#include <atomic>
#include <cmath>
#include <limits>

using namespace qNames;

namespace {

constexpr int stepsPerChunk = 1000;

void report(attributes& state, double fraction)
{
    state.progress = fraction;
    if (state.progressCallback)
        state.progressCallback(&state);
}

// The text is set before report runs the callback, so a callback that reads the state finds text
// and fraction in step.
void reportText(attributes& state, const std::string& text, double fraction)
{
    setProgressText(state, text.c_str());
    report(state, fraction);
}

bool isOn(nuxValues& values, int n)
{
    return values.get(n).in(0, plain) > 0.5;
}

// The share of the expected result frames that HROutput holds, at most 1.
double progressShare(const nuxData& data, double expected)
{
    // HROutput grows while the network runs, so its length serves as the progress measure: 75
    // frames of 300 expected give 0.25.
    const int produced = data.series[nuxData::HROutput].length();
    // The expected count is truncated, so a recording shorter than one output interval gives 0;
    // this branch avoids dividing by it.
    if (expected < 1)
        return produced > 0 ? 1.0 : 0.0;
    return std::min(1.0, produced / expected);
}

// Status 2 ends the loop, and the do-while form gives the network at least one chunk. A stop
// request is noticed only between chunks, so up to stepsPerChunk steps can still run after it is
// set.
void runToEnd(offlineJigsaw& host, nuxData& data, attributes& state, double expected)
{
    int status = 0;
    do {
        const double share = progressShare(data, expected);
        reportText(state, "Computing analysis " + numberToText(share * 100, -1, true) + "%", share);
        checkInterruptRequest(data.stopFlag);
        // Must be read before the chunk runs: the stall test below compares it with the count
        // afterwards.
        const long long before = host.activity();
        status = host.run(stepsPerChunk);
        // Every piece waits or has ended and nothing executed or ended in
        // the whole chunk: the streams cannot change any more, so the
        // network would wait for ever.
        if (status == 1 && host.activity() == before)
            throw frmException("The analysis network stopped before it finished. Pieces not ended: " +
                               host.unfinishedPieces());
    } while (status != 2);
}

// With no samples the result is NaN in the sum's own physical type, so the table entry keeps a
// matching type and reads as not available instead of as a zero average.
qScalar quotient(const qScalar& sum, std::int32_t count)
{
    if (count == 0)
        return qScalar::inBase(std::numeric_limits<double>::quiet_NaN(), sum.type());
    return sum / qScalar(static_cast<double>(count));
}

void setAverages(nuxValues& values, const nuxTemporaries& record)
{
    values.set(nuxValues::average_hr_in_this_session, quotient(record.hrSum, record.hrCount));
    values.set(nuxValues::average_rr_in_this_session, quotient(record.rrSum, record.rrCount));
    values.set(nuxValues::average_vo2_in_this_session, quotient(record.vo2Sum, record.vo2Count));
    values.set(nuxValues::average_ventilation_in_this_session,
               quotient(record.ventilationSum, record.ventilationCount));
}

// A session extreme still beyond its bound never saw a sample.
struct extremeBound {
    int value;
    bool maximum; // true: not available below the bound; false: above it
    double bound;
    unitName unit;
};

// Both tests are strict. A maximal_hr below 0 becomes NaN while exactly 0 stays; a minimal_hr
// above 1000 becomes NaN while exactly 1000 stays. Changing a value's starting content in the
// table means checking its bound here, or untouched extremes would pass as results.
constexpr extremeBound extremeBounds[] = {
    {nuxValues::maximal_hr_in_this_session, true, 0, permin},
    {nuxValues::minimal_hr_in_this_session, false, 1000, permin},
    {nuxValues::maximal_rr_in_this_session, true, 0, permin},
    {nuxValues::minimal_rr_in_this_session, false, 1000, permin},
    {nuxValues::maximal_ventilation_in_this_session, true, 0, literpermin},
    {nuxValues::minimal_ventilation_in_this_session, false, 1000, literpermin},
    {nuxValues::maximal_vo2_in_this_session, true, 0, mlperkgpermin},
    {nuxValues::minimal_vo2_in_this_session, false, 1000, mlperkgpermin},
    {nuxValues::maximal_energy_consumption, true, 0, watt},
    {nuxValues::minimal_energy_consumption, false, 1000, watt},
    {nuxValues::maximal_workload, true, 0, watt},
    {nuxValues::minimal_workload, false, 1000, watt},
    {nuxValues::maximal_fat_usage, true, 0, plain},
    {nuxValues::maximal_fatigue, true, 0, mlperkg},
    {nuxValues::maximal_recovery_requirement, true, 0, second},
};

void markUnreachedExtremes(nuxValues& values)
{
    for (const extremeBound& e : extremeBounds) {
        const qScalar& current = values.get(e.value);
        const qScalar bound(e.bound, e.unit);
        if (e.maximum ? current < bound : current > bound)
            values.set(e.value, qScalar::inBase(std::numeric_limits<double>::quiet_NaN(), current.type()));
    }
}

// Empties the host's warning queue, with an empty string as the end mark. Every entry gets the
// separator in front, so "a" and "b" give " ; a ; b", ready to append to a message.
std::string joinedWarnings(jigsawHost& host)
{
    std::string joined;
    for (std::string warning = host.takeWarning(); !warning.empty(); warning = host.takeWarning())
        joined += " ; " + warning;
    return joined;
}

} // namespace

void checkInterruptRequest(std::uint32_t* request)
{
    // Relaxed order is enough because the word announces no other data; the bit only has to become
    // visible at some later poll. Other bits are ignored: 2 does not stop, 3 does.
    if (request && (std::atomic_ref<std::uint32_t>(*request).load(std::memory_order_relaxed) & 1u))
        throw frmException(errorNames::userInterrupt, "");
}

void runOfflineAnalysis(nuxData& data, attributes& state, const std::string& dumpPrefix, const networkBuilder& build)
{
    nuxValues& values = data.values;
    auto& series = data.series;

    report(state, 0.5);
    checkInterruptRequest(data.stopFlag);
    if (series[nuxData::rawIBI].isEmpty())
        throw frmException(errorNames::variableNotFound, "rawIBI");

    // Beat statistics and resampling, with the per-beat artifact flags when given.
    if (!series[nuxData::resampledArtifacts].isEmpty())
        values.set(nuxValues::artifact_correction_switch, 1, plain);
    flagSet flags;
    if (!series[nuxData::resampledArtifacts].isEmpty()) {
        oneOrZero test;
        flags = series[nuxData::resampledArtifacts].test(test);
    }
    // The switch may already be on in the table without any flags, so both are required before the
    // statistics get a pointer.
    const bool useFlags = isOn(values, nuxValues::artifact_correction_switch) && !flags.empty();
    ibiStatistics(values, series[nuxData::rawIBI], useFlags ? &flags : nullptr);
    // Seconds per resampled value: 5 Hz gives 0.2.
    const double period = 1.0 / values.get(nuxValues::sampling_frequency).in(0, hertz);
    IBIresampler(series[nuxData::rawIBI], series[nuxData::IBI], period, flags.empty() ? nullptr : &flags);
    // The slot is reused: on entry it holds one flag per beat, from here on the flags as the
    // resampler left them. The per-beat set must therefore be read before this load.
    stdToQ<flagSet> resampledFlags(plain, flags);
    series[nuxData::resampledArtifacts].load(resampledFlags);
    flags = flagSet();
    values.set(nuxValues::resampled_IBI_length, series[nuxData::IBI].length(), plain);
    report(state, 0.6);
    checkInterruptRequest(data.stopFlag);

    // The record outlives the network, whose pieces refer to it.
    nuxTemporaries record;
    // Called only now, so a builder finds IBI and resampled_IBI_length already filled. Being
    // declared after the record, the host is destroyed before it, also when an exception leaves
    // the function.
    const std::unique_ptr<offlineJigsaw> host = build(data, record);
    if (!host)
        throw frmException(errorNames::badParameters, "runOfflineAnalysis");
    if (!dumpPrefix.empty())
        host->setVerbose(dumpPrefix);
    if (!host->initialize())
        throw frmException(errorNames::systemConfiguration, joinedWarnings(*host));

    setProgressText(state, "Running analysis");
    ++state.phaseCount;
    // Progress restarts for the new phase without a callback of its own; the first report in
    // runToEnd delivers it.
    state.progress = 0;
    checkInterruptRequest(data.stopFlag);

    const double frequency = values.get(nuxValues::sampling_frequency).in(0, hertz);
    const qScalar outputInterval = values.get(nuxValues::output_interval);
    // Samples to seconds to whole output frames: 1499 samples at 5 Hz are 299.8 s, which at a 1 s
    // interval gives 299.
    const double expected = std::trunc(series[nuxData::IBI].length() / frequency / outputInterval.in(0, second));
    runToEnd(*host, data, state, expected);
    // Passes the current fraction back in, so the closing text does not move the progress.
    reportText(state, "Computing analysis finished", state.progress);
    checkInterruptRequest(data.stopFlag);

    setAverages(values, record);
    const int produced = series[nuxData::HROutput].length();
    // The stream position is in ticks, so every builder must supply a stream named "averHR:0".
    // Counting back from its end gives the first frame's time: 300000 ticks of 1 ms reach 300 s,
    // and 300 frames 1 s apart begin at 300 - 299 = 1 s.
    const qScalar reached = host->tickDuration() * qScalar(static_cast<double>(host->streamPosition("averHR:0")));
    values.set(nuxValues::begin_of_output, reached - outputInterval * qScalar(static_cast<double>(produced - 1)));
    alignResultSeries(data, record, isOn(values, nuxValues::artifact_correction_switch));
    markUnreachedExtremes(values);
}

void runOfflineAnalysis(nuxData& data, attributes& state, const std::string& dumpPrefix)
{
    // The nuxBuilder object is itself the host, so it is run and destroyed by the general
    // overload.
    runOfflineAnalysis(data, state, dumpPrefix, [](nuxData& d, nuxTemporaries& record) {
        return std::make_unique<nuxBuilder>(d, record);
    });
}
