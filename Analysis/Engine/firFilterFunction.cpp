#include "Analysis/Engine/firFilterFunction.h"

#include "Analysis/Dataflow/frmException.h"
#include "Analysis/Engine/pieceDeclarations.h"
#include "Analysis/Engine/scaledSums.h"

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace qNames;

namespace {

constexpr double pi = 3.141592653589793;

std::size_t at(int i)
{
    return static_cast<std::size_t>(i);
}

} // namespace

// ---------------------------------------------------------------- invertMatrixLU

void invertMatrixLU(int n, double* matrix)
{
    auto a = [&](int i, int j) -> double& { return matrix[at(i * n + j)]; };
    // Crout: L (lower, with diagonal) below and on the diagonal, U (unit
    // upper) above it, both in place.
    for (int j = 1; j < n; ++j)
        a(0, j) /= a(0, 0);
    for (int i = 1; i < n; ++i) {
        for (int r = i; r < n; ++r) {
            double sum = 0;
            for (int k = 0; k < i; ++k)
                sum += a(r, k) * a(k, i);
            a(r, i) -= sum;
        }
        for (int col = i + 1; col < n; ++col) {
            double sum = 0;
            for (int k = 0; k < i; ++k)
                sum += a(i, k) * a(k, col);
            a(i, col) = (a(i, col) - sum) / a(i, i);
        }
    }
    // L⁻¹ in place (lower triangle with diagonal).
    for (int i = 0; i < n; ++i) {
        a(i, i) = 1 / a(i, i);
        for (int j = 0; j < i; ++j) {
            double sum = 0;
            for (int k = j; k < i; ++k)
                sum += a(i, k) * a(k, j);
            a(i, j) = -sum * a(i, i);
        }
    }
    // U⁻¹ in place (strict upper triangle; unit diagonal implied). Columns
    // right to left keep the entries still needed.
    for (int j = n - 1; j > 0; --j)
        for (int i = j - 1; i >= 0; --i) {
            double sum = a(i, j);
            for (int k = i + 1; k < j; ++k)
                sum += a(i, k) * a(k, j);
            a(i, j) = -sum;
        }
    // U⁻¹ · L⁻¹, row by row: row i needs U⁻¹ entries of row i right of i and
    // L⁻¹ entries of the rows below, which later rows have not overwritten.
    std::vector<double> row(at(n));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            double sum = 0;
            for (int k = std::max(i, j); k < n; ++k) {
                const double u = k == i ? 1.0 : a(i, k);
                sum += u * a(k, j);
            }
            row[at(j)] = sum;
        }
        for (int j = 0; j < n; ++j)
            a(i, j) = row[at(j)];
    }
}

// ---------------------------------------------------------------- firFilterFunction

firFilterFunction::firFilterFunction(int taps, const qScalar& lowEdge, const qScalar& highEdge)
    : m_lowEdge(lowEdge), m_highEdge(highEdge), m_taps(taps)
{
    if (!(taps > 1 && lowEdge.value(0) >= 0 && lowEdge < highEdge))
        throw frmException(errorNames::badParameters, "firFilterFunction::firFilterFunction");
    m_samples.resize(at(taps));
    m_firstPass.resize(at(taps));
    m_sampleRing.resize(at(2 * taps));
    m_firstPassRing.resize(at(2 * taps));
    m_openFirst.resize(at(taps));
    m_openSecond.resize(at(taps));
}

const struct jigsawFunction::inputLimits& firFilterFunction::inputLimits() const
{
    static const struct inputLimits limits = {
        1, pieceDeclarations::perSample(), {}};
    return limits;
}

const struct jigsawFunction::outputSettings& firFilterFunction::outputSettings() const
{
    static const struct outputSettings settings = {1, pieceDeclarations::sampleOutput(""), {}};
    return settings;
}

double firFilterFunction::sinc(double x)
{
    return x == 0 ? 1.0 : std::sin(pi * x) / (pi * x);
}

std::vector<double> firFilterFunction::design(int taps, double f1, double f2)
{
    if (!(taps > 1 && f1 >= 0 && f2 <= 0.5 && f1 < f2))
        throw frmException(errorNames::badParameters,
                           "firFilterFunction::firFilterFunction and noticed in firFilterFunction::makeFilter");
    const int N = taps;
    const int e = N % 2 == 0 ? 1 : 0;
    const int m = (N + 1) / 2;

    std::vector<double> b(at(m));
    for (int i = 0; i < m; ++i) {
        const double u = i + e / 2.0;
        b[at(i)] = f2 * sinc(2 * f2 * u) - f1 * sinc(2 * f1 * u);
    }
    if (e == 0)
        b[0] = f2 - f1;
    std::vector<double> q(at(m * m));
    for (int j = 0; j < m; ++j)
        for (int k = 0; k < m; ++k)
            q[at(j * m + k)] = 0.25 * (sinc(j + k + e) + sinc(k - j));
    invertMatrixLU(m, q.data());
    std::vector<double> h(at(m));
    for (int j = 0; j < m; ++j)
        for (int k = 0; k < m; ++k)
            h[at(j)] += q[at(j * m + k)] * b[at(k)];

    std::vector<double> c(at(N));
    if (e == 1) {
        for (int j = 0; j < N; ++j)
            c[at(j)] = (j < m ? h[at(m - 1 - j)] : h[at(j - m)]) / 2;
    } else {
        for (int j = 0; j < N; ++j)
            c[at(j)] = j < m - 1 ? h[at(m - 1 - j)] / 2 : j == m - 1 ? h[0] : h[at(j - m + 1)] / 2;
    }
    for (int j = 0; j < N; ++j)
        c[at(j)] *= 0.54 - 0.46 * std::cos(6.283185307179586 * j / (N - 1));
    return c;
}

