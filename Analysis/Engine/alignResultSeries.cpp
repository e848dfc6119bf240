/*
 * Works in two passes, first padding the fronts by the recorded start indexes, then the ends by
 * the resulting lengths. Because the record is left as it was, a second call on the same data
 * would pad the fronts again.
 */
#include "Analysis/Engine/alignResultSeries.h"

#include <algorithm>

namespace {

// `count` copies of the series' element `index`, in its type.
qVector repeated(const qVector& series, int index, int count)
{
    return qVector(count, series.getRaw(index), series.unit());
}

} // namespace

void alignResultSeries(nuxData& data, const nuxTemporaries& record, bool artifactFlagsAvailable)
{
    const int k = artifactFlagsAvailable ? nuxData::resampledArtifacts + 1 : nuxData::RSAoutput + 1;
    auto& series = data.series;

    // Must come before any padding, which reads a first or last element from each series it
    // extends.
    const bool anyEmpty = std::any_of(series.begin(), series.begin() + k, [](const qVector& s) { return s.isEmpty(); });
    if (anyEmpty) {
        for (int i = 0; i < k; ++i)
            series[i] = qVector();
        return;
    }

    const int start = *std::min_element(record.outputBegin.begin(), record.outputBegin.begin() + k);
    for (int i = 0; i < k; ++i) {
        // With starts 5 and 3, the first series lacks 2 values, so 7, 8 becomes 7, 7, 7, 8.
        const int missing = record.outputBegin[i] - start;
        if (missing <= 0)
            continue;
        qVector padded = repeated(series[i], 0, missing);
        padded.push(series[i]);
        series[i] = padded;
    }

    int longest = 0;
    for (int i = 0; i < k; ++i)
        longest = std::max(longest, series[i].length());
    for (int i = 0; i < k; ++i) {
        const int missing = longest - series[i].length();
        if (missing > 0)
            series[i].push(repeated(series[i], series[i].length() - 1, missing));
    }
}
