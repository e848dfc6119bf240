/*
 * Checks how the program lists, loads and remembers its languages. A fake source supplies the
 * locales and notes each load, and the settings go to a temporary folder, so the tests do not
 * touch the user's own. The source, the loaded language and the environment are shared by the
 * whole process, so the fixture puts them back after each test. A locale travels from
 * LoadNewResourceDll to GetCurrentLocale, is stored by SetCurrentDefaultLocaleReg, and is loaded
 * again by LoadDefaultLocale.
 */
#include "Common/Ui/TranslationRuntime.h"

#include "Common/Ui/tests/TranslationFakes.h"

#include "Common/OS/Registry.h"
#include "Common/SWToolkit/FormatResString.h"
#include "Resources/StringTables.h"

#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>

namespace Vaskel::Ui {
namespace {

class TranslationRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device random;
        m_folder = std::filesystem::temp_directory_path() / ("translation-" + std::to_string(random()));
        std::filesystem::create_directories(m_folder);
        ::setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
        // The runtime now uses a source owned by the fixture, so the previous one is kept for
        // TearDown.
        m_previous = SetTranslationSource(&m_source);
        m_source.locales = {"de", "en", "fr_CA"};
    }
    void TearDown() override
    {
        // The previous source comes back first, so that English is loaded from it and not from the
        // fake, which is about to be destroyed.
        SetTranslationSource(m_previous);
        LoadNewResourceDll(EnglishLocale);
        // With an error code, remove_all reports a failure there and does not throw out of
        // TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // Saves the variables when the fixture is built, before SetUp changes the first of them, and
    // restores them when it is destroyed, after TearDown.
    Testing::SavedEnvironment m_environment{"XDG_CONFIG_HOME", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::filesystem::path m_folder;
    Testing::FakeTranslationSource m_source;
    ITranslationSource* m_previous = nullptr;
};

TEST_F(TranslationRuntimeTest, OnlyAProgramWithAnotherLanguageOffersAChoice)
{
    EXPECT_EQ(GetAvailableResources(), (std::vector<std::string>{"de", "en", "fr_CA"}));
    // Variants of English alone are no choice, so {"en", "en_GB"} gives an empty list just as no
    // locales at all do.
    for (auto locales : {std::vector<std::string>{"en"}, {"en", "en_GB"}, {}}) {
        m_source.locales = locales;
        EXPECT_TRUE(GetAvailableResources().empty());
    }

    // The compiled tables: a choice exactly when more than English is compiled in.
    SetTranslationSource(nullptr);
    std::vector<std::string> compiled;
    for (const Resources::StringTable& table : Resources::StringTables())
        if (table.language.substr(0, 2) != "en")
            compiled.emplace_back(table.language);
    // Which languages are compiled in can differ, so only emptiness is compared.
    EXPECT_EQ(GetAvailableResources().empty(), compiled.empty());
    EXPECT_TRUE(LoadNewResourceDll(EnglishLocale));
    EXPECT_FALSE(LoadNewResourceDll("xx"));
    EXPECT_EQ(SwToolkit::StringTableLanguage(), "en");
}

TEST_F(TranslationRuntimeTest, LocalesAreNamedAndReducedToTheirLanguage)
{
    struct Case {
        const char* locale;
        const char* name;
        const char* primary;
    } cases[] = {
        {"en", "English", "en"},
        {"de", "German", "de"},
        {"de_AT", "German (Austria)", "de"},
        {"pt_BR", "Portuguese (Brazil)", "pt"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetLocaleName(c.locale), c.name) << c.locale;
        EXPECT_EQ(GetPrimaryFromLocale(c.locale), c.primary) << c.locale;
    }
}

TEST_F(TranslationRuntimeTest, TheUsersLanguageComesFromTheFirstVariableSet)
{
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* expected;
    } cases[] = {
        {"fi_FI.UTF-8", "de_DE.UTF-8", "sv_SE.UTF-8", "fi_FI"},
        {"", "de_AT.UTF-8@euro", "sv_SE", "de_AT"},
        {nullptr, nullptr, "sv_SE.ISO-8859-1", "sv_SE"},
        {nullptr, nullptr, "C.UTF-8", ""},
        {nullptr, "POSIX", "sv_SE", ""},
        {nullptr, nullptr, nullptr, ""},
    };
    // LC_ALL goes before LC_MESSAGES and LANG. An empty variable counts as unset, but "POSIX" ends
    // the search: with LANG at sv_SE the result is still empty. Encoding and modifier are cut off,
    // so de_AT.UTF-8@euro becomes de_AT.
    for (const Case& c : cases) {
        Testing::SavedEnvironment::Set("LC_ALL", c.all);
        Testing::SavedEnvironment::Set("LC_MESSAGES", c.messages);
        Testing::SavedEnvironment::Set("LANG", c.lang);
        EXPECT_EQ(GetUserDefaultLocale(), c.expected);
    }
}

TEST_F(TranslationRuntimeTest, TheLoadedLocaleIsStoredAsTheDefaultForTheNextStart)
{
    // The settings folder is new for each test, so nothing is stored yet.
    EXPECT_EQ(GetCurrentDefaultLocaleReg(), "");
    EXPECT_FALSE(LoadDefaultLocale());

    EXPECT_TRUE(LoadNewResourceDll("fr_CA"));
    EXPECT_EQ(GetCurrentLocale(), "fr_CA");
    EXPECT_TRUE(SetCurrentDefaultLocaleReg());
    EXPECT_EQ(GetCurrentDefaultLocaleReg(), "fr_CA");
    EXPECT_TRUE(std::filesystem::exists(Os::Registry::FileOf(Os::Registry::Root::CurrentUser)));

    // A failed load changes nothing.
    m_source.refused = {"de"};
    EXPECT_FALSE(LoadNewResourceDll("de"));
    EXPECT_FALSE(LoadNewResourceDll(""));
    EXPECT_EQ(GetCurrentLocale(), "fr_CA");

    // The next start.
    LoadNewResourceDll(EnglishLocale);
    // Forgets the earlier loads, so the check below sees only those of LoadDefaultLocale. Loading
    // English just before did not change the stored fr_CA.
    m_source.loaded.clear();
    EXPECT_TRUE(LoadDefaultLocale());
    EXPECT_EQ(GetCurrentLocale(), "fr_CA");
    EXPECT_EQ(m_source.loaded, std::vector<std::string>{"fr_CA"});

    // A stored locale the program no longer has is left alone.
    m_source.locales = {"de", "en"};
    // Moves away from fr_CA first; otherwise the last check could not tell a refused load from a
    // successful one.
    LoadNewResourceDll(EnglishLocale);
    EXPECT_FALSE(LoadDefaultLocale());
    EXPECT_EQ(GetCurrentLocale(), "en");
}

TEST_F(TranslationRuntimeTest, EveryWindowAndItsWidgetsHearOfTheNewLanguage)
{
    Testing::LanguageListener shown;
    auto* child = new Testing::LanguageListener(&shown);
    Testing::LanguageListener hidden;
    shown.show();
    // Exactly one event each: a child must not hear twice, through its window and directly, and a
    // window never shown must not be left out.
    ReinitializeForms();
    EXPECT_EQ(shown.changes, 1);
    EXPECT_EQ(child->changes, 1);
    EXPECT_EQ(hidden.changes, 1);
}

} // namespace
} // namespace Vaskel::Ui
