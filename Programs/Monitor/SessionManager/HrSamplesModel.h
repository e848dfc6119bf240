#pragma once
// HrSamplesModel: one athlete's heart-rate samples of a recording, one per
// recorded second (-1 for a second without a value). Append adds a sample
// and notifies without copying the series; views read it through Samples
// (no copy) or GetValue (a copy). Writes from outside replace the series.
// User-interface thread only; not copyable.
#include "Common/SWToolkit/ValueModel.h"

#include <vector>

namespace Vaskel::Monitor {

class HrSamplesModel : public ModelToolkit::TValueModelAbs<std::vector<int>> {
public:
    HrSamplesModel() = default;
    HrSamplesModel(const HrSamplesModel&) = delete;
    HrSamplesModel& operator=(const HrSamplesModel&) = delete;

    std::vector<int> GetValue() const override { return m_samples; }
    const std::vector<int>& Samples() const { return m_samples; }

    void Append(int sample, std::size_t count = 1)
    {
        m_samples.insert(m_samples.end(), count, sample);
        Publish();
    }

protected:
    void StoreValue(const std::vector<int>& value) override { m_samples = value; }

private:
    std::vector<int> m_samples;
};

} // namespace Vaskel::Monitor
