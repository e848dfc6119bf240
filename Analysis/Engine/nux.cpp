/*
 * Runs one analysis over a state object that holds the values, series, progress and stop request.
 * The setters fill that state; analyze clears the old results, checks the settings, runs the
 * engine on the stored series and copies eight of them into plain arrays. Engine exceptions are
 * translated in analyze alone, so the steps below it may throw them freely. The getters read the
 * value table afterwards and differ in how they treat a missing value: personal ones throw,
 * session ones return 0.
 */
#include "Analysis/Engine/nux.h"

#include "Analysis/Dataflow/frmException.h"
#include "Analysis/Dataflow/prefault.h"
#include "Analysis/Engine/runOfflineAnalysis.h"

#include <array>
#include <cmath>
#include <utility>

using namespace qNames;
using V = nuxValues;

namespace {

const char* const versionText = "3.1.2";

std::string prefix()
{
    return std::string("nux") + versionText + ": ";
}

// The facade's eight results: series slot and unit.
struct resultCopy {
    int slot;
    unitName unit;
};

// copyResults pairs this table with resultPairs() by index, so both must list the results in the
// same order.
constexpr resultCopy resultCopies[] = {
    {nuxData::HROutput, permin},        {nuxData::RRoutput, permin},
    {nuxData::ventilationOutput, literpermin}, {nuxData::VO2output, mlperkgpermin},
    {nuxData::intensityOutput, percent}, {nuxData::kcalOutput, kcalperminute},
    {nuxData::fatOutput, percent},      {nuxData::fatigueOutput, mlperkg},
};

} // namespace

nux::nux() : m_state(std::make_unique<attributes>()) {}

nux::~nux() = default;

const char* nux::version()
{
    return versionText;
}

// The result arrays are members of the facade, not of the state, so they are cleared separately.
// The new state also drops the progress callback, and a reference obtained from state() before
// this call dangles.
void nux::reset()
{
    clearResults();
    m_state = std::make_unique<attributes>();
}

void nux::clearResults()
{
    m_state->values.keepGivenOnly();
    m_state->stopRequest = 0;
    for (const resultPair& pair : resultPairs()) {
        pair.data->reset();
        *pair.length = 0;
    }
}

std::array<nux::resultPair, 8> nux::resultPairs()
{
    return {{{&hrData, &hrLength},
             {&rrData, &rrLength},
             {&ventilationData, &ventilationLength},
             {&vo2Data, &vo2Length},
             {&intensityData, &intensityLength},
             {&kcalData, &kcalLength},
             {&fatData, &fatLength},
             {&fatigueData, &fatigueLength}}};
}

void nux::setOutputInterval(int seconds)
{
    if (seconds <= 0)
        throw nuxException("Too small output interval!");
    m_state->values.set(V::output_interval, seconds, second, 1);
}

void nux::setAge(double years)
{
    m_state->values.set(V::age, years, year, 1);
}

void nux::setHeight(double centimeters)
{
    m_state->values.set(V::height, centimeters, centimeter, 1);
}

void nux::setWeight(double kilograms)
{
    m_state->values.set(V::weight, kilograms, kilogram, 1);
}

void nux::setSex(bool isMale)
{
    m_state->values.set(V::sex, isMale ? 2 : 1, plain, 1);
}

void nux::setActivityClass(int activityClass)
{
    if (activityClass < 0 || activityClass > 7)
        throw nuxException("Illegal value for activity class!");
    m_state->values.set(V::activity, activityClass, plain, 1);
}

void nux::setSmoking(bool smoking)
{
    m_state->values.set(V::smoking, smoking ? 1 : 0, plain, 1);
}

void nux::setMaximalHR(double perMinute)
{
    m_state->values.set(V::maximal_hr, clampToLimits(qScalar(perMinute, permin), 0), 1);
}

void nux::setMaximalMET(double metValue)
{
    m_state->values.set(V::maximal_MET, clampToLimits(qScalar(metValue, met), 6), 1);
}

void nux::setVitalCapacity(double liters)
{
    m_state->values.set(V::vital_capacity, liters, liter, 1);
}

// A count of 0 stores an empty series without reading the pointer, so it may then be null; a
// negative count is refused before the stored series is touched.
void nux::storeSeries(int slot, const double* values, int count, unitName unit)
{
    if (count < 0)
        throw nuxException("The length of a series must not be negative!");
    m_state->data.series[static_cast<std::size_t>(slot)] = count > 0 ? qVector(values, count, unit) : qVector();
}

void nux::setIBI(const double* intervals, int count)
{
    storeSeries(nuxData::rawIBI, intervals, count, millisecond);
    m_state->values.set(V::HR_instead_of_IBI_input_switch, 0, plain);
}

void nux::setArtifacts(const double* flags, int count)
{
    storeSeries(nuxData::resampledArtifacts, flags, count, plain);
    m_state->values.set(V::artifact_correction_switch, 0, plain);
}

