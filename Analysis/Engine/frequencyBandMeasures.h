#pragma once
// Heart-rate-variability measures of the short-time spectra of the
// beat-interval series. Input 0 of each piece is the spectrum stream: each
// frame is one spectrum of W values (W = the stream's width) at W evenly
// spaced frequencies from fmin to fmax, in ms²; a window may hold several
// spectra, and every piece writes one value per spectrum to each output.
//
// An optional reliability input (1 reliable, 0 not, one value per
// spectrum) makes a piece repeat its last reliable results while the data
// are unreliable, once it has kept such results.
//
// Each piece belongs to one network; one thread at a time. Constructors
// that validate raise frmException 237.
#include "Analysis/Dataflow/jigsawFunction.h"
#include "Analysis/Dataflow/qVector.h"

// Mean power of the very-low, low and high frequency bands. Inputs: 0 the
// spectra, 1 optional reliability. Outputs: 0 "LFaverage", 1 "HFaverage",
// 2 "VLFaverage".
class lfhfFromSFTFunction : public jigsawFunction {
public:
    // Frequencies in any frequency unit. Requires fmax > fmin > 0 and
    // vlfLow < lfLow; the band edges are then clamped into [fmin, fmax].
    lfhfFromSFTFunction(const qScalar& fmin, const qScalar& fmax, const qScalar& lfLow, const qScalar& hfHigh,
                        const qScalar& lfHfEdge, const qScalar& vlfLow);

    void compute() override;
    std::string checkConfiguration() override;
    const struct jigsawFunction::inputLimits& inputLimits() const override;
    const struct jigsawFunction::outputSettings& outputSettings() const override;

private:
    double m_fmin, m_fmax, m_lfHfEdge, m_lfLow, m_hfHigh, m_vlfLow; // Hz
    qScalar m_lf, m_hf, m_vlf; // held results; below 0 while none is kept
};

// Power (band integral), power-weighted centre frequency, mode frequency
// and mode amplitude of one band. Inputs: 0 the spectra, 1 optional
// reliability. Outputs: 0 "power", 1 "ICF", 2 "modeFrequency",
// 3 "modeAmplitude".
class spectrumCharacteristicsFunction : public jigsawFunction {
public:
    // Requires fmax > fmin > 0 and bandHigh > bandLow; the band is then
    // clamped into [fmin, fmax].
    spectrumCharacteristicsFunction(const qScalar& fmin, const qScalar& fmax, const qScalar& bandLow,
                                    const qScalar& bandHigh);

    void compute() override;
    std::string checkConfiguration() override;
    const struct jigsawFunction::inputLimits& inputLimits() const override;
    const struct jigsawFunction::outputSettings& outputSettings() const override;

private:
    double m_fmin, m_fmax, m_bandLow, m_bandHigh; // Hz
    qScalar m_power, m_centre, m_modeFrequency, m_modeAmplitude; // held results
    // The four outputs' frames of one execution, written together (buffers reused).
    qVector m_frames[4];
};

// Respiratory sinus arrhythmia: mean power in a band of ± halfWidth around
// the current respiration frequency. Inputs: 0 the spectra, 1 the
// respiration frequency (one per spectrum), 2 optional reliability.
// Output 0 "RSA". A band that covers no bin raises frmException.
class RSAFunction : public jigsawFunction {
public:
    RSAFunction(const qScalar& fmin, const qScalar& fmax, const qScalar& halfWidth);

    void compute() override;
    std::string checkConfiguration() override;
    const struct jigsawFunction::inputLimits& inputLimits() const override;
    const struct jigsawFunction::outputSettings& outputSettings() const override;

private:
    double m_fmin, m_fmax, m_halfWidth; // Hz
    qScalar m_rsa;                      // held result
};
