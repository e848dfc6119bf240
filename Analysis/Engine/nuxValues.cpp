/*
 * Produces the numbered settings, personal data and results on request and keeps each one once it
 * is found. A request enters through get; derive then takes a default, raises a failure or
 * evaluates a formula according to the rule table. Formulas request their own inputs the same way,
 * so one request can fill a chain of values. Some formulas choose their route by whether an input
 * is known or was given, so given values belong in the table before anything that depends on them
 * is requested.
 */
#include "Analysis/Engine/nuxValues.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Analysis/Dataflow/frmException.h"

using namespace qNames;

namespace {

// How a value is produced when it is requested unset.
struct valueRule {
    enum kind { constant, rule, failure } how;
    double value;             // constant: the default
    unitName unit;            // constant: its unit
    int clampRow;             // constant: limit row applied, or -1
    const char* failureText;  // failure: the valueException text
};

// The limit row defaults to -1, which stores the default unclamped.
constexpr valueRule c(double value, unitName unit, int clampRow = -1)
{
    return {valueRule::constant, value, unit, clampRow, nullptr};
}
// Sends the request on to the switch in derive, so a number marked this way needs a case there;
// without one the request ends in the "Not enough data" exception.
constexpr valueRule r()
{
    return {valueRule::rule, 0, illegal, -1, nullptr};
}
// For values that have no default: they must be set before the first request, or get throws this
// text.
constexpr valueRule f(const char* text)
{
    return {valueRule::failure, 0, illegal, -1, text};
}

// Indexed by value number, so the order must agree with the names table and the value enumeration;
// an entry inserted in the middle shifts each rule after it. In the recording results the maxima
// start at -10000 and the minima at 10000, so that an ordinary first measurement replaces them.
const std::array<valueRule, nuxValues::count> rules = {{
    // 0..30 settings
    c(3.1, plain), c(5.0, hertz), c(10.0, second), c(8.0, second), r(), r(), c(0, plain), c(1, plain),
    c(1, plain), c(0, plain), c(201, plain), c(0, plain), c(500, plain), c(50, plain), c(0.7, plain),
    c(50, plain), c(0.7, plain), c(85, plain), c(186, second), c(256, plain), c(256, plain), r(),
    c(0.03, hertz), c(1.2, hertz), c(0.15, hertz), c(0.04, hertz), c(0.4, hertz), c(2.5, mlperkg), c(1, plain),
    f("Internal error: value resampledIBIlength has not been set!"),
    f("Internal error: value outputBeginTime has not been set!"),
    // 31..50 personal data and maxima
    f("Required parameter age missing!"), f("Required parameter height missing!"),
    f("Required parameter weight missing!"), f("Required parameter sex missing!"),
    f("Required parameter activity class missing!"), c(0, plain), r(), c(1, hertz, 0), r(), c(0.2, hertz, 1), r(),
    c(0.1, literpersec, 3), r(), r(), r(), r(), c(0.5, liter, 4), r(), r(), r(),
    // 51..87 recording results
    c(-10000, hertz), c(10000, permin), c(0, permin), c(-10000, hertz), c(10000, permin), c(0, permin),
    c(-10000, literpermin), c(10000, literpermin), c(0, literpermin), c(-10000, mlperkgpermin),
    c(10000, mlperkgpermin), c(0, mlperkgpermin), c(-10000, watt), c(10000, watt), c(0, joule), c(-10000, watt),
    c(10000, watt), c(0, kcal), c(-10000, plain), c(0, kcal), c(0, gram), c(-10000, mlperkg), c(-10000, second),
    c(0, permin), c(0, permin), c(0, permin), c(0, permin), c(0, sec2), c(0, second), c(0, second), c(0, second),
    c(0, second), c(0, second), c(0, second), c(0, joule), c(0, joule), c(0, joule),
}};

// The vital-capacity regression: coefficients c0..c7 and the two knots, by sex.
struct capacityRegression {
    // c0 is the constant, c1 and c2 belong to the height, c3 and c4 to weight over squared height,
    // c5 to the age, and c6 and c7 to the two knot terms. The knots are ages in years.
    double c[8];
    double knot1, knot2;
};
constexpr capacityRegression femaleCapacity = {
    {5.415411, -0.1082451, 0.0004788, 0.0981677, -0.0015357, 0.1301237, 0.0013589, -0.0007762}, 14, 18};
constexpr capacityRegression maleCapacity = {
    {12.11066, -0.218829, 0.000821, 0.2394851, -0.0043891, 0.1927431, 0.0011271, -0.0007911}, 20, 25};

double cube(double x)
{
    return x * x * x;
}

} // namespace

