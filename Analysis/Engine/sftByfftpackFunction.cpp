/*
 * Computes band powers by placing a segment of the input window in the middle of a zeroed buffer,
 * transforming it in place and reading the bins nearest to the wanted frequencies.
 * checkConfiguration derives the sample rate that the band test, the adaptive length and the bin
 * numbers all depend on. The member buffers are refilled by each execution, so no signal carries
 * over from one to the next.
 */
#include "Analysis/Engine/sftByfftpackFunction.h"

#include "Analysis/Dataflow/frmException.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace qNames;

sftByfftpackFunction::sftByfftpackFunction(const qScalar& lowerFrequency, const qScalar& upperFrequency,
                                           const qScalar& length, std::unique_ptr<windowShape> shape,
                                           preprocessFunction preprocess, bool adaptiveLength)
    : m_shape(std::move(shape)),
      m_preprocess(preprocess),
      m_adaptiveLength(adaptiveLength),
      m_lowerFrequency(lowerFrequency.in(0, hertz)),
      m_upperFrequency(upperFrequency.in(0, hertz)),
      m_fftLength(static_cast<int>(length.value(0)))
{
    // A length below 1 leaves the transform null; checkConfiguration tests the length before
    // bandFits divides by it.
    if (m_fftLength >= 1) {
        m_transform = std::make_unique<realTransform>(m_fftLength);
        m_buffer.resize(static_cast<std::size_t>(m_fftLength));
    }
}

const struct jigsawFunction::inputLimits& sftByfftpackFunction::inputLimits() const
{
    // The input count stays open here because it depends on the adaptive switch;
    // checkConfiguration settles it.
    static const struct inputLimits limits = {
        any,
        {1, 1, 0, 1, 0, fractional(-1, 1), true},
        {{0, {1, any, any, any, 0, fractional(-1, 1), true}}}};
    return limits;
}

const struct jigsawFunction::outputSettings& sftByfftpackFunction::outputSettings() const
{
    static const struct outputSettings settings = {1, {"", any, fractional(1, 1)}, {}};
    return settings;
}

// Keeps the bin indices of powerSpectrum inside the buffer. At 5 Hz and N = 512 a bin is about
// 0.0098 Hz: the lower edge must exceed that, so bin 0 is never read, and with two spare bins the
// upper edge must stay below about 2.48 Hz.
bool sftByfftpackFunction::bandFits(int binsAtTop) const
{
    const double bin = m_sampleRate / m_fftLength;
    return m_upperFrequency > m_lowerFrequency && m_lowerFrequency > 0 && bin < m_lowerFrequency &&
           m_sampleRate * 0.5 - binsAtTop * bin > m_upperFrequency;
}

std::string sftByfftpackFunction::checkConfiguration()
{
    // A 1 ms tick and a step of 200 ticks give 1 / 0.001 / 200 = 5 Hz.
    m_sampleRate = 1 / tickDuration().in(0, second) / inputStep(0);
    if (m_fftLength < 1 || !bandFits(2))
        return "Conflicting configuration for fourier spectrum";
    const int inputs = inputCount();
    if (inputs < 1 || inputs > 2 || (inputs < 2 && m_adaptiveLength))
        return "Wrong number of inputs";
    return {};
}

void sftByfftpackFunction::compute()
{
    const int N = m_fftLength;
    const quantity& v = inputData(0);
    const int len = v.length();
    m_window.resize(static_cast<std::size_t>(len));
    v.copyTo(m_window.data(), len, 0, millisecond);
    std::fill(m_buffer.begin(), m_buffer.end(), 0.0);

    const int r = inputValidStart(0);
    // Zero when index r is the middle of the window, negative when r lies right of it, positive
    // when left.
    const int x = len - 1 - 2 * r;
    int c, s;
    if (m_adaptiveLength) {
        const double a = inputData(1).in(0, millisecond);
        // Longer intervals give longer segments: at 5 Hz, 600 ms yields 147 values and 900 ms
        // yields 243.
        const int L = static_cast<int>(4 * m_sampleRate / std::exp(900 / a - 3.5));
        // The minimum partial window is a floor, but the window and transform lengths win over it.
        c = std::min({len, N, std::max(L, inputMinimumPartialWindow(0))});
        // Centres the segment on r as far as the window allows. With len = 101 and c = 61, r = 50
        // gives s = 20, r = 60 gives s = 30, and r = 90 stops at s = 40, the last start that fits.
        const int e = std::max(len - c - std::abs(x), 0);
        const int g = std::min(len - c, std::max(-x, 0));
        s = g + e / 2;
    } else {
        c = std::min(len, N);
        s = std::max(len - N, 0) / 2;
    }
    // Index r counted from the segment's start, which the window shape needs to place its weights.
    const int p = r - s;

    double* segment = m_buffer.data() + (N - c) / 2;
    std::copy_n(m_window.data() + s, c, segment);
    // The mean is taken over the segment alone, so the zero fill stays zero, and before weighting,
    // since a weighted offset would leak into the low bins. The test avoids dividing by zero.
    if (c > 0) {
        double mean = 0;
        for (int i = 0; i < c; ++i)
            mean += segment[i];
        mean /= c;
        for (int i = 0; i < c; ++i)
            segment[i] -= mean;
    }
    if (m_preprocess)
        m_preprocess(segment, c);
    if (m_shape && c > 0) {
        const qVector& weights = (*m_shape)(c, p);
        const double* w = weights.data();
        for (int i = 0; i < c; ++i)
            segment[i] *= w[i];
    }

    const int M = outputWidth(0);
    powerSpectrum(M);
    writeOutput(0, m_frame);
}

void sftByfftpackFunction::powerSpectrum(int width)
{
    if (!bandFits(1))
        throw frmException("Faulty parameters for short-time Fourier transform!");
    m_transform->forward(m_buffer.data());
    const double N = m_fftLength;
    // A single value lies at the lower edge: no spacing to divide.
    const double spacing = width > 1 ? (m_upperFrequency - m_lowerFrequency) / (width - 1) : 0;
    m_frame.truncate(0);
    for (int i = 0; i < width; ++i) {
        // Rounds to the nearest bin: 0.04 Hz at 5 Hz and N = 512 is 4.096, so bin 4. Outputs
        // spaced closer than a bin can repeat the same one.
        const int k = static_cast<int>(
            std::floor(m_lowerFrequency / m_sampleRate * N + i * spacing / m_sampleRate * N + 0.5));
        // FFTPACK order: the constant term is at 0, then real and imaginary parts in pairs, so bin
        // 4 is at 7 and 8.
        const double re = m_buffer[static_cast<std::size_t>(2 * k - 1)];
        const double im = m_buffer[static_cast<std::size_t>(2 * k)];
        m_frame.push(re * re + im * im, msec2);
    }
}
