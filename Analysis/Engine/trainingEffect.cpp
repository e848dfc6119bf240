/*
 * Models how EPOC grows and decays with intensity and time, and relates it to training effect
 * levels and activity classes. Heart rate is first turned into an intensity from 0 to 1;
 * epocAfterMinutes then applies epocStep repeatedly from an EPOC of 0. Questions in the other
 * direction are answered by searching over the same model, in time or in intensity. Failures
 * travel as negative numbers through the free functions, so callers must test the sign before
 * using a result; the two classes turn them into exceptions.
 */
#include "Analysis/Engine/trainingEffect.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Entry i holds level (10 + i) / 10, so index 19 is 2.9 and index 40 is 5.0.
constexpr std::array<double, 41> makeLevels()
{
    std::array<double, 41> levels{};
    // (10 + i) / 10 is correctly rounded, so each entry is the double nearest
    // to its decimal value; 1.0 + i / 10.0 would be off by an ulp for some.
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i] = static_cast<double>(10 + i) / 10.0;
    return levels;
}

constexpr double machineEpsilon = 0x1p-52;

// The two slopes and the knee of the EPOC curve for one intensity. The
// epsilons keep the slopes apart at intensity 0.
struct curve {
    double slow;
    double knee;
    double fast;

    explicit curve(double intensity)
    {
        // The epsilon also keeps slow above zero, because epocCurveTime divides by it. At
        // intensity 0 the bend is then epsilon / epsilon = 1 instead of 0 / 0.
        const double late = 1.2287e-7 * std::pow(100 * intensity, 4) + machineEpsilon;
        slow = late;
        knee = 52.06 * intensity + machineEpsilon;
        fast = late + 0.87 * intensity + machineEpsilon;
    }
};

double clampToUnit(double x)
{
    if (!(x > 0))  // not-a-number included
        return 0;
    return x > 1 ? 1 : x;
}

} // namespace

const std::array<double, 41> trainingEffectLevels = makeLevels();

// A row number means the same class here and in activityClassHistory, so both tables must keep
// their length and order together. Rows are not class values: 7.5 is row 8. The values are whole
// or half numbers, which doubles hold exactly, so lookup with == works.
const std::array<double, 14> activityClassValues = {0, 1, 2, 3, 4, 5, 6, 7, 7.5, 8, 8.5, 9, 9.5, 10};

// Sessions and EPOC sum needed in 28 days for each row. Neither column falls from one row to the
// next, so the first row met when searching from the end is the highest one earned.
const std::array<activityClassRequirement, 14> activityClassHistory = {{
    {0, 0},     {2, 24},    {4, 80},     {6, 168},    {8, 288},    {8, 352},    {12, 624},
    {12, 720},  {14, 1024}, {18, 1088},  {22, 1196},  {24, 1360},  {26, 1592},  {28, 1788},
}};

// ---------------------------------------------------------------- classes

trainingEffect::trainingEffect(double classValue) : m_activityClass(classValue)
{
    if (activityClassIndex(classValue) < 0)
        throw teException("Erroneous activity class value!");
}

double trainingEffect::epocForLevel(double level) const
{
    if (isTrainingEffectLevel(level) != 1)
        throw teException("Erroneous level value!");
    const double epoc = epocForTrainingEffect(level, m_activityClass);
    if (epoc < 0)
        throw teException("Erroneous parameters for trainingEffect!");
    return epoc;
}

double activityClass::update(double currentClass) const
{
    // The negative result may come from the stored history or from currentClass; both end in the
    // same message.
    const double updated = activityClassUpdate(currentClass, m_days, m_sessions, m_epocSum);
    if (updated < 0)
        throw teException("Erroneous parameters for activityClass!");
    return updated;
}

// ---------------------------------------------------------------- calculator

double epocForHrAndDuration(double hrFraction, double minutes)
{
    return epocAfterMinutes(intensityForHr(hrFraction), minutes);
}

double hrForEpocAndDuration(double minutes, double targetEpoc)
{
    const double intensity = intensityForEpocAndDuration(targetEpoc, minutes);
    // An error code must bypass the conversion, since hrForIntensity would clamp a -3 to 0 and
    // hide it.
    return intensity >= 0 ? hrForIntensity(intensity) : intensity;
}

