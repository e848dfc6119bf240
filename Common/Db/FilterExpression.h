#pragma once
// A dataset filter text parsed into a predicate: comparisons of a field with a
// literal ("OwnerId = 12 AND TYPE<> 9", "Type=0", "Name = 'Team A'"), joined by
// AND, OR, NOT and parentheses, and "Field IS [NOT] NULL". Operators: =, <>,
// !=, <, >, <=, >=. Literals: whole or decimal numbers, texts in single quotes
// (a quote doubled inside), True, False.
//
// Field names must name fields of the dataset (without regard to case). The
// predicate becomes SQL with every literal as a bound parameter, or is
// evaluated on a record in memory; the filter text itself never reaches the
// SQL. Texts compare without regard to case; a comparison with Null is false.
#include "Common/Db/Variant.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Db {

class TFilterExpression {
public:
    TFilterExpression() = default;

    // Throws EDatabaseError for a malformed text or an unknown field.
    static TFilterExpression Parse(const std::string& text, const std::vector<std::string>& fieldNames);

    bool Empty() const { return !m_root; }
    // SQL condition over the column names of fieldNames; appends the
    // literals to parameters in the order of their "?".
    std::string ToSql(std::vector<Variant>& parameters) const;
    // valueOf gives the value of a field by its index in fieldNames.
    bool Matches(const std::function<Variant(int)>& valueOf) const;

    struct Node;

private:
    std::shared_ptr<const Node> m_root;
    std::vector<std::string> m_fieldNames;
};

} // namespace Vaskel::Db
