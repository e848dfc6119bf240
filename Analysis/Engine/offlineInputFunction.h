#pragma once
// The network's entry for one finished series: every execution writes the
// next portion of the series to its one output, `chunk` frames at most (the
// whole series at once when `chunk` is not positive), and the execution that
// writes the last portion releases the copy and ends, which the readers see
// as end of data. Handing the series over in portions lets the scheduler
// keep every stream at the size its readers need, whatever the length of the
// recording. No inputs.
//
// Owned by its piece; the copy shares the caller's values (copy on write).
#include "Analysis/Dataflow/jigsawFunction.h"
#include "Analysis/Dataflow/qVector.h"

class offlineInputFunction : public jigsawFunction {
public:
    explicit offlineInputFunction(const qVector& series, int chunk = 0) : m_data(series), m_chunk(chunk) {}

    int chunk() const { return m_chunk; }

    void compute() override;
    const struct jigsawFunction::inputLimits& inputLimits() const override;
    const struct jigsawFunction::outputSettings& outputSettings() const override;

private:
    qVector m_data;    // emptied once written
    int m_chunk;       // frames per execution; not positive: everything at once
    int m_written = 0; // values of m_data already written
};
