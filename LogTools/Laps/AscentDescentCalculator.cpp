/*
 * Turns an altitude series into climbed and descended height and the time spent on each, pushing
 * the results into models. The constructor subscribes to the two time models and publishes
 * starting values; from then on a change notification leads to a full recomputation over the
 * current range. No running state survives between passes, so the result depends only on the
 * series, the interval and the two times.
 */
#include "LogTools/Laps/AscentDescentCalculator.h"

#include <algorithm>
#include <cmath>

namespace Vaskel::ZkTools {

TAscentDescentCalculator::TAscentDescentCalculator(
    const std::vector<int>* altitudes, ModelToolkit::IValueModel<double>* startModel,
    ModelToolkit::IValueModel<double>* endModel, ModelToolkit::IValue<int>* ascentModel,
    ModelToolkit::IValue<int>* descentModel, ModelToolkit::IValue<double>* ascentTimeModel,
    ModelToolkit::IValue<double>* descentTimeModel, ModelToolkit::IValue<double>* flatTimeModel, int interval)
    : altitudes(altitudes), startModel(startModel), endModel(endModel), ascentModel(ascentModel),
      descentModel(descentModel), ascentTimeModel(ascentTimeModel), descentTimeModel(descentTimeModel),
      flatTimeModel(flatTimeModel), interval(interval)
{
    startModel->Subscribe(this);
    endModel->Subscribe(this);
    ascentModel->SetValue(ascent);
    descentModel->SetValue(descent);
    ascentTimeModel->SetValue(ascentTime);
    descentTimeModel->SetValue(descentTime);
    // With both times still 0, 7 samples at interval 1 give 7 flat seconds.
    flatTimeModel->SetValue(static_cast<double>(altitudes->size()) * interval -
                            (ascentTimeModel->GetValue() + descentTimeModel->GetValue()));
}

TAscentDescentCalculator::~TAscentDescentCalculator()
{
    startModel->Unsubscribe(this);
    endModel->Unsubscribe(this);
}

void TAscentDescentCalculator::Notify(const ModelToolkit::IValueModel<double>::Event&)
{
    // The event is ignored because both times are read again from their models.
    ComputeAscentDescent(*this);
}

namespace {

constexpr double Threshold = 3.0;   // altitude units

// Rounds half up to whole seconds; false for a time without a whole-number value.
bool WholeSeconds(double seconds, long long& result)
{
    const double rounded = std::trunc(seconds + 0.5);
    // Written as a negated range test so that NaN fails too; the bounds lie inside the long long
    // range, which keeps the cast defined.
    if (!(rounded > -9.0e18 && rounded < 9.0e18))
        return false;
    result = static_cast<long long>(rounded);
    return true;
}

} // namespace

void ComputeAscentDescent(TAscentDescentCalculator& c)
{
    // Without a time axis there is nothing to divide the range by.
    if (c.interval <= 0)
        return;
    const std::vector<int>& samples = *c.altitudes;
    const double start = c.startModel->GetValue();
    const double end = c.endModel->GetValue();
    long long lo = 0, hi = 0;
    if (!WholeSeconds(std::min(start, end), lo) || !WholeSeconds(std::max(start, end), hi))
        return;
    const long long count = static_cast<long long>(samples.size());
    const long long first = std::max(lo / c.interval, 0LL);
    const long long last = std::min(hi / c.interval, count);
    // A start past the last sample, or an empty series, takes 0 here, and the loop then never
    // runs.
    double reference = first < count ? samples[static_cast<std::size_t>(first)] : 0;
    int ascent = 0, descent = 0;
    double upRun = 0, downRun = 0, ascentTime = 0, descentTime = 0;
    for (long long i = first; i < last - 1; ++i) {
        const double sample = samples[static_cast<std::size_t>(i)];
        const double d = sample - reference;
        // The sign is relative to the reference, not to the previous sample: from 100, the samples
        // 102, 101, 103 add three intervals to upRun. A sample equal to the reference leaves both
        // runs alone.
        if (d > 0) {
            upRun += c.interval;
            downRun = 0;
        } else if (d < 0) {
            downRun += c.interval;
            upRun = 0;
        }
        if (d <= -Threshold) {
            descentTime += downRun;
            descent = static_cast<int>(descent + (-d));
            // Later changes are measured from here, so slow drifts still add up to the threshold.
            reference = sample;
            upRun = downRun = 0;
        } else if (d >= Threshold) {
            ascentTime += upRun;
            ascent = static_cast<int>(ascent + d);
            reference = sample;
            upRun = downRun = 0;
        }
    }
    c.ascentModel->SetValue(ascent);
    c.descentModel->SetValue(descent);
    c.ascentTimeModel->SetValue(ascentTime);
    c.descentTimeModel->SetValue(descentTime);
    // A run still below the threshold at the end was never added, so its time falls into flat.
    c.flatTimeModel->SetValue(static_cast<double>(hi - lo) - (ascentTime + descentTime));
}

} // namespace Vaskel::ZkTools
