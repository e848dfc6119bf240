/*
 * Builds the network of pieces that turns the beat or heart rate series into the result series.
 * Durations become whole ticks first; then come the input pieces, the spectral part that yields
 * breathing from beat intervals, the physiological part with its chain from heart rate to energy,
 * and the collectors that fill the series. The parts share members: the tick counts, the
 * thresholding flag and m_respiration, the name of the stream that carries the breathing rate in
 * the current mode. Each part refers to pieces of earlier ones by name, so the order of the calls
 * in the constructor matters.
 */
#include "Analysis/Engine/nuxBuilder.h"

#include "Analysis/Dataflow/frmException.h"
#include "Analysis/Dataflow/windowShape.h"
#include "Analysis/Engine/METbyEPOCFunction.h"
#include "Analysis/Engine/RERFunction.h"
#include "Analysis/Engine/RRbyTransistorNetFunction.h"
#include "Analysis/Engine/confidenceWeightingFunction.h"
#include "Analysis/Engine/elementaryFunctions.h"
#include "Analysis/Engine/epocFunction.h"
#include "Analysis/Engine/firFilterFunction.h"
#include "Analysis/Engine/glycogenFunction.h"
#include "Analysis/Engine/kcalFunction.h"
#include "Analysis/Engine/offlineInputFunction.h"
#include "Analysis/Engine/offlineOutputFunction.h"
#include "Analysis/Engine/qScaling.h"
#include "Analysis/Engine/sftByfftpackFunction.h"
#include "Analysis/Engine/frequencyBandMeasures.h"
#include "Analysis/Engine/summaryFunctions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace qNames;
using V = nuxValues;

namespace {

// The time unit of the whole network: piece and input steps are whole numbers of this millisecond.
const qScalar tick(0.001, second);

// Rounds to the nearest tick: a 3 Hz sampling period of 333.33 ms becomes 333.
std::int32_t roundedTicks(const qScalar& duration)
{
    return static_cast<std::int32_t>(std::floor((duration / tick).in(0, plain) + 0.5));
}

// Cuts towards zero, so 2.9 becomes 2. It reads the raw number without a unit conversion and so
// suits plain counts only.
int truncated(const qScalar& value)
{
    return static_cast<int>(std::trunc(value.getRaw(0)));
}

// The series slots and the streams the output pieces collect; slots past
// RERoutput exist in beat-interval mode only.
struct resultStream {
    int slot;
    const char* stream;
};

// The number after the colon is the output's position in its piece, so reordering a piece's
// outputs changes which series they land in. For kcal these are the positions in the array
// returned by kcalFunction::energies.
constexpr resultStream fixedResults[] = {
    {nuxData::ventilationOutput, "METbyEPOC:ventilation"}, {nuxData::VO2output, "METbyEPOC:MET"},
    {nuxData::intensityOutput, "METbyEPOC:intensity"},     {nuxData::kcalOutput, "kcal:1"},
    {nuxData::fatOutput, "kcal:4"},                        {nuxData::workloadOutput, "kcal:5"},
    {nuxData::fatigueOutput, "epoc:0"},                    {nuxData::recoveryOutput, "epoc:2"},
    {nuxData::tidalVolumeOutput, "METbyEPOC:tidalVolume"}, {nuxData::weirOutput, "kcal:0"},
    {nuxData::trueO2output, "kcal:2"},                     {nuxData::O2outOutput, "kcal:3"},
    {nuxData::RERoutput, "RER:0"},                         {nuxData::LFoutput, "oldLFHF:0"},
    {nuxData::HFoutput, "oldLFHF:1"},                      {nuxData::VLFoutput, "oldLFHF:2"},
    {nuxData::powerOnLFoutput, "powers:0"},                {nuxData::powerOnHFoutput, "powers:1"},
    {nuxData::powerOnHF2output, "powers:2"},               {nuxData::powerOnLFHFoutput, "powers:3"},
    {nuxData::powerOnLFHF2output, "powers:4"},             {nuxData::powerOnVLFoutput, "powers:5"},
    {nuxData::ICFonLFoutput, "LF:1"},                      {nuxData::ICFonHFoutput, "HF:1"},
    {nuxData::ICFonHF2output, "HF2:1"},                    {nuxData::ICFonLFHFoutput, "LFHF:1"},
    {nuxData::ICFonLFHF2output, "LFHF2:1"},                {nuxData::ICFonVLFoutput, "VLF:1"},
    {nuxData::modeFrqOnLFoutput, "LF:2"},                  {nuxData::modeFrqOnHFoutput, "HF:2"},
    {nuxData::modeFrqOnHF2output, "HF2:2"},                {nuxData::modeFrqOnLFHFoutput, "LFHF:2"},
    {nuxData::modeFrqOnLFHF2output, "LFHF2:2"},            {nuxData::modeFrqOnVLFoutput, "VLF:2"},
    {nuxData::RSAoutput, "RSA:0"},
};

// Output frames a collector takes per execution.
constexpr int collectorWindow = 1000;

// The order gives the inputs and outputs of "powers" their numbers, on which the entries powers:0
// to powers:5 in fixedResults rely.
const char* const spectralBands[] = {"LF", "HF", "HF2", "LFHF", "LFHF2", "VLF"};

} // namespace

