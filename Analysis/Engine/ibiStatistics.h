#pragma once
// Statistics taken straight from a recording's beat intervals before the
// network is built: the variability figures IBI_rmssd, IBI_std and IBI_mean,
// and a soft minimum and maximum heart rate over sliding windows of beats
// that tolerate a limited share of artifact beats. A soft extreme beyond
// the person's minimal_hr or maximal_hr moves that value to it.
//
// Stateless; each call works on its arguments only. Quantity failures
// (wrong physical types) are qException.
#include "Analysis/Dataflow/qScalar.h"
#include "Analysis/Engine/IBIresampler.h"
#include "Analysis/Engine/nuxValues.h"

// Writes soft_minimal_hr_in_this_session, soft_maximal_hr_in_this_session,
// IBI_rmssd, IBI_std, IBI_mean and possibly minimal_hr and maximal_hr.
// `intervals` is a time series; `flags` (one per beat, set for an artifact)
// may be null.
void ibiStatistics(nuxValues& values, const qVector& intervals, const flagSet* flags);

// Over every window of `length` beats of `rates` that holds at least
// floor(length * share) artifact-free beats: raises `maximum` and lowers
// `minimum` to the window's mean. A skipped window does not enter the
// running buffer, so the mean is that of the last `length` accepted values.
void windowedRateExtremes(const qVector& rates, int length, double share, qScalar& maximum, qScalar& minimum,
                          const flagSet* flags);

// The square root of the sum of squares of the elements, in the base unit
// of their type; 0 (plain) for an empty quantity.
qScalar quantityNorm(const quantity& q);
