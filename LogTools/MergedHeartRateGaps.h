#pragma once
// The heart-rate gaps of a merged log. The merged beats follow the base
// log's time line and take each stretch from the base or from the source
// log (IbiCorrector's pieces); a second of the merged log is a gap where the
// beats it takes there come from a log that heard nothing at that moment:
// a gap of one log that the other log's beats fill is no gap of the merge,
// and a gap of the log whose beats (its fillers) the merge keeps stays one.
// Stateless; any thread.
#include "Data/HeartRateGaps.h"
#include "LogTools/IbiCorrector.h"

#include <vector>

namespace Vaskel::Training {

// base, source: the two series the corrector was made with (ms); baseGaps,
// sourceGaps: each log's gaps in whole seconds from the start of its beats.
// The result is in whole seconds from the merged log's start, a second
// that a gap touches counted whole, in time order and apart.
HeartRateGaps MergedHeartRateGaps(const IbiCorrector<int>& corrector, const std::vector<int>& base,
                                  const std::vector<int>& source, const HeartRateGaps& baseGaps,
                                  const HeartRateGaps& sourceGaps);

} // namespace Vaskel::Training
