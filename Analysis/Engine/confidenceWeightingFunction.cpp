/*
 * Reduces value windows to weighted means, with a separate range check at the end.
 * checkConfiguration must size the store of remembered results before compute runs with a
 * confidence input. compute then sums input 0 once and hands that total to confidentMean for the
 * other inputs, which falls back on a remembered result or on weightedMean. Without a confidence
 * input, weightedMean serves them all.
 */
#include "Analysis/Engine/confidenceWeightingFunction.h"

#include "Analysis/Engine/nuxValues.h"
#include "Analysis/Engine/pieceDeclarations.h"

#include <algorithm>

using namespace pieceDeclarations;

// ---------------------------------------------------------------- confidenceWeightingFunction

const struct jigsawFunction::inputLimits& confidenceWeightingFunction::inputLimits() const
{
    static const struct inputLimits limits = {
        any,
        {equal, equal, equal, equal, 0, fractional(-2, 1), true},
        {{0, {any, any, any, any, any, anyStep, true}}}};
    return limits;
}

const struct jigsawFunction::outputSettings& confidenceWeightingFunction::outputSettings() const
{
    static const struct outputSettings settings = {-2, {"", equal, fractional(1, 1)}, {}};
    return settings;
}

std::string confidenceWeightingFunction::checkConfiguration()
{
    // With no inputs the count would be -1, which the cast turns into a huge size, so it is held
    // at 0.
    m_rememberedValues.assign(static_cast<std::size_t>(std::max(inputCount() - 1, 0)), qScalar());
    return {};
}

qScalar confidenceWeightingFunction::weightedMean(int i) const
{
    const quantity& v = inputData(i);
    const int n = v.length();
    const double* w = m_weights(n, inputValidStart(i)).data();
    double sum = 0;
    for (int k = 0; k < n; ++k)
        sum += v.getRaw(k) * w[k];
    // The sum is not divided by the total weight, so it is a mean only if the weights add up to 1.
    return qScalar::inBase(sum, v.type());
}

qScalar confidenceWeightingFunction::confidentMean(int i, const quantity& c, double total)
{
    const quantity& v = inputData(i);
    const int K = c.length();
    // Both windows aligned on their current samples.
    const int d = inputValidStart(i) - inputValidStart(0);
    // With d = -2, ten confidence values and eight input values, v[0] pairs with c[2] and the
    // overlap is min(8, 8) = 8.
    const int vFirst = std::max(d, 0);
    const int cFirst = std::max(-d, 0);
    const int overlap = std::max(std::min(v.length() - vFirst, K - cFirst), 0);
    double num = 0;
    double den = 0;
    for (int k = 0; k < overlap; ++k) {
        num += v.getRaw(vFirst + k) * c.getRaw(cFirst + k);
        den += c.getRaw(cFirst + k);
    }
    if (cFirst == 0 && overlap == K)
        den = total;

    qScalar& remembered = m_rememberedValues[static_cast<std::size_t>(i - 1)];
    // The negated test also catches a not-a-number sum, and with the minimum at 0 it keeps a zero
    // sum from the division below.
    if (!(den > m_minimumConfidence))
        return remembered.isEmpty() ? weightedMean(i) : remembered;
    const qScalar result = qScalar::inBase(num / den, v.type());
    // A window short of its full length returns its own mean but does not replace the remembered
    // one.
    if (v.length() == inputWindowLength(i) * inputWidth(i))
        remembered = result;
    return result;
}

void confidenceWeightingFunction::compute()
{
    if (!m_confidenceInput) {
        for (int i = 0; i < inputCount(); ++i)
            writeOutput(i, weightedMean(i));
        return;
    }
    const quantity& c = inputData(0);
    double total = 0;
    for (int k = 0; k < c.length(); ++k)
        total += c.getRaw(k);
    writeOutput(0, qScalar::inBase(total, c.type()));
    for (int i = 1; i < inputCount(); ++i)
        writeOutput(i, confidentMean(i, c, total));
}

// ---------------------------------------------------------------- RRcheckFunction

const struct jigsawFunction::inputLimits& RRcheckFunction::inputLimits() const
{
    static const struct inputLimits limits = {1, perSample(), {}};
    return limits;
}

const struct jigsawFunction::outputSettings& RRcheckFunction::outputSettings() const
{
    static const struct outputSettings settings = namedOutputs({"correctedRR"});
    return settings;
}

void RRcheckFunction::compute()
{
    // A window may hold several samples; each is clamped and written separately, in order.
    const quantity& window = inputData(0);
    const int n = window.length();
    for (int k = 0; k < n; ++k)
        writeOutput(0, clampToLimits(window[k], 1));
}