const std::array<const char*, nuxValues::count> nuxValues::names = {
    "NUX_version", "sampling_frequency", "FFT_interval", "inner_interval", "output_interval", "output_length",
    "output_desampling_switch", "resampling_switch", "artifact_correction_switch", "HR_instead_of_IBI_input_switch",
    "FIR_filter_length", "verbose", "execution_chunk_size", "HR_max_averaging_window", "HR_max_artifact_threshold",
    "HR_min_averaging_window", "HR_min_artifact_threshold", "ibi_averaging_window", "RR_averaging_window",
    "SFT_window_length", "sft_accuracy", "spectrum_width", "breath_frequency_lower_limit",
    "breath_frequency_upper_limit", "breath_lf_and_hf_limit", "lf_lower_limit", "hf_upper_limit",
    "recovery_threshold", "artifact_threshold", "resampled_IBI_length", "begin_of_output",
    "age", "height", "weight", "sex", "activity", "smoking", "maximal_hr", "minimal_hr", "maximal_rr", "minimal_rr",
    "maximal_ventilation", "minimal_ventilation", "vital_capacity", "maximal_pvc", "minimal_pvc",
    "maximal_tidal_volume", "minimal_tidal_volume", "maximal_MET", "basal_vo2", "basal_kcal",
    "maximal_hr_in_this_session", "minimal_hr_in_this_session", "average_hr_in_this_session",
    "maximal_rr_in_this_session", "minimal_rr_in_this_session", "average_rr_in_this_session",
    "maximal_ventilation_in_this_session", "minimal_ventilation_in_this_session",
    "average_ventilation_in_this_session", "maximal_vo2_in_this_session", "minimal_vo2_in_this_session",
    "average_vo2_in_this_session", "maximal_energy_consumption", "minimal_energy_consumption",
    "total_energy_consumption", "maximal_workload", "minimal_workload", "total_workload", "maximal_fat_usage",
    "fat_usage_in_kcal", "fat_usage_in_grams", "maximal_fatigue", "maximal_recovery_requirement",
    "hr_at_max_energy", "hr_at_max_fat", "soft_minimal_hr_in_this_session", "soft_maximal_hr_in_this_session",
    "IBI_rmssd", "IBI_std", "IBI_mean", "light_duration", "moderate_duration", "hard_duration",
    "very_hard_duration", "low_energy_usage_prediction", "moderate_energy_usage_prediction",
    "intensive_energy_usage_prediction",
};

// Rows are picked by number in this file: 0 heart rate, 1 respiration rate, 2 basal_vo2, 3
// ventilation, 4 tidal volume, 5 the pvc shares, 6 maximal_MET. Moving a row silently changes the
// limits of the values that name it.
const std::array<valueLimit, 11> valueLimits = {{
    {240, permin, 30, permin},
    {100, permin, 6, permin},
    {9.0, literpermin, 0.2, literpermin},
    {250, literpermin, 3, literpermin},
    {9.0, liter, 0.1, liter},
    {1.0, plain, 1, percent},
    {27, met, 0.57, met},
    {1.0, plain, 0.7, plain},
    {8, percent, 1, percent},
    {2, second, 0.25, second},
    {0, illegal, 0, illegal},
}};

// A value at or beyond a bound is replaced by the bound itself, in the bound's unit: 4.5 Hz on row
// 0 comes back as 240 per minute. A row outside the table, -1 included, throws std::out_of_range.
qScalar clampToLimits(const qScalar& x, int row)
{
    const valueLimit& limit = valueLimits.at(static_cast<std::size_t>(row));
    const qScalar maximum(limit.maximum, limit.maximumUnit);
    if (x >= maximum)
        return maximum;
    const qScalar minimum(limit.minimum, limit.minimumUnit);
    if (x <= minimum)
        return minimum;
    return x;
}

