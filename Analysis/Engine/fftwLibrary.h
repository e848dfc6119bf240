#pragma once
// FFTW 3's functions, from the library opened the first time a transform is
// made rather than at program start, which then starts without it. Only
// <fftw3.h>'s types and declarations are used; the code calls the functions
// through this table by their own names (fftw.fftw_execute_dft_r2c(...)).
//
// Opening it is thread-safe; so are the table's allocation and execution
// functions. Its planner functions are not (the caller holds a lock).
#include "Common/OS/LibraryTable.h"

#include <stdexcept>
#include <string>

#include <fftw3.h>

class fftwLibrary final : public Vaskel::Os::TLibraryTable<fftwLibrary, std::runtime_error> {
public:
    static constexpr const char* soname = "libfftw3.so.3";
    static constexpr const char* What = "transform";

    // Opens `name` and resolves every function; never throws.
    explicit fftwLibrary(const std::string& name = soname) : TLibraryTable(name) {}

#define TREVALIX_FFTW_FUNCTION(name) const decltype(&::name) name = Resolve<decltype(&::name)>(#name)
    TREVALIX_FFTW_FUNCTION(fftw_alloc_real);
    TREVALIX_FFTW_FUNCTION(fftw_alloc_complex);
    TREVALIX_FFTW_FUNCTION(fftw_free);
    TREVALIX_FFTW_FUNCTION(fftw_plan_dft_r2c_1d);
    TREVALIX_FFTW_FUNCTION(fftw_destroy_plan);
    TREVALIX_FFTW_FUNCTION(fftw_execute_dft_r2c);
#undef TREVALIX_FFTW_FUNCTION
};
