/*
 * Cuts a stored series into portions across executions, with the write offset as the only progress
 * state.
 */
#include "Analysis/Engine/offlineInputFunction.h"

#include <algorithm>

void offlineInputFunction::compute()
{
    const int total = m_data.length();
    // At width 0 each portion would be empty and the offset would never reach the total.
    const int width = std::max(outputWidth(0), 1);
    if (m_chunk <= 0 || (m_written == 0 && total <= m_chunk * width)) {
        writeOutput(0, m_data);
    } else {
        // Ten values with chunk 4 and width 1 leave as 4, 4 and 2.
        const int count = std::min(m_chunk * width, total - m_written);
        writeOutput(0, m_data.range(count, m_written));
        m_written += count;
        if (m_written < total)
            return;
    }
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