void nux::reportProgress(double fraction)
{
    m_state->progress = fraction;
    if (m_state->progressCallback)
        m_state->progressCallback(m_state.get());
}

// A nuxException thrown by runAnalysis is not caught here and passes on without the version
// prefix.
void nux::analyze()
{
    try {
        runAnalysis();
    } catch (const frmException& e) {
        // Tested before the numeric range, so that a stop request keeps its own exception type
        // whatever its code is.
        if (e.code() == errorNames::userInterrupt)
            throw nuxUserInterruptException(e.message());
        // Codes from 128 up are reported by number instead of text, less 256: 255 reads as -1.
        if (e.code() >= 128)
            throw nuxException("nux" + std::string(versionText) +
                               ": Error number " + std::to_string(static_cast<int>(e.code()) - 256));
        throw nuxException(prefix() + e.message());
    }
}

void nux::runAnalysis()
{
    attributes& s = *m_state;
    s.stopRequest = 0;
    setProgressText(s, "Initializing analysis");
    ++s.phaseCount;
    reportProgress(0);
    // Done before the checks, so that a refused setting leaves empty arrays and not those of the
    // previous run.
    clearResults();

    // Written as a negated comparison so that NaN is refused too.
    if (!(s.values.get(V::sampling_frequency).in(0, hertz) > 0))
        throw frmException("Illegal value for sampling frequency!");
    // The fraction is cut off first: 0.9 counts as 0 and is refused.
    if (!(std::trunc(s.values.get(V::sft_accuracy).in(0, plain)) > 0))
        throw frmException("Accuracy value for sftByfftwFunction must not be zero or negative!");
    s.values.set(V::artifact_correction_switch, 0, plain);

    const qVector& flags = s.data.series[nuxData::resampledArtifacts];
    const qVector& raw = s.data.series[nuxData::rawIBI];
    // Flags are matched against the raw intervals when there are some, and otherwise against the
    // IBI series.
    const qVector& beats = raw.isEmpty() ? s.data.series[nuxData::IBI] : raw;
    if (!flags.isEmpty() && flags.length() != beats.length())
        throw nuxException(
            "The size of the series containing artifact information differs from the size of IBI series!");

    reportProgress(0.1);
    runOfflineAnalysis(s.data, s, "");
    copyResults();
}

void nux::copyResults()
{
    const auto pairs = resultPairs();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const qVector& series = m_state->data.series[static_cast<std::size_t>(resultCopies[i].slot)];
        const int n = series.length();
        // Without elements the pair keeps the null pointer and length 0 set by clearResults.
        if (n <= 0)
            continue;
        // Every element is written by the copy: no zero-filling first.
        auto copy = std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(n));
        prefaultPages(copy.get(), static_cast<std::size_t>(n) * sizeof(double));
        // The conversion to the facade's unit happens here: a fat share of 0.5 arrives as 50
        // percent.
        series.copyTo(copy.get(), n, 0, resultCopies[i].unit);
        *pairs[i].data = std::move(copy);
        *pairs[i].length = n;
    }
}

// With deriveAfresh a value the caller did not give is forgotten first, so that the answer follows
// the present personal data and not an earlier derivation. A given value is kept either way.
// Whatever goes wrong leaves as nuxException naming the value.
double nux::personalValue(int value, const char* what, bool deriveAfresh, unitName unit)
{
    try {
        nuxValues& values = m_state->values;
        if (deriveAfresh && !values.isGiven(value))
            values.forget(value);
        return values.get(value).in(0, unit);
    } catch (...) {
        throw nuxException(std::string("Could not determine: ") + what + "!");
    }
}

// A failed lookup and a true zero both return 0, so a caller cannot tell them apart.
double nux::recordingValue(int value, unitName unit)
{
    try {
        return m_state->values.get(value).in(0, unit);
    } catch (...) {
        return 0;
    }
}

double nux::maximalMET()
{
    // Unlike the two getters below, this one accepts a value already in the table, even a derived
    // one.
    return personalValue(V::maximal_MET, "maximal MET", false, met);
}

double nux::maximalHR()
{
    return personalValue(V::maximal_hr, "maximal heart rate", true, permin);
}

double nux::vitalCapacity()
{
    return personalValue(V::vital_capacity, "vital capacity", true, liter);
}

double nux::maximalVO2InSession()
{
    return recordingValue(V::maximal_vo2_in_this_session, mlperkgpermin);
}

double nux::maximalRRInSession()
{
    return recordingValue(V::maximal_rr_in_this_session, permin);
}

double nux::maximalVentilationInSession()
{
    return recordingValue(V::maximal_ventilation_in_this_session, literpermin);
}

double nux::totalEnergyConsumption()
{
    return recordingValue(V::total_energy_consumption, kcal);
}

double nux::maximalFatigue()
{
    return recordingValue(V::maximal_fatigue, mlperkg);
}
