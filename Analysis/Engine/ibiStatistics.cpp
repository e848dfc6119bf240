#include "Analysis/Engine/ibiStatistics.h"

#include "Analysis/Dataflow/frmException.h"
#include "Analysis/Dataflow/qwrArray.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace qNames;

namespace {

bool flagged(const flagSet& flags, int beat)
{
    return flags[static_cast<std::size_t>(beat)];
}

// The reciprocal of every interval: a frequency series.
qVector rates(const qVector& intervals)
{
    qVector ones(intervals.length(), 1.0, plain);
    ones /= intervals;
    return ones;
}

int windowLength(double x)
{
    // Guarded: a window length that is not a usable number accepts no window.
    return std::isfinite(x) && std::abs(x) < 1e9 ? static_cast<int>(x) : 0;
}

void variability(nuxValues& values, const qVector& intervals)
{
    const int n = intervals.length();
    if (n == 0)
        return;
    const physicalType t = intervals.type();

    // The successive differences as they come, 0 for the first interval
    // (what a discrete derivative gives it): no copy of a day's intervals.
    double squares = 0;
    double total = 0;
    double previous = 0;
    for (int i = 0; i < n; ++i) {
        const double x = intervals.getRaw(i);
        const double difference = i == 0 ? 0.0 : previous - x;
        previous = x;
        squares += difference * difference;
        total += x;
    }
    const double mean = total / n;
    double deviations = 0;
    for (int i = 0; i < n; ++i)
        deviations += (intervals.getRaw(i) - mean) * (intervals.getRaw(i) - mean);

    // A single interval has no successive difference: its RMSSD is 0.
    const double rmssd = n > 1 ? std::sqrt(squares / (n - 1)) : 0.0;
    const double deviation = std::sqrt(n > 1 ? deviations / (n - 1) : deviations);
    values.set(nuxValues::IBI_rmssd, qScalar::inBase(rmssd, t));
    values.set(nuxValues::IBI_mean, qScalar::inBase(mean, t));
    values.set(nuxValues::IBI_std, qScalar(qScalar::inBase(deviation, t).in(0, second), second));
}

void takeMean(const qScalar& mean, qScalar& maximum, qScalar& minimum)
{
    if (maximum < mean)
        maximum = mean;
    if (minimum > mean)
        minimum = mean;
}

// The sums of `length` consecutive values for several windows at once, one
// window in each lane of a vector: every sum still adds its values one by
// one from its first on, as a window buffer's sum does, so the sums are the
// same to the bit, only the windows no longer wait for each other.
class windowSums {
public:
    static constexpr int lanes = 8;

    windowSums(const double* values, int length) : m_values(values), m_length(length) {}

    // The sums of the `count` (at most lanes) windows starting at first,
    // first + 1, ... into total.
    void from(int first, int count, double* total) const
    {
        const double* v = m_values + first;
        if (count == lanes) {
            // Four pairs of lanes, so that the sums stay in registers on
            // every x86-64 processor.
            pair sum[4] = {};
            for (int k = 0; k < m_length; ++k) {
                pair next[4];
                std::memcpy(next, v + k, sizeof next);
                sum[0] += next[0];
                sum[1] += next[1];
                sum[2] += next[2];
                sum[3] += next[3];
            }
            std::memcpy(total, sum, sizeof sum);
            return;
        }
        for (int l = 0; l < count; ++l) {
            double sum = 0;
            for (int k = 0; k < m_length; ++k)
                sum += v[l + k];
            total[l] = sum;
        }
    }

private:
    typedef double pair __attribute__((vector_size(2 * sizeof(double))));

    const double* m_values;
    int m_length;
};

} // namespace

