/*
 * Turns each sample of MET, ventilation and exchange ratio into oxygen uptake and expired oxygen,
 * from these into two energy figures, and from uptake into power. energies works on bare numbers
 * in fixed units, while compute reads the streams in those units and attaches the output units
 * again. The order of the returned array, the unit table and the output names must stay the same.
 */
#include "Analysis/Engine/kcalFunction.h"

#include "Analysis/Dataflow/qVector.h"
#include "Analysis/Engine/pieceDeclarations.h"

using namespace qNames;
using namespace pieceDeclarations;

const struct jigsawFunction::inputLimits& kcalFunction::inputLimits() const
{
    static const struct inputLimits limits = {3, perSample(stepOfInput0), {{0, perSample()}}};
    return limits;
}

const struct jigsawFunction::outputSettings& kcalFunction::outputSettings() const
{
    static const struct outputSettings settings =
        namedOutputs({"kcalWeir", "kcalRER", "trueO2", "O2out", "fat", "watts", "brwatts"});
    return settings;
}

std::array<double, 7> kcalFunction::energies(double met, double ventilation, double rer, double weight, double basal)
{
    const double VA = ventilation * 666 / 863;
    // In l/min: 70 kg at 10 MET gives 70 * 10 * 3.5 * 0.001 = 2.45.
    const double VO2 = weight * met * 3.5 * 0.001;
    // Without ventilation nothing is exchanged: the expired air keeps the
    // inspired oxygen fraction (instead of 0/0).
    const double FEO2 = VA > 0 ? (0.2093 * VA - VO2) / VA : 0.2093;
    const double kcalWeir = (1.044 - 4.99 * FEO2) * VA;
    const double k = 1.2286 * rer + 3.8176;
    const double kcalRER = VO2 * k;
    const double trueO2 = clampToLimits(qScalar(0.2093 - FEO2, plain), 8).in(0, plain);
    // About 1 at a ratio of 0.7 and 0 at a ratio of 1.
    const double fat = 3.3333 - 3.3333 * rer;
    double watts = (1000 * VO2 - 1000 * basal) / ((1000 / k) * 0.014330753797649757 * 4);
    const double brwatts = basal * weight * 0.08174727;
    // Power does not drop below the resting figure, also when uptake is under the basal one.
    if (watts < brwatts)
        watts = brwatts;
    return {kcalWeir, kcalRER, trueO2, FEO2, fat, watts, brwatts};
}

void kcalFunction::compute()
{
    const quantity& met = inputData(0);
    const quantity& ventilation = inputData(1);
    const quantity& rer = inputData(2);
    const double weight = m_values.get(nuxValues::weight).in(0, kilogram);
    const double basal = m_values.get(nuxValues::basal_vo2).in(0, literpermin);
    static constexpr unitName units[7] = {kcalperminute, kcalperminute, plain, plain, plain, watt, watt};
    // The ratio sets the count; the other inputs are read at the same indices.
    const int n = rer.length();
    for (int k = 0; k < n; ++k) {
        const auto values = energies(met.in(k, qNames::met), ventilation.in(k, literpermin), rer.in(k, plain), weight,
                                     basal);
        for (int j = 0; j < 7; ++j)
            writeOutput(j, qScalar(values[static_cast<std::size_t>(j)], units[j]));
    }
}