// ---------------------------------------------------------------- table

qScalar& nuxValues::get(int n)
{
    const std::size_t bit = static_cast<std::size_t>(n);
    if (known.test(bit))
        return values[bit];
    // The value is requested again while its own derivation is still running, so its inputs depend
    // on each other in a circle; without this test the recursion would not end.
    if (inProgress.test(bit))
        throw valueException("Not enough data given to determine value number " + std::to_string(n) + "!");
    inProgress.set(bit);
    try {
        derive(n);
    } catch (...) {
        // Clearing the mark lets the request succeed later, once the missing input has been set;
        // left in place, it would make each later request look circular.
        inProgress.reset(bit);
        throw;
    }
    inProgress.reset(bit);
    known.set(bit);
    return values[bit];
}

qScalar& nuxValues::set(int n, double value, unitName unit, int givenMark)
{
    return set(n, qScalar(value, unit), givenMark);
}

// Only this one value changes: values derived from its old content stay known until they are
// forgotten or dropped. A mark other than 1 does not clear an earlier given mark.
qScalar& nuxValues::set(int n, const qScalar& value, int givenMark)
{
    const std::size_t bit = static_cast<std::size_t>(n);
    known.set(bit);  // checks the number before anything changes
    values[bit] = value;
    if (givenMark == 1)
        given.set(bit);
    return values[bit];
}

// Clears both marks, so the next get derives the value afresh. The result tells whether there was
// anything to forget.
bool nuxValues::forget(int n)
{
    const std::size_t bit = static_cast<std::size_t>(n);
    const bool wasKnown = known.test(bit);
    known.reset(bit);
    given.reset(bit);
    return wasKnown;
}

// Drops what was derived or stored without the given mark, so that the next requests work it out
// again from the given values alone.
void nuxValues::keepGivenOnly()
{
    known &= given;
}

// Derives the value if it is still unset, so it can throw like get. The formulas use it to
// calculate in plain doubles of a fixed unit.
double nuxValues::in(int n, unitName unit)
{
    return get(n).in(0, unit);
}

void nuxValues::storeClamped(int n, const qScalar& value, int row)
{
    store(n, clampToLimits(value, row));
}

// ---------------------------------------------------------------- rules

