/*
 * Folds samples into running totals and extremes held elsewhere, through references taken at
 * construction. Each compute only adds to a target or replaces an extreme, so the outcome builds
 * up over all executions and the targets' starting contents count. Time integrals weight each
 * sample with the sampling interval, derived from the host's tick and the input step.
 */
#include "Analysis/Engine/summaryFunctions.h"

#include "Analysis/Engine/pieceDeclarations.h"

using namespace qNames;
using namespace pieceDeclarations;

namespace {

using limits = struct jigsawFunction::inputLimits;
using settings = struct jigsawFunction::outputSettings;

const limits& oneInput()
{
    static const limits l = {1, perSample(), {}};
    return l;
}

const limits& twoInputs()
{
    // Input 0 has its own entry and the other input takes the step of input 0, because the compute
    // methods pair both inputs by index.
    static const limits l = {2, perSample(stepOfInput0), {{0, perSample()}}};
    return l;
}

// Outputs only as the builder adds them, and it adds none.
const settings& noOutputs()
{
    static const settings s = {jigsawFunction::any, {"", 1, fractional(1, 1)}, {}};
    return s;
}

} // namespace

// ---------------------------------------------------------------- maxminsumFunction

const struct jigsawFunction::inputLimits& maxminsumFunction::inputLimits() const
{
    return oneInput();
}

const struct jigsawFunction::outputSettings& maxminsumFunction::outputSettings() const
{
    return noOutputs();
}

// Samples of 60, 62 and 64 per minute, 1 s apart, add 186 / 60 = 3.1 to the integral and 3 to the
// count. The starting maximum and minimum must lie beyond real data, or they would survive as
// results.
void maxminsumFunction::compute()
{
    const quantity& window = inputData(0);
    const int n = window.length();
    for (int k = 0; k < n; ++k) {
        const qScalar x = window[k];
        if (m_maximum < x)
            m_maximum = x;
        // Not an else branch: the first sample usually has to replace both extremes.
        if (m_minimum > x)
            m_minimum = x;
        // Tick and step can be set after construction, so the interval is worked out at the first
        // sample and then kept.
        if (m_sampleTime.isEmpty())
            m_sampleTime = sampleInterval(tickDuration(), inputStep(0));
        m_integral += x * m_sampleTime;
        ++m_count;
    }
}

// ---------------------------------------------------------------- valueAtMaximFunction

const struct jigsawFunction::inputLimits& valueAtMaximFunction::inputLimits() const
{
    return twoInputs();
}

const struct jigsawFunction::outputSettings& valueAtMaximFunction::outputSettings() const
{
    return noOutputs();
}

void valueAtMaximFunction::compute()
{
    const quantity& first = inputData(0);
    const quantity& second = inputData(1);
    // There is nothing to compare with before the first sample, so it becomes the maximum together
    // with its partner.
    if (m_maximum.isEmpty()) {
        m_maximum = first[0];
        m_result = second[0];
    }
    const int n = second.length();
    for (int i = 0; i < n; ++i) {
        const qScalar x = first[i];
        // The strict test keeps the earliest of equal maxima: pairs (150, 5), (170, 7), (170, 9)
        // leave 7.
        if (m_maximum < x) {
            m_maximum = x;
            m_result = second[i];
        }
    }
}

// ---------------------------------------------------------------- energyMaximFunction

const struct jigsawFunction::inputLimits& energyMaximFunction::inputLimits() const
{
    return twoInputs();
}

const struct jigsawFunction::outputSettings& energyMaximFunction::outputSettings() const
{
    return noOutputs();
}

void energyMaximFunction::compute()
{
    const quantity& E = inputData(0);
    const quantity& F = inputData(1);
    const qScalar ts = sampleInterval(tickDuration(), inputStep(0));
    const int n = E.length();

    m_values.get(nuxValues::total_energy_consumption) += E.sum() * ts;
    double fatRate = 0;
    for (int i = 0; i < n; ++i)
        fatRate += E.getRaw(i) * F.in(i, plain);
    const qScalar fatEnergy = qScalar::inBase(fatRate, E.type()) * ts;
    m_values.get(nuxValues::fat_usage_in_kcal) += fatEnergy;
    // 90 kcal of fat energy adds 10 g.
    m_values.get(nuxValues::fat_usage_in_grams) += qScalar(fatEnergy.in(0, kcal) * 0.11111111111111111111, gram);

    for (int i = 0; i < n; ++i) {
        const qScalar e = E[i];
        const qScalar f = F[i];
        // These are references into the table, so the assignments below update it directly.
        qScalar& maximal = m_values.get(nuxValues::maximal_energy_consumption);
        if (maximal < e)
            maximal = e;
        qScalar& minimal = m_values.get(nuxValues::minimal_energy_consumption);
        if (minimal > e)
            minimal = e;
        qScalar& fat = m_values.get(nuxValues::maximal_fat_usage);
        if (fat < f)
            fat = f;
    }
}

// ---------------------------------------------------------------- durationFunction

const struct jigsawFunction::inputLimits& durationFunction::inputLimits() const
{
    return oneInput();
}

const struct jigsawFunction::outputSettings& durationFunction::outputSettings() const
{
    return noOutputs();
}

// Tested from the top, so the first match is the highest zone. A limit itself belongs to the zone
// below: 0.75 is moderate, 0.3 is none. NaN fails every comparison and gives -1.
int durationFunction::zoneOf(double intensity)
{
    if (intensity > 0.95)
        return nuxValues::very_hard_duration;
    if (intensity > 0.75)
        return nuxValues::hard_duration;
    if (intensity > 0.5)
        return nuxValues::moderate_duration;
    if (intensity > 0.3)
        return nuxValues::light_duration;
    return -1;
}

void durationFunction::compute()
{
    const quantity& intensity = inputData(0);
    const qScalar ts = sampleInterval(tickDuration(), inputStep(0));
    const int n = intensity.length();
    for (int k = 0; k < n; ++k) {
        const int zone = zoneOf(intensity.in(k, plain));
        // Samples without a zone must be skipped, as -1 is no value number. At 1 s per sample,
        // intensities 0.2, 0.6 and 0.8 add 1 s each to moderate and hard, and nothing for the
        // first.
        if (zone >= 0)
            m_values.get(zone) += ts;
    }
}
