/*
 * Builds one number locale and installs it process-wide for as long as the settings object lives.
 * A base locale is looked up by name, a punctuation facet without digit grouping is laid over it,
 * and the result goes to the global locale and the standard streams. The decimal separator read
 * from that facet also drives the text checks, so typed numbers are judged by the same punctuation
 * that streams use.
 */
#include "Common/SWToolkit/LocaleSettings.h"

#include "Common/SWToolkit/Conversions.h"

#include <cstdlib>
#include <iostream>
#include <stdexcept>

namespace Vaskel::SwToolkit {
namespace {

// The number punctuation of a named locale with digit grouping switched off.
class NoGrouping : public std::numpunct_byname<char> {
public:
    explicit NoGrouping(const std::string& name) : std::numpunct_byname<char>(name) {}

protected:
    // An empty grouping string tells the stream facets to insert no thousands separators; the
    // decimal point still comes from the named locale.
    std::string do_grouping() const override { return {}; }
};

// The locale name that decides number formatting, as the C library resolves
// an empty name: LC_ALL, then LC_NUMERIC, then LANG.
std::string EnvironmentNumericName()
{
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "C";
}

// The locale of the name, or the classic one when the system does not know it.
std::locale NamedOrClassic(const std::string& name, std::string& resolvedName)
{
    // The standard constructor throws for a name the system does not know.
    try {
        std::locale locale(name.c_str());
        resolvedName = locale.name();
        return locale;
    } catch (const std::runtime_error&) {
        resolvedName = "C";
        return std::locale::classic();
    }
}

NoGrouping* MakeNoGrouping(const std::string& numericName)
{
    try {
        return new NoGrouping(numericName);
    } catch (const std::runtime_error&) {
        return new NoGrouping("C");
    }
}

} // namespace

bool IsNumberText(const char* text, char separator)
{
    if (text == nullptr) {
        return false;
    }
    if (*text == '-') {
        ++text;
    }
    bool separatorSeen = false;
    for (; *text != '\0'; ++text) {
        if (*text >= '0' && *text <= '9') {
            continue;
        }
        // With separator '.', "-12.5" passes, while "1.2.3" stops at its second separator.
        if (separator == '\0' || *text != separator || separatorSeen) {
            return false;
        }
        separatorSeen = true;
    }
    return true;
}

class LocaleSettingsImp {
public:
    explicit LocaleSettingsImp(const std::string& requestedName)
        : m_base(NamedOrClassic(requestedName, m_localeName)),
          // The locale owns the facet (reference count 0); this keeps a view of it.
          m_grouping(MakeNoGrouping(requestedName.empty() ? EnvironmentNumericName() : requestedName)),
          m_locale(m_base, m_grouping),
          m_decimalSeparator(m_grouping->decimal_point()),
          m_decimalValidator(this, &LocaleSettingsImp::IsDecimalText),
          m_integerValidator(this, &LocaleSettingsImp::IsIntegerText)
    {
    }

    bool IsDecimalText(const char* text) { return IsNumberText(text, m_decimalSeparator); }
    bool IsIntegerText(const char* text) { return IsNumberText(text, '\0'); }

    bool SameNumberText(const std::string& first, const std::string& second) const
    {
        if (first == second) {
            return true;
        }
        if (!IsNumberText(first.c_str(), m_decimalSeparator) || !IsNumberText(second.c_str(), m_decimalSeparator)) {
            return false;
        }
        // A stored text without a separator matches only an identical text: "5.0" against "5" is
        // false.
        const std::size_t separator = second.find(m_decimalSeparator);
        if (separator == std::string::npos) {
            return false;
        }
        // For a stored "2.50" the size is 4 and the separator is at 1, which gives 2 decimals; a
        // typed "2.5" then formats to "2.50" and matches.
        const auto decimals = static_cast<int>(second.size() - separator - 1);
        return ToFixedString<double>(FromString<double>(first, false), decimals) == second;
    }

    // Must stay declared before m_base, whose initializer writes the resolved name into it;
    // members are initialized in declaration order.
    std::string m_localeName;
    std::locale m_base;
    // Valid only while m_locale or a copy of it exists; never delete it here.
    NoGrouping* m_grouping;
    std::locale m_locale;
    char m_decimalSeparator;
    TMemberFunction1<LocaleSettingsImp, bool, const char*> m_decimalValidator;
    TMemberFunction1<LocaleSettingsImp, bool, const char*> m_integerValidator;
};

LocaleSettings::LocaleSettings(const std::string& localeName)
    : m_imp(std::make_unique<LocaleSettingsImp>(localeName))
{
    // Adding a facet left this locale without a name, so the standard library does not pass it on
    // to setlocale. Installing m_base instead would change the C library's locale too.
    std::locale::global(m_imp->m_locale);
    // A new global locale does not reach streams that already exist, so these two are set
    // separately.
    std::cin.imbue(m_imp->m_locale);
    std::cout.imbue(m_imp->m_locale);
}

LocaleSettings::~LocaleSettings()
{
    // The classic locale has the name "C", so this call also sets the C library's locale to "C".
    std::locale::global(std::locale::classic());
    std::cin.imbue(std::locale::classic());
    std::cout.imbue(std::locale::classic());
}

IFunction1<bool, const char*>& LocaleSettings::NumberAcceptor()
{
    return m_imp->m_decimalValidator;
}

IFunction1<bool, const char*>& LocaleSettings::IntegerValidator()
{
    return m_imp->m_integerValidator;
}

bool LocaleSettings::SameNumberText(const std::string& first, const std::string& second) const
{
    return m_imp->SameNumberText(first, second);
}

char LocaleSettings::DecimalSeparator() const
{
    return m_imp->m_decimalSeparator;
}

const std::string& LocaleSettings::LocaleName() const
{
    return m_imp->m_localeName;
}

const std::locale& LocaleSettings::Locale() const
{
    return m_imp->m_locale;
}

} // namespace Vaskel::SwToolkit