double durationForEpocAndHr(double targetEpoc, double hrFraction)
{
    return durationForEpocAndIntensity(targetEpoc, intensityForHr(hrFraction));
}

// ---------------------------------------------------------------- model

double intensityForHr(double hrFraction)
{
    // The result is 0 up to a fraction of about 0.2648 and 1 from about 1.0322.
    return clampToUnit(1.303 * hrFraction - 0.345);
}

double hrForIntensity(double intensity)
{
    // Inverts intensityForHr only between the clamped ends: heart rates below 0.2648 all have
    // intensity 0 and come back as 0.2648, and intensity 1 comes back as 1.
    return clampToUnit((intensity + 0.345) * (1 / 1.303));
}

double epocCurve(double slow, double knee, double fast, double t)
{
    // knee / (fast - slow) is the time at which both lines have the same height, so the curve has
    // no jump. At intensity 0.7 that is about 59.8 minutes.
    return knee / (fast - slow) > t ? fast * t : knee + slow * t;
}

double epocCurveTime(double slow, double knee, double fast, double epoc)
{
    // The time is first worked out as if epoc lay on the slow line. If it falls before the bend,
    // epoc belongs to the fast line and is divided by that slope instead.
    const double late = (epoc - knee) / slow;
    return knee / (fast - slow) > late ? epoc / fast : late;
}

double epocAlongCurve(double epoc, double minutes, double intensity)
{
    const curve c(intensity);
    if (epoc == 0)
        return epocCurve(c.slow, c.knee, c.fast, minutes);
    // Finds the time at which this intensity alone would have produced epoc, then moves on along
    // the curve by minutes. Earlier exercise at another intensity therefore counts only through
    // the EPOC it left.
    return epocCurve(c.slow, c.knee, c.fast, epocCurveTime(c.slow, c.knee, c.fast, epoc) + minutes);
}

// Falls smoothly from 1 at lo to 0 at hi through two parabolas that meet at 0.5 in the middle.
// From 0 to 1, x = 0.25 gives 1 - 2 × 0.0625 = 0.875 and x = 0.75 gives 0.125. The divisor lo - hi
// is negative, but the quotient is squared.
double recoveryWeight(double x, double lo, double hi)
{
    if (x <= lo)
        return 1;
    const double mid = (lo + hi) / 2;
    if (x <= mid) {
        const double r = (x - lo) / (lo - hi);
        return 1 - 2 * r * r;
    }
    if (x < hi) {
        const double r = (hi - x) / (lo - hi);
        return 2 * r * r;
    }
    return 0;
}

double decayFactor(double minutes)
{
    return 1 / std::pow(1.1, minutes);
}

double epocStep(double intensity, double epoc, double minutes)
{
    const double rested = epoc * decayFactor(minutes);
    // rested - epoc is the loss by decay, zero or negative for an EPOC that is not negative. It
    // counts fully at intensity 0 and not at all at intensity 1. Taking the larger value below
    // keeps exercise from lowering EPOC faster than rest would.
    const double grown = epocAlongCurve(epoc, minutes, intensity) + recoveryWeight(intensity, 0, 1) * (rested - epoc);
    return grown > rested ? grown : rested;
}

double epocAfterMinutes(double intensity, double minutes)
{
    // An endless duration would never end the stepping.
    if (std::isinf(minutes) && minutes > 0)
        return std::numeric_limits<double>::quiet_NaN();
    const double step = 1 / (60 * epocStepHours);
    double epoc = 0;
    // A step that has begun is applied in full. Zero, negative and not-a-number durations fail the
    // comparison at once and give 0.
    for (double t = 0; t < minutes; t += step)
        epoc = epocStep(intensity, epoc, step);
    return epoc;
}

double decayMinutes(double lower, double higher)
{
    // Solves higher / 1.1^t = lower for t; from 1.21 down to 1 takes 2 minutes. lower must be
    // positive.
    return higher > lower ? std::log(higher / lower) / std::log(1.1) : 0;
}

double recoveryMinutes(double epoc)
{
    // Decay by a constant factor never arrives at zero, so recovery is counted down to epocFloor.
    return decayMinutes(epocFloor, epoc);
}

