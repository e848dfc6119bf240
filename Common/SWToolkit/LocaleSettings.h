#pragma once
// LocaleSettings: the process's number locale. Constructing it installs the
// user's locale with digit grouping switched off as the global
// standard-library locale and into std::cin and std::cout, so every string
// stream made afterwards that does not choose its own locale writes and
// reads numbers with the user's decimal separator and no thousands
// separators. Destroying it puts the classic locale back in the same places.
//
// The C library's own locale is left alone: printf, scanf and strftime texts
// stay in the classic "C" form.
//
// The program makes it first of all singletons, on the main thread, before
// any worker thread starts. Not copyable.
#include "Common/OS/Singleton.h"
#include "Common/SWToolkit/Function.h"

#include <locale>
#include <memory>
#include <string>

namespace Vaskel::SwToolkit {

// Whether the text is an optional "-" followed by digits and at most one
// `separator` ('\0': none allowed). The empty text and a lone "-" pass (a
// number being typed); a null text does not.
bool IsNumberText(const char* text, char separator);

class LocaleSettingsImp;

class LocaleSettings : public TSingleton<LocaleSettings> {
public:
    // The named locale ("" for the user's default from the environment); a
    // name the system does not know falls back to the classic locale.
    explicit LocaleSettings(const std::string& localeName = "");
    ~LocaleSettings();
    LocaleSettings(const LocaleSettings&) = delete;
    LocaleSettings& operator=(const LocaleSettings&) = delete;

    // Acceptor of a decimal number text in the user's locale (for text models).
    IFunction1<bool, const char*>& NumberAcceptor();
    // Acceptor of a whole-number text: optional "-" and digits.
    IFunction1<bool, const char*>& IntegerValidator();

    // Whether a number text typed by the user still means the stored value
    // `second`: equal texts, or both numbers and `first` formatted with
    // `second`'s number of decimals gives `second`.
    bool SameNumberText(const std::string& first, const std::string& second) const;

    char DecimalSeparator() const;
    // The user's locale name as the C library names it ("C" when unknown).
    const std::string& LocaleName() const;
    // The installed locale: the user's with the no-grouping facet.
    const std::locale& Locale() const;

private:
    std::unique_ptr<LocaleSettingsImp> m_imp;
};

} // namespace Vaskel::SwToolkit
