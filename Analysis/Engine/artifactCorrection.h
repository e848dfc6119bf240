#pragma once
// Cleans a beat-to-beat (R-R) interval series in milliseconds of missed
// beats, extra detections and outliers. Every input beat is classified
// against fixed limits and against bounds on how much an interval may differ
// from the one before it; then each run of consecutive artifact beats is
// replaced by the cheapest candidate that one of the correction strategies
// offers. The corrected series may be longer or shorter than the input.
//
// Make one object per series, call correct() and read the four public output
// vectors; they stay valid until the next correct() or the destruction. Work
// is linear in the number of beats. Not copyable; one thread at a time.
#include <cstdint>
#include <memory>
#include <vector>

#include "Analysis/Dataflow/workArea.h"
#include "Analysis/Engine/piecewiseLinear.h"

class artifactCorrection {
public:
    // Classification of an input beat.
    enum beatKind : std::uint8_t {
        normalBeat = 0,
        tooShort = 1,         // below shortLimit; zero, negative, not-a-number included
        tooLong = 2,          // above longLimit
        inconsistent = 3,     // normal length, but outside the bounds of its normal neighbours
        isolated = 4,         // a single normal beat between two artifact beats
        inconsistentRun = 5,  // a run of normal beats fitting neither neighbouring run
    };

    // Origin of a value of the corrected series.
    enum resultKind : std::uint8_t {
        unchanged = 0,     // a normal input beat
        keptArtifact = 1,  // an artifact beat left as it was
        interpolated = 2,  // computed; the run got at least as many beats as it had
        merged = 3,        // computed from fewer beats, or a neighbour lengthened by the run
    };

    // Where an artifact run lies; tells a strategy which anchors are real.
    enum runPosition : std::int32_t {
        interiorRun = 0,  // normal beats on both sides
        leadingRun = 1,   // starts the series; both anchors are the normal beat after it
        trailingRun = 2,  // ends the series; both anchors are the last corrected value
    };

    // A way of replacing one artifact run. Fills a candidate (values and
    // kinds, first entry the anchor before, last the anchor after; either
    // anchor may come back lengthened) and returns its cost, lower is better.
    class correctionFunction {
    public:
        virtual ~correctionFunction() = default;
        // start .. end-1 are the run's beats; for an interior or leading run
        // intervals[end] is the normal beat after it, for a trailing run end
        // is the series length and must not be read.
        virtual double correctRun(std::int32_t start, std::int32_t end, const std::vector<beatKind>& beatKinds,
                                  const double* intervals, double before, double after, std::vector<double>& values,
                                  std::vector<resultKind>& kinds, const double& duration, std::int32_t position) = 0;
    };

    artifactCorrection();
    ~artifactCorrection();
    artifactCorrection(const artifactCorrection&) = delete;
    artifactCorrection& operator=(const artifactCorrection&) = delete;

    // Runs the whole correction; a count below 1 changes nothing.
    void correct(const double* input, std::int32_t count);

    // May interval `next` follow interval `previous` when `gap` ms of other
    // beats lie between them (0 for adjacent beats)?
    bool fitsAfter(double previous, double next, double gap);

    // Outputs. correctedIntervals, resultKinds and correctedFlags have one
    // entry per corrected value, beatKinds one per input beat.
    std::vector<double> correctedIntervals;
    std::vector<beatKind> beatKinds;
    std::vector<resultKind> resultKinds;
    std::vector<bool> correctedFlags;  // true where resultKinds is not unchanged

    const double maxInterval = 3000;  // longest interval the bound tests accept
    const double minInterval = 250;   // floor of the lower-bound stepping
    const double longLimit = 1800;    // above: tooLong
    const double shortLimit = 285;    // below: tooShort

private:
    void markOutOfRange();
    void markInconsistent();
    void restoreConsistent();
    void markIsolated();
    void markInconsistentRuns();
    void assembleOutput();

    bool anyNormal() const;
    // Total length of the beats strictly between a < b.
    double gap(std::int32_t a, std::int32_t b) const { return elapsed[b - 1] - elapsed[a]; }

    piecewiseLinear lowerBound;  // shortest interval allowed to follow an interval
    piecewiseLinear upperBound;  // longest interval allowed to follow an interval
    std::vector<std::unique_ptr<correctionFunction>> strategies;

    // Work arrays, alive only during correct(), all in one area: a day's
    // beats would otherwise fault in a thousand fresh pages one by one.
    workArea work;
    double* intervals = nullptr;  // the input, values not above 0 (and not finite) made 0
    std::int32_t beatCount = 0;
    double* elapsed = nullptr;    // running sum of intervals
    // markInconsistent's lists: the normal beats linked both ways (n + 2
    // nodes each), the beats to judge (up to two per beat marked) and the
    // beats a sweep marks.
    std::int32_t* previousNormal = nullptr;
    std::int32_t* nextNormal = nullptr;
    std::int32_t* candidates = nullptr;
    std::int32_t* marked = nullptr;
};