double curveMinutesBetween(double cap, double higherEpoc, double lowerEpoc, double intensity)
{
    if (!(lowerEpoc < higherEpoc))
        return 0;
    const curve c(intensity);
    const double minutes = epocCurveTime(c.slow, c.knee, c.fast, higherEpoc) - epocCurveTime(c.slow, c.knee, c.fast, lowerEpoc);
    return cap < minutes ? cap : minutes;
}

// Steps minute by minute and returns the first whole minute at which the target is reached, 0 if
// it already is, or a code from -4 to -6. A not-a-number start or target also gives 0.
double minutesToReachEpoc(double intensity, double startEpoc, double targetEpoc, double maxMinutes, double stepHours)
{
    if (!(startEpoc < targetEpoc))
        return 0;
    const double threshold = 1e-5 / stepHours;
    double current = startEpoc;
    // Counted in a double: a huge limit must not overflow the count.
    for (double n = 1; n < maxMinutes; ++n) {
        const double next = epocStep(intensity, current, 1);
        const double rise = next - current;
        if (!(rise > threshold))
            return -4;
        if (next >= targetEpoc)
            return n;
        // The rise per minute does not grow as EPOC rises, because the curve flattens after the
        // bend while the decay increases. If the present rise, kept up for the remaining minutes,
        // falls short, the target is out of reach and the loop can stop early. With stepHours at
        // 1/60 the factor 60 × stepHours is 1.
        if (targetEpoc - current > 60 * rise * stepHours * (maxMinutes - n))
            return -5;
        current = next;
    }
    return -6;
}

double durationForEpocAndIntensity(double targetEpoc, double intensity)
{
    return minutesToReachEpoc(intensity, 0, targetEpoc, maxDurationMinutes, epocStepHours);
}

// Golden section search for the intensity whose modelled EPOC misses the target least. Each round
// drops one end of the interval and reuses one inner point, so it costs a single new run of the
// model.
double intensityForEpocAndDuration(double targetEpoc, double minutes)
{
    if (!(targetEpoc > 0))
        return 0;
    auto miss = [&](double intensity) { return std::fabs(epocAfterMinutes(intensity, minutes) - targetEpoc); };

    // The interval reaches beyond 1 on purpose: a target too high for full intensity draws the
    // search above 1, which is reported as -3.
    const double a = 0.05, b = 0.5, c = 1.1;
    const double R = (3 - std::sqrt(5.0)) / 2, C = 1 - R;
    double x0 = a, x1, x2, x3 = c;
    // The second inner point goes into the longer part. Here 0.6 exceeds 0.45, so x1 = 0.5 and x2
    // = 0.5 + 0.382 × 0.6, about 0.729.
    if (std::fabs(c - b) > std::fabs(b - a)) {
        x1 = b;
        x2 = b + R * (c - b);
    } else {
        x2 = b;
        x1 = b - R * (b - a);
    }
    double f1 = miss(x1), f2 = miss(x2);
    while (std::fabs(x3 - x0) > 0.005 * (std::fabs(x1) + std::fabs(x2))) {
        if (f2 < f1) {
            x0 = x1;
            x1 = x2;
            x2 = C * x1 + R * x3;
            f1 = f2;
            f2 = miss(x2);
        } else {
            x3 = x2;
            x2 = x1;
            x1 = C * x2 + R * x0;
            f2 = f1;
            f1 = miss(x1);
        }
    }
    const double best = f1 < f2 ? x1 : x2;
    // With no minutes the model gives 0 for any intensity, so both misses equal the target and no
    // intensity can be named.
    if (best > 1.0 || (f1 == targetEpoc && f2 == targetEpoc))
        return -3;
    return best;
}

// ---------------------------------------------------------------- scale and class

int isTrainingEffectLevel(double level)
{
    for (double stored : trainingEffectLevels)
        if (stored == level)
            return 1;
    return -1;
}

