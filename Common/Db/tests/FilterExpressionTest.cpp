/*
 * Checks the filter parser by two routes: evaluating a parsed filter against a row in memory, and
 * turning it into SQL with separate parameters. Malformed texts must fail while being parsed,
 * before either route is taken.
 */
#include "Common/Db/FilterExpression.h"

#include "Common/Db/DatabaseError.h"

#include <gtest/gtest.h>

namespace Vaskel::Db {
namespace {

// The order matters: a field's position here is the index by which the expression asks for its
// value, so the rows below list ID, OwnerId, Type and Name in turn.
const std::vector<std::string> fields = {"ID", "OwnerId", "Type", "Name"};

bool Matches(const std::string& filter, std::vector<Variant> row)
{
    return TFilterExpression::Parse(filter, fields).Matches([&](int i) { return row[static_cast<std::size_t>(i)]; });
}

TEST(FilterExpressionTest, EvaluatesTheFormsInUse)
{
    // Field names and text values compare without regard to case. A null owner does not equal 12,
    // and an empty filter matches every row.
    struct Case {
        const char* filter;
        std::vector<Variant> row;
        bool expected;
    } cases[] = {
        {"OwnerId = 12 AND TYPE<> 9", {1, 12, 4, "a"}, true},
        {"OwnerId = 12 AND TYPE<> 9", {1, 12, 9, "a"}, false},
        {"OwnerId = 12 AND TYPE<> 9", {1, 13, 4, "a"}, false},
        {"Type=0", {1, 12, 0, "a"}, true},
        {"Name = 'team a'", {1, 1, 1, "Team A"}, true},
        {"Name = 'O''Brien'", {1, 1, 1, "O'Brien"}, true},
        {"(Type = 1 OR Type = 2) AND NOT OwnerId = 3", {1, 4, 2, "x"}, true},
        {"Type >= 2 AND Type < 5", {1, 4, 5, "x"}, false},
        {"Name IS NULL", {1, 4, 5, Variant()}, true},
        {"OwnerId = 12", {1, Variant(), 5, "x"}, false},
        {"[Type] != 3", {1, 1, 4, "x"}, true},
        {"", {1, 1, 4, "x"}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Matches(c.filter, c.row), c.expected) << c.filter;
}

TEST(FilterExpressionTest, LiteralsBecomeParametersNeverSqlText)
{
    std::vector<Variant> parameters;
    // The doubled quote stands for one quote inside the literal, so the text up to the last quote
    // is a single value and 12 the second.
    std::string sql = TFilterExpression::Parse("Name = 'x'' OR 1=1 --' AND OwnerId = 12", fields).ToSql(parameters);
    EXPECT_EQ(sql.find("OR 1=1"), std::string::npos) << sql;
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_EQ(parameters[0].AsString(), "x' OR 1=1 --");
    EXPECT_EQ(parameters[1].AsInteger(), 12);
}

TEST(FilterExpressionTest, RefusesMalformedTextsAndUnknownFields)
{
    // Covers an unknown field, missing operands, an open quote or parenthesis, a wrong operator,
    // and text left over after a complete condition.
    const char* bad[] = {"ParentId = 7", "OwnerId =", "OwnerId = 12 AND", "Name = 'open", "(Type = 1",
                         "Type = 1; DROP TABLE Item", "Type == 1", "Type = 1 Type = 2"};
    for (const char* filter : bad)
        EXPECT_THROW(TFilterExpression::Parse(filter, fields), EDatabaseError) << filter;
}

} // namespace
} // namespace Vaskel::Db
