#pragma once
// The whole analysis network of one recording, built into the offline
// host by the constructor: beat-interval input, mean heart rate, artifact
// confidence, the short-time spectra with their band measures and the
// respiration-rate estimate (beat-interval mode only), the physiological
// chain (intensity, EPOC, glycogen, energy) with its session summaries, and
// one output piece per result series. The settings of the value table
// decide which parts exist; the time settings are rounded to whole ticks of
// 0.001 s and written back, as are the breathing-band edges (snapped to
// the spectral grid). Series slot 38 is emptied (its output piece refills
// it).
//
// The data table, its value table and the record must outlive the builder:
// the pieces keep references into all three. Failures are frmException
// (5 without beats in beat-interval mode, 6 when the series is too long
// for 32-bit ticks, 11 for a chunk size below one) and whatever the value
// table and the piece constructors raise; a failure leaves the value table
// as far as it was rewritten. Built, run and destroyed on one thread; not
// copyable.
#include "Analysis/Engine/nuxData.h"
#include "Analysis/Engine/nuxTemporaries.h"
#include "Analysis/Engine/offlineJigsaw.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

class nuxBuilder : public offlineJigsaw {
public:
    using temporaries = nuxTemporaries;

    nuxBuilder(nuxData& data, temporaries& record);

    std::int32_t samplingTicks() const { return m_samplingTicks; }
    std::int32_t fftTicks() const { return m_fftTicks; }
    std::int32_t innerTicks() const { return m_innerTicks; }
    std::int32_t outputTicks() const { return m_outputTicks; }

    // The respiration polynomial of the heart-rate-only mode: the
    // respiration frequency in Hz for a heart rate given as a fraction of
    // the maximum.
    static double respirationEstimate(double hrFraction);
    // The Euclidean norm of the spectrum's window weights for n samples,
    // which the band powers divide out.
    static double windowNorm(int n);

private:
    void computeTicks();
    void addInputPieces();
    void addSpectralPart();
    void addPhysiologicalPart();
    void addOutputPart();
    // A piece at the current default step with an optional own step.
    void addAt(const std::string& name, std::unique_ptr<jigsawFunction> function, int step = 0);
    // An input left to negotiation; `step` > 0 is set on it.
    void connect(const std::string& piece, const std::string& source, int step = 0);
    void addSpectrumMeasure(const std::string& name, std::unique_ptr<jigsawFunction> function);
    void addSummary(const std::string& name, std::unique_ptr<jigsawFunction> function,
                    std::initializer_list<const char*> sources);
    // An output piece appending `source` to a series slot.
    void addCollector(const std::string& name, int slot, const std::string& source);
    // Frames a collector's series can receive, 0 when unknown or too many.
    std::int64_t collectedFrames() const;

    nuxData& m_data;
    nuxValues& m_values;
    temporaries& m_record;
    std::int32_t m_samplingTicks = 0; // per sample of the resampled beat intervals
    std::int32_t m_fftTicks = 0;      // per spectral step
    std::int32_t m_innerTicks = 0;    // per step of the physiological part
    std::int32_t m_outputTicks = 0;   // per frame of the result series
    bool m_beatMode = true;           // beat intervals in, not heart rates
    bool m_artifactCorrection = false;
    bool m_thresholding = false;      // the artifact confidence comes from the flags
    int m_chunk = 0;                  // C: frames per execution of the chunked pieces
    int m_sftLength = 0;              // N
    int m_spectrumWidth = 0;          // W
    std::string m_respiration;        // the respiration-rate stream
};
