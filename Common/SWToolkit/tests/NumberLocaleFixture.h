#pragma once
// Runs a test once in the "C" locale and once in de_DE.UTF-8 (decimal
// comma, point as thousands separator), installed the way the program does
// it: through LocaleSettings, for the length of the test.
#include "Common/SWToolkit/LocaleSettings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace Vaskel::SwToolkit::Testing {

inline constexpr const char* CommaLocale = "de_DE.UTF-8";

class NumberLocaleTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        m_settings.emplace(GetParam());
        if (Comma()) {
            ASSERT_EQ(m_settings->DecimalSeparator(), ',')
                << CommaLocale << " is not generated on this machine: run scripts/install-deps";
        }
    }
    void TearDown() override { m_settings.reset(); }

    bool Comma() const { return std::string(GetParam()) == CommaLocale; }
    // Picks the expectation of the locale under test.
    template <class T>
    T Pick(T inC, T inComma) const { return Comma() ? inComma : inC; }
    // A number text written with a point, spelled with the locale's separator.
    std::string Local(std::string text) const
    {
        for (char& c : text) {
            if (c == '.') {
                c = m_settings->DecimalSeparator();
            }
        }
        return text;
    }

    std::optional<LocaleSettings> m_settings;
};

inline std::string LocaleTestName(const ::testing::TestParamInfo<const char*>& info)
{
    return std::string(info.param) == CommaLocale ? "Comma" : "Classic";
}

} // namespace Vaskel::SwToolkit::Testing

// Instantiates a NumberLocaleTest-derived suite in both locales.
#define INSTANTIATE_IN_BOTH_LOCALES(Suite)                                                            \
    INSTANTIATE_TEST_SUITE_P(Locales, Suite,                                                          \
                             ::testing::Values("C", ::Vaskel::SwToolkit::Testing::CommaLocale),       \
                             ::Vaskel::SwToolkit::Testing::LocaleTestName)
