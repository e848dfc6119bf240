/*
 * Checks the lookup of texts by id and the filling in of their values. FormatResString takes its
 * format from a string table that depends on the active language; FormatChecked is given the
 * format directly, so the tests can try damaged ones. A conversion is carried out only if its
 * value has a fitting type and otherwise stays in the result as written. The expected texts have
 * one column for both locales, so decimals are always written with a point.
 */
#include "Common/SWToolkit/FormatResString.h"

#include "NumberLocaleFixture.h"

#include <cstdint>

using namespace Vaskel::SwToolkit;
using Vaskel::SwToolkit::Testing::NumberLocaleTest;

namespace {

TEST(FormatResString, FillsTheTextOfTheId)
{
    EXPECT_EQ(FormatResString(926, 2, 12), "Only 2 to 12 columns can be viewed at the same time.");
    EXPECT_EQ(FormatResString(690, "1.0.0"), "version 1.0.0");
    EXPECT_EQ(FormatResString(690, std::string("2.1")), "version 2.1");
    EXPECT_EQ(FormatResString(1331, 4, 11, 7, 2), "Height should be between 4'11'' - 7'2''");
    EXPECT_EQ(FormatResString(1329, 100, 250, "cm"), "Height should be between 100 - 250 cm");
    EXPECT_EQ(FormatResString(1330, 30, 250, "kg"), "Weight should be between 30 - 250 kg");
}

TEST(FormatResString, AnIdWithoutATextGivesTheEmptyText)
{
    // An id without a text gives an empty result even when values are passed along, as with -1 and
    // 5.
    EXPECT_EQ(FormatResString(9), "");
    EXPECT_EQ(FormatResString(-1, 5), "");
    EXPECT_EQ(LoadResString(999999), "");
}

TEST(FormatResString, UnknownLanguagesLeaveTheActiveOne)
{
    // The first test compares English texts, so the language has to be en again when this one
    // ends.
    EXPECT_EQ(StringTableLanguage(), "en");
    EXPECT_FALSE(SetStringTableLanguage("xx"));
    EXPECT_EQ(StringTableLanguage(), "en");
    EXPECT_TRUE(SetStringTableLanguage("en"));
}

// Texts as a wrong translation could make them: every mismatch is left as
// text and nothing reads a value of the wrong type (runs under ASan/UBSan).
class SafeFormatTest : public NumberLocaleTest {};

TEST_P(SafeFormatTest, ConversionsMatchingTheirValues)
{
    // The results are worked out while the table is built, and the format column only labels
    // failures. 2.25 lies exactly between two tenths and goes to the even one, 2.2; 2.35 is stored
    // slightly above its decimal value and becomes 2.4. Integer conversions accept integers of
    // other widths and signs, as the 64-bit unsigned 42 for %d shows.
    const struct {
        const char* format;
        std::string actual;
        const char* expected;
    } cases[] = {
        {"%d/%i", FormatChecked("%d/%i", {-5, 7}), "-5/7"},
        {"%u %x %X %o", FormatChecked("%u %x %X %o", {5u, 255, 255, 8}), "5 ff FF 10"},
        {"%ld %lld %hd", FormatChecked("%ld %lld %hd", {1L, std::int64_t(1) << 40, short(3)}),
         "1 1099511627776 3"},
        {"%-.1f|%.1f", FormatChecked("%-.1f|%.1f", {2.25, 2.35}), "2.2|2.4"},
        {"%5.2f", FormatChecked("%5.2f", {3.14159}), " 3.14"},
        {"%e %g", FormatChecked("%e %g", {1500.0, 0.5f}), "1.500000e+03 0.5"},
        {"[%-8s]", FormatChecked("[%-8s]", {"ab"}), "[ab      ]"},
        {"[%8s]", FormatChecked("[%8s]", {std::string("ab")}), "[      ab]"},
        {"%c%c", FormatChecked("%c%c", {'o', 'k'}), "ok"},
        {"100%%", FormatChecked("100%%", {}), "100%"},
        {"a\\nb", FormatChecked("a\nb %d", {1}), "a\nb 1"},
        {"%s unsigned as %d", FormatChecked("%d", {std::uint64_t(42)}), "42"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.format;
    }
}

TEST_P(SafeFormatTest, MismatchesAreLeftAsText)
{
    // A conversion that is refused still uses up its value, which keeps the later ones in step:
    // "%n%d" with 1 and 2 gives "%n2", and "%*d|%d" with 5 and 6 gives "%*d|6". Once the values
    // have run out, the remaining conversions stay as text, and surplus values are ignored. A null
    // text pointer is written as (null).
    const struct {
        const char* format;
        std::string actual;
        const char* expected;
    } cases[] = {
        {"%s with an int", FormatChecked("[%s]", {42}), "[%s]"},
        {"%d with a text", FormatChecked("[%d]", {"x"}), "[%d]"},
        {"%f with an int", FormatChecked("[%.1f]", {3}), "[%.1f]"},
        {"missing values", FormatChecked("Only %d to %d columns", {2}), "Only 2 to %d columns"},
        {"no values", FormatChecked("%s and %d", {}), "%s and %d"},
        {"%n", FormatChecked("%n%d", {1, 2}), "%n2"},
        {"%p", FormatChecked("%p", {1}), "%p"},
        {"star width", FormatChecked("%*d|%d", {5, 6}), "%*d|6"},
        {"positional", FormatChecked("%1$d", {5}), "%1$d"},
        {"grouping flag", FormatChecked("%'d", {1234567}), "%'d"},
        {"absurd width", FormatChecked("%99999999d", {1}), "%99999999d"},
        {"unknown", FormatChecked("%y %d", {1, 2}), "%y 2"},
        {"trailing percent", FormatChecked("50%", {1}), "50%"},
        {"trailing spec", FormatChecked("50%-5", {1}), "50%-5"},
        {"extra values", FormatChecked("plain", {1, "two"}), "plain"},
        {"null text", FormatChecked("%s", {static_cast<const char*>(nullptr)}), "(null)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.format;
    }
}

TEST_P(SafeFormatTest, LongResultsAreCutAtAWholeCharacter)
{
    const std::string big(3000, 'x');
    EXPECT_EQ(FormatChecked("%s", {big}).size(), FormatLimit);
    // A large field width must run into the same limit as a long value.
    EXPECT_EQ(FormatChecked("%4000d", {1}).size(), FormatLimit);
    std::string umlauts;
    for (int i = 0; i < 1500; ++i) {
        umlauts += "\xC3\xA4";   // two bytes each
    }
    // The x moves the two-byte characters to odd offsets: 1 + 2 * 1023 = 2047 bytes, and one byte
    // more would be half a character.
    const std::string cut = FormatChecked("x%s", {umlauts});
    EXPECT_EQ(cut.size(), 2047u);   // 1 + 1023 two-byte characters
    // The second byte of the pair must come last; ending on \xC3 would leave a broken character.
    EXPECT_EQ(cut.back(), '\xA4');
}

INSTANTIATE_IN_BOTH_LOCALES(SafeFormatTest);

} // namespace
