/*
 * Computes one plain ratio per sample by adding two table look-ups, a base value read at the
 * intensity and a correction of zero or less read at the glycogen level, and limiting the sum.
 * Both tables are filled and evaluated once during static initialisation. compute() walks the two
 * inputs in step and leaves the arithmetic to ratio(), which can also be called alone.
 */
#include "Analysis/Engine/RERFunction.h"

#include "Analysis/Engine/nuxValues.h"
#include "Analysis/Engine/pieceDeclarations.h"
#include "Analysis/Engine/piecewiseLinear.h"

using namespace pieceDeclarations;

namespace {

// Base ratio at intensity 0.01, 0.02 ... 1.00.
constexpr double baseRatios[100] = {
    0.8263, 0.8263, 0.8263, 0.8263, 0.8263, 0.8265, 0.8268, 0.8279, 0.8345, 0.8407,
    0.8434, 0.8461, 0.8488, 0.8515, 0.8518, 0.8518, 0.8518, 0.8518, 0.8518, 0.8518,
    0.8518, 0.8518, 0.8518, 0.8518, 0.8518, 0.8519, 0.8520, 0.8520, 0.8521, 0.8522,
    0.8522, 0.8523, 0.8524, 0.8525, 0.8527, 0.8530, 0.8533, 0.8536, 0.8539, 0.8542,
    0.8545, 0.8548, 0.8552, 0.8556, 0.8561, 0.8566, 0.8571, 0.8576, 0.8581, 0.8586,
    0.8594, 0.8602, 0.8613, 0.8625, 0.8638, 0.8650, 0.8663, 0.8677, 0.8692, 0.8707,
    0.8729, 0.8752, 0.8775, 0.8798, 0.8822, 0.8848, 0.8877, 0.8908, 0.8940, 0.8971,
    0.9004, 0.9039, 0.9073, 0.9107, 0.9141, 0.9175, 0.9209, 0.9243, 0.9277, 0.9312,
    0.9346, 0.9380, 0.9415, 0.9449, 0.9484, 0.9518, 0.9552, 0.9587, 0.9621, 0.9656,
    0.9690, 0.9725, 0.9759, 0.9793, 0.9828, 0.9862, 0.9897, 0.9931, 0.9966, 1.0000,
};

// Correction by glycogen level, in the order of falling level.
constexpr double glycogenLevels[9] = {0.9942, 0.7734, 0.6443, 0.5526, 0.4815, 0.4234, 0.3743, 0.3318, 0.2943};
constexpr double glycogenCorrections[9] = {0, -0.01, -0.02, -0.04, -0.05, -0.07, -0.07, -0.08, -0.09};

// A table evaluated once so that its points are sorted before any thread
// reads it: later evaluations change nothing.
piecewiseLinear sortedTable(piecewiseLinear table)
{
    table.value(0);
    return table;
}

piecewiseLinear rerByIntensity = sortedTable([] {
    piecewiseLinear t;
    // Entry i belongs to intensity (i + 1) / 100, so entry 0 sits at 0.01 and entry 99 at 1.00; a
    // table of another size needs a new bound and divisor.
    for (int i = 0; i < 100; ++i)
        t.addPoint((i + 1) / 100.0, baseRatios[i]);
    return t;
}());

// The levels run down from 0.9942 to 0.2943, so these points go in in descending order and depend
// on the sorting in sortedTable().
piecewiseLinear rerGlycogenCorrection = sortedTable([] {
    piecewiseLinear t;
    for (int i = 0; i < 9; ++i)
        t.addPoint(glycogenLevels[i], glycogenCorrections[i]);
    return t;
}());

} // namespace

const struct jigsawFunction::inputLimits& RERFunction::inputLimits() const
{
    static const struct inputLimits limits = {2, perSample(stepOfInput0), {}};
    return limits;
}

const struct jigsawFunction::outputSettings& RERFunction::outputSettings() const
{
    static const struct outputSettings settings = namedOutputs({"RER"});
    return settings;
}

double RERFunction::ratio(double intensity, double glycogen)
{
    // For example, intensity 0.50 and glycogen 0.4815 give 0.8586 - 0.05 = 0.8086.
    const double r = rerByIntensity.value(intensity) + rerGlycogenCorrection.value(glycogen);
    return clampToLimits(qScalar(r, qNames::plain), 7).in(0, qNames::plain);
}

void RERFunction::compute()
{
    const quantity& intensity = inputData(0);
    const quantity& glycogen = inputData(1);
    // Intensity sets the sample count; glycogen is read at the same index, so it must hold at
    // least as many samples.
    const int n = intensity.length();
    for (int j = 0; j < n; ++j)
        writeOutput(0, qScalar(ratio(intensity.in(j, qNames::plain), glycogen.in(j, qNames::plain)), qNames::plain));
}
