#pragma once
// The relative glycogen store (1 full, never below 0.2) integrated from the
// exercise intensity: at rest it refills at a fixed rate, under load it
// changes at a rate that depends on the intensity, with a smooth blend
// between intensity 0 and 0.2.
//
// Input 0 intensity (plain). Output 0 "glycogen" (plain). The level carries
// over the whole run, flushes included. One thread at a time.
#include "Analysis/Dataflow/jigsawFunction.h"
#include "Analysis/Dataflow/qVector.h"

class glycogenFunction : public jigsawFunction {
public:
    // Minutes between two input samples, and the starting level.
    glycogenFunction(double interval, double level) : m_interval(interval), m_level(level) {}

    void compute() override;
    const struct jigsawFunction::inputLimits& inputLimits() const override;
    const struct jigsawFunction::outputSettings& outputSettings() const override;

    // The level after one sample at intensity x.
    static double nextLevel(double level, double x, double interval);

    static constexpr double restRate = 0.0003395; // per minute
    static constexpr double lowestLevel = 0.2;
    static constexpr double highestLevel = 1.0;

private:
    double m_interval; // minutes
    double m_level;
    qVector m_levels; // one execution's outputs, buffer reused
};
