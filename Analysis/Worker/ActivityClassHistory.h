#pragma once
// The activity class an athlete's recent training earns: the athlete's logs
// of the 28 days before a log's start whose peak EPOC, rounded half to even
// to a whole number, is positive, each weighing that whole peak; read in one
// indexed query of the analysis store.
#include "Common/SWToolkit/TDateTime.h"
#include "Data/AnalysisStore.h"

namespace Vaskel::Analysis {

// The class after one update step from the class the athlete had (the class
// stored with its oldest log of the last 7 days that has a sample interval,
// else its profile's class). -2 when those logs span 7 days or less; -1 when
// the athlete has no profile row or the computation fails. Never throws.
double ComputeActivityClass(Training::IAnalysisStore& data, int athleteId, SwToolkit::TDateTime start);

} // namespace Vaskel::Analysis
