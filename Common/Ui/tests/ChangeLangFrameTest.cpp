/*
 * Tests the language list: what it offers, what it preselects and what a choice does to the loaded
 * locale, the stored default, the open forms and the program. The fixture gives each test an empty
 * configuration folder, a fake translation source and a listening main form, and answers message
 * boxes itself. Choose stands in for the user's pick, after which the tests compare the locales
 * loaded, the default stored, the questions asked and the main form's change count. The last test
 * puts a host between the pick and its effect.
 */
#include "Common/Ui/ChangeLangFrame.h"

#include "Common/Ui/Application.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/TranslationRuntime.h"
#include "Common/Ui/tests/TranslationFakes.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <set>

namespace Vaskel::Ui {
namespace {


class ChangeLangFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device random;
        // A random suffix keeps runs that overlap from sharing stored defaults.
        m_folder = std::filesystem::temp_directory_path() / ("change-lang-" + std::to_string(random()));
        std::filesystem::create_directories(m_folder);
        ::setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ::setenv("LANG", "C", 1);
        // LC_ALL and LC_MESSAGES, unset above, take precedence over LANG; without them LANG alone
        // gives the user's language.
        m_source.locales = {"de", "en", "fr", "pt_BR"};
        m_previousSource = SetTranslationSource(&m_source);
        m_previousMainForm = Application().MainForm();
        Application().SetMainForm(&m_mainForm);
        m_mainForm.show();
    }

    void TearDown() override
    {
        // The main form and the fake source are members of the fixture, so both are taken out of
        // the global settings before they are destroyed.
        Application().SetMainForm(m_previousMainForm);
        SetTranslationSource(m_previousSource);
        // The active locale is global too; English is loaded again so that the next test does not
        // start in this one's language.
        LoadNewResourceDll(EnglishLocale);
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed cleanup does not fail the
        // test.
        std::filesystem::remove_all(m_folder, ignored);
    }

    // Stores the locale as the registry default, leaving English active.
    static void StoreDefault(const std::string& locale)
    {
        // The default is taken from the active locale, so the locale has to be loaded before it
        // can be stored. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(LoadNewResourceDll(locale));
        SetCurrentDefaultLocaleReg();
        LoadNewResourceDll(EnglishLocale);
    }

    static std::string Selected(const TfraChangeLang& frame)
    {
        return frame.cmbLang->currentIndex() < 0 ? "none" : frame.cmbLang->currentData().toString().toStdString();
    }

    // The user picks the language from the list.
    static void Choose(TfraChangeLang& frame, const char* locale)
    {
        const int index = frame.cmbLang->findData(QString(locale));
        ASSERT_GE(index, 0) << locale;
        frame.cmbLang->setCurrentIndex(index);
        // QComboBox emits activated() only for a user's action, not for setCurrentIndex(), so it
        // is sent by hand.
        emit frame.cmbLang->activated(index);
    }

