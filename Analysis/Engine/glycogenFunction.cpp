/*
 * Steps a stored level through the intensity values, one fixed time step each, and writes the
 * level after every value. The level stays in m_level between executions, so the results do not
 * depend on how the input is split into windows.
 */
#include "Analysis/Engine/glycogenFunction.h"

#include "Analysis/Engine/pieceDeclarations.h"
#include "Analysis/Engine/trainingEffect.h"

#include <algorithm>

using namespace pieceDeclarations;

const struct jigsawFunction::inputLimits& glycogenFunction::inputLimits() const
{
    static const struct inputLimits limits = {1, perSample(), {}};
    return limits;
}

const struct jigsawFunction::outputSettings& glycogenFunction::outputSettings() const
{
    static const struct outputSettings settings = namedOutputs({"glycogen"});
    return settings;
}

double glycogenFunction::nextLevel(double level, double x, double interval)
{
    // The EPOC model's blend between rest and load has the same shape.
    const double w = recoveryWeight(x, 0, 0.2);
    // At x = 0.5 this is about -0.00517 per minute, so where w is 0 one minute takes a level of
    // 0.5 to about 0.4948.
    const double exerciseRate = -0.0118 * x * x - 0.0045 * x + 3.1967e-05;
    level += interval * (w * restRate + (1 - w) * exerciseRate);
    return std::clamp(level, lowestLevel, highestLevel);
}

void glycogenFunction::compute()
{
    const quantity& intensity = inputData(0);
    const int n = intensity.length();
    m_levels.truncate(0);
    for (int k = 0; k < n; ++k) {
        m_level = nextLevel(m_level, intensity.in(k, qNames::plain), m_interval);
        m_levels.push(m_level, qNames::plain);
    }
    writeOutput(0, m_levels);
}
