/*
 * Turns each spectrum of input 0 into band figures: three band means, one band's integral, centre
 * and peak, or the mean around a moving frequency. The constructors bring all frequencies to
 * hertz, and compute() turns them into half-open bin ranges by way of the bin spacing c. The
 * optional last input is a reliability value compared with 0.5. Held results start at -1, so
 * nothing is repeated before a real result has replaced that start value.
 */
#include "Analysis/Engine/frequencyBandMeasures.h"

#include "Analysis/Dataflow/frmException.h"
#include "Analysis/Engine/pieceDeclarations.h"

#include <algorithm>
#include <cmath>

using namespace qNames;

namespace {

using limits = struct jigsawFunction::inputLimits;
using settings = struct jigsawFunction::outputSettings;

// Input 0 the spectra, one piece step per window; every other input one
// value per spectrum.
limits spectrumInputs()
{
    const limits::input spectra = {jigsawFunction::any, jigsawFunction::dependant, jigsawFunction::dependant, 1, 0,
                                   fractional(-1, 1), true};
    return limits{jigsawFunction::any, pieceDeclarations::perSample(pieceDeclarations::stepOfInput0), {{0, spectra}}};
}

// Band edges may arrive in different frequency units; in hertz they can be compared and subtracted
// as plain doubles.
double hertzOf(const qScalar& f)
{
    return f.in(0, hertz);
}

std::string inputCountComplaint(int count, int fewest, int most)
{
    return count < fewest || count > most ? "Wrong number of inputs" : std::string();
}

// Mean of values [a, b) of spectrum s in the spectrum's unit; 0 s² when empty.
qScalar bandMean(const quantity& spectra, int width, int s, int a, int b)
{
    // Reached when both edges of a band fall on the same bin; the mean below would then divide by
    // zero.
    if (b <= a)
        return qScalar(0, sec2);
    double sum = 0;
    for (int i = a; i < b; ++i)
        sum += spectra.getRaw(s * width + i);
    return qScalar::inBase(sum / (b - a), spectra.type());
}

int limited(int x, int lowest, int highest)
{
    return std::max(lowest, std::min(x, highest));
}

} // namespace

// ---------------------------------------------------------------- lfhfFromSFTFunction

lfhfFromSFTFunction::lfhfFromSFTFunction(const qScalar& fmin, const qScalar& fmax, const qScalar& lfLow,
                                         const qScalar& hfHigh, const qScalar& lfHfEdge, const qScalar& vlfLow)
    : m_fmin(hertzOf(fmin)),
      m_fmax(hertzOf(fmax)),
      m_lfHfEdge(hertzOf(lfHfEdge)),
      m_lfLow(hertzOf(lfLow)),
      m_hfHigh(hertzOf(hfHigh)),
      m_vlfLow(hertzOf(vlfLow)),
      m_lf(-1, sec2),
      m_hf(-1, sec2),
      m_vlf(-1, sec2)
{
    // Written as a negated conjunction so that a NaN in any of these comparisons is rejected too.
    if (!(m_fmax > m_fmin && m_fmin > 0 && m_vlfLow < m_lfLow))
        throw frmException(errorNames::badParameters, "lfhfFromSFTFunction");
    m_lfHfEdge = std::min(std::max(m_lfHfEdge, m_fmin), m_fmax);
    // The low edge is only raised and the high edge only lowered; compute() settles their order
    // against the LF/HF edge on the bin indexes.
    m_lfLow = std::max(m_lfLow, m_fmin);
    m_hfHigh = std::min(m_hfHigh, m_fmax);
    m_vlfLow = std::max(m_vlfLow, m_fmin);
}

const struct jigsawFunction::inputLimits& lfhfFromSFTFunction::inputLimits() const
{
    // Static because a reference is returned: the limits must outlive the call, and they are built
    // once.
    static const limits l = spectrumInputs();
    return l;
}

const struct jigsawFunction::outputSettings& lfhfFromSFTFunction::outputSettings() const
{
    static const settings s = pieceDeclarations::namedOutputs({"LFaverage", "HFaverage", "VLFaverage"});
    return s;
}

std::string lfhfFromSFTFunction::checkConfiguration()
{
    return inputCountComplaint(inputCount(), 1, 2);
}