void windowedRateExtremes(const qVector& rates, int length, double share, qScalar& maximum, qScalar& minimum,
                          const flagSet* flags)
{
    const int n = rates.length();
    if (length < 1 || n < length)
        return;
    const bool useFlags = flags != nullptr;
    if (useFlags && static_cast<int>(flags->size()) < n)
        throw frmException(errorNames::badParameters, "windowedRateExtremes");
    if (!useFlags) {
        // Every window is accepted: its mean is that of `length` values
        // straight from the series.
        // The first window's mean is compared as a quantity (a type that
        // does not fit raises there), the others as plain numbers.
        const windowSums sums(rates.data(), length);
        double total[windowSums::lanes];
        sums.from(0, 1, total);
        takeMean(qScalar::inBase(total[0] / length, rates.type()), maximum, minimum);
        double highest = maximum.getRaw(0);
        double lowest = minimum.getRaw(0);
        for (int i = 1; i + length <= n; i += windowSums::lanes) {
            const int count = std::min(windowSums::lanes, n - length + 1 - i);
            sums.from(i, count, total);
            for (int l = 0; l < count; ++l) {
                const double mean = total[l] / length;
                // As the quantities compare: a mean that is not a number raises the maximum.
                if (!(highest >= mean))
                    highest = mean;
                if (lowest > mean)
                    lowest = mean;
            }
        }
        maximum = qScalar::inBase(highest, rates.type());
        minimum = qScalar::inBase(lowest, rates.type());
        return;
    }
    int clean = length;
    if (useFlags)
        for (int i = 0; i < length; ++i)
            clean -= flagged(*flags, i) ? 1 : 0;
    const double needed = std::floor(length * share);

    qwrArray buffer(length, rates.type());
    for (int i = 0; i + 1 < length; ++i)
        buffer.push(qScalar::inBase(rates.getRaw(i), rates.type()));
    for (int i = 0; i + length <= n; ++i) {
        const int newest = i + length - 1;
        if (useFlags && i > 0) {
            clean += flagged(*flags, i - 1) ? 1 : 0;
            clean -= flagged(*flags, newest) ? 1 : 0;
        }
        if (clean < needed)
            continue;
        buffer.push(qScalar::inBase(rates.getRaw(newest), rates.type()));
        takeMean(qScalar::inBase(buffer.sum().getRaw(0) / length, rates.type()), maximum, minimum);
    }
}

void ibiStatistics(nuxValues& values, const qVector& intervals, const flagSet* flags)
{
    qScalar& softMinimum = values.set(nuxValues::soft_minimal_hr_in_this_session, 10000, permin);
    qScalar& softMaximum = values.set(nuxValues::soft_maximal_hr_in_this_session, -10000, permin);

    const qVector beatRates = rates(intervals);
    qScalar unusedMaximum(0, hertz);
    windowedRateExtremes(beatRates, windowLength(values.get(nuxValues::HR_min_averaging_window).in(0, plain)),
                         values.get(nuxValues::HR_min_artifact_threshold).in(0, plain), unusedMaximum, softMinimum,
                         flags);
    qScalar unusedMinimum(0, hertz);
    windowedRateExtremes(beatRates, windowLength(values.get(nuxValues::HR_max_averaging_window).in(0, plain)),
                         values.get(nuxValues::HR_max_artifact_threshold).in(0, plain), softMaximum, unusedMinimum,
                         flags);

    if (softMinimum < values.get(nuxValues::minimal_hr))
        values.set(nuxValues::minimal_hr, softMinimum);
    else if (softMinimum > qScalar(1000, permin))
        softMinimum = values.get(nuxValues::minimal_hr);
    if (softMaximum > values.get(nuxValues::maximal_hr))
        values.set(nuxValues::maximal_hr, softMaximum);
    else if (softMaximum < qScalar(0, permin))
        softMaximum = values.get(nuxValues::maximal_hr);

    variability(values, intervals);
}

qScalar quantityNorm(const quantity& q)
{
    double squares = 0;
    const int n = q.length();
    for (int i = 0; i < n; ++i)
        squares += q.getRaw(i) * q.getRaw(i);
    if (n == 0)
        return qScalar(0.0);
    return qScalar::inBase(std::sqrt(squares), q.type());
}
