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
// SQL. In memory the filter selects exactly the records its SQL selects in
// SQLite: the column's affinity converts the literal, numbers sort before
// texts, texts written in the filter compare without regard to ASCII case,
// and a comparison with Null is unknown (NOT of it too). At most 24
// parentheses and NOTs may be open at once and 500 conditions in a row.
#include "Common/Db/Variant.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Db {

// How SQLite converts a value compared with a column (from its declared type).
enum class ColumnAffinity { None, Numeric, Text };

class TFilterExpression {
public:
    TFilterExpression() = default;

    // Throws EDatabaseError for a malformed text, an unknown field or too deep
    // a nesting. affinities, by field index, matter for Matches only (none
    // where missing).
    static TFilterExpression Parse(const std::string& text, const std::vector<std::string>& fieldNames,
                                   std::vector<ColumnAffinity> affinities = {});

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
    std::vector<ColumnAffinity> m_affinities;
};

} // namespace Vaskel::Db