// Breathing rate in hertz from the heart rate as a share of its maximum, for recordings without
// beat intervals. A share of 0.5 gives about 0.314 Hz, close to 19 breaths a minute; a share of 1
// gives about 0.826 Hz, close to 50.
double nuxBuilder::respirationEstimate(double x)
{
    return 0.3146869505 * x * x * x + 0.4313254022 * x * x - 0.1732900012 * x + 0.253491287;
}

// The root of the summed squares of the window weights; addSpectralPart divides by it twice, which
// removes the window's energy from the band powers.
double nuxBuilder::windowNorm(int n)
{
    const qVector& weights = cutOffHanningWindow()(n, n - (n - 1) / 2);
    double squares = 0;
    for (int i = 0; i < weights.length(); ++i)
        squares += weights.getRaw(i) * weights.getRaw(i);
    return std::sqrt(squares);
}

nuxBuilder::nuxBuilder(nuxData& data, temporaries& record)
    : offlineJigsaw("NUX", tick), m_data(data), m_values(data.values), m_record(record)
{
    // The mode is fixed here for the whole build. Beat mode takes breathing from the spectrum and
    // needs the raw intervals; the other mode estimates it from heart rate alone.
    m_beatMode = m_values.get(V::HR_instead_of_IBI_input_switch).in(0, plain) <= 0.5;
    if (m_beatMode && m_data.series[nuxData::rawIBI].isEmpty())
        throw frmException(errorNames::variableNotFound, "rawIBI");
    // Comes before the pieces, since their steps are made of these tick counts.
    computeTicks();
    setDefaultStep(m_samplingTicks);
    m_chunk = truncated(m_values.get(V::execution_chunk_size));
    if (m_chunk < 1)
        throw frmException(errorNames::systemConfiguration, "Chunk size is less than one");

    addInputPieces();
    addSpectralPart();
    addPhysiologicalPart();
    addOutputPart();
}

