#pragma once
// The per-run record an analysis network writes besides the data table: the
// sums and counts of the summing pieces, from which the run forms the
// session averages, and per data series the output frame at which its
// output piece started collecting (read by alignResultSeries).
//
// Owned by the run; the network keeps references into it, so it must
// outlive the network. A plain value record.
#include <array>
#include <cstdint>

#include "Analysis/Dataflow/qScalar.h"
#include "Analysis/Engine/nuxData.h"

struct nuxTemporaries {
    std::int32_t workloadCount = 0;
    qScalar hrSum{0, qNames::hertz};
    std::int32_t hrCount = 0;
    qScalar rrSum{0, qNames::hertz};
    std::int32_t rrCount = 0;
    qScalar vo2Sum{0, qNames::mlperkgpermin};
    std::int32_t vo2Count = 0;
    qScalar ventilationSum{0, qNames::literpermin};
    std::int32_t ventilationCount = 0;
    std::array<std::int32_t, nuxData::count> outputBegin{};
};
