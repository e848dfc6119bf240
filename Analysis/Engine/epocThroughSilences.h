#pragma once
// EPOC over a recording with stretches in which no heart rate was heard (a
// receiver that lost the belt, an athlete who joined late or left early).
// The analysis fills such a stretch with made-up heart rate, and EPOC built
// on it would grow over time nobody heard. Here the EPOC model is carried
// through a silence as at rest, the only state the model knows without an
// intensity: it decays by the factor 1.1 per minute and never rises. Heard
// samples after a silence step the model with their own intensity from
// where the rest left it.
//
// Samples before the first unheard one keep the engine's values: nothing
// unheard went into them. Depends only on its arguments.
#include <span>
#include <vector>

// `epoc` (ml/kg), one sample every `minutesPerSample`, rewritten from its
// first unheard sample on. `intensity` (fraction, 0 rest to 1 maximal) and
// `heard` hold one entry per sample of `epoc`; a sample beyond either counts
// as unheard.
void restThroughSilences(std::vector<double>& epoc, std::span<const double> intensity, const std::vector<bool>& heard,
                         double minutesPerSample);