void nuxValues::derive(int n)
{
    const valueRule& rule = rules.at(static_cast<std::size_t>(n));
    switch (rule.how) {
    case valueRule::constant:
        if (rule.clampRow >= 0)
            storeClamped(n, qScalar(rule.value, rule.unit), rule.clampRow);
        else
            store(n, qScalar(rule.value, rule.unit));
        return;
    case valueRule::failure:
        throw valueException(rule.failureText);
    case valueRule::rule:
        break;
    }

    switch (n) {
    case output_interval:
        deriveOutputInterval();
        return;
    case output_length:
        // Samples over sampling rate give the duration, which the interval divides: 3000 samples
        // at 5 Hz last 600 s, or 600 frames at an interval of 1 s.
        store(n, get(resampled_IBI_length) / get(sampling_frequency) / get(output_interval));
        return;
    // Counts the whole spectral steps that fit into the breathing band. With the defaults, 1.17 Hz
    // / 5 Hz * 256 = 59.9, cut down to 59.
    case spectrum_width: {
        const double band = (get(breath_frequency_upper_limit) - get(breath_frequency_lower_limit)).in(0, hertz);
        store(n, qScalar(std::floor(band / in(sampling_frequency, hertz) * in(sft_accuracy, plain)), plain));
        return;
    }
    // Age 40 gives 3.5 - 0.432 = 3.068 Hz, about 184 beats per minute.
    case maximal_hr:
        storeClamped(n, qScalar(3.5 - 0.0108 * in(age, year), hertz), 0);
        return;
    case maximal_rr:
        deriveMaximalRr();
        return;
    case maximal_ventilation:
        deriveMaximalVentilation();
        return;
    case vital_capacity:
        deriveVitalCapacity();
        return;
    case maximal_pvc:
        storeClamped(n, qScalar(in(maximal_tidal_volume, liter) / in(vital_capacity, liter), plain), 5);
        return;
    case minimal_pvc:
        storeClamped(n, qScalar(in(minimal_tidal_volume, liter) / in(vital_capacity, liter), plain), 5);
        return;
    case maximal_tidal_volume:
        deriveMaximalTidalVolume();
        return;
    // Activity classes above 7 count as 7. For sex 2, class 5, age 40, 80 kg and 1.80 m the sum is
    // about 43.1, and dividing by 3.5 gives 12.3 met.
    case maximal_MET: {
        const double s = in(sex, plain);
        const double activityClass = in(activity, plain);
        const double years = in(age, year);
        const double kilograms = in(weight, kilogram);
        const double meters = in(height, meter);
        const double vo2max = (s - 1) * 10.987 + 56.363 + 1.921 * std::min(activityClass, 7.0) - 0.381 * years -
                              0.754 * kilograms / (meters * meters);
        storeClamped(n, qScalar(vo2max / 3.5, met), 6);
        return;
    }
    // By its units the divisor is in kcal per litre: 1.24 kcal per minute becomes about 0.265
    // litres per minute.
    case basal_vo2:
        storeClamped(n, qScalar(in(basal_kcal, kcalperminute) / 4.686, literpermin), 2);
        return;
    // The formulas yield kcal per day, and dividing by one day makes the result a rate. For sex 2,
    // 80 kg, 180 cm and age 40 that is 1786 kcal per day, or 1.24 per minute.
    case basal_kcal: {
        const double s = in(sex, plain);
        const double kilograms = in(weight, kilogram);
        const double centimeters = in(height, centimeter);
        const double years = in(age, year);
        const double perDay = s >= 1.5 ? 66 + 13.7 * kilograms + 5 * centimeters - 6.9 * years
                                       : 665 + 9.6 * kilograms + 1.7 * centimeters - 4.7 * years;
        store(n, qScalar(perDay, kcal) / qScalar(1, day));
        return;
    }
    default:
        throw valueException("Not enough data given to determine value number " + std::to_string(n) + "!");
    }
}

// Only a given output_length decides the interval; otherwise it is 1 s. This also keeps the two
// rules from calling each other in a circle, since output_length is derived from the interval.
void nuxValues::deriveOutputInterval()
{
    if (!isGiven(output_length)) {
        store(output_interval, qScalar(1, second));
        return;
    }
    // Raises the table entry itself to one frame, which also keeps the division below away from
    // zero. The interval then spans the whole recording.
    if (in(output_length, plain) < 1)
        set(output_length, 1, plain);
    store(output_interval, get(resampled_IBI_length) / get(sampling_frequency) / get(output_length));
}

// Requesting maximal_MET may derive it, which needs the personal data. About 43.1 ml/kg/min at 80
// kg makes 3.45 litres per minute.
double nuxValues::absoluteMaximalVo2()
{
    return (get(maximal_MET) * get(weight)).in(0, literpermin);
}

// Prefers a given maximal_MET, then a given maximal_ventilation, then the body data. Asking for
// given rather than known ventilation avoids a circle with the ventilation rule, and testing the
// weight first lets a missing weight fall through to the next route.
void nuxValues::deriveMaximalRr()
{
    double perMinute;
    if (isGiven(maximal_MET) && isKnown(weight)) {
        const double x = absoluteMaximalVo2();
        perMinute = in(sex, plain) > 1.5 ? 9.1968 * x + 17.4211 : 7.4927 * x + 13.6979;
    } else if (isGiven(maximal_ventilation)) {
        const double x = in(maximal_ventilation, literpermin);
        perMinute = in(sex, plain) > 1.5 ? 0.3069 * x + 14.9151 : 0.2835 * x + 8.9863;
    } else {
        // Age 40, 180 cm, 80 kg, non-smoking and activity 5 give 37.3 + 1.4 = 38.7 breaths per
        // minute.
        perMinute = -0.28 * in(age, year) - 0.24 * in(height, centimeter) + 0.12 * in(weight, kilogram) +
                    2.8 * in(smoking, plain) + 82.1;
        if (in(activity, plain) >= 3)
            perMinute += 1.4;
    }
    storeClamped(maximal_rr, qScalar(perMinute, permin), 1);
}

