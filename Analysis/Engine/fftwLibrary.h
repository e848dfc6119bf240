#pragma once
// FFTW 3's functions, from the library opened the first time a transform is
// made rather than at program start, which then starts without it. Only
// <fftw3.h>'s types and declarations are used; the code calls the functions
// through this table by their own names (fftw.fftw_execute_dft_r2c(...)).
//
// Opening it is thread-safe; so are the table's allocation and execution
// functions. Its planner functions are not (the caller holds a lock).
#include "Common/OS/SharedLibrary.h"

#include <string>

#include <fftw3.h>

class fftwLibrary {
public:
    static constexpr const char* soname = "libfftw3.so.3";

    // The process's table, opened by the first call from whichever thread
    // makes it. Throws std::runtime_error naming the library when the
    // library, or a function of it, cannot be had; a later call throws the
    // same. Kept until exit.
    static const fftwLibrary& instance();

    // Opens `name` and resolves every function; never throws.
    explicit fftwLibrary(const std::string& name);
    fftwLibrary(const fftwLibrary&) = delete;
    fftwLibrary& operator=(const fftwLibrary&) = delete;

    // Every function is there.
    bool complete() const { return m_library.Loaded() && m_library.Error().empty(); }
    // Throws std::runtime_error with the library's name and the loader's
    // reason unless complete().
    void require() const;

private:
    Vaskel::Os::TSharedLibrary m_library;  // first: the functions below are resolved from it

public:
#define TREVALIX_FFTW_FUNCTION(name) const decltype(&::name) name = m_library.Resolve<decltype(&::name)>(#name)
    TREVALIX_FFTW_FUNCTION(fftw_alloc_real);
    TREVALIX_FFTW_FUNCTION(fftw_alloc_complex);
    TREVALIX_FFTW_FUNCTION(fftw_free);
    TREVALIX_FFTW_FUNCTION(fftw_plan_dft_r2c_1d);
    TREVALIX_FFTW_FUNCTION(fftw_destroy_plan);
    TREVALIX_FFTW_FUNCTION(fftw_execute_dft_r2c);
#undef TREVALIX_FFTW_FUNCTION
};
