#pragma once
// The network's entry for one finished series: on its first execution the
// piece writes the whole series to its one output, releases its copy and
// ends, which the readers see as end of data. No inputs.
//
// Owned by its piece; the copy shares the caller's values (copy on write).
#include "Analysis/Dataflow/jigsawFunction.h"
#include "Analysis/Dataflow/qVector.h"

class offlineInputFunction : public jigsawFunction {
public:
    explicit offlineInputFunction(const qVector& series) : m_data(series) {}

    void compute() override;
    const struct jigsawFunction::inputLimits& inputLimits() const override;
    const struct jigsawFunction::outputSettings& outputSettings() const override;

private:
    qVector m_data; // emptied once written
};
