#pragma once
// The small front of the beat-interval artifact correction for callers that
// work with plain arrays (the analysis worker, the converter): corrects a
// series in milliseconds and keeps the corrected series with one artifact
// flag per value (1.0 where the value is not an unchanged input beat).
//
// correct() never throws: it answers 0 on success, 1 for no input, 2 when the
// correction failed; after 1 or 2 the accessors give null arrays and counts
// of 0. The arrays belong to the object and stay valid until the next
// correct() or the destruction. Not copyable; one thread at a time.
#include <cstdint>
#include <memory>

class IBICorrection {
public:
    IBICorrection() = default;
    IBICorrection(const IBICorrection&) = delete;
    IBICorrection& operator=(const IBICorrection&) = delete;

    // "2.1.2", the version of the correction.
    static const char* version();

    std::int32_t correct(const double* intervals, std::int32_t intervalCount);

    const double* correctedSeries() const { return corrected.get(); }
    std::int32_t correctedCount() const { return count; }
    const double* artifactFlags() const { return flags.get(); }
    std::int32_t correctedBeatCount() const { return flaggedCount; }

private:
    std::unique_ptr<double[]> corrected;
    std::int32_t count = 0;
    std::unique_ptr<double[]> flags;
    std::int32_t flaggedCount = 0;
};
