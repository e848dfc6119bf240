#pragma once
// The network's exit into one series of the data table: every window of
// its one input is appended to the target, and on the first execution the
// index of the first collected output frame is stored, (position - 1) div
// step + 1, for alignResultSeries.
//
// Target and first index belong to the run and must outlive the piece. A
// window of another physical type than a non-empty target raises the
// quantity type error; what was appended before stays.
#include "Analysis/Dataflow/jigsawFunction.h"
#include "Analysis/Dataflow/qVector.h"

#include <cstdint>

class offlineOutputFunction : public jigsawFunction {
public:
    offlineOutputFunction(qVector& target, std::int32_t& firstIndex) : m_target(target), m_firstIndex(firstIndex) {}

    void compute() override;
    const struct jigsawFunction::inputLimits& inputLimits() const override;
    const struct jigsawFunction::outputSettings& outputSettings() const override;

private:
    qVector& m_target;
    std::int32_t& m_firstIndex;
    bool m_started = false;
};
