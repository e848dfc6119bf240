#include "Community/ZipLibrary.h"

#include "Community/KvZip.h"

namespace Vaskel::Community {

const TZipLibrary& TZipLibrary::Instance()
{
    // Made once even when two threads ask at the same time; a library that
    // failed to open stays failed, it is not tried again on every archive.
    static const TZipLibrary library(Soname);
    library.Require();
    return library;
}

TZipLibrary::TZipLibrary(const std::string& soname) : m_library(soname) {}

void TZipLibrary::Require() const
{
    if (!Complete())
        throw ZipError("The zip library " + m_library.Soname() + " cannot be used: " + m_library.Error());
}

} // namespace Vaskel::Community