// Converts the four durations to ticks, warns where this changed one, checks that the recording
// fits the tick range and writes the rounded durations back, so that later parts calculate with
// what the network really uses. A request of 3 Hz gives 333 ticks, a warning, and a stored
// frequency of about 3.003 Hz.
void nuxBuilder::computeTicks()
{
    const qScalar one(1.0);
    const qScalar samplingPeriod = one / m_values.get(V::sampling_frequency);
    m_samplingTicks = roundedTicks(samplingPeriod);
    m_fftTicks = roundedTicks(m_values.get(V::FFT_interval));
    m_innerTicks = roundedTicks(m_values.get(V::inner_interval));
    m_outputTicks = roundedTicks(m_values.get(V::output_interval));

    const struct {
        qScalar duration;
        const char* warning;
    } roundings[] = {
        {samplingPeriod, "Sampling frequency was rounded"},
        {m_values.get(V::FFT_interval), "FFT interval was rounded"},
        {m_values.get(V::inner_interval), "Inner interval was rounded"},
        {m_values.get(V::output_interval), "Output interval was rounded"},
    };
    // A remainder just below a whole tick is the binary form of 0.001, not
    // a rounding.
    const double tickSeconds = tick.in(0, second);
    for (const auto& r : roundings) {
        const double remainder = std::fabs(std::fmod(r.duration.in(0, second), tickSeconds));
        if (std::min(remainder, tickSeconds - remainder) > 1e-9)
            addWarning(r.warning);
    }

    // The product is taken in 64 bits because it may exceed the 32-bit tick range: at 250 ticks a
    // sample the limit is 8589934 samples.
    const std::int64_t totalTicks =
        static_cast<std::int64_t>(m_data.series[nuxData::IBI].length()) * static_cast<std::int64_t>(m_samplingTicks);
    if (totalTicks > std::numeric_limits<std::int32_t>::max() || totalTicks < std::numeric_limits<std::int32_t>::min())
        throw frmException(errorNames::dataTooLong, "");

    // In place: the marks of the settings stay as they are.
    m_values.get(V::sampling_frequency) = one / (tick * qScalar(m_samplingTicks));
    m_values.get(V::FFT_interval) = tick * qScalar(m_fftTicks);
    m_values.get(V::inner_interval) = tick * qScalar(m_innerTicks);
    m_values.get(V::output_interval) = tick * qScalar(m_outputTicks);
}

// A step of 0 or less leaves the piece with the step it received when it was added.
void nuxBuilder::addAt(const std::string& name, std::unique_ptr<jigsawFunction> function, int step)
{
    addPiece(name, std::move(function));
    if (step > 0)
        setPieceStep(name, step);
}

// Inputs are numbered in the order of connection, and pieces read them by that number, so the
// sequence of connect calls for a piece is part of its contract. A step of 0 leaves the new
// input's own step alone.
void nuxBuilder::connect(const std::string& piece, const std::string& source, int step)
{
    const int input = addInput(piece, source, -1, -1, -1);
    if (step > 0)
        setInputStep(piece, input, step);
}

// Besides adding the sources, this settles m_artifactCorrection, the spectral window length, the
// spectrum width and the breathing limits, all of which addSpectralPart uses.
void nuxBuilder::addInputPieces()
{
    auto& series = m_data.series;
    m_artifactCorrection = m_values.get(V::artifact_correction_switch).in(0, plain) > 0.5;
    // The series enter in chunks, so that no stream has to hold a whole one.
    setBoundedStreams(true);
    addPiece("input", std::make_unique<offlineInputFunction>(series[nuxData::IBI], m_chunk));
    if (m_artifactCorrection)
        addPiece("artifactInput",
                 std::make_unique<offlineInputFunction>(series[nuxData::resampledArtifacts], m_chunk));
    // The input piece holds its own copy; "artifactOutput" refills the slot.
    series[nuxData::resampledArtifacts] = qVector();
    if (!series[nuxData::artifacts].isEmpty())
        addPiece("artifactTypeInput", std::make_unique<offlineInputFunction>(series[nuxData::artifacts], m_chunk));

    m_sftLength = truncated(m_values.get(V::SFT_window_length));
    m_spectrumWidth = truncated(m_values.get(V::spectrum_width));

    // The breathing band moves inwards onto the spectral grid f / a.
    const double accuracy = m_values.get(V::sft_accuracy).in(0, plain);
    const double frequency = m_values.get(V::sampling_frequency).in(0, hertz);
    const double lower = m_values.get(V::breath_frequency_lower_limit).in(0, hertz);
    const double upper = m_values.get(V::breath_frequency_upper_limit).in(0, hertz);
    // At 4 Hz and an accuracy of 1000 the grid spacing is 0.004 Hz: a lower limit of 0.033 (8.25
    // steps) rises to 0.036 (9), and an upper limit of 0.701 (175.25 steps) falls to 0.7 (175).
    // Rounding the other way would widen the band beyond the limits asked for.
    m_values.set(V::breath_frequency_lower_limit, std::ceil(lower / frequency * accuracy) / accuracy * frequency, hertz);
    m_values.set(V::breath_frequency_upper_limit, std::floor(upper / frequency * accuracy) / accuracy * frequency,
                 hertz);
}

