#pragma once
// Between one value per heart beat and evenly sampled series.
//
// IBIresampler turns beat-to-beat intervals into an evenly sampled series:
// each sample is the time-weighted mean of the intervals over its window,
// and per-beat flag sets become per-sample flag sets (a sample is flagged
// when any beat touching its window is). outputInterpolator turns an evenly
// sampled result back into one value per beat; scaleVector stretches or
// shrinks a series to a wanted number of elements.
//
// One pass over the data each; no state besides an outputInterpolator's beat
// end times. Failures are frmException (codes of the framework table).
#include <cstdint>
#include <memory>
#include <vector>

#include "Analysis/Dataflow/qVector.h"

// A sequence of bits, one per beat or per sample, owned by the caller.
using flagSet = std::vector<bool>;

// Replaces `resampled` by the beats (type time) resampled with `period`
// seconds, and each given flag set (one bit per beat) by one bit per sample.
// A secondFlags without firstFlags is neither read nor changed. Answers the
// number of samples, or 0 without touching anything when there are no beats.
// Fails with code 237 "IBIresampler" when a flag set's length differs from
// the number of beats or the period is not a positive number, and with
// code 6 when the beats would give more samples than can be held.
int IBIresampler(const qVector& beats, qVector& resampled, double period, flagSet* firstFlags = nullptr,
                 flagSet* secondFlags = nullptr);

// Averages evenly sampled series over the beats it was built from.
// Not copyable.
class outputInterpolator {
public:
    // Records the beat end times (beats of type time). An empty series fails
    // with code 237.
    explicit outputInterpolator(const qVector& beats);
    outputInterpolator(const outputInterpolator&) = delete;
    outputInterpolator& operator=(const outputInterpolator&) = delete;

    // One value per beat: the mean over the beat of the step function that
    // holds series[m] on [m * step, (m + 1) * step), the last value going on
    // past the end. Same physical type as series; step is a time. An empty
    // series fails with the range error (251).
    qVector interpolate(const qVector& series, const qScalar& step) const;

private:
    std::unique_ptr<double[]> beatEnds;  // seconds: running sums of the beats
    std::int32_t beatCount;
};

// A new series of exactly `length` elements: linear interpolation when
// enlarging, means of consecutive elements when shrinking.
qVector scaleVector(const qVector& series, int length);
