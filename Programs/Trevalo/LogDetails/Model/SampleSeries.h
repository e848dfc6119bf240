#pragma once
// SampleSeries: a plain holder of one sample series (no observers), like
// TValue, that also lends its samples by reference: the statistics of a
// chart span run over day-long series and must not copy them per event.
// Main thread only; copyable like the vector it holds.
#include "Common/SWToolkit/ValueModel.h"

#include <vector>

namespace Vaskel::Training {

template <class T>
class SampleSeries : public ModelToolkit::IValue<std::vector<T>> {
public:
    std::vector<T> GetValue() const override { return m_samples; }
    void SetValue(const std::vector<T>& samples) override { m_samples = samples; }
    void SetValue(std::vector<T>&& samples) { m_samples = std::move(samples); }

    const std::vector<T>& Samples() const { return m_samples; }

private:
    std::vector<T> m_samples;
};

} // namespace Vaskel::Training
