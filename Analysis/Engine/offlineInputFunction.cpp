#include "Analysis/Engine/offlineInputFunction.h"

void offlineInputFunction::compute()
{
    writeOutput(0, m_data);
    m_data = qVector();
    finishOutputs();
}

const struct jigsawFunction::inputLimits& offlineInputFunction::inputLimits() const
{
    static const struct jigsawFunction::inputLimits limits = {0, {}, {}};
    return limits;
}

const struct jigsawFunction::outputSettings& offlineInputFunction::outputSettings() const
{
    static const struct jigsawFunction::outputSettings settings = {1, {"", any, fractional(1, 1)}, {}};
    return settings;
}
