#include "Analysis/Engine/IBIresampler.h"

#include <cmath>

#include "Analysis/Dataflow/frmException.h"

using namespace qNames;

namespace {

// More samples than a series can address; at 5 Hz this is over a year.
constexpr double maxSamples = 1 << 28;

// The beats in seconds, read where the series holds them: seconds are the
// base unit of time, so only a unit table with another base makes a copy.
// Raises the unit error of copyTo for a series that is not a time.
class inSeconds {
public:
    explicit inSeconds(const qVector& beats)
    {
        const int n = beats.length();
        if (n > 0 && qDetail::factor(second) == 1.0) {
            qDetail::checkUnit(second, beats.type());
            m_values = beats.data();
            return;
        }
        m_copy.resize(static_cast<std::size_t>(n));
        beats.copyTo(m_copy.data(), n, 0, second);
        m_values = m_copy.data();
    }
    double operator[](std::size_t i) const { return m_values[i]; }

private:
    std::vector<double> m_copy;
    const double* m_values = nullptr;
};

} // namespace

int IBIresampler(const qVector& beats, qVector& resampled, double period, flagSet* firstFlags, flagSet* secondFlags)
{
    const int n = beats.length();
    const auto badLength = [n](const flagSet* flags) {
        return flags && flags->size() != static_cast<std::size_t>(n);
    };
    if (badLength(firstFlags) || badLength(secondFlags))
        throw frmException(errorNames::badParameters, "IBIresampler");
    if (n == 0)
        return 0;
    if (!(period > 0) || !std::isfinite(period))  // a step of 0 would never leave a beat
        throw frmException(errorNames::badParameters, "IBIresampler");

    const inSeconds beat(beats);
    double total = 0;
    for (int k = 0; k < n; ++k)
        if (beat[static_cast<std::size_t>(k)] > 0)
            total += beat[static_cast<std::size_t>(k)];
    if (!(total / period < maxSamples))  // infinite and not-a-number included
        throw frmException(errorNames::dataTooLong, "");

    // The flag sets processed: none, the first, or both.
    flagSet* sets[2] = {firstFlags, firstFlags ? secondFlags : nullptr};
    flagSet perBeat[2];
    bool sampleFlags[2] = {false, false};
    for (int s = 0; s < 2; ++s)
        if (sets[s]) {
            perBeat[s].swap(*sets[s]);
            sets[s]->reserve(static_cast<std::size_t>(total / period) + 1);
        }

    // Written straight into a series of the final length, mapped at once.
    qVector samples;
    samples.reserveToFill(static_cast<int>(total / period) + 1);

    const double T = period;
    int i = 0;
    double cur = beat[0];
    double rem = cur;  // the part of the current beat not yet in a sample
    for (;;) {
        while (rem >= T) {  // whole samples inside beat i
            samples.push(cur, second);
            for (int s = 0; s < 2; ++s)
                if (sets[s])
                    sets[s]->push_back(perBeat[s][i]);
            rem -= T;
        }
        // A sample that mixes the end of beat i with the following beats.
        double acc = cur * rem / T;
        double covered = rem;
        for (int s = 0; s < 2; ++s)
            if (sets[s])
                sampleFlags[s] = perBeat[s][i];
        if (++i == n)
            break;  // the last, incomplete sample is not written
        const auto takeBeat = [&] {
            cur = beat[i];
            for (int s = 0; s < 2; ++s)
                if (sets[s])
                    sampleFlags[s] = sampleFlags[s] || perBeat[s][i];
        };
        takeBeat();
        while (covered + cur < T && i < n - 1) {
            acc += cur * cur / T;
            covered += cur;
            ++i;
            takeBeat();
        }
        // When the beats run out inside the window, the last one fills it.
        acc += (T - covered) / T * cur;
        rem = cur - (T - covered);
        samples.push(acc, second);
        for (int s = 0; s < 2; ++s)
            if (sets[s])
                sets[s]->push_back(sampleFlags[s]);
    }
    if (samples.isEmpty())
        resampled.assign(nullptr, 0, second);
    else
        resampled = samples;
    return resampled.length();
}

// ---------------------------------------------------------------- outputInterpolator

outputInterpolator::outputInterpolator(const qVector& beats) : beatCount(beats.length())
{
    if (beatCount == 0)
        throw frmException(errorNames::badParameters, "outputInterpolator::outputInterpolator");
    const inSeconds beat(beats);
    beatEnds = std::make_unique<double[]>(static_cast<std::size_t>(beatCount));
    double end = 0;
    for (std::int32_t k = 0; k < beatCount; ++k)
        beatEnds[k] = end += beat[k];
}

qVector outputInterpolator::interpolate(const qVector& series, const qScalar& step) const
{
    const double T = step.in(0, second);
    const int L = series.length();
    if (L == 0)
        qDetail::outOfRange();
    const double* cells = series.data();
    // The cell holding time t; past the end the last cell goes on. Times
    // before the start, and not-a-number, have no cell.
    const auto cellOf = [T, L](double t) {
        const double cell = std::floor(t / T);
        if (!(cell >= 0))
            qDetail::outOfRange();
        return cell < L ? static_cast<int>(cell) : L - 1;
    };

    std::vector<double> perBeat(static_cast<std::size_t>(beatCount));
    for (std::int32_t k = 0; k < beatCount; ++k) {
        const double s = k > 0 ? beatEnds[k - 1] : 0;
        const double e = beatEnds[k];
        const int j = cellOf(s);
        const int q = cellOf(e);
        double sum = 0;
        for (int m = j; m <= q; ++m)
            sum += cells[m];
        perBeat[k] = (sum * T - cells[j] * (s - j * T) + cells[q] * (e - (q + 1) * T)) / (e - s);
    }
    return qVector(perBeat.data(), beatCount, series.unit());
}

// ---------------------------------------------------------------- scaleVector

qVector scaleVector(const qVector& series, int length)
{
    if (length < 1)
        throw frmException("scaleVector received a non-positive target length!");
    const int N = series.length();
    if (N == 0)
        return qVector(nullptr, 0, series.unit());
    const double* source = series.data();
    double r = static_cast<double>(length) / N;
    if (r == 1)
        return series;

    std::vector<double> out;
    out.reserve(static_cast<std::size_t>(length));
    if (N == 1) {
        out.assign(static_cast<std::size_t>(length), source[0]);
    } else if (r > 1) {
        // Output i lies at source position i / r, between two elements.
        r = static_cast<double>(length) / (N - 1);
        double position = 0;
        int i = 0;
        for (int j = 1; j < N; ++j) {
            position += r;
            for (; i < position - j * 1e-8; ++i) {
                const double w = (position - i) / r;
                out.push_back(source[j - 1] * w + source[j] * (1 - w));
            }
        }
    } else {
        // Output j is the mean of the elements i with i * r < j not yet taken.
        double position = 0;
        int i = 0;
        for (int j = 1; j <= length; ++j) {
            double sum = 0;
            int count = 0;
            for (; j > position && i < N; ++i, position += r) {
                sum += source[i];
                ++count;
            }
            out.push_back(sum / count);
        }
    }
    if (out.size() != static_cast<std::size_t>(length))
        throw frmException("Something is wrong with the function scaleVector!");
    return qVector(out.data(), length, series.unit());
}
