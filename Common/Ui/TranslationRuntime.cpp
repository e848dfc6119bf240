/*
 * Holds the active locale and the source of the string tables in function-local statics, and sends
 * every load through that source. A locale is recorded only after its source has accepted it, so
 * the recorded name follows the last successful load. The start-up path reads the registry, checks
 * the name against the source's list and then takes the same loading route. Loading alone does not
 * refresh existing windows: ReinitializeForms has to follow it.
 */
#include "Common/Ui/TranslationRuntime.h"

#include "Common/OS/Registry.h"
#include "Common/SWToolkit/FormatResString.h"
#include "Common/Ui/Application.h"
#include "Resources/StringTables.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>

#include <algorithm>
#include <cstdlib>

namespace Vaskel::Ui {
namespace {

// The languages of the compiled string tables.
class CompiledTables : public ITranslationSource {
public:
    std::vector<std::string> Locales() const override
    {
        std::vector<std::string> locales;
        for (const Resources::StringTable& table : Resources::StringTables())
            locales.emplace_back(table.language);
        // Sorting gives the stable order that the interface promises, whatever order the tables
        // are compiled in.
        std::sort(locales.begin(), locales.end());
        return locales;
    }
    bool Load(const std::string& locale) override { return SwToolkit::SetStringTableLanguage(locale); }
};

// Returns the pointer by reference so that SetTranslationSource can assign through it; null
// selects the compiled tables.
ITranslationSource*& InstalledSource()
{
    static ITranslationSource* source = nullptr;
    return source;
}

ITranslationSource& Source()
{
    static CompiledTables compiled;
    ITranslationSource* installed = InstalledSource();
    return installed != nullptr ? *installed : compiled;
}

std::string& CurrentLocale()
{
    static std::string locale = EnglishLocale;
    return locale;
}

std::string RegistryKey()
{
    return "Software\\Vaskel\\" + TApplication::ExeName().stem().string() + "\\Language";
}

const char* const RegistryValue = "Locale";

} // namespace

ITranslationSource* SetTranslationSource(ITranslationSource* source)
{
    ITranslationSource* previous = InstalledSource();
    InstalledSource() = source;
    return previous;
}

std::vector<std::string> GetAvailableResources()
{
    std::vector<std::string> locales = Source().Locales();
    // Regional variants count as English too: "en" with "en_GB" gives an empty result, while "de"
    // with "en" gives both. An empty list also passes all_of and stays empty.
    const bool onlyEnglish = std::all_of(locales.begin(), locales.end(), [](const std::string& locale) {
        return GetPrimaryFromLocale(locale) == EnglishLocale;
    });
    return onlyEnglish ? std::vector<std::string>() : locales;
}

std::string GetLocaleName(const std::string& locale)
{
    const QLocale qlocale(QString::fromStdString(locale));
    // QLocale falls back to the C locale for a name it does not know, so that language marks an
    // unknown locale.
    if (locale.empty() || qlocale.language() == QLocale::C)
        return locale;
    std::string name = QLocale::languageToString(qlocale.language()).toStdString();
    // QLocale fills in a likely territory for a bare language, so it is shown only when the locale
    // spells one out: "de" gives "German", not "German (Germany)".
    if (locale.find_first_of("_-") != std::string::npos)
        name += " (" + QLocale::territoryToString(qlocale.territory()).toStdString() + ")";
    return name;
}

std::string GetPrimaryFromLocale(const std::string& locale)
{
    // Without a separator the search yields npos, and substr then returns the whole locale.
    return locale.substr(0, locale.find_first_of("_-"));
}

std::string GetUserDefaultLocale()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable that is set but empty counts as unset, and the next one is tried.
        if (value == nullptr || *value == '\0')
            continue;
        std::string locale(value);
        locale = locale.substr(0, locale.find_first_of(".@"));
        // The first non-empty variable decides: LC_ALL=C.UTF-8 is cut to "C" and gives an empty
        // result, even when LANG names a language.
        return locale == "C" || locale == "POSIX" ? std::string() : locale;
    }
    return std::string();
}

std::string GetCurrentDefaultLocaleReg()
{
    return Os::Registry().ReadString(RegistryKey(), RegistryValue);
}

bool SetCurrentDefaultLocaleReg()
{
    return Os::Registry().WriteString(RegistryKey(), RegistryValue, CurrentLocale());
}

bool LoadNewResourceDll(const std::string& locale)
{
    // The source must load first: if it refuses, the recorded locale still matches the texts in
    // use.
    if (locale.empty() || !Source().Load(locale))
        return false;
    CurrentLocale() = locale;
    return true;
}

std::string GetCurrentLocale()
{
    return CurrentLocale();
}

void ReinitializeForms()
{
    // The application hands the event to every top-level window, and each
    // window to its widgets.
    QEvent event(QEvent::LanguageChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
    // QApplication posts the event to its windows instead of sending it, so the queue is flushed
    // for this event type before returning. The null receiver covers all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

bool LoadDefaultLocale()
{
    const std::string locale = GetCurrentDefaultLocaleReg();
    const std::vector<std::string> available = Source().Locales();
    // This also catches an empty registry value and a stored language that the program no longer
    // has; the active locale then stays as it is.
    if (std::find(available.begin(), available.end(), locale) == available.end())
        return false;
    return LoadNewResourceDll(locale);
}

} // namespace Vaskel::Ui