void lfhfFromSFTFunction::compute()
{
    const int W = inputWidth(0);
    const quantity& spectra = inputData(0);
    const int S = spectra.length() / W;
    const bool reliability = inputCount() == 2;
    const double c = (m_fmax - m_fmin) / (W - 1);

    // iLH comes first because the others are clamped against it: iL cannot pass it, iH stays at
    // least one above it, and iV cannot pass iL. The bands therefore never overlap, and HF has at
    // least one bin while LF and VLF may be empty. With fmin 0.25, fmax 1.25 and W 5, c is 0.25;
    // lfLow 0.5, lfHfEdge 0.8 and hfHigh 1.1 give iL 1, iLH 2 and iH 4, so LF is bin 1 and HF bins
    // 2 and 3.
    const int iLH = limited(static_cast<int>(std::floor((m_lfHfEdge - m_fmin) / c)), 0, W - 1);
    const int iL = limited(static_cast<int>(std::floor((m_lfLow - m_fmin) / c)), 0, iLH);
    const int iH = limited(static_cast<int>(std::ceil((m_hfHigh - m_fmin) / c)), iLH + 1, W);
    const int iV = limited(static_cast<int>(std::floor((m_vlfLow - m_fmin) / c)), 0, iL);

    for (int s = 0; s < S; ++s) {
        if (reliability && inputData(1).getRaw(0) < 0.5 && m_lf.getRaw(0) >= 0) {
            writeOutput(0, m_lf);
            writeOutput(1, m_hf);
            writeOutput(2, m_vlf);
            continue;
        }
        const bool keep = reliability && inputData(1).getRaw(s) >= 0.5;
        const qScalar vlf = bandMean(spectra, W, s, iV, iL);
        writeOutput(2, vlf);
        const qScalar lf = bandMean(spectra, W, s, iL, iLH);
        writeOutput(0, lf);
        const qScalar hf = bandMean(spectra, W, s, iLH, iH);
        writeOutput(1, hf);
        // The three are replaced together so that a repeated set comes from one spectrum. Without
        // a reliability input nothing is kept.
        if (keep) {
            m_vlf = vlf;
            m_lf = lf;
            m_hf = hf;
        }
    }
}

// ---------------------------------------------------------------- spectrumCharacteristicsFunction

spectrumCharacteristicsFunction::spectrumCharacteristicsFunction(const qScalar& fmin, const qScalar& fmax,
                                                                 const qScalar& bandLow, const qScalar& bandHigh)
    : m_fmin(hertzOf(fmin)),
      m_fmax(hertzOf(fmax)),
      m_bandLow(hertzOf(bandLow)),
      m_bandHigh(hertzOf(bandHigh)),
      m_power(-1.0),
      m_centre(-1, hertz),
      m_modeFrequency(-1, hertz),
      m_modeAmplitude(-1, sec2)
{
    if (!(m_fmax > m_fmin && m_fmin > 0 && m_bandHigh > m_bandLow))
        throw frmException(errorNames::badParameters, "spectrumCharacteristicsFunction");
    m_bandLow = std::max(m_bandLow, m_fmin);
    m_bandHigh = std::min(m_bandHigh, m_fmax);
}

const struct jigsawFunction::inputLimits& spectrumCharacteristicsFunction::inputLimits() const
{
    static const limits l = spectrumInputs();
    return l;
}

const struct jigsawFunction::outputSettings& spectrumCharacteristicsFunction::outputSettings() const
{
    static const settings s = pieceDeclarations::namedOutputs({"power", "ICF", "modeFrequency", "modeAmplitude"});
    return s;
}

std::string spectrumCharacteristicsFunction::checkConfiguration()
{
    return inputCountComplaint(inputCount(), 1, 2);
}

