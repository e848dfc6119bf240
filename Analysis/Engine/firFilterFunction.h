#pragma once
// Zero-phase band-pass filtering of one scalar stream: a linear-phase FIR
// filter of N taps, designed on the first execution from the band edges and
// the input's sampling interval, is run forward and then again over its own
// output, so the output has the squared magnitude response, no delay and
// one value per input value. The ends of each segment are continued by
// point reflection of the signal, so a constant stays constant and a ramp
// stays a ramp up to the first and the last sample.
//
// A segment ends at end of data (the buffered tail is then written) or at
// a flush signal (the tail is dropped and the next value starts afresh).
//
// Within a segment both passes run in transposed form: each arriving value
// adds its N products to the sums of the N outputs still open, so an output
// costs N independent multiply-adds instead of one chain of N dependent
// additions and two shifts of the N-value windows. Every sum still gathers
// its products in the same order, from the oldest value on, so the results
// are those of the direct form to the bit.
// Owns its buffers; nothing is allocated per value. One thread at a time.
#include "Analysis/Dataflow/jigsawFunction.h"
#include "Analysis/Dataflow/qVector.h"

#include <vector>

class firFilterFunction : public jigsawFunction {
public:
    // Taps N > 1 and 0 <= lowEdge < highEdge (frequencies), else
    // frmException 237; edges of different types raise the quantity error.
    firFilterFunction(int taps, const qScalar& lowEdge, const qScalar& highEdge);

    // Designs the filter when needed, then filters the current window.
    void compute() override;
    // 1 end of data: the tail, then the outputs end; 2 flush: a new
    // segment begins; else 239.
    void reaction(int signal) override;
    const struct jigsawFunction::inputLimits& inputLimits() const override;
    const struct jigsawFunction::outputSettings& outputSettings() const override;

    // The designed coefficients (empty before the first execution).
    const std::vector<double>& coefficients() const { return m_coefficients; }

    // Least-squares band-pass design for normalised edges (cycles per
    // sample), Hamming-windowed: N coefficients. Edges that do not satisfy
    // N > 1, 0 <= f1 < f2 <= 0.5 raise frmException 237.
    static std::vector<double> design(int taps, double f1, double f2);
    static double sinc(double x);

private:
    void makeFilter();
    // The open sums and windows once the first N values of a segment are in.
    void startSums();
    double step(double x);
    void flushTail();
    double secondPass() const;

    qScalar m_lowEdge;
    qScalar m_highEdge;
    int m_taps;
    std::vector<double> m_coefficients; // empty until designed
    std::vector<double> m_reversed;     // the coefficients last first
    std::vector<double> m_samples;      // the first N inputs, then the tail's window, oldest first
    std::vector<double> m_firstPass;    // the first N first-pass outputs, then the tail's window
    // The last N inputs and first-pass outputs, each stored twice (at i and
    // i + N) so that the window from m_oldest on is contiguous.
    std::vector<double> m_sampleRing;
    std::vector<double> m_firstPassRing;
    int m_oldest = 0;
    // Open sums of the next N first-pass and second-pass outputs; the next
    // one to complete is at m_next.
    std::vector<double> m_openFirst;
    std::vector<double> m_openSecond;
    int m_next = 0;
    int m_filled = 0;                   // samples of the current segment, up to N
    qNames::unitName m_unit = qNames::illegal;
    qVector m_frame;                    // outputs of one execution, buffer reused
};

// Inverts the n x n row-major matrix in place by Crout decomposition
// (L with diagonal, U unit upper) without pivoting: for matrices whose
// leading minors are all non-zero, such as the filter design's.
void invertMatrixLU(int n, double* matrix);
