#pragma once
// Energy expenditure and its parts from MET, ventilation and the
// respiratory exchange ratio: energy by the Weir formula and by the
// ratio's energy equivalent of oxygen, the oxygen fractions of the
// expired air, the fat share of the energy and mechanical power.
//
// Inputs: 0 MET (met), 1 ventilation (volume flow), 2 respiratory exchange
// ratio (plain). Outputs: 0 "kcalWeir", 1 "kcalRER" (kcal/min), 2 "trueO2",
// 3 "O2out", 4 "fat" (plain), 5 "watts", 6 "brwatts" (W). Reads weight and
// basal_vo2 from the value table, which must outlive the piece. No state.
#include "Analysis/Dataflow/jigsawFunction.h"
#include "Analysis/Engine/nuxValues.h"

#include <array>

class kcalFunction : public jigsawFunction {
public:
    explicit kcalFunction(nuxValues& values) : m_values(values) {}

    void compute() override;
    const struct jigsawFunction::inputLimits& inputLimits() const override;
    const struct jigsawFunction::outputSettings& outputSettings() const override;

    // The seven outputs for one sample; weight in kg, basal uptake in l/min.
    static std::array<double, 7> energies(double met, double ventilation, double rer, double weight, double basal);

private:
    nuxValues& m_values;
};
