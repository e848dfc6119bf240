/*
 * Checks the rules for typed numbers and what a LocaleSettings object changes in the process while
 * it lives. The parameterised tests use the object that the fixture creates in m_settings, once
 * for each locale, and spell their texts with Local. The last two tests build their own object, to
 * cover a name that does not exist and the choice made from the environment.
 */
#include "Common/SWToolkit/LocaleSettings.h"

#include "Common/SWToolkit/Conversions.h"

#include "NumberLocaleFixture.h"

#include <cstdlib>
#include <iostream>

using namespace Vaskel::SwToolkit;
using namespace Vaskel::SwToolkit::Testing;

namespace {

TEST(IsNumberText, AcceptsWhatATypedNumberCanBe)
{
    // Unfinished input such as "" or "-" must pass, or the user could not begin typing. The
    // separator '\0' allows no decimal separator at all, which leaves whole numbers.
    const struct {
        const char* text;
        char separator;
        bool expected;
    } cases[] = {
        {"-12,5", ',', true}, {"-12,5", '.', false}, {"1,2,3", ',', false}, {"", ',', true},
        {"-", ',', true},     {"+1", ',', false},    {"12", '\0', true},    {"1,5", '\0', false},
        {"--1", ',', false},  {"1-", ',', false},    {" 1", ',', false},    {",5", ',', true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsNumberText(c.text, c.separator), c.expected) << c.text << " with '" << c.separator << "'";
    }
    EXPECT_FALSE(IsNumberText(nullptr, ','));
}

class LocaleSettingsTest : public NumberLocaleTest {};

TEST_P(LocaleSettingsTest, SameNumberTextComparesAtTheStoredPrecision)
{
    // The second text sets the precision: "2.504" rounds to 2.50 and matches "2.50", while "2.506"
    // rounds to 2.51 and does not. An empty first text counts as zero, but other unreadable text
    // only matches itself.
    const struct {
        const char* first;   // as typed, with "." for the locale's separator
        const char* second;  // as stored
        bool expected;
    } cases[] = {
        {"2.50", "2.50", true}, {"2.5", "2.50", true}, {"abc", "2.50", false}, {"2.5", "3", false},
        {"2.504", "2.50", true}, {"2.506", "2.50", false}, {"3", "3.0", true},  {"-1", "-1.00", true},
        {"abc", "abc", true},   {"", "0.0", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_settings->SameNumberText(Local(c.first), Local(c.second)), c.expected)
            << Local(c.first) << " ~ " << Local(c.second);
    }
}

TEST_P(LocaleSettingsTest, ValidatorsFollowTheLocale)
{
    EXPECT_TRUE(m_settings->NumberAcceptor().Call(Local("-12.5").c_str()));
    // The separator of the other locale is refused.
    EXPECT_FALSE(m_settings->NumberAcceptor().Call(Comma() ? "-12.5" : "-12,5"));
    EXPECT_TRUE(m_settings->IntegerValidator().Call("-12"));
    EXPECT_FALSE(m_settings->IntegerValidator().Call(Local("1.5").c_str()));
}

TEST_P(LocaleSettingsTest, InstallsTheLocaleAndPutsTheClassicOneBack)
{
    EXPECT_EQ(std::use_facet<std::numpunct<char>>(std::locale()).decimal_point(), Pick('.', ','));
    // Empty grouping keeps thousands separators out of whole numbers written to the stream.
    EXPECT_EQ(std::use_facet<std::numpunct<char>>(std::cout.getloc()).grouping(), "");
    EXPECT_EQ(ToString(1234567.5), Local("1.23457e+06"));
    // Destroying the object is what restores the classic locale, so it has to happen before the
    // checks below. The reset in TearDown then finds an empty optional and does nothing.
    m_settings.reset();
    EXPECT_EQ(std::locale().name(), "C");
    EXPECT_EQ(std::cout.getloc().name(), "C");
    EXPECT_EQ(ToFixedString(2.5, 1), "2.5");
}

TEST_P(LocaleSettingsTest, TheCLibraryKeepsItsClassicNumbers)
{
    // Making a named C++ locale global normally switches the C library too, and printf would then
    // write "2,5" in the comma locale.
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 2.5);
    EXPECT_STREQ(text, "2.5");
}

INSTANTIATE_IN_BOTH_LOCALES(LocaleSettingsTest);

TEST(LocaleSettings, AnUnknownLocaleFallsBackToTheClassicOne)
{
    LocaleSettings settings("xx_NOWHERE.UTF-8");
    EXPECT_EQ(settings.DecimalSeparator(), '.');
    EXPECT_EQ(settings.LocaleName(), "C");
}

TEST(LocaleSettings, TheUsersLocaleComesFromTheEnvironment)
{
    const char* previous = std::getenv("LC_ALL");
    // Copied because the setenv below may invalidate the pointer returned by getenv.
    const std::string saved = previous != nullptr ? previous : "";
    ::setenv("LC_ALL", CommaLocale, 1);
    {
        LocaleSettings settings;
        EXPECT_EQ(settings.DecimalSeparator(), ',');
        EXPECT_EQ(settings.LocaleName(), CommaLocale);
    }
    // A variable that was not set is removed again instead of being left empty, so later tests see
    // the same environment.
    if (previous != nullptr) {
        ::setenv("LC_ALL", saved.c_str(), 1);
    } else {
        ::unsetenv("LC_ALL");
    }
}


} // namespace