// Adds heart rate and confidence in both modes, then, for beat intervals only, the spectrum, its
// band measures and the breathing rate with its smoothing and check.
void nuxBuilder::addSpectralPart()
{
    const int N = m_sftLength;
    const int L = truncated(m_values.get(V::FIR_filter_length));
    std::string spectralSource = "input:0";
    // A filter length of 1 or less means no filter; the spectrum then reads the input directly.
    if (L > 1) {
        // A chunk of samples per execution: the filter's work per value is
        // small beside what one execution of a piece costs the host.
        addAt("FIRfilterForLFHF",
              std::make_unique<firFilterFunction>(L, m_values.get(V::breath_frequency_lower_limit),
                                                  m_values.get(V::breath_frequency_upper_limit)),
              m_samplingTicks * m_chunk);
        connect("FIRfilterForLFHF", "input:0", m_samplingTicks);
        spectralSource = "FIRfilterForLFHF:0";
    }

    setDefaultStep(m_fftTicks);
    // Pieces given this step handle m_chunk spectral frames per execution, while their inputs
    // still advance by one frame of m_fftTicks.
    const int Cf = defaultStep() * m_chunk;

    const int A = truncated(m_values.get(V::ibi_averaging_window));
    addPiece("averHR", std::make_unique<divisionOfOneFunction>());
    addInput("averHR", "input:0", A, A / 2, 1);
    setInputStep("averHR", 0, m_samplingTicks);
    setInputShape("averHR", 0, std::make_unique<cutOffHanningWindow>());

    // Confidence is used only when correction is on, the threshold is below 1 and the artifact
    // series is longer than one spectral window. The pieces below gain or lose an input with this
    // flag, so they must all test the same one.
    m_thresholding = m_artifactCorrection && m_values.get(V::artifact_threshold).in(0, plain) < 1.0 &&
                     m_data.series[nuxData::artifacts].length() > N;
    if (m_thresholding) {
        // The number of spectral steps one window of N samples spans, at least 1: 256 samples of
        // 250 ticks over steps of 1000 ticks give 64. The product is formed in 64 bits to avoid
        // overflow.
        const int m = std::max(1, static_cast<int>(static_cast<std::int64_t>(m_samplingTicks) * N / m_fftTicks));
        addPiece("initialArtifactThreshold",
                 std::make_unique<thresholdFunction>(m_values.get(V::artifact_threshold), false));
        addInput("initialArtifactThreshold", "artifactInput:0", N, (N - 1) / 2, 1);
        setInputStep("initialArtifactThreshold", 0, m_samplingTicks);
        addPiece("artifactThreshold", std::make_unique<thresholdFunction>(qScalar(99, percent), true));
        addInput("artifactThreshold", "initialArtifactThreshold:0", m, (m - 1) / 2, 1);
        setInputStep("artifactThreshold", 0, m_fftTicks);
    } else {
        // Stands in for the threshold pieces, so that the confidence series has a source in this
        // case too.
        addPiece("dummyConfidence", std::make_unique<constantFunction>(qScalar(1, plain)));
        connect("dummyConfidence", "input:0");
    }
    // Without beat intervals there is no spectrum; addPhysiologicalPart then supplies the
    // breathing stream.
    if (!m_beatMode)
        return;

    // These are the limits already moved onto the grid. The transform and the pieces that read its
    // spectrum receive the same pair and so agree on the range it covers.
    const qScalar& lower = m_values.get(V::breath_frequency_lower_limit);
    const qScalar& upper = m_values.get(V::breath_frequency_upper_limit);
    addPiece("SFTforLFHF", std::make_unique<sftByfftpackFunction>(lower, upper, m_values.get(V::sft_accuracy),
                                                                  std::make_unique<cutOffHanningWindow>(), nullptr,
                                                                  false));
    addInput("SFTforLFHF", spectralSource, N, (N - 1) / 2, 1);
    setInputStep("SFTforLFHF", 0, m_samplingTicks);
    addOutput("SFTforLFHF", "spectrum", 1, m_spectrumWidth);

    const double g = windowNorm(N);

    // VLF, LF and HF adjoin each other at lfLow and lfHf. LFHF covers LF and HF together; HF2 and
    // LFHF2 reach up to 1 Hz instead of hfHigh.
    const qScalar& lfHf = m_values.get(V::breath_lf_and_hf_limit);
    const qScalar& lfLow = m_values.get(V::lf_lower_limit);
    const qScalar& hfHigh = m_values.get(V::hf_upper_limit);
    const qScalar oneHertz(1, hertz);
    addSpectrumMeasure("oldLFHF", std::make_unique<lfhfFromSFTFunction>(lower, upper, lfLow, hfHigh, lfHf, lower));
    addSpectrumMeasure("LF", std::make_unique<spectrumCharacteristicsFunction>(lower, upper, lfLow, lfHf));
    addSpectrumMeasure("HF", std::make_unique<spectrumCharacteristicsFunction>(lower, upper, lfHf, hfHigh));
    addSpectrumMeasure("HF2", std::make_unique<spectrumCharacteristicsFunction>(lower, upper, lfHf, oneHertz));
    addSpectrumMeasure("LFHF", std::make_unique<spectrumCharacteristicsFunction>(lower, upper, lfLow, hfHigh));
    addSpectrumMeasure("LFHF2", std::make_unique<spectrumCharacteristicsFunction>(lower, upper, lfLow, oneHertz));
    addSpectrumMeasure("VLF", std::make_unique<spectrumCharacteristicsFunction>(lower, upper, lower, lfLow));

    // Dividing by g twice divides by the sum of the squared window weights, so the powers do not
    // depend on the window's length or shape through that sum.
    addAt("powers", std::make_unique<qToQFunction>(std::make_unique<qScaling>(1 / g / g)), Cf);
    for (int band = 0; band < 6; ++band)
        connect("powers", std::string(spectralBands[band]) + ":0", band == 0 ? m_fftTicks : 0);
    for (const char* band : spectralBands)
        addOutput("powers", band, -1, -1);

    addAt("RRbyTransistorNet", std::make_unique<RRbyTransistorNetFunction>(lower.getRaw(0), upper.getRaw(0)), Cf);
    connect("RRbyTransistorNet", "SFTforLFHF:0", m_fftTicks);
    connect("RRbyTransistorNet", "averHR:0");
    connect("RRbyTransistorNet", "LFHF:ICF");
    connect("RRbyTransistorNet", "HF:modeFrequency");
    // Connected last, so that the numbers of the other inputs are the same with and without
    // confidence.
    if (m_thresholding)
        connect("RRbyTransistorNet", "artifactThreshold:0");
    addOutput("RRbyTransistorNet", "rawRR", -1, -1);
    addOutput("RRbyTransistorNet", "rawRRamplitude", -1, -1);

    // The averaging window counted in spectral steps, to the nearest: 30 s at steps of 1 s give K
    // = 30. The interval is the rounded one stored by computeTicks.
    const int K = static_cast<int>(
        std::floor((m_values.get(V::RR_averaging_window) / m_values.get(V::FFT_interval)).in(0, plain) + 0.5));
    addPiece("RRweighting", std::make_unique<confidenceWeightingFunction>(m_thresholding));
    // Here confidence comes first and shifts the inputs and outputs after it by one; the
    // constructor flag tells the piece which layout it has. Later pieces therefore ask for
    // weightedRR by name and not by number.
    if (m_thresholding) {
        addInput("RRweighting", "artifactThreshold:0", K, K / 2, 1);
        setInputShape("RRweighting", 0, std::make_unique<cutOffHanningWindow>());
        addOutput("RRweighting", "averagedConfidence", -1, -1);
    }
    addInput("RRweighting", "rawRR", K, K / 2, 1);
    addOutput("RRweighting", "weightedRR", -1, -1);
    addInput("RRweighting", "rawRRamplitude", K, K / 2, 1);
    addOutput("RRweighting", "weightedAmplitude", -1, -1);

    addAt("RRcorrection", std::make_unique<RRcheckFunction>(), Cf);
    connect("RRcorrection", "RRweighting:weightedRR", m_fftTicks);
    // From here on the checked rate is the breathing stream for the physiological part, the
    // summaries and the RR series.
    m_respiration = "RRcorrection:0";

    addAt("RSA", std::make_unique<RSAFunction>(lower, upper, qScalar(0.01, hertz)), Cf);
    connect("RSA", "SFTforLFHF:0", m_fftTicks);
    connect("RSA", "RRcorrection:0");
    if (m_thresholding)
        connect("RSA", "artifactThreshold:0");
}

