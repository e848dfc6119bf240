#pragma once
// The translation run-time: which user-interface languages the program
// has, which one is active, the default language kept in the registry for
// the next start, and telling every existing form to reload its texts.
//
// A language is a string table compiled into the program
// (Resources/strings/<locale>.txt); translations are data, never code
// loaded from beside the program. A locale is named as its table is:
// "en", "de", "pt_BR" (language, then an optional territory). English is
// the fallback: a text missing in a table is taken from English.
//
// The default locale is kept per program under the registry key
// "Software\Vaskel\<program>\Language", value "Locale". The user's language
// comes from LC_ALL, LC_MESSAGES or LANG, the first one set.
//
// Main thread only.
#include <string>
#include <vector>

namespace Vaskel::Ui {

inline constexpr const char* EnglishLocale = "en";

// Where the languages come from: the compiled string tables unless a test
// installs a source of its own.
class ITranslationSource {
public:
    virtual ~ITranslationSource() = default;
    // Every language the program has, in a stable order.
    virtual std::vector<std::string> Locales() const = 0;
    // Makes the locale's texts the active ones; false, changing nothing, when it has none.
    virtual bool Load(const std::string& locale) = 0;
};

// Installs a source (not owned; null: the compiled string tables) and
// returns the one it replaces.
ITranslationSource* SetTranslationSource(ITranslationSource* source);

// The locales of the program's translations. Empty when the program has
// no language but English: there is nothing to choose.
std::vector<std::string> GetAvailableResources();

// The locale's name to show, in English: "German", "Portuguese (Brazil)";
// the locale itself when it names no known language.
std::string GetLocaleName(const std::string& locale);

// The language of a locale: "de" for "de_AT".
std::string GetPrimaryFromLocale(const std::string& locale);

// The user's language from the environment ("de_AT" for "de_AT.UTF-8");
// empty when none is set or it is "C" or "POSIX".
std::string GetUserDefaultLocale();

// The default locale stored in the registry; empty when none is stored.
std::string GetCurrentDefaultLocaleReg();
// Stores the active locale as the registry default for the next start.
bool SetCurrentDefaultLocaleReg();

// Makes the locale's texts the active ones; false, changing nothing, when
// the program has no such language.
bool LoadNewResourceDll(const std::string& locale);
// The active locale (English until another is loaded).
std::string GetCurrentLocale();

// Sends every existing window and its widgets a Qt LanguageChange event,
// so that each reloads its texts; returns when all have had it.
void ReinitializeForms();

// At start-up: loads the registry's default locale when the program has
// it; false (English stays) otherwise.
bool LoadDefaultLocale();

} // namespace Vaskel::Ui
