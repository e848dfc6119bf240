/*
 * Steps the EPOC state through the intensity window and derives both times from each new state.
 * Maxima in the shared value table are raised along the way, and the three series are written once
 * the loop ends.
 */
#include "Analysis/Engine/epocFunction.h"

#include "Analysis/Engine/pieceDeclarations.h"
#include "Analysis/Engine/trainingEffect.h"

using namespace qNames;

using namespace pieceDeclarations;

const struct jigsawFunction::inputLimits& epocFunction::inputLimits() const
{
    static const struct inputLimits limits = {1, perSample(), {}};
    return limits;
}

const struct jigsawFunction::outputSettings& epocFunction::outputSettings() const
{
    static const struct outputSettings settings = namedOutputs({"fatigue", "exhaustionTime", "recoveryTime"});
    return settings;
}

void epocFunction::compute()
{
    const double dt = sampleInterval(tickDuration(), inputStep(0)).in(0, minute);
    const quantity& intensity = inputData(0);
    const int n = intensity.length();
    m_fatigue.truncate(0);
    m_exhaustion.truncate(0);
    m_recovery.truncate(0);
    for (int k = 0; k < n; ++k) {
        const double x = intensity.in(k, plain);
        // Each step builds on the state left by the sample before, so samples must come in order
        // and exactly once.
        m_epoc = epocStep(x, m_epoc, dt);
        if (m_updateMaximum && m_values.get(nuxValues::maximal_fatigue).in(0, mlperkg) < m_epoc)
            m_values.set(nuxValues::maximal_fatigue, m_epoc, mlperkg);
        m_fatigue.push(m_epoc, mlperkg);
        m_exhaustion.push(curveMinutesBetween(exhaustionCap, exhaustionEpoc, m_epoc, x), minute);
        // The threshold is read from the table for each sample, so it must be set there before the
        // run.
        const double r = decayMinutes(m_values.get(nuxValues::recovery_threshold).in(0, mlperkg), m_epoc);
        if (m_values.get(nuxValues::maximal_recovery_requirement).in(0, minute) < r)
            m_values.set(nuxValues::maximal_recovery_requirement, r, minute);
        m_recovery.push(r, minute);
    }
    writeOutput(0, m_fatigue);
    writeOutput(1, m_exhaustion);
    writeOutput(2, m_recovery);
}
