#pragma once
// The short-time power spectrum of a beat-interval series: each execution
// takes the current window of input 0 (milliseconds), cuts or zero-fills it
// to the transform length, removes its mean, weights it by the window shape
// and writes the power at M evenly spaced frequencies from the lower to the
// upper band edge (M = the width of output 0) as one frame in ms².
//
// With the adaptive length switched on, input 1 (a beat interval, one value
// per tick) sets how many values of the window are analysed.
//
// checkConfiguration must have run (the host does it at initialisation)
// before compute. Owns its window shape and its transform buffers; one
// thread at a time.
#include "Analysis/Dataflow/jigsawFunction.h"
#include "Analysis/Dataflow/windowShape.h"
#include "Analysis/Engine/realTransform.h"

#include <memory>
#include <vector>

class sftByfftpackFunction : public jigsawFunction {
public:
    using preprocessFunction = void (*)(double* values, int count);

    // Frequencies must be frequencies (quantity type error otherwise); the
    // length is truncated toward zero.
    sftByfftpackFunction(const qScalar& lowerFrequency, const qScalar& upperFrequency, const qScalar& length,
                         std::unique_ptr<windowShape> shape, preprocessFunction preprocess, bool adaptiveLength);

    void compute() override;
    std::string checkConfiguration() override;
    const struct jigsawFunction::inputLimits& inputLimits() const override;
    const struct jigsawFunction::outputSettings& outputSettings() const override;

private:
    // The band fits the rate and length with `binsAtTop` bins spare below
    // half the sample rate.
    bool bandFits(int binsAtTop) const;
    // Transforms m_buffer and fills m_frame with the band's powers.
    void powerSpectrum(int width);

    std::unique_ptr<windowShape> m_shape;
    preprocessFunction m_preprocess;
    bool m_adaptiveLength;
    double m_sampleRate = 0;      // Hz, set by checkConfiguration
    double m_lowerFrequency;      // Hz
    double m_upperFrequency;      // Hz
    int m_fftLength;              // N
    std::unique_ptr<realTransform> m_transform; // absent when N < 1 (the configuration then fails)
    std::vector<double> m_buffer; // N values, reused by every execution
    std::vector<double> m_window; // the input window in milliseconds
    qVector m_frame;              // the M powers, buffer reused
};
