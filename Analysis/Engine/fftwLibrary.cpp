#include "Analysis/Engine/fftwLibrary.h"

#include <stdexcept>

const fftwLibrary& fftwLibrary::instance()
{
    // Made once even when two analyses ask at the same time; a library that
    // failed to open stays failed, it is not tried again on every analysis.
    static const fftwLibrary library(soname);
    library.require();
    return library;
}

fftwLibrary::fftwLibrary(const std::string& name) : m_library(name) {}

void fftwLibrary::require() const
{
    if (!complete())
        throw std::runtime_error("The transform library " + m_library.Soname() + " cannot be used: " + m_library.Error());
}
