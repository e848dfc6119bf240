#pragma once
// Declaration entries that many of the engine's pieces share.
#include "Analysis/Dataflow/jigsawFunction.h"

#include <initializer_list>

namespace pieceDeclarations {

using input = jigsawFunction::inputLimits::input;
using output = jigsawFunction::outputSettings::output;

inline const fractional anyStep(-1, 1);
inline const fractional stepOfInput0(-2, 1);

// One value per tick: the values that arrived since the last execution,
// the newest being the current one; no shape; required.
inline input perSample(fractional step = anyStep)
{
    return {1, jigsawFunction::dependant, jigsawFunction::dependant, 1, 0, step, true};
}

// One value per tick at the step of input 0, named.
inline output sampleOutput(const char* name)
{
    return {name, 1, stepOfInput0};
}

// Outputs numbered in the order of their names.
inline struct jigsawFunction::outputSettings namedOutputs(std::initializer_list<const char*> names)
{
    struct jigsawFunction::outputSettings s{static_cast<int>(names.size()), sampleOutput(""), {}};
    int n = 0;
    for (const char* name : names)
        s.specific.emplace_back(n++, sampleOutput(name));
    return s;
}

// The time between two values of an input of `steps` ticks.
inline qScalar sampleInterval(const qScalar& tickDuration, int steps)
{
    return tickDuration * qScalar(steps, qNames::plain);
}

} // namespace pieceDeclarations