void spectrumCharacteristicsFunction::compute()
{
    const int W = inputWidth(0);
    const quantity& spectra = inputData(0);
    const int S = spectra.length() / W;
    const double c = (m_fmax - m_fmin) / (W - 1);
    // e is one past the bin at or below the upper edge, b the bin at or below the lower edge. With
    // fmin 0.25, c 0.25 and a band from 0.5 to 0.875, b is 1 and e is 3, so bins 1 and 2 are used.
    const int e = std::min(static_cast<int>(std::floor((m_bandHigh - m_fmin) / c + 1)), W);
    const int b = std::max(static_cast<int>(std::floor((m_bandLow - m_fmin) / c)), 0);
    const bool reliability = inputCount() == 2;
    const bool valid = reliability && inputData(1).getRaw(0) > 0.5;
    const double toSec2 = qScalar(1, spectra.unit()).in(0, sec2);

    // A chunk of spectra per execution: each output gets its frames in one
    // write instead of one write a spectrum.
    for (qVector& frames : m_frames)
        frames.truncate(0);
    for (int s = 0; s < S; ++s) {
        if (reliability && !valid && m_power.getRaw(0) > 0) {
            m_frames[0].push(m_power);
            m_frames[1].push(m_centre);
            m_frames[2].push(m_modeFrequency);
            m_frames[3].push(m_modeAmplitude);
            continue;
        }
        const int first = s * W;
        double sum = 0;
        double moment = 0;
        double largest = 0;
        int modeBin = 0;
        for (int i = b; i < e; ++i) {
            const double x = spectra.getRaw(first + i);
            sum += x;
            moment += x * toSec2 * (m_fmin + i * c);
            // Strictly greater, so among equal peaks the lowest frequency wins.
            if (x > largest) {
                largest = x;
                modeBin = i;
            }
        }
        const double sumSec2 = sum * toSec2;
        // Needs the full sum, before the end bins are halved below. Values 1 and 3 at 0.5 and 0.75
        // Hz give 2.75 / 4 = 0.6875 Hz; a band without power gives 0 instead of a division by
        // zero.
        const qScalar centre(sumSec2 > 0 ? moment / sumSec2 : 0, hertz);
        m_frames[1].push(centre);

        // Halving the end bins makes the sum a trapezoidal integral: 2, 4, 6 become 12 - 4 = 8,
        // which is 3 + 5. Bands of one or two bins keep the plain sum.
        if (e - b > 2 && b + 1 < W)
            sum -= 0.5 * (spectra.getRaw(first + b) + spectra.getRaw(first + e - 1));
        const qScalar power = qScalar::inBase(sum, spectra.type()) * qScalar(c, hertz);
        m_frames[0].push(power);

        const qScalar modeFrequency(m_fmin + modeBin * c, hertz);
        m_frames[2].push(modeFrequency);
        const qScalar modeAmplitude = qScalar::inBase(spectra.getRaw(first + modeBin), spectra.type());
        m_frames[3].push(modeAmplitude);

        if (valid) {
            m_power = power;
            m_centre = centre;
            m_modeFrequency = modeFrequency;
            m_modeAmplitude = modeAmplitude;
        }
    }
    if (S > 0)
        for (int o = 0; o < 4; ++o)
            writeOutput(o, m_frames[o]);
}

// ---------------------------------------------------------------- RSAFunction

RSAFunction::RSAFunction(const qScalar& fmin, const qScalar& fmax, const qScalar& halfWidth)
    : m_fmin(hertzOf(fmin)), m_fmax(hertzOf(fmax)), m_halfWidth(hertzOf(halfWidth)), m_rsa(-1, msec2)
{
}

const struct jigsawFunction::inputLimits& RSAFunction::inputLimits() const
{
    static const limits l = spectrumInputs();
    return l;
}

const struct jigsawFunction::outputSettings& RSAFunction::outputSettings() const
{
    static const settings s = pieceDeclarations::namedOutputs({"RSA"});
    return s;
}

std::string RSAFunction::checkConfiguration()
{
    // Respiration is mandatory here, so the reliability input moves to index 2.
    return inputCountComplaint(inputCount(), 2, 3);
}

void RSAFunction::compute()
{
    const int W = inputWidth(0);
    const quantity& spectra = inputData(0);
    const quantity& respiration = inputData(1);
    const int n = respiration.length();
    const double c = (m_fmax - m_fmin) / W;
    const bool reliability = inputCount() == 3;

    // The respiration values set the number of outputs. Value i is paired with spectrum i, so
    // input 0 must hold at least n spectra.
    for (int i = 0; i < n; ++i) {
        if (reliability && inputData(2).getRaw(i) < 0.5 && m_rsa.in(0, sec2) > 0) {
            writeOutput(0, m_rsa);
            continue;
        }
        const double r = respiration.in(i, hertz);
        const int e = std::min(static_cast<int>(std::floor((r + m_halfWidth - m_fmin) / c + 1)), W);
        const int b = std::max(static_cast<int>(std::floor((r - m_halfWidth - m_fmin) / c)), 0);
        // With a halfWidth of 0 or more, e is at least b + 1 before clamping, so even a narrow
        // band covers a bin. The range becomes empty when the band lies wholly outside the
        // spectrum, and bandMean would then report 0 as if it were a result.
        if (e <= b)
            throw frmException("Spectrum resolution is not enough to compute RSA!");
        m_rsa = bandMean(spectra, W, i, b, e);
        writeOutput(0, m_rsa);
    }
}