    Testing::SavedEnvironment m_environment{"XDG_CONFIG_HOME", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::filesystem::path m_folder;
    Testing::FakeTranslationSource m_source;
    ITranslationSource* m_previousSource = nullptr;
    Testing::LanguageListener m_mainForm;
    QWidget* m_previousMainForm = nullptr;
    // No by default, so a question a test did not expect does not shut the program down.
    int m_answer = mrNo;
    // Declared before m_messages, whose callback fills it: members are destroyed in reverse order,
    // so the callback goes first.
    std::vector<std::string> m_asked;
    // The shut-down question comes as a Yes/No message box.
    ScopedMessageAnswer m_messages{[this](const MessageRequest& request) {
        m_asked.push_back(request.caption + " | " + request.text);
        // Any other box is recorded as well but simply acknowledged, so a test that expects
        // m_asked to be empty also notices error boxes.
        return request.buttons == mbYesNo ? m_answer : mrOk;
    }};
};

const std::string ShutDownQuestion = "Program will shutdown after selecting language.\nDo you want to proceed?";
// Joined with " | " just as the callbacks in the tests join caption and text.
const std::string ShutDownBox = "Program will shut down. | " + ShutDownQuestion;

TEST_F(ChangeLangFrameTest, WithoutAnotherLanguageOnlyADisabledEnglishIsListed)
{
    for (auto locales : {std::vector<std::string>{}, {"en"}}) {
        m_source.locales = locales;
        TfraChangeLang frame;
        ASSERT_EQ(frame.cmbLang->count(), 1);
        EXPECT_EQ(frame.cmbLang->itemText(0), "English");
        // The entry carries no locale, which leaves the direct call of cmbLangChange below nothing
        // to load or store.
        EXPECT_FALSE(frame.cmbLang->itemData(0).isValid());
        EXPECT_FALSE(frame.cmbLang->isEnabled());
        // Choosing it changes nothing.
        frame.cmbLangChange();
        EXPECT_TRUE(m_source.loaded.empty());
        EXPECT_EQ(GetCurrentDefaultLocaleReg(), "");
    }
}

TEST_F(ChangeLangFrameTest, ListsTheLanguagesByNameAndPreselectsInOrder)
{
    // The rows follow the order of preference: the stored default, the user's language in full,
    // its primary part, then English, and no selection when none of these is listed. With
    // "de_AT.UTF-8" there is no de_AT in the list, so "de" is taken.
    struct Case {
        const char* stored;   // registry default
        const char* lang;     // the user's language
        std::vector<std::string> locales;
        const char* expected;
    } cases[] = {
        {"fr", "pt_BR.UTF-8", {"de", "en", "fr", "pt_BR"}, "fr"},
        {nullptr, "pt_BR.UTF-8", {"de", "en", "fr", "pt_BR"}, "pt_BR"},
        {nullptr, "de_AT.UTF-8", {"de", "en", "fr", "pt_BR"}, "de"},   // the primary language of a variant
        {"it", "sv_SE.UTF-8", {"de", "en", "fr", "pt_BR"}, "en"},
        {nullptr, "sv_SE.UTF-8", {"de", "fr"}, "none"},
    };
    for (const Case& c : cases) {
        // The full list comes first so that StoreDefault can load "it"; the case's own list, set
        // further down, then leaves it out, and the stored default points to a language no longer
        // offered.
        m_source.locales = {"de", "en", "fr", "it", "pt_BR"};
        // Removes the default stored by the previous case; a row with a null stored value relies
        // on there being none.
        std::filesystem::remove_all(m_folder / "Vaskel");
        if (c.stored)
            StoreDefault(c.stored);
        ::setenv("LANG", c.lang, 1);
        m_source.locales = c.locales;
        TfraChangeLang frame;
        EXPECT_TRUE(frame.cmbLang->isEnabled());
        EXPECT_EQ(Selected(frame), c.expected) << c.lang;
    }
    // The source still holds the last case's "de" and "fr". The names come in that order; sorted
    // by name, French would be first.
    TfraChangeLang frame;
    std::vector<std::string> names;
    for (int i = 0; i < frame.cmbLang->count(); ++i)
        names.push_back(frame.cmbLang->itemText(i).toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"German", "French"}));
}

TEST_F(ChangeLangFrameTest, AChoiceTakesEffectAtOnceWithoutAskOnChange)
{
    TfraChangeLang frame;
    // Nothing is stored and LANG is "C", so the choice falls back to English.
    EXPECT_EQ(Selected(frame), "en");
    Choose(frame, "de");
    EXPECT_EQ(m_source.loaded, std::vector<std::string>{"de"});
    EXPECT_EQ(GetCurrentLocale(), "de");
    EXPECT_EQ(GetCurrentDefaultLocaleReg(), "de");
    EXPECT_EQ(m_mainForm.changes, 1);   // the forms reloaded their texts
    EXPECT_EQ(Selected(frame), "de");   // the refilled list shows the new default
    EXPECT_TRUE(m_asked.empty());
    EXPECT_TRUE(m_mainForm.isVisible());
}

