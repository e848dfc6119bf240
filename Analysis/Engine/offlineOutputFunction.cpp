/*
 * Appends each input window to the caller's series, fixing the start index once before the first
 * append.
 */
#include "Analysis/Engine/offlineOutputFunction.h"

void offlineOutputFunction::compute()
{
    if (!m_started) {
        // Rounds up for positive positions: at step 4, position 8 gives 2, position 9 gives 3.
        m_firstIndex = (position() - 1) / inputStep(0) + 1;
        m_started = true;
    }
    m_target.push(inputData(0));
}

const struct jigsawFunction::inputLimits& offlineOutputFunction::inputLimits() const
{
    static const struct jigsawFunction::inputLimits limits = {
        1, {any, any, dependant, 1, 0, fractional(-1, 1), true}, {}};
    return limits;
}

const struct jigsawFunction::outputSettings& offlineOutputFunction::outputSettings() const
{
    static const struct jigsawFunction::outputSettings settings = {any, {}, {}};
    return settings;
}