void firFilterFunction::makeFilter()
{
    const qScalar ts = pieceDeclarations::sampleInterval(tickDuration(), inputStep(0));
    const double f1 = (m_lowEdge * ts).in(0, plain);
    const double f2 = (m_highEdge * ts).in(0, plain);
    m_coefficients = design(m_taps, f1, f2);
    m_reversed.assign(m_coefficients.rbegin(), m_coefficients.rend());
}

double firFilterFunction::secondPass() const
{
    return std::inner_product(m_firstPass.begin(), m_firstPass.end(), m_coefficients.begin(), 0.0);
}

void firFilterFunction::compute()
{
    if (m_coefficients.empty())
        makeFilter();
    const quantity& window = inputData(0);
    m_unit = window.unit();
    const int N = m_taps;
    const double* c = m_coefficients.data();
    double* s = m_samples.data();
    double* f = m_firstPass.data();
    m_frame.truncate(0);

    const int n = window.length();
    for (int k = 0; k < n; ++k) {
        const double x = window.getRaw(k);
        if (m_filled < N) {
            s[m_filled++] = x;
            if (m_filled < N)
                continue;
            // The segment's start, continued backwards by point reflection
            // about the first sample.
            for (int j = 0; j < N; ++j) {
                double sum = 0;
                for (int i = 0; i < N; ++i) {
                    const int t = j - i;
                    sum += c[i] * (t >= 0 ? s[t] : 2 * s[0] - s[-t]);
                }
                f[j] = sum;
            }
            startSums();
            m_frame.push(secondPass(), m_unit);
        } else {
            m_frame.push(step(x), m_unit);
        }
    }
    if (m_frame.length() > 0)
        writeOutput(0, m_frame);
}

// Output N + q (q < N - 1) has, of the first N values, those from q + 1 on;
// its sums start with their products in the order the direct form adds them.
void firFilterFunction::startSums()
{
    const int N = m_taps;
    const double* c = m_coefficients.data();
    const double* s = m_samples.data();
    const double* f = m_firstPass.data();
    for (int q = 0; q < N; ++q) {
        double first = 0;
        double second = 0;
        for (int t = q + 1; t < N; ++t) {
            first += s[t] * c[N + q - t];
            second += f[t] * c[t - q - 1];
        }
        m_openFirst[at(q)] = first;
        m_openSecond[at(q)] = second;
    }
    m_next = 0;
    m_oldest = 0;
    std::copy(s, s + N, m_sampleRing.begin());
    std::copy(s, s + N, m_sampleRing.begin() + N);
    std::copy(f, f + N, m_firstPassRing.begin());
    std::copy(f, f + N, m_firstPassRing.begin() + N);
}

namespace {

// Adds x times the coefficients to the open sums, the one at `next` taking
// the first coefficient: at most two stretches of the ring of N sums.
void addProducts(double* open, int N, int next, double x, const double* c)
{
    const int stretch = N - next;
    scaledSums::add(open + next, c, stretch, x);
    scaledSums::add(open, c + stretch, next, x);
}

} // namespace

// One value past the segment's first N: the first pass's output and then
// the second pass's complete with it; their sums' places open for the
// outputs N values later.
double firFilterFunction::step(double x)
{
    const int N = m_taps;
    const int next = m_next;
    addProducts(m_openFirst.data(), N, next, x, m_coefficients.data());
    const double firstPass = m_openFirst[at(next)];
    m_openFirst[at(next)] = 0;
    addProducts(m_openSecond.data(), N, next, firstPass, m_reversed.data());
    const double output = m_openSecond[at(next)];
    m_openSecond[at(next)] = 0;
    m_next = next + 1 == N ? 0 : next + 1;

    const int oldest = m_oldest;
    m_sampleRing[at(oldest)] = m_sampleRing[at(oldest + N)] = x;
    m_firstPassRing[at(oldest)] = m_firstPassRing[at(oldest + N)] = firstPass;
    m_oldest = oldest + 1 == N ? 0 : oldest + 1;
    return output;
}

void firFilterFunction::flushTail()
{
    const int N = m_taps;
    if (m_filled < N || m_coefficients.empty())
        return;
    const double* c = m_coefficients.data();
    // The windows of the last N values, oldest first.
    std::copy(m_sampleRing.begin() + m_oldest, m_sampleRing.begin() + m_oldest + N, m_samples.begin());
    std::copy(m_firstPassRing.begin() + m_oldest, m_firstPassRing.begin() + m_oldest + N, m_firstPass.begin());
    const double* s = m_samples.data();
    double* f = m_firstPass.data();
    // The segment's end, continued by point reflection about the last sample.
    auto t = [&](int k) { return k <= N - 1 ? s[k] : 2 * s[N - 1] - s[2 * N - 2 - k]; };
    m_frame.truncate(0);
    for (int a = 1; a < N; ++a) {
        std::copy(f + 1, f + N, f);
        double sum = 0;
        for (int i = 0; i < N; ++i)
            sum += c[i] * t(N - 1 + a - i);
        f[N - 1] = sum;
        m_frame.push(secondPass(), m_unit);
    }
    writeOutput(0, m_frame);
}

void firFilterFunction::reaction(int signal)
{
    switch (signal) {
    case 1:
        flushTail();
        finishOutputs();
        break;
    case 2:
        m_filled = 0;
        flushOutputs();
        break;
    default:
        throw frmException(errorNames::unknownSignal, intToText(signal, 10));
    }
}