// All band measures share this wiring: the spectrum as input 0 and, with thresholding, the
// confidence as input 1.
void nuxBuilder::addSpectrumMeasure(const std::string& name, std::unique_ptr<jigsawFunction> function)
{
    addAt(name, std::move(function), defaultStep() * m_chunk);
    connect(name, "SFTforLFHF:0", m_fftTicks);
    if (m_thresholding)
        connect(name, "artifactThreshold:0");
}

// The sources become inputs in the order listed, which must be the order the function reads them
// in. Only the first is given the inner step explicitly.
void nuxBuilder::addSummary(const std::string& name, std::unique_ptr<jigsawFunction> function,
                            std::initializer_list<const char*> sources)
{
    addAt(name, std::move(function), defaultStep() * m_chunk);
    bool first = true;
    for (const char* source : sources) {
        connect(name, source, first ? m_innerTicks : 0);
        first = false;
    }
}

// Adds the chain from heart rate through a first EPOC estimate to MET, ventilation and intensity,
// and from there to the final EPOC, glycogen, exchange ratio and energy. The summary pieces that
// follow reduce these streams to session values.
void nuxBuilder::addPhysiologicalPart()
{
    setDefaultStep(m_innerTicks);
    const double maximalHr = m_values.get(V::maximal_hr).in(0, hertz);
    // Both rates are in hertz, so the result is a plain share: 90 beats a minute against a maximum
    // of 180 is 1.5 / 3 = 0.5.
    addSummary("HRproportional", std::make_unique<qToQFunction>(std::make_unique<qScaling>(1 / maximalHr, hertz, plain)),
               {"averHR:0"});
    // Has to precede the pieces that read m_respiration, which is otherwise unset in this mode.
    if (!m_beatMode) {
        addPiece("simpleRespEstimate",
                 std::make_unique<qToQFunction>(std::make_unique<qApply>(respirationEstimate, plain, hertz)));
        connect("simpleRespEstimate", "HRproportional:0");
        m_respiration = "simpleRespEstimate:0";
    }
    // This estimate comes straight from heart rate because METbyEPOC needs one as input; the
    // "epoc" piece further down starts from the intensity METbyEPOC produces, and it is that one
    // whose results are collected.
    addSummary("initialEPOC", std::make_unique<epocFunction>(m_values, 0.0, false), {"HRproportional:0"});

    // The inner steps in one second, at least 1. Steps of 0.5 s give 2 and a window of 5 values
    // with the middle one at index 2; steps of 5 s give 1 and a window of 3.
    const double k = std::trunc(std::max(1.0, 1.0 / m_values.get(V::inner_interval).in(0, second)));
    const int window = static_cast<int>(k);
    addPiece("METbyEPOC", std::make_unique<METbyEPOCFunction>(m_values));
    connect("METbyEPOC", "averHR:0");
    connect("METbyEPOC", m_respiration);
    addInput("METbyEPOC", "initialEPOC:0", 2 * window + 1, window, 1);

    addSummary("epoc", std::make_unique<epocFunction>(m_values, 0.0, true), {"METbyEPOC:intensity"});
    addSummary("glycogen",
               std::make_unique<glycogenFunction>(m_values.get(V::inner_interval).in(0, minute), 1.0),
               {"METbyEPOC:intensity"});
    // Reads glycogen as its second input, and kcal in turn reads this ratio as its third.
    addSummary("RER", std::make_unique<RERFunction>(), {"METbyEPOC:intensity", "glycogen:0"});
    addSummary("kcal", std::make_unique<kcalFunction>(m_values),
               {"METbyEPOC:MET", "METbyEPOC:ventilation", "RER:0"});
    addSummary("energyMaxim", std::make_unique<energyMaximFunction>(m_values), {"kcal:1", "kcal:4"});

    struct extremes {
        const char* name;
        int maximum, minimum;
        // References, so that each total and count names its place in the value table or the
        // record and not a copy.
        quantity& sum;
        std::int32_t& count;
        qScalar weight;
        const char* source;
    };
    // Work adds up in the value table's total_workload, whereas the other four keep their sums in
    // the record. The source pointer of RRmaxim points into m_respiration, which must not change
    // until the loop below is done.
    const extremes summaries[] = {
        {"workMaxim", V::maximal_workload, V::minimal_workload, m_values.get(V::total_workload),
         m_record.workloadCount, qScalar(), "kcal:5"},
        {"HRmaxim", V::maximal_hr_in_this_session, V::minimal_hr_in_this_session, m_record.hrSum, m_record.hrCount,
         qScalar(1, plain), "averHR:0"},
        {"RRmaxim", V::maximal_rr_in_this_session, V::minimal_rr_in_this_session, m_record.rrSum, m_record.rrCount,
         qScalar(1, plain), m_respiration.c_str()},
        {"VO2maxim", V::maximal_vo2_in_this_session, V::minimal_vo2_in_this_session, m_record.vo2Sum,
         m_record.vo2Count, qScalar(1, plain), "METbyEPOC:MET"},
        {"ventilationMaxim", V::maximal_ventilation_in_this_session, V::minimal_ventilation_in_this_session,
         m_record.ventilationSum, m_record.ventilationCount, qScalar(1, plain), "METbyEPOC:ventilation"},
    };
    for (const extremes& s : summaries)
        addSummary(s.name,
                   std::make_unique<maxminsumFunction>(m_values.get(s.maximum), m_values.get(s.minimum), s.sum,
                                                       s.count, s.weight),
                   {s.source});

    addSummary("HRatMaxEnergy", std::make_unique<valueAtMaximFunction>(m_values.get(V::hr_at_max_energy)),
               {"kcal:1", "averHR:0"});
    // Energy by the Weir formula times the fat share: 10 kcal/min at a share of 0.5 gives 5.
    // HRatMaxFat needs this product, since the share alone may peak where little energy is used.
    addSummary("absoluteFatUsage", std::make_unique<twoQtoQFunction>(std::make_unique<multiplication>()),
               {"kcal:0", "kcal:4"});
    addSummary("HRatMaxFat", std::make_unique<valueAtMaximFunction>(m_values.get(V::hr_at_max_fat)),
               {"absoluteFatUsage:0", "averHR:0"});
    addSummary("duration", std::make_unique<durationFunction>(m_values), {"METbyEPOC:intensity"});
}

