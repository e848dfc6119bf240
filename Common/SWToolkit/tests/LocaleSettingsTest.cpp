#include "Common/SWToolkit/LocaleSettings.h"

#include "Common/SWToolkit/Conversions.h"

#include "NumberLocaleFixture.h"
#include "TempFolder.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <sys/stat.h>

using namespace Vaskel::SwToolkit;
using namespace Vaskel::SwToolkit::Testing;
namespace fs = std::filesystem;

namespace {

TEST(IsNumberText, AcceptsWhatATypedNumberCanBe)
{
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
    EXPECT_FALSE(m_settings->NumberAcceptor().Call(Comma() ? "-12.5" : "-12,5"));
    EXPECT_TRUE(m_settings->IntegerValidator().Call("-12"));
    EXPECT_FALSE(m_settings->IntegerValidator().Call(Local("1.5").c_str()));
}

TEST_P(LocaleSettingsTest, InstallsTheLocaleAndPutsTheClassicOneBack)
{
    EXPECT_EQ(std::use_facet<std::numpunct<char>>(std::locale()).decimal_point(), Pick('.', ','));
    EXPECT_EQ(std::use_facet<std::numpunct<char>>(std::cout.getloc()).grouping(), "");
    EXPECT_EQ(ToString(1234567.5), Local("1.23457e+06"));
    m_settings.reset();
    EXPECT_EQ(std::locale().name(), "C");
    EXPECT_EQ(std::cout.getloc().name(), "C");
    EXPECT_EQ(ToFixedString(2.5, 1), "2.5");
}

TEST_P(LocaleSettingsTest, TheCLibraryKeepsItsClassicNumbers)
{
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
    const std::string saved = previous != nullptr ? previous : "";
    ::setenv("LC_ALL", CommaLocale, 1);
    {
        LocaleSettings settings;
        EXPECT_EQ(settings.DecimalSeparator(), ',');
        EXPECT_EQ(settings.LocaleName(), CommaLocale);
    }
    if (previous != nullptr) {
        ::setenv("LC_ALL", saved.c_str(), 1);
    } else {
        ::unsetenv("LC_ALL");
    }
}

// A stand-in xdg-open on PATH that writes its arguments into a FIFO; the
// test waits on the FIFO with poll, never by sleeping.
class OpenBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fifo = folder / "arguments";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const fs::path opener = folder / "xdg-open";
        WriteFile(opener, "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + fifo.string() + "'\n");
        fs::permissions(opener, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        m_path = path != nullptr ? path : "";
        ::setenv("PATH", ("relative:" + folder.Path().string()).c_str(), 1);
        // Opened before the browser starts, so that the writer never blocks
        // on a FIFO without a reader.
        m_reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(m_reader, 0);
    }
    void TearDown() override
    {
        ::setenv("PATH", m_path.c_str(), 1);
        if (m_reader >= 0) {
            ::close(m_reader);
        }
    }

    // What the stand-in received, or empty when it did not write in time.
    std::string Received()
    {
        std::string text;
        char buffer[512];
        pollfd reader{m_reader, POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline && ::poll(&reader, 1, 1000) >= 0) {
            const ssize_t count = ::read(m_reader, buffer, sizeof buffer);
            if (count <= 0) {
                if (!text.empty()) {
                    break;   // the writer closed
                }
                continue;
            }
            text.append(buffer, static_cast<std::size_t>(count));
        }
        return text;
    }

    TempFolder folder;
    fs::path fifo;

private:
    std::string m_path;
    int m_reader = -1;
};

TEST_F(OpenBrowserTest, StartsXdgOpenWithTheAddressAsItsOnlyArgument)
{
    const std::string address = "https://example.org/a b?q='x';$(reboot)&r=`id`";
    ASSERT_FALSE(OpenBrowser(address)) << "blanks are never part of an address";
    const std::string safe = "https://example.org/page?q='x';$(reboot)&r=`id`";
    ASSERT_TRUE(OpenBrowser(safe));
    EXPECT_EQ(Received(), "1|" + safe + "|");
}

TEST_F(OpenBrowserTest, OnlyWebAddressesAreOpened)
{
    for (const char* address : {"file:///etc/passwd", "/usr/bin/xterm", "ftp://example.org", "javascript:alert(1)",
                                "", "http", "https://example.org/\n", "--help"}) {
        EXPECT_FALSE(OpenBrowser(address)) << address;
    }
    EXPECT_TRUE(OpenBrowser("HTTP://example.org"));
    EXPECT_EQ(Received(), "1|HTTP://example.org|");
}

TEST(OpenBrowser, WithoutXdgOpenNothingStarts)
{
    const char* path = std::getenv("PATH");
    const std::string saved = path != nullptr ? path : "";
    ::setenv("PATH", "/nonexistent", 1);
    EXPECT_FALSE(OpenBrowser("https://example.org"));
    ::setenv("PATH", saved.c_str(), 1);
}

} // namespace
