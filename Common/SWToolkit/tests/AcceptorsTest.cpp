/*
 * Checks what the acceptors take and refuse by calling them directly on local objects. The first
 * two tests cover single rules, a numeric range and a character set. The other two combine them by
 * handing a digit acceptor to an outer one by pointer, so the digit acceptor is declared first and
 * outlives its user.
 */
#include "Common/SWToolkit/Acceptors.h"

#include <gtest/gtest.h>

#include <memory>

namespace Vaskel::ModelToolkit {
namespace {

TEST(AcceptorsTest, RangeAcceptorTakesItsBoundsInEitherOrder)
{
    // The larger bound comes first, so 100 passes only if the bounds are put in order: taken as
    // given, no value is both at least 32400 and at most 0.
    TRangeAcceptor<int> range(32400, 0);
    const std::pair<int, bool> cases[] = {{0, true}, {32400, true}, {32401, false}, {-1, false}, {100, true}};
    for (auto [value, accepted] : cases)
        EXPECT_EQ(range.Call(value), accepted) << value;

    TRangeAcceptor<double> fraction(0.5, 1.5);
    EXPECT_TRUE(fraction.Call(1.5));
    EXPECT_FALSE(fraction.Call(1.5000001));
}

TEST(AcceptorsTest, TextAcceptorWithAllowedAndForbiddenSets)
{
    // The flag sets the meaning of the set: true lists the allowed characters, false the forbidden
    // ones. An empty text passes both.
    TTextAcceptor<char> digits("0123456789", true);
    TTextAcceptor<char> noSpaces(" \t", false);
    TTextAcceptor<char> anything(nullptr);
    struct Case {
        const char* text;
        bool digits;
        bool noSpaces;
    };
    const Case cases[] = {
        {"007", true, true}, {"", true, true}, {"1.5", false, true}, {"-3", false, true}, {"1 2", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(digits.Call(c.text), c.digits) << c.text;
        EXPECT_EQ(noSpaces.Call(c.text), c.noSpaces) << c.text;
        EXPECT_TRUE(anything.Call(c.text));
    }
    // Null is not the empty text: it is refused even when there is no set.
    EXPECT_FALSE(digits.Call(nullptr));
    EXPECT_FALSE(anything.Call(nullptr));
}

TEST(AcceptorsTest, TextRangeAcceptorNeedsDigitsAndTheRange)
{
    TTextAcceptor<char> digits("0123456789");
    TTextRangeAcceptor<int> range(0, 30, &digits);
    const std::pair<int, bool> cases[] = {{0, true}, {30, true}, {31, false}, {-1, false}};
    for (auto [value, accepted] : cases)
        EXPECT_EQ(range.Call(value), accepted) << value;
}

TEST(AcceptorsTest, StringVectorAcceptorChecksEveryTextOfTheRow)
{
    TTextAcceptor<char> digits("0123456789");
    TStringVectorAcceptor acceptor(1, 60, &digits);
    auto row = [](std::initializer_list<const char*> texts) {
        TStringVectorAcceptor::Row result;
        for (const char* text : texts)
            result.push_back(std::make_shared<TTextModel>(text));
        return result;
    };
    struct Case {
        TStringVectorAcceptor::Row row;
        bool accepted;
    };
    // One bad text refuses the whole row, as 0 does beside 5.
    const Case cases[] = {
        {row({}), true},
        {row({"1", "60", "30"}), true},
        {row({"5", "0"}), false},
        {row({"61"}), false},
        {row({"1a"}), false},
        {row({""}), false},                        // no digits: 0, below the range
        {row({"99999999999999999999999"}), false},  // far beyond any long
    };
    for (const Case& c : cases)
        EXPECT_EQ(acceptor.Call(c.row), c.accepted);
}

} // namespace
} // namespace Vaskel::ModelToolkit
