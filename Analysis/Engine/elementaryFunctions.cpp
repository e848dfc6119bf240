/*
 * Applies simple arithmetic to the input windows and writes the results as frames. The two
 * function-object pieces copy a window into a reused buffer, change it there and write it out. The
 * reciprocal piece sums before dividing, the threshold piece turns a mean into a flag, and the
 * constant piece reads no input values. Limits and settings are static tables built on first use
 * and handed out by reference.
 */
#include "Analysis/Engine/elementaryFunctions.h"
#include "Analysis/Engine/pieceDeclarations.h"

namespace {

using limits = struct jigsawFunction::inputLimits;
using settings = struct jigsawFunction::outputSettings;
using F = jigsawFunction;

using pieceDeclarations::anyStep;
const fractional input0Step(-2, 1);
const fractional pieceStep(1, 1);

// Every input of any kind, required; one plain frame per piece step.
const limits& anyRequiredInputs(int count)
{
    static const limits one = {1, {F::any, F::any, F::any, F::any, F::any, anyStep, true}, {}};
    static const limits many = {F::any, {F::any, F::any, F::any, F::any, F::any, anyStep, true}, {}};
    // constantFunction passes -1; whatever is not 1 selects the table that accepts any number of
    // inputs.
    return count == 1 ? one : many;
}

const settings& onePlainOutput()
{
    static const settings s = {1, {"", 1, pieceStep}, {}};
    return s;
}

} // namespace

// ------------------------------------------------------------ qToQFunction

void qToQFunction::compute()
{
    for (int i = 0; i < inputCount(); ++i) {
        const quantity& window = inputData(i);
        m_out.overwrite(window, window.length(), 0);
        // One function object serves every input and execution, so state it keeps carries over
        // from one window to the next.
        m_out.apply(*m_function);
        writeOutput(i, m_out);
    }
}

const struct jigsawFunction::inputLimits& qToQFunction::inputLimits() const
{
    static const limits l = {any, {any, dependant, dependant, 1, 0, input0Step, false}, {}};
    return l;
}

const struct jigsawFunction::outputSettings& qToQFunction::outputSettings() const
{
    static const settings s = {equal, {"", equal, input0Step}, {}};
    return s;
}

// --------------------------------------------------------- twoQtoQFunction

void twoQtoQFunction::compute()
{
    const quantity& first = inputData(0);
    // The input is read-only, so the pairs are combined in a copy of the first window, which then
    // holds the results.
    m_out.overwrite(first, first.length(), 0);
    m_out.apply(*m_function, inputData(1));
    writeOutput(0, m_out);
}

const struct jigsawFunction::inputLimits& twoQtoQFunction::inputLimits() const
{
    static const limits l = {2, {equal, dependant, dependant, 1, 0, input0Step, true}, {}};
    return l;
}

const struct jigsawFunction::outputSettings& twoQtoQFunction::outputSettings() const
{
    static const settings s = {1, {"", equal, input0Step}, {}};
    return s;
}

// --------------------------------------------------- divisionOfOneFunction

void divisionOfOneFunction::compute()
{
    for (int i = 0; i < inputCount(); ++i) {
        const quantity& window = inputData(i);
        const int width = inputWidth(i);
        if (width <= 1) {
            writeOutput(i, qScalar(1.0) / window.sum());
            continue;
        }
        // Frames (1, 2) and (3, 4) of width 2 sum to 4 and 6, so the output is 1/4 and 1/6.
        m_sums = window.blockSum(width);
        if (m_ones.length() != width)
            m_ones = qVector(width, 1.0, qNames::plain);
        // The division overwrites its left side, so it works on a copy and m_ones stays all ones
        // for the next use.
        m_out.overwrite(m_ones, width, 0);
        m_out /= m_sums;
        writeOutput(i, m_out);
    }
}

const struct jigsawFunction::inputLimits& divisionOfOneFunction::inputLimits() const
{
    static const limits l = {any, {any, any, any, any, 1, anyStep, true}, {}};
    return l;
}

const struct jigsawFunction::outputSettings& divisionOfOneFunction::outputSettings() const
{
    static const settings s = {equal, {"", 1, pieceStep}, {}};
    return s;
}

// ------------------------------------------------------- thresholdFunction

void thresholdFunction::compute()
{
    const quantity& window = inputData(0);
    qScalar mean = window.sum();
    // Unshaped values 2, 4 and 6 sum to 12 and give 12 / 3 = 4; an empty window keeps its plain
    // sum, which avoids dividing by zero.
    if (inputShapeName(0).empty() && window.length() > 0)
        mean = qScalar::inBase(mean.getRaw(0) / window.length(), mean.type());
    // A mean equal to the threshold gives 1 in both modes, since only the strict comparison fails
    // it.
    const bool pass = m_passAbove ? !(mean < m_thresholdValue) : !(mean > m_thresholdValue);
    writeOutput(0, qScalar(pass ? 1.0 : 0.0));
}

const struct jigsawFunction::inputLimits& thresholdFunction::inputLimits() const
{
    return anyRequiredInputs(1);
}

const struct jigsawFunction::outputSettings& thresholdFunction::outputSettings() const
{
    return onePlainOutput();
}

// -------------------------------------------------------- constantFunction

void constantFunction::compute()
{
    writeOutput(0, m_constantValue);
}

const struct jigsawFunction::inputLimits& constantFunction::inputLimits() const
{
    return anyRequiredInputs(-1);
}

const struct jigsawFunction::outputSettings& constantFunction::outputSettings() const
{
    return onePlainOutput();
}
