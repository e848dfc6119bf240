#pragma once
// Brings the network's result series (data series 0..37, and 38, the
// artifact flags, when flags are available) to a common start and length,
// so that element i of each refers to the same result sample. Series that
// start later are padded in front with their first value, shorter ones at
// the end with their last value. When any of them is empty, all of them are
// emptied. The first indexes of the record stay unchanged.
#include "Analysis/Engine/nuxData.h"
#include "Analysis/Engine/nuxTemporaries.h"

void alignResultSeries(nuxData& data, const nuxTemporaries& record, bool artifactFlagsAvailable);
