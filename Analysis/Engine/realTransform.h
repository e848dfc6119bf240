#pragma once
// The forward real Fourier transform of a fixed length on FFTW 3, giving
// its result in the packed half-complex order the spectral pieces read:
//     [0]          sum of the input (the zero-frequency term)
//     [2k-1], [2k] real and imaginary part of harmonic k, k = 1 ... (n-1)/2
//     [n-1]        real part of harmonic n/2 (even n only)
// with the sign convention exp(-2 pi i jk / n) and no scaling.
//
// FFTW is opened by the first object made (std::runtime_error naming the
// library when it cannot be). One plan per length serves the whole process:
// plans are made on the first request for a length, under a lock (FFTW's
// planner is not thread-safe), and kept until exit. Executing a plan on the object's own
// buffers is thread-safe, so several analyses may transform at once, each
// with its own realTransform. An object is used by one thread at a time.
// Not copyable.
#include <cstddef>

class fftwLibrary;

class realTransform {
public:
    // n >= 1, else std::invalid_argument.
    explicit realTransform(int n);
    realTransform(const realTransform&) = delete;
    realTransform& operator=(const realTransform&) = delete;
    ~realTransform();

    int length() const { return m_length; }
    // Transforms data[0 .. n-1] in place into the packed order above.
    void forward(double* data);

private:
    int m_length;
    const fftwLibrary* m_fftw;  // the process's, kept until exit
    void* m_plan;      // shared, owned by the plan cache
    double* m_input;   // n doubles, FFTW-aligned
    double* m_output;  // n/2 + 1 complex values, FFTW-aligned
};
