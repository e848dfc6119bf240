#pragma once
// Pieces that fold the streams they read into summary values of the whole
// exercise and write no streams: running extremes and time integrals, the
// partner value at a stream's maximum, energy totals and extremes, and the
// time spent in intensity zones. Targets belong to the run (the value
// table or the builder's record) and must outlive the pieces; they must
// already hold values of the matching physical type, else the quantity
// type error. Nothing is reset by flushes. One thread at a time.
#include "Analysis/Dataflow/jigsawFunction.h"
#include "Analysis/Engine/nuxValues.h"

#include <cstdint>

// Running maximum, minimum, time integral and sample count of input 0.
class maxminsumFunction : public jigsawFunction {
public:
    // An empty sampleTime is replaced on the first execution by the input's
    // sampling interval.
    maxminsumFunction(qScalar& maximum, qScalar& minimum, quantity& integral, std::int32_t& count,
                      const qScalar& sampleTime)
        : m_maximum(maximum), m_minimum(minimum), m_integral(integral), m_count(count), m_sampleTime(sampleTime)
    {
    }

    void compute() override;
    const struct jigsawFunction::inputLimits& inputLimits() const override;
    const struct jigsawFunction::outputSettings& outputSettings() const override;

private:
    qScalar& m_maximum;
    qScalar& m_minimum;
    quantity& m_integral;
    std::int32_t& m_count;
    qScalar m_sampleTime;
};

// The value of input 1 at the first sample where input 0 reaches its
// overall maximum.
class valueAtMaximFunction : public jigsawFunction {
public:
    explicit valueAtMaximFunction(qScalar& result) : m_result(result) {}

    void compute() override;
    const struct jigsawFunction::inputLimits& inputLimits() const override;
    const struct jigsawFunction::outputSettings& outputSettings() const override;

private:
    qScalar& m_result;
    qScalar m_maximum; // empty until the first sample
};

// Total energy, fat energy (kcal and grams) and the extremes of the energy
// rate and the fat share. Inputs: 0 energy rate (power), 1 fat share (plain).
class energyMaximFunction : public jigsawFunction {
public:
    explicit energyMaximFunction(nuxValues& values) : m_values(values) {}

    void compute() override;
    const struct jigsawFunction::inputLimits& inputLimits() const override;
    const struct jigsawFunction::outputSettings& outputSettings() const override;

private:
    nuxValues& m_values;
};

// Time in the light, moderate, hard and very hard intensity zones
// (above 0.3, 0.5, 0.75 and 0.95). Input 0 intensity (plain).
class durationFunction : public jigsawFunction {
public:
    explicit durationFunction(nuxValues& values) : m_values(values) {}

    void compute() override;
    const struct jigsawFunction::inputLimits& inputLimits() const override;
    const struct jigsawFunction::outputSettings& outputSettings() const override;

    // The zone's value number for an intensity, or -1 for none.
    static int zoneOf(double intensity);

private:
    nuxValues& m_values;
};