// EPOC needed at levels 2 to 5 is linear in the class, and between whole levels it is
// interpolated, starting from 0 at level 1. In class 5, level 3.1 needs 44 + 0.1 × 56.48 = 49.648.
// Levels above 5 continue the last line; levels below 1 and not-a-number give -1.
double epocForTrainingEffect(double level, double classValue)
{
    const double e2 = 2.67 * classValue + 1.33;
    const double e3 = 8 * classValue + 4;
    const double e4 = 18.27 * classValue + 9.13;
    const double e5 = 28.8 * classValue + 14.4;
    if (level >= 4)
        return e4 + (level - 4) * (e5 - e4);
    if (level >= 3)
        return e3 + (level - 3) * (e4 - e3);
    if (level >= 2)
        return e2 + (level - 2) * (e3 - e2);
    if (level >= 1)
        return (level - 1) * e2;
    return -1;
}

int trainingEffectIndex(double epoc, double classValue)
{
    if (!(epoc >= 0))
        return -2;
    int lo = 0, hi = static_cast<int>(trainingEffectLevels.size()) - 1;
    // The threshold of lo never exceeds epoc: level 1 needs 0, and lo moves only to levels already
    // reached. This relies on thresholds rising with the level. The top entry is never a midpoint,
    // so hi needs its own check after the loop.
    while (hi != lo + 1) {
        const int mid = lo + (hi - lo) / 2;
        if (epocForTrainingEffect(trainingEffectLevels[mid], classValue) > epoc)
            hi = mid;
        else
            lo = mid;
    }
    return epocForTrainingEffect(trainingEffectLevels[hi], classValue) <= epoc ? hi : lo;
}

double trainingEffectForEpoc(double epoc, double classValue)
{
    const int index = trainingEffectIndex(epoc, classValue);
    return index < 0 ? index : trainingEffectLevels[index];
}

double minutesToNextLevel(double intensity, double epoc, double classValue, double maxMinutes, double stepHours)
{
    const int index = trainingEffectIndex(epoc, classValue);
    if (index < 0)
        return index;  // no level reached, so no next one: pass the code on
    if (index == static_cast<int>(trainingEffectLevels.size()) - 1)
        return 0;
    return minutesToReachEpoc(intensity, epoc, epocForTrainingEffect(trainingEffectLevels[index + 1], classValue),
                              maxMinutes, stepHours);
}

int activityClassIndex(double value)
{
    for (std::size_t row = 0; row < activityClassValues.size(); ++row)
        if (activityClassValues[row] == value)
            return static_cast<int>(row);
    return -1;
}

int historyClassIndex(int days, int sessions, double epocSum)
{
    // The range check also keeps days from being zero in the divisions below.
    if (days < 7 || days > 28 || sessions < 0 || !(epocSum >= 0))
        return -1;
    // Sessions are scaled to 28 days and rounded down, so 5 in 9 days count as 15, not 15.6. The
    // EPOC sum keeps its fraction.
    const std::int64_t sessionsPer28 = static_cast<std::int64_t>(sessions) * 28 / days;
    const double epocPer28 = epocSum * 28 / days;
    // Both requirements must be met: 12 sessions with an EPOC sum of 700 earn row 6, because row 7
    // asks for 720. Row 0 needs nothing and is the fallback.
    for (int row = static_cast<int>(activityClassHistory.size()) - 1; row > 0; --row)
        if (activityClassHistory[row].sessions <= sessionsPer28 && activityClassHistory[row].epocSum <= epocPer28)
            return row;
    return 0;
}

double activityClassFromHistory(int days, int sessions, double epocSum)
{
    const int row = historyClassIndex(days, sessions, epocSum);
    return row < 0 ? row : activityClassValues[row];
}

// Moves at most one row towards the earned one, however far away it is. From 7.5 in row 8 with row
// 5 earned, the result is row 7, class 7. A bad history is reported before a bad class.
double activityClassUpdate(double currentClass, int days, int sessions, double epocSum)
{
    const int earned = historyClassIndex(days, sessions, epocSum);
    if (earned < 0)
        return earned;
    const int current = activityClassIndex(currentClass);
    if (current < 0)
        return -1;
    const int last = static_cast<int>(activityClassValues.size()) - 1;
    if (current > earned)
        return activityClassValues[current - 1];
    if (current < earned && current < last)
        return activityClassValues[current + 1];
    return activityClassValues[current];
}
