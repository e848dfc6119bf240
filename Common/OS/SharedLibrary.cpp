#include "Common/OS/SharedLibrary.h"

#include <dlfcn.h>

namespace Vaskel::Os {

namespace {

std::string LoaderError(const char* fallback)
{
    const char* text = ::dlerror();
    return text ? text : fallback;
}

} // namespace

TSharedLibrary::TSharedLibrary(std::string soname) : m_soname(std::move(soname))
{
    // Never unmapped again: libraries with process-wide state (a global
    // init, registered GObject types, threads of their own) must not vanish
    // under it. A second open of a library already in the process only
    // counts a reference.
    m_handle = ::dlopen(m_soname.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!m_handle)
        m_error = LoaderError(m_soname.c_str());
}

TSharedLibrary::~TSharedLibrary()
{
    if (m_handle)
        ::dlclose(m_handle);
}

void* TSharedLibrary::Symbol(const char* name)
{
    if (!m_handle)
        return nullptr;
    ::dlerror();  // a null symbol is only an error if dlerror says so
    void* symbol = ::dlsym(m_handle, name);
    if (!symbol && m_error.empty())
        m_error = LoaderError(name);
    return symbol;
}

std::string TSharedLibrary::UnusableText(const char* what) const
{
    return std::string("The ") + what + " library " + m_soname + " cannot be used: " + m_error;
}

} // namespace Vaskel::Os
