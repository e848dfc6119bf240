#pragma once
// Metabolic level (MET), exercise intensity, tidal volume and ventilation
// from heart rate, respiration rate and the local slope of an EPOC series,
// by two fixed networks.
//
// Inputs: 0 heart rate, 1 respiration rate (one value each per
// execution), 2 EPOC (ml/kg) in a centred window of 2d + 1 samples, d the
// EPOC samples per second (at least 1). Outputs: 0 "MET", 1 "intensity",
// 2 "tidalVolume", 3 "ventilation". Reads maximal_hr, maximal_MET and
// vital_capacity from the value table, which must outlive the piece. One
// thread at a time.
#include "Analysis/Dataflow/jigsawFunction.h"
#include "Analysis/Engine/netEvaluate.h"
#include "Analysis/Engine/nuxValues.h"

class METbyEPOCFunction : public jigsawFunction {
public:
    explicit METbyEPOCFunction(nuxValues& values) : m_values(values) {}

    void compute() override;
    // Fixes the slope time from the EPOC step and checks the EPOC window.
    std::string checkConfiguration() override;
    const struct jigsawFunction::inputLimits& inputLimits() const override;
    const struct jigsawFunction::outputSettings& outputSettings() const override;

    double slopeTime() const { return m_slopeTime; }

    // Intensity and log tidal-volume networks (inputs: heart rate as a
    // fraction of the maximum, respiration rate in Hz, the two EPOC slopes).
    static const netWeights intensityNetwork;
    static const netWeights tidalVolumeNetwork;

private:
    nuxValues& m_values;
    double m_slopeTime = 1.0; // seconds
};