void nuxValues::deriveMaximalVentilation()
{
    if (isGiven(maximal_rr)) {
        // Not the exact inverse of the maximal_rr regression: the slopes of
        // the two sexes are crossed there, and so they stay.
        const double r = in(maximal_rr, permin);
        const double x = in(sex, plain) >= 1.5 ? r * 3.5273368606701943 - 31.6977 : r * 3.258390355164549 - 48.9151;
        storeClamped(maximal_ventilation, qScalar(x, literpermin), 3);
        return;
    }
    if (isGiven(maximal_MET) && isKnown(weight)) {
        const double x = absoluteMaximalVo2();
        const double v = in(sex, plain) > 1.5 ? 29.9667 * x + 8.1673 : 26.4293 * x + 16.6193;
        store(maximal_ventilation, qScalar(v, literpermin));
        return;
    }
    // With neither value given, the result is the mean of two estimates: a from age, weight,
    // activity and sex, b from oxygen uptake and vital capacity. For sex 2, age 40, 80 kg, 180 cm
    // and activity 5 they are about 112.7 and 138.9, so 125.8 litres per minute.
    const double vo2max = absoluteMaximalVo2();
    double a = -0.72 * in(age, year) + 0.78 * in(weight, kilogram) + 71.5;
    if (in(activity, plain) >= 3)
        a += 7.6;
    if (in(sex, plain) < 1.5)
        a *= 0.75;
    const double b = 28.774 * vo2max + 6.494 * in(vital_capacity, liter) + 3.034;
    storeClamped(maximal_ventilation, qScalar((a + b) / 2, literpermin), 3);
}

void nuxValues::deriveVitalCapacity()
{
    // Inverts the maximal_pvc rule: 3 litres at a share of 0.6 give 5 litres. While maximal_pvc is
    // itself being derived it is not yet known, so its request for this value goes on to the
    // regression instead of back to itself.
    if (isKnown(maximal_pvc) && isKnown(maximal_tidal_volume)) {
        store(vital_capacity, qScalar(in(maximal_tidal_volume, liter) / in(maximal_pvc, plain), liter));
        return;
    }
    const capacityRegression& k = in(sex, plain) >= 1.5 ? maleCapacity : femaleCapacity;
    const double a = in(age, year);
    const double h = in(height, centimeter);
    const double meters = in(height, meter);
    const double b = in(weight, kilogram) / (meters * meters);
    // Each knot term combines a cube counted from age 8 with one that joins at its knot. The
    // joining cube starts from zero there, so the curve has no jump.
    const double t0 = cube(a - 8);
    double s1 = -(70 - k.knot1) * t0 / 62;
    if (a >= k.knot1)
        s1 += cube(a - k.knot1);
    double s2 = -(70 - k.knot2) * t0 / 62;
    if (a >= k.knot2)
        s2 += cube(a - k.knot2);
    const double liters = k.c[0] + k.c[1] * h + k.c[2] * h * h + k.c[3] * b + k.c[4] * b * b + k.c[5] * a +
                          k.c[6] * s1 + k.c[7] * s2;
    // Clamped to 1 to 10 litres here, not by a limit row. Sex 2, age 40, 180 cm and 80 kg give
    // about 5.65 litres.
    store(vital_capacity, qScalar(std::clamp(liters, 1.0, 10.0), liter));
}

// Vital capacity counts only when given; a derived one is ignored, so the result does not hinge on
// which value was requested first. A given 5 litres without a known share yields 3 litres, while
// the body data of a non-smoker of 180 cm and 80 kg yield 2.77.
void nuxValues::deriveMaximalTidalVolume()
{
    double liters;
    if (isKnown(maximal_pvc) && isGiven(vital_capacity))
        liters = in(maximal_pvc, plain) * in(vital_capacity, liter);
    else if (isGiven(vital_capacity))
        liters = 0.6 * in(vital_capacity, liter);
    else
        liters = 0.02 * in(height, centimeter) + 0.01 * in(weight, kilogram) - 0.14 * in(smoking, plain) - 1.63;
    storeClamped(maximal_tidal_volume, qScalar(liters, liter), 4);
}
