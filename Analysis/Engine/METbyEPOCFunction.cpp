/*
 * Estimates MET, intensity, tidal volume and ventilation for one sample from hr, rr and a window
 * of EPOC values. compute builds four inputs, among them two EPOC slopes around index q, feeds
 * them to both networks and scales the results by the personal values in m_values. It divides by
 * m_slopeTime, which checkConfiguration sets, so that call has to come first.
 */
#include "Analysis/Engine/METbyEPOCFunction.h"

#include <algorithm>
#include <cmath>

using namespace qNames;

namespace {

const double intensityW[] = {
    -9.15715270494226, -0.25535429872899, -2.12618807354414,  1.87068373298629,
    16.14840865108301, 19.25577029308306, -26.73893956963954, 29.25535801464929,
    1.23057808444467,  1.76033767158745,  17.45849223556078,  -17.33428565455565,
};
const double intensityB[] = {15.00849939095917, -12.30437594971877, -2.59434031627532};
const double intensityV[] = {-28.36713645452859, 0.12812851366155, 0.66414221672381};

const double tidalW[] = {
    -1.88042606769029, 5.49721762753964,  1.84134595641932, 5.83006869410266,
    -0.62635224675817, -1.97867513077687, 4.3443963525117,  5.1865728697209,
};
const double tidalB[] = {1.95627895485737, -2.28686841986247};
const double tidalV[] = {-14.29909964180209, -67.9085747505762};

} // namespace

const netWeights METbyEPOCFunction::intensityNetwork = {4, 3, intensityW, intensityV, intensityB,
                                                        28.33128275017977};
const netWeights METbyEPOCFunction::tidalVolumeNetwork = {4, 2, tidalW, tidalV, tidalB, 14.37654553789381};

// The struct keyword is needed because the method has the same name as the type and hides it.
const struct jigsawFunction::inputLimits& METbyEPOCFunction::inputLimits() const
{
    static const struct inputLimits limits = {
        3,
        {1, 1, any, any, any, fractional(-1, 1), true},
        {{0, {1, 1, any, any, any, fractional(-1, 1), true}},
         {1, {1, 1, any, any, any, fractional(-1, 1), true}},
         {2, {1, any, centred, any, 0, fractional(-1, 1), true}}}};
    return limits;
}

const struct jigsawFunction::outputSettings& METbyEPOCFunction::outputSettings() const
{
    static const struct outputSettings settings = {4,
                                                   {"", 1, fractional(1, 1)},
                                                   {{0, {"MET", 1, fractional(1, 1)}},
                                                    {1, {"intensity", 1, fractional(1, 1)}},
                                                    {2, {"tidalVolume", 1, fractional(1, 1)}},
                                                    {3, {"ventilation", 1, fractional(1, 1)}}}};
    return settings;
}

std::string METbyEPOCFunction::checkConfiguration()
{
    const double s = inputStep(2) * tickDuration().in(0, second);
    m_slopeTime = std::max(s, 1.0);
    // The window reaches d samples to either side, about one second but at least one sample. At s
    // = 0.2, d is 5, the window 11 and the slope time 1; at s = 5, d is 1, the window 3 and the
    // slope time 5.
    const int d = static_cast<int>(std::floor(std::max(1 / s, 1.0) + 0.5));
    if (inputWindowLength(2) != 2 * d + 1 || inputDelay(2) != d)
        return "Input window size for METbyEPOCFunction is not right";
    return {};
}

void METbyEPOCFunction::compute()
{
    const qScalar hr = inputData(0)[0];
    const qScalar rr = inputData(1)[0];
    const quantity& epoc = inputData(2);
    const int q = inputValidStart(2);
    const int last = epoc.length() - 1;
    const double E0 = epoc.in(0, mlperkg);
    const double Eq = epoc.in(q, mlperkg);
    const double En = epoc.in(last, mlperkg);

    double x[4];
    x[0] = (hr / m_values.get(nuxValues::maximal_hr)).in(0, plain);
    x[1] = rr.in(0, hertz);
    x[2] = (Eq - E0) / m_slopeTime;
    x[3] = (Eq - En) / m_slopeTime;
    // At a window end one difference is Eq minus itself, so the other side's slope is used with
    // its sign turned. With q = 0, Eq = 10, En = 12 and slope time 1, x[3] is -2 and x[2] becomes
    // 2.
    if (q == 0)
        x[2] = -x[3];
    if (q == last)
        x[3] = -x[2];

    const double intensity = std::clamp(intensityNetwork(x), 0.03, 1.0);
    const qScalar& maximalMet = m_values.get(nuxValues::maximal_MET);
    const qScalar met = clampToLimits(qScalar(maximalMet.in(0, qNames::met) * intensity, qNames::met), 6);
    writeOutput(0, met);
    // Derived from the limited MET, not from the raw network value, so that outputs 0 and 1 agree.
    writeOutput(1, met / maximalMet);
    // The network's result is the logarithm of a share of vital capacity, so exp keeps the volume
    // positive: -1 gives about 0.37 of the capacity.
    const double volume = std::exp(tidalVolumeNetwork(x)) * m_values.get(nuxValues::vital_capacity).in(0, liter);
    const qScalar tidal = clampToLimits(qScalar(volume, liter), 4);
    writeOutput(2, tidal);
    writeOutput(3, clampToLimits(rr * tidal, 3));
}
