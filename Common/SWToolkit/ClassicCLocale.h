#pragma once
// Puts the C library's classic "C" locale into effect for the calling thread
// for the life of the guard, so that printf, scanf and strftime texts look
// the same on every machine whatever the process's C locale is (the Qt
// programs set it to the user's). Only this thread is affected.
#include <clocale>
#include <locale.h>

namespace Vaskel::SwToolkit {

class ScopedClassicCLocale {
public:
    ScopedClassicCLocale() : m_previous(::uselocale(Classic())) {}
    ~ScopedClassicCLocale() { ::uselocale(m_previous); }
    ScopedClassicCLocale(const ScopedClassicCLocale&) = delete;
    ScopedClassicCLocale& operator=(const ScopedClassicCLocale&) = delete;

    // The process-wide "C" locale object; made once, never freed.
    static locale_t Classic()
    {
        static const locale_t classic = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return classic;
    }

private:
    locale_t m_previous;
};

} // namespace Vaskel::SwToolkit
