#pragma once
// EPOC (excess post-exercise oxygen consumption, ml/kg) accumulated from
// the exercise intensity by the engine's EPOC model, with the time to
// exhaustion and the recovery time it implies. Raises maximal_recovery_
// requirement, and with updateMaximum also maximal_fatigue, in the value
// table, which must outlive the piece.
//
// Input 0 intensity (plain, 0 to 1). Outputs: 0 "fatigue" (ml/kg),
// 1 "exhaustionTime" (minutes), 2 "recoveryTime" (minutes). EPOC carries
// over the whole run, flushes included. One thread at a time.
#include "Analysis/Dataflow/jigsawFunction.h"
#include "Analysis/Dataflow/qVector.h"
#include "Analysis/Engine/nuxValues.h"

class epocFunction : public jigsawFunction {
public:
    epocFunction(nuxValues& values, double initialEpoc, bool updateMaximum)
        : m_values(values), m_epoc(initialEpoc), m_updateMaximum(updateMaximum)
    {
    }

    void compute() override;
    const struct jigsawFunction::inputLimits& inputLimits() const override;
    const struct jigsawFunction::outputSettings& outputSettings() const override;

    // EPOC at which exhaustion is reached, and the longest time reported.
    static constexpr double exhaustionEpoc = 400;     // ml/kg
    static constexpr double exhaustionCap = 36000;    // minutes

private:
    nuxValues& m_values;
    double m_epoc; // ml/kg
    bool m_updateMaximum;
    qVector m_fatigue, m_exhaustion, m_recovery; // one execution's outputs, buffers reused
};
