/*
 * Fixes the texts and codes that the exceptions carry, and the integer conversions in both
 * directions. A message comes from two parts: the format belonging to the code, and an argument
 * string whose lines fill the placeholders. One table checks the filling, another the formats
 * themselves, so rewording a format means changing the expectations here too. The conversion tests
 * also cover bases outside the supported range, which give an empty text or 0 instead of an
 * exception.
 */
#include "Analysis/Dataflow/frmException.h"

#include <gtest/gtest.h>

namespace {

// The arguments form one string with a newline between them; message is the complete text expected
// after filling.
struct MessageCase {
    errorNames::errorCodes code;
    std::string arguments;
    std::string message;
};

class frmExceptionMessage : public testing::TestWithParam<MessageCase> {};

TEST_P(frmExceptionMessage, FillsPlaceholdersInOrder)
{
    const MessageCase& c = GetParam();
    EXPECT_EQ(frmException(c.code, c.arguments).message(), c.message);
}

// Empty lines among the arguments are skipped, so "\n\n3\n\n\npiece\n" counts as just 3 and piece.
// A placeholder left without an argument stays as %s, and surplus arguments are dropped. A code
// without a format yields the argument string unchanged, newlines included.
INSTANTIATE_TEST_SUITE_P(
    Table, frmExceptionMessage,
    testing::Values(
        MessageCase{errorNames::illegalConfiguration, joinArguments("FIRfilter", "Bad window"),
                    "Illegal configuration in piece FIRfilter: Bad window."},
        MessageCase{errorNames::cannotWriteFile, "dump.txt", "Cannot write file dump.txt."},
        MessageCase{errorNames::historyLost, "3", "The input 3 of piece %s does not have enough history left."},
        MessageCase{errorNames::historyLost, "\n\n3\n\n\npiece\n",
                    "The input 3 of piece piece does not have enough history left."},
        // The first argument brings a placeholder of its own, which the
        // second argument fills.
        MessageCase{errorNames::historyLost, "a%sb\nc", "The input acb of piece %s does not have enough history left."},
        MessageCase{errorNames::noCode, "line one\nline two", "line one\nline two"},
        MessageCase{static_cast<errorNames::errorCodes>(249), "x\ny", "x\ny"},
        MessageCase{errorNames::userInterrupt, "ignored", "User interrupt"},
        MessageCase{errorNames::unusableRequirements, joinArguments("p", "Count is -2"),
                    "Cannot use requirements for piece p. Count is -2 Possible version conflict."},
        MessageCase{errorNames::systemConfiguration, "w1 ; w2",
                    "There is a problem with system configuration.\nFollowing warnings were issued:\nw1 ; w2"}));

TEST(frmException, EveryCodeHasItsFormatAnd249HasNone)
{
    const std::pair<int, const char*> table[] = {
        {1, "User interrupt"},
        {2, "Cannot read file %s."},
        {3, "Cannot write file %s."},
        {4, "Syntax error in file %s in line %s"},
        {5, "Required variable %s was not found"},
        {6, "Data is too long to be processed or computational frequency is too high."},
        {7, "Input data is missing or invalid."},
        {8, "Amount of data is not sufficient."},
        {9, "Invalid value was given to %s."},
        {10, "A static problem in program compilation: %s"},
        {11, "There is a problem with system configuration.\nFollowing warnings were issued:\n%s"},
        {255, "Quantity type mismatch: Cannot convert %s to %s"},
        {254, "The lengths of quantity containers in elementwise arithmetic do not match."},
        {253, "No quantity type has been defined for requested multiplication."},
        {252, "No quantity type has been defined for requested division."},
        {251, "Out of range reference to a quantity container"},
        {250, "Tried to read or write though an uninitialized qRefVector"},
        {248, "Error initializing quantity"},
        {247, "Assertation failed in the engine function %s"},
        {246, "Call to the disabled function %s"},
        {245, "Illegal configuration in piece %s: %s."},
        {244, "Cannot use requirements for piece %s. %s Possible version conflict."},
        {243, "Could not find piece %s."},
        {242, "Assertation failed in InheritorInterface function %s"},
        {241, "Assertation failed in BuilderInterface function %s"},
        {240, "Initializing system %s failed"},
        {239, "Signal %s was not recognized by jigsawFunction::reaction(int)"},
        {238, "The input %s of piece %s does not have enough history left."},
        {237, "Bad parameters were given to function %s"},
    };
    // Counting the formats over all codes from 0 to 255 catches one that was added without a row
    // in the table; the loop after it catches a missing or altered text.
    int present = 0;
    for (int code = 0; code < 256; ++code)
        if (errorNames::format(static_cast<errorNames::errorCodes>(code)))
            ++present;
    EXPECT_EQ(present, static_cast<int>(std::size(table)));
    for (const auto& [code, format] : table)
        EXPECT_STREQ(errorNames::format(static_cast<errorNames::errorCodes>(code)), format) << code;
    EXPECT_EQ(errorNames::format(static_cast<errorNames::errorCodes>(249)), nullptr);
}

TEST(frmException, DerivedExceptionsAreCaughtAsTheBase)
{
    try {
        // Thrown as the derived type and caught by reference to the base, which must still see the
        // code and the finished message.
        throw qException(errorNames::qOutOfRange, "");
    } catch (const frmException& e) {
        EXPECT_EQ(e.code(), 251);
        EXPECT_EQ(e.message(), "Out of range reference to a quantity container");
    }
    // A valueException takes its text ready made and reports code 0.
    const valueException v("composed text");
    EXPECT_EQ(v.code(), 0);
    EXPECT_EQ(v.message(), "composed text");
}

// Digits above 9 continue with capital letters, so 35 is Z. Base 37 needs one digit more and takes
// the character after Z in ASCII, which is [. Bases 1 and 38 lie just outside the range and give
// an empty text.
TEST(intToText, WritesDigitsInTheBase)
{
    EXPECT_EQ(intToText(0, 10), "0");
    EXPECT_EQ(intToText(-10, 10), "-10");
    EXPECT_EQ(intToText(255, 16), "FF");
    EXPECT_EQ(intToText(35, 36), "Z");
    EXPECT_EQ(intToText(36, 37), "[");
    EXPECT_EQ(intToText(5, 1), "");
    EXPECT_EQ(intToText(5, 38), "");
    // The magnitude 2147483648 does not fit a 32-bit int, so negating the value in that type would
    // overflow.
    EXPECT_EQ(intToText(-2147483648LL, 10), "-2147483648");
}

TEST(textToInt, StartsAtTheFirstDigitAndSkipsTheRest)
{
    EXPECT_EQ(textToInt("12", 10), 12);
    // The x is passed over, the minus counts because it stands before the first digit, and the
    // lower-case a is no digit and is skipped. That leaves -12 in base 16, which is -18.
    EXPECT_EQ(textToInt("x-1a2", 16), -18);
    EXPECT_EQ(textToInt("1 000", 10), 1000);
    // Without a single digit the answer is 0, the same as for an unsupported base, so callers
    // cannot tell these from a real zero.
    EXPECT_EQ(textToInt("abc", 10), 0);
    EXPECT_EQ(textToInt("FF", 16), 255);
    EXPECT_EQ(textToInt("12", 1), 0);
    EXPECT_EQ(textToInt("12", 38), 0);
    // A letter beyond the base neither starts nor continues the number.
    EXPECT_EQ(textToInt("G7", 16), 7);
}

} // namespace