// Chooses a stream for each result slot, reserves the memory of the series and then adds one
// collector per slot in use. A slot whose name stays empty gets none.
void nuxBuilder::addOutputPart()
{
    // One execution covers 1000 output frames, the same number as collectorWindow; the two have to
    // change together.
    setDefaultStep(m_outputTicks * 1000);
    // Ends before resampledArtifacts, which is why that slot is handled on its own both in the
    // reservation and in the collectors.
    std::array<std::string, nuxData::resampledArtifacts> streams;
    streams[nuxData::HROutput] = "averHR:0";
    streams[nuxData::RRoutput] = m_respiration;
    streams[nuxData::confidenceOutput] = m_thresholding ? "artifactThreshold:0" : "dummyConfidence:0";
    for (const resultStream& r : fixedResults)
        if (m_beatMode || r.slot <= nuxData::RERoutput)
            streams[static_cast<std::size_t>(r.slot)] = r.stream;

    // The series are filled side by side: when they come to tens of
    // megabytes their buffers are reserved together (see addCollector).
    std::vector<qVector*> targets;
    // A series that already holds data is left out of the joint reservation.
    for (std::size_t slot = 0; slot < streams.size(); ++slot)
        if (!streams[slot].empty() && m_data.series[slot].isEmpty())
            targets.push_back(&m_data.series[slot]);
    if (m_artifactCorrection && m_data.series[nuxData::resampledArtifacts].isEmpty())
        targets.push_back(&m_data.series[nuxData::resampledArtifacts]);
    // Must come before the collectors are added: addCollector reserves singly only where the
    // capacity is still too small.
    const std::int64_t frames = collectedFrames();
    if (frames > 0)
        qVector::reserveTogether(targets, static_cast<int>(frames));

    for (std::size_t slot = 0; slot < streams.size(); ++slot)
        if (!streams[slot].empty())
            addCollector(nuxData::names[slot], static_cast<int>(slot), streams[slot]);
    if (m_artifactCorrection)
        addCollector("artifactOutput", nuxData::resampledArtifacts, "artifactInput:0");
}