TEST_F(ChangeLangFrameTest, WithAskOnChangeTheDefaultIsStoredAndTheAnswerDecidesTheShutDown)
{
    for (int answer : {mrNo, mrYes}) {
        m_answer = answer;
        m_asked.clear();
        // Each round starts afresh: form shown, no stored default, English active. Otherwise the
        // second would find "fr" already in place from the first.
        m_mainForm.show();
        std::filesystem::remove_all(m_folder / "Vaskel");
        LoadNewResourceDll(EnglishLocale);

        TfraChangeLang frame;
        frame.SetAskOnChange(true);
        Choose(frame, "fr");
        EXPECT_EQ(m_asked, std::vector<std::string>{ShutDownBox});
        EXPECT_EQ(GetCurrentDefaultLocaleReg(), "fr");
        EXPECT_EQ(GetCurrentLocale(), "fr");   // loaded, for forms made from now on
        // The count is not reset between rounds, so 0 here covers both answers.
        EXPECT_EQ(m_mainForm.changes, 0);           // the open forms are not reloaded
        // Yes closes the main form, No leaves it open; the locale is stored and loaded either way.
        EXPECT_EQ(m_mainForm.isVisible(), answer == mrNo);
    }
}

TEST_F(ChangeLangFrameTest, ALanguageThatFailsToLoadChangesNothing)
{
    m_source.refused = {"fr"};
    // Tried in both modes: with asking on, the empty m_asked shows that a failed load ends the
    // change before the question.
    for (bool ask : {false, true}) {
        TfraChangeLang frame;
        frame.SetAskOnChange(ask);
        Choose(frame, "fr");
        EXPECT_EQ(GetCurrentLocale(), "en");
        // An empty text means that no default has been stored.
        EXPECT_EQ(GetCurrentDefaultLocaleReg(), "");
        EXPECT_TRUE(m_asked.empty());
        EXPECT_EQ(m_mainForm.changes, 0);
    }
}

TEST_F(ChangeLangFrameTest, ADeferredChoiceCancelledWithItsHostChangesNothing)
{
    // The host of a deferred choice: its own change handler only marks the change.
    TfraChangeLang frame;
    frame.SetAskOnChange(true);
    // Cuts every connection from the list to the frame, so a pick no longer reaches cmbLangChange;
    // the connection made next only sets PendingChange.
    QObject::disconnect(frame.cmbLang, nullptr, &frame, nullptr);
    QObject::connect(frame.cmbLang, &QComboBox::activated, &frame, [&frame] { frame.PendingChange = true; });

    std::vector<std::string> hostAsked;
    // Takes the place of the message box for the shut-down question, which is why hostAsked fills
    // below and m_asked stays empty.
    frame.AskShutDown = [&hostAsked](const std::string& caption, const std::string& question) {
        hostAsked.push_back(caption + " | " + question);
        return mrNo;
    };
    Choose(frame, "de");
    EXPECT_TRUE(frame.PendingChange);
    // The host is cancelled: it never applies the change.
    EXPECT_TRUE(m_source.loaded.empty());
    EXPECT_EQ(GetCurrentLocale(), "en");
    EXPECT_EQ(GetCurrentDefaultLocaleReg(), "");
    EXPECT_TRUE(m_asked.empty());
    EXPECT_EQ(m_mainForm.changes, 0);

    // Confirmed instead: the host applies it and clears the mark.
    frame.cmbLangChange();
    frame.PendingChange = false;
    EXPECT_EQ(GetCurrentDefaultLocaleReg(), "de");
    // The host's own question dialog asks, with the caption.
    EXPECT_TRUE(m_asked.empty());
    EXPECT_EQ(hostAsked, std::vector<std::string>{ShutDownBox});
}

} // namespace
} // namespace Vaskel::Ui
