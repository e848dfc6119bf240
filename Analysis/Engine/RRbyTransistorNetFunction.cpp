/*
 * Turns each spectrum into one frequency and its power by scoring the bins one after another and
 * keeping the best. A bin's score is the network's rating, squashed by the logistic function,
 * times the power in that bin, so a well-rated bin with little power can still lose. Points
 * flagged invalid skip the search and get a substitute frequency with zero power. Whether a valid
 * point has been seen is remembered across compute() calls and decides which substitute is used.
 */
#include "Analysis/Engine/RRbyTransistorNetFunction.h"

#include <cmath>

using namespace qNames;

namespace {

const double weights[] = {
    67.150677615231,   -47.853563581401, -11.504548757709, -10.379268096223,
    -125.077581532691, 52.381085435684,  -1.773209621166,  8.448399069176,
};
const double hiddenBiases[] = {-13.32067317227519, -5.30855747121908};
const double outputWeights[] = {-80.09311385184698, -61.04492935695542};

} // namespace

const netWeights RRbyTransistorNetFunction::network = {4, 2, weights, outputWeights, hiddenBiases,
                                                       0.5463390292996};

RRbyTransistorNetFunction::RRbyTransistorNetFunction(double lowerLimit, double upperLimit)
    : m_lowerLimit(lowerLimit), m_upperLimit(upperLimit)
{
}

const struct jigsawFunction::inputLimits& RRbyTransistorNetFunction::inputLimits() const
{
    static const struct inputLimits limits = {
        any,
        {1, dependant, dependant, 1, 0, fractional(-2, 1), true},
        {{0, {any, dependant, dependant, 1, 0, fractional(-1, 1), true}}}};
    return limits;
}

const struct jigsawFunction::outputSettings& RRbyTransistorNetFunction::outputSettings() const
{
    static const struct outputSettings settings = {2, {"", 1, fractional(-2, 1)}, {}};
    return settings;
}

std::string RRbyTransistorNetFunction::checkConfiguration()
{
    return inputCount() < 4 || inputCount() > 5 ? "Wrong number of inputs" : std::string();
}

void RRbyTransistorNetFunction::compute()
{
    const int B = inputWidth(0);
    const quantity& spectra = inputData(0);
    const quantity& heartRate = inputData(1);
    const int n = heartRate.length();
    const physicalType powerType = spectra.type();
    m_spectrum.resize(static_cast<std::size_t>(B));
    // A single bin has no spacing: it is the band's lower edge.
    const double d = B > 1 ? (m_upperLimit - m_lowerLimit) / (B - 1) : 0;

    for (int p = 0; p < n; ++p) {
        const bool valid = inputCount() <= 4 || inputData(4).getRaw(p) != 0;
        if (!valid) {
            double frequency = 0;
            // Until the first valid point the substitute is a guess from the first heart rate of
            // this block, not the one at p: 1 Hz gives exp(0.9 - 3.5) + 0.1, about 0.174 Hz. After
            // a valid point, invalid ones report 0.
            if (!m_hadEstimate) {
                const double F = heartRate.in(0, hertz);
                frequency = std::exp(900 / (1000 / F) - 3.5) + 0.1;
            }
            writeOutput(0, qScalar(frequency, hertz));
            writeOutput(1, qScalar::inBase(0, powerType));
            continue;
        }
        m_hadEstimate = true;
        spectra.copyTo(m_spectrum.data(), B, p * B, msec2);
        // Element 0 is only a placeholder; the loop below puts each bin's frequency there.
        const double x[4] = {0, heartRate.in(p, permin) * 0.005, inputData(2).in(p, hertz),
                             inputData(3).in(p, hertz)};
        int chosen = 0;
        // A score must be strictly above 0 and above the best so far, so ties go to the lower
        // frequency, and a spectrum without positive power yields bin 0, the lower limit.
        double best = 0;
        for (int k = 0; k < B; ++k) {
            // With a band of 0.1 to 0.5 Hz and B = 5, d is 0.1 and bin 2 stands for 0.3 Hz.
            double point[4] = {m_lowerLimit + k * d, x[1], x[2], x[3]};
            const double score = logistic(network(point)) * m_spectrum[static_cast<std::size_t>(k)];
            if (score > best) {
                best = score;
                chosen = k;
            }
        }
        writeOutput(0, qScalar(m_lowerLimit + chosen * d, hertz));
        // The power keeps its millisecond-squared number under the stream's base unit.
        writeOutput(1, qScalar::inBase(m_spectrum[static_cast<std::size_t>(chosen)], powerType));
    }
}