// For 3600 samples of 250 ticks and an output interval of 1000 ticks this gives 900 + 1000 = 1900
// frames. A result of 0 tells the callers to skip the reservation, not that there is nothing to
// collect.
std::int64_t nuxBuilder::collectedFrames() const
{
    // One per output interval, and the ends of the averaging windows (a
    // collector window at most) beyond; 0 when that does not fit a series.
    const std::int64_t frames = m_outputTicks > 0 ? static_cast<std::int64_t>(m_data.series[nuxData::IBI].length()) *
                                                            m_samplingTicks / m_outputTicks +
                                                        collectorWindow
                                                  : 0;
    return frames < std::numeric_limits<int>::max() ? frames : 0;
}

void nuxBuilder::addCollector(const std::string& name, int slot, const std::string& source)
{
    const auto s = static_cast<std::size_t>(slot);
    // Room for every frame the recording can give, so that collecting never
    // copies the series to grow it.
    const std::int64_t frames = collectedFrames();
    qVector& series = m_data.series[s];
    if (frames > 0 && series.isEmpty() && series.capacity() < frames)
        series.reserveToFill(static_cast<int>(frames));
    addPiece(name, std::make_unique<offlineOutputFunction>(series, m_record.outputBegin[s]));
    addInput(name, source, collectorWindow, collectorWindow - 1, 1);
    // The input advances by the output interval, so the series holds one value per output interval
    // whatever the source's own step is.
    setInputStep(name, 0, m_outputTicks);
}
