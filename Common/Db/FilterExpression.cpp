/*
 * Turns a filter text into a condition tree and applies that tree in two ways: as SQL with bound
 * parameters, or directly to a record's values. The parser resolves field names to indexes while
 * it reads, and those indexes later select the column name, the affinity and the value passed in
 * by the caller. Sql and Evaluate walk the same tree and have to stay in step: a new operator or
 * node kind needs a matching branch in both, or the two ways would show different records. An
 * empty filter has no tree and accepts each record.
 */
#include "Common/Db/FilterExpression.h"

#include "Common/Db/DatabaseError.h"
#include "Common/Db/Statement.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <strings.h>

namespace Vaskel::Db {

// Compare, IsNull and IsNotNull are leaves that name a field; And, Or and Not carry children
// instead. Children are held as pointers to const, so a finished subtree is not altered when a
// parent is built over it.
struct TFilterExpression::Node {
    enum class Kind { And, Or, Not, Compare, IsNull, IsNotNull } kind;
    std::string op;        // Compare: "=", "<>", "<", ">", "<=", ">="
    int field = -1;        // Compare, IsNull, IsNotNull
    // Not Null when it comes from the parser: Literal yields texts, booleans and numbers, while
    // NULL is accepted only after IS.
    Variant literal;       // Compare
    std::shared_ptr<const Node> left, right;   // And, Or (both), Not (left)
    // Kept in the node so that Binary can check the limit from its two children without walking
    // the tree.
    int depth = 1;         // levels of the tree below and with this node
};

namespace {

using Node = TFilterExpression::Node;
using NodePtr = std::shared_ptr<const Node>;

bool EqualNoCase(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// Limits that keep every accepted filter within what SQLite parses (its
// parser stack holds about 30 open parentheses with a condition pending,
// its expressions 1000 levels) and within the stack of the evaluation and
// the release of the tree, which recurse once per level.
constexpr int MaxNesting = 24;   // parentheses and NOTs open at once
constexpr int MaxDepth = 500;    // levels of the tree, conditions joined in a row included

// A recursive descent parser in which precedence follows from the call order: Or calls And, And
// calls Factor, and Factor goes to Comparison or, at a parenthesis, back to Or. The methods share
// m_pos, which moves forward as text is accepted. The text and the field names are held by
// reference and must outlive the parser.
class Parser {
public:
    Parser(const std::string& text, const std::vector<std::string>& fields) : m_text(text), m_fields(fields) {}

    NodePtr Parse()
    {
        Skip();
        // A blank text gives a null tree, which ToSql and Matches treat as a filter that is always
        // true.
        if (m_pos == m_text.size())
            return nullptr;
        NodePtr node = Or();
        Skip();
        // Or stops at the first thing it cannot continue with, so leftovers must be refused here;
        // otherwise "A = 1 B = 2" would pass as "A = 1".
        if (m_pos != m_text.size())
            Fail("unexpected text");
        return node;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const
    {
        // m_pos counts from 0 and the message from 1.
        throw EDatabaseError("Filter '" + m_text + "': " + what + " at position " + std::to_string(m_pos + 1));
    }

    void Skip()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }

    // A keyword as a whole word, without regard to case.
    bool Keyword(const char* word)
    {
        // The spaces stay skipped even when the word does not match, but the word itself is left
        // for the next attempt.
        Skip();
        std::size_t length = std::char_traits<char>::length(word);
        if (m_text.size() - m_pos < length || strncasecmp(m_text.c_str() + m_pos, word, length) != 0)
            return false;
        std::size_t end = m_pos + length;
        // The character after the word decides: "OR(" holds the keyword OR, while "ORDER" and
        // "OR_1" do not.
        if (end < m_text.size() && (std::isalnum(static_cast<unsigned char>(m_text[end])) || m_text[end] == '_'))
            return false;
        m_pos = end;
        return true;
    }

    NodePtr Binary(Node::Kind kind, NodePtr left, NodePtr right)
    {
        auto node = std::make_shared<Node>();
        node->kind = kind;
        // A row of conditions grows to the left, one level for each: "A = 1 AND B = 2 AND C = 3"
        // has depth 3. A row of 500 plain comparisons is therefore accepted and the 501st fails.
        // The missing right side of a Not counts as 0.
        node->depth = 1 + std::max(left->depth, right ? right->depth : 0);
        if (node->depth > MaxDepth)
            Fail("more than " + std::to_string(MaxDepth) + " conditions in a row");
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    // Counts the levels the parser itself goes down, for a text that opens
    // more parentheses or NOTs than it will ever close.
    struct Nesting {
        // Held as a local while a parenthesis or NOT is open, so the count drops again on return.
        // Groups side by side do not add up; only those inside one another do.
        explicit Nesting(Parser& parser) : m_parser(parser)
        {
            if (++m_parser.m_nesting > MaxNesting)
                m_parser.Fail("nested more than " + std::to_string(MaxNesting) + " levels deep");
        }
        ~Nesting() { --m_parser.m_nesting; }
        Parser& m_parser;
    };

    NodePtr Or()
    {
        NodePtr node = And();
        // Joins to the left, and since And has already taken its whole row, "A = 1 OR B = 2 AND C
        // = 3" becomes Or(A, And(B, C)). The node is passed as a copy of the pointer, so the order
        // in which the arguments are evaluated does not matter.
        while (Keyword("OR"))
            node = Binary(Node::Kind::Or, node, And());
        return node;
    }

    NodePtr And()
    {
        NodePtr node = Factor();
        while (Keyword("AND"))
            node = Binary(Node::Kind::And, node, Factor());
        return node;
    }

    NodePtr Factor()
    {
        if (Keyword("NOT")) {
            Nesting level(*this);
            // NOT takes just the next factor: "NOT A = 1 AND B = 2" is And(Not(A), B). Calling
            // Factor again also allows "NOT NOT" and "NOT (...)".
            return Binary(Node::Kind::Not, Factor(), nullptr);
        }
        Skip();
        if (m_pos < m_text.size() && m_text[m_pos] == '(') {
            Nesting level(*this);
            ++m_pos;
            NodePtr node = Or();
            Skip();
            if (m_pos >= m_text.size() || m_text[m_pos] != ')')
                Fail("')' expected");
            ++m_pos;
            return node;
        }
        return Comparison();
    }

    int Field()
    {
        Skip();
        std::string name;
        // Brackets admit names with spaces or other signs, and names that would read as keywords,
        // such as [Not]. What stands between them is taken as it is, without trimming.
        if (m_pos < m_text.size() && m_text[m_pos] == '[') {
            std::size_t close = m_text.find(']', m_pos);
            if (close == std::string::npos)
                Fail("']' expected");
            name = m_text.substr(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
        } else {
            while (m_pos < m_text.size() &&
                   (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_'))
                name += m_text[m_pos++];
        }
        if (name.empty())
            Fail("field name expected");
        // The index found here is the one the evaluation hands to valueOf and uses for the
        // affinity, so the caller's lists must share this order. If two names differ only in case,
        // the first wins.
        for (std::size_t i = 0; i < m_fields.size(); ++i)
            if (EqualNoCase(name, m_fields[i].c_str()))
                return static_cast<int>(i);
        Fail("unknown field '" + name + "'");
    }

    std::string Operator()
    {
        Skip();
        // The two-character operators come first. With "<" ahead of "<=", the text "A <= 5" would
        // be cut after "<" and the value would then start at "=".
        static const char* const operators[] = {"<>", "!=", "<=", ">=", "=", "<", ">"};
        for (const char* op : operators) {
            std::size_t length = std::char_traits<char>::length(op);
            if (m_text.compare(m_pos, length, op) == 0) {
                m_pos += length;
                // "!=" is stored as "<>", so the later steps have one spelling of inequality to
                // handle.
                return op[0] == '!' ? "<>" : op;
            }
        }
        Fail("comparison operator expected");
    }

    Variant Literal()
    {
        Skip();
        if (m_pos < m_text.size() && m_text[m_pos] == '\'') {
            std::string text;
            for (++m_pos;; ++m_pos) {
                if (m_pos >= m_text.size())
                    Fail("unterminated text");
                if (m_text[m_pos] == '\'') {
                    // A doubled quote stands for one quote: 'O''Neil' gives O'Neil. The index
                    // moves to the second quote here and the loop's own step moves past it.
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\'') {
                        text += '\'';
                        ++m_pos;
                        continue;
                    }
                    ++m_pos;
                    return Variant(std::move(text));
                }
                text += m_text[m_pos];
            }
        }
        if (Keyword("TRUE"))
            return Variant(true);
        if (Keyword("FALSE"))
            return Variant(false);
        std::size_t start = m_pos;
        if (m_pos < m_text.size() && (m_text[m_pos] == '-' || m_text[m_pos] == '+'))
            ++m_pos;
        bool isFloat = false;
        // No exponent is read, so in "1e5" the value ends after 1 and Parse then rejects the rest.
        // A text with two points, such as "1.2.3", is collected whole but fails below because the
        // conversion stops early.
        while (m_pos < m_text.size() && (std::isdigit(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '.')) {
            isFloat = isFloat || m_text[m_pos] == '.';
            ++m_pos;
        }
        const char* first = m_text.data() + start;
        const char* last = m_text.data() + m_pos;
        if (isFloat) {
            double value = 0;
            auto [ptr, ec] = std::from_chars(first, last, value);
            if (ec == std::errc() && ptr == last)
                return Variant(value);
        } else {
            long long value = 0;
            // from_chars accepts a leading minus but not a plus, so the plus is stepped over.
            if (*first == '+')
                ++first;
            auto [ptr, ec] = std::from_chars(first, last, value);
            // A whole number beyond 64 bits fails here too and is reported as an error, not
            // rounded to a float.
            if (ec == std::errc() && ptr == last && first != last)
                return Variant(value);
        }
        // Moved back so that the message points at the start of the value.
        m_pos = start;
        Fail("value expected");
    }

    NodePtr Comparison()
    {
        auto node = std::make_shared<Node>();
        node->field = Field();
        if (Keyword("IS")) {
            // The keyword NOT is consumed as part of the test, so "IS NOT NULL" becomes a single
            // leaf and not a Not node.
            node->kind = Keyword("NOT") ? Node::Kind::IsNotNull : Node::Kind::IsNull;
            if (!Keyword("NULL"))
                Fail("NULL expected");
            return node;
        }
        node->kind = Node::Kind::Compare;
        node->op = Operator();
        node->literal = Literal();
        return node;
    }

    const std::string& m_text;
    const std::vector<std::string>& m_fields;
    std::size_t m_pos = 0;
    int m_nesting = 0;
};

// Parentheses only where SQL's precedence needs them (OR below AND, AND or
// OR below NOT): each one costs room on SQLite's parser stack.
std::string Sql(const Node& node, const std::vector<std::string>& fields, std::vector<Variant>& parameters)
{
    auto operand = [&](const Node& child, bool wrapOr, bool wrapAnd) {
        // An Or under an And is wrapped: "(A = 1 OR B = 2) AND C = 3" keeps its parentheses, while
        // those in "(A = 1 AND B = 2) OR C = 3" are dropped without changing the meaning.
        const bool wrap = (wrapOr && child.kind == Node::Kind::Or) || (wrapAnd && child.kind == Node::Kind::And);
        const std::string sql = Sql(child, fields, parameters);
        return wrap ? "(" + sql + ")" : sql;
    };
    switch (node.kind) {
    case Node::Kind::And:
    case Node::Kind::Or: {
        // Sequenced: the parameters must follow the order of their "?".
        const bool isAnd = node.kind == Node::Kind::And;
        std::string left = operand(*node.left, isAnd, false);
        std::string right = operand(*node.right, isAnd, false);
        return left + (isAnd ? " AND " : " OR ") + right;
    }
    case Node::Kind::Not:
        return "NOT " + operand(*node.left, true, true);
    case Node::Kind::IsNull:
        return QuoteIdentifier(fields[static_cast<std::size_t>(node.field)]) + " IS NULL";
    case Node::Kind::IsNotNull:
        return QuoteIdentifier(fields[static_cast<std::size_t>(node.field)]) + " IS NOT NULL";
    case Node::Kind::Compare:
        break;
    }
    // The literal is appended as its "?" is written and never enters the SQL text, so quotes in it
    // need no escaping. NOCASE is added for text literals, which CompareTexts mirrors in memory.
    parameters.push_back(node.literal);
    return QuoteIdentifier(fields[static_cast<std::size_t>(node.field)]) + " " + node.op + " ?" +
           (node.literal.IsText() ? " COLLATE NOCASE" : "");
}

// What follows evaluates a filter on a record the way SQLite evaluates the
// SQL of ToSql on the stored row, so that a filtered query (in memory) and a
// filtered table (in SQL) show the same records.

bool IsSqlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '\v';
}

// A text that is a well-formed number as SQLite reads one (spaces around it
// allowed; no hexadecimal, no "NaN" or "inf") becomes that number.
bool AsSqlNumber(const std::string& text, Variant& number)
{
    // Checks the form by hand before converting: " 12 " gives the integer 12 and "1e3" the real
    // 1000, while "12abc", "." and "1e" are refused. On a false return the caller's number is left
    // untouched.
    std::size_t first = 0, last = text.size();
    while (first < last && IsSqlSpace(text[first]))
        ++first;
    while (last > first && IsSqlSpace(text[last - 1]))
        --last;
    std::size_t i = first;
    if (i < last && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    bool isInteger = true;
    while (i < last && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i, ++digits;
    if (i < last && text[i] == '.') {
        isInteger = false;
        ++i;
        while (i < last && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i, ++digits;
    }
    // Digits on either side of the point are enough, so ".5" and "5." pass.
    if (digits == 0)
        return false;
    if (i < last && (text[i] == 'e' || text[i] == 'E')) {
        isInteger = false;
        ++i;
        if (i < last && (text[i] == '+' || text[i] == '-'))
            ++i;
        std::size_t exponent = 0;
        while (i < last && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i, ++exponent;
        if (exponent == 0)
            return false;
    }
    if (i != last)
        return false;
    const char* begin = text.data() + first + (text[first] == '+' ? 1 : 0);
    const char* end = text.data() + last;
    // A whole number too large for 64 bits falls through to the conversion to double, so
    // 9223372036854775808 becomes a real.
    if (isInteger) {
        long long value = 0;
        if (auto [ptr, ec] = std::from_chars(begin, end, value); ec == std::errc() && ptr == end) {
            number = Variant(value);
            return true;
        }
    }
    double value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return false;
    if (ec == std::errc::result_out_of_range) {
        // Beyond a double: infinity for a large exponent, zero for a small one.
        const bool negative = *begin == '-';
        const auto e = std::string_view(begin, static_cast<std::size_t>(end - begin)).find_first_of("eE");
        const bool small = e != std::string_view::npos && begin[e + 1] == '-';
        value = small ? 0.0 : std::numeric_limits<double>::infinity();
        if (negative)
            value = -value;
    }
    number = Variant(value);
    return true;
}

// A number as SQLite writes it when it becomes text: reals keep a decimal point.
std::string AsSqlText(const Variant& number)
{
    if (number.IsInteger())
        return std::to_string(number.AsInt64());
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", number.AsFloat());
    std::string text = buffer;
    // The letters in the set recognise an exponent, "inf" and "nan", which take no ".0" at the
    // end. So 5 becomes "5.0", 0.1 stays as it is, and "1e+20" becomes "1.0e+20" in the next
    // branch.
    if (text.find_first_of(".ein") == std::string::npos)
        text += ".0";
    else if (const auto e = text.find('e'); e != std::string::npos && text.find('.') == std::string::npos)
        text.insert(e, ".0");
    return text;
}

int Sign(long double difference)
{
    // Two equal infinities subtract to NaN, for which both tests are false, so they count as
    // equal.
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

// SQLite's BINARY and NOCASE collations; NOCASE folds ASCII letters only and
// stops at a NUL byte of the first text.
int CompareTexts(const std::string& a, const std::string& b, bool noCase)
{
    const std::size_t common = std::min(a.size(), b.size());
    int result = 0;
    if (noCase) {
        auto lower = [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u >= 'A' && u <= 'Z' ? u + 32 : static_cast<int>(u);
        };
        std::size_t i = 0;
        while (i < common && a[i] != '\0' && lower(a[i]) == lower(b[i]))
            ++i;
        // If the loop stopped at a NUL in the first text, the bytes at that place decide; if both
        // are NUL the result stays 0 and the lengths decide below.
        result = i == common ? 0 : lower(a[i]) - lower(b[i]);
    } else if (common) {
        result = std::memcmp(a.data(), b.data(), common);
    }
    if (result == 0)
        return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    return result < 0 ? -1 : 1;
}

// <0, 0, >0 for a stored value against a literal, after the column's affinity
// has been applied to the literal: numbers sort before texts.
int Compare(const Variant& value, const Variant& written, ColumnAffinity affinity)
{
    // Works on a copy because the original kind of the literal is needed again for the choice of
    // collation. With Numeric affinity the text '10' is compared as 10; a text that is no number
    // stays a text and then sorts after any stored number.
    Variant literal = written;
    if (affinity == ColumnAffinity::Numeric && written.IsText())
        AsSqlNumber(written.AsString(), literal);
    else if (affinity == ColumnAffinity::Text && written.IsNumber())
        literal = Variant(AsSqlText(written));

    if (value.IsNumber() && literal.IsNumber()) {
        // Two integers are compared without going through floating point: 9007199254740993 and
        // 9007199254740992 would be equal as doubles.
        if (value.IsInteger() && literal.IsInteger()) {
            const auto a = value.AsInt64(), b = literal.AsInt64();
            return a < b ? -1 : a > b ? 1 : 0;
        }
        const long double a = value.IsInteger() ? static_cast<long double>(value.AsInt64()) : value.AsFloat();
        const long double b = literal.IsInteger() ? static_cast<long double>(literal.AsInt64()) : literal.AsFloat();
        return Sign(a - b);
    }
    if (value.IsNumber() != literal.IsNumber())
        return value.IsNumber() ? -1 : 1;
    // The SQL compares texts without regard to case only where the filter wrote a text.
    return CompareTexts(value.AsString(), literal.AsString(), written.IsText());
}

// SQL's three values: a comparison with Null is neither true nor false.
enum class Truth { False, True, Unknown };

// Walks the tree with one recursion per level, which MaxDepth bounds. Values are fetched through
// valueOf at the leaves, so a branch that cannot change the result costs no field reads.
Truth Evaluate(const Node& node, const std::function<Variant(int)>& valueOf,
               const std::vector<ColumnAffinity>& affinities)
{
    switch (node.kind) {
    case Node::Kind::And: {
        const Truth left = Evaluate(*node.left, valueOf, affinities);
        if (left == Truth::False)
            return Truth::False;
        const Truth right = Evaluate(*node.right, valueOf, affinities);
        if (right == Truth::False)
            return Truth::False;
        // Neither side is False here, so one Unknown makes the whole Unknown. For Or below, the
        // roles of True and False are swapped.
        return left == Truth::True && right == Truth::True ? Truth::True : Truth::Unknown;
    }
    case Node::Kind::Or: {
        const Truth left = Evaluate(*node.left, valueOf, affinities);
        if (left == Truth::True)
            return Truth::True;
        const Truth right = Evaluate(*node.right, valueOf, affinities);
        if (right == Truth::True)
            return Truth::True;
        return left == Truth::False && right == Truth::False ? Truth::False : Truth::Unknown;
    }
    case Node::Kind::Not: {
        const Truth inner = Evaluate(*node.left, valueOf, affinities);
        // Unknown stays Unknown, so for a record where A is Null both "A = 1" and "NOT A = 1" fail
        // to match.
        return inner == Truth::Unknown ? Truth::Unknown : inner == Truth::True ? Truth::False : Truth::True;
    }
    case Node::Kind::IsNull:
        return valueOf(node.field).IsNull() ? Truth::True : Truth::False;
    case Node::Kind::IsNotNull:
        return valueOf(node.field).IsNull() ? Truth::False : Truth::True;
    case Node::Kind::Compare:
        break;
    }
    const Variant value = valueOf(node.field);
    if (value.IsNull())
        return Truth::Unknown;
    const auto field = static_cast<std::size_t>(node.field);
    // The affinity list may be shorter than the field list; a field beyond its end is compared
    // without any conversion of the literal.
    const int c = Compare(value, node.literal, field < affinities.size() ? affinities[field] : ColumnAffinity::None);
    bool result;
    if (node.op == "=")
        result = c == 0;
    else if (node.op == "<>")
        result = c != 0;
    else if (node.op == "<")
        result = c < 0;
    else if (node.op == ">")
        result = c > 0;
    else if (node.op == "<=")
        result = c <= 0;
    else
        result = c >= 0;
    return result ? Truth::True : Truth::False;
}

} // namespace

// Builds the tree first, so a faulty text throws before an expression is returned. The names are
// copied because ToSql needs them after the call; affinities are matched to them by position.
TFilterExpression TFilterExpression::Parse(const std::string& text, const std::vector<std::string>& fieldNames,
                                           std::vector<ColumnAffinity> affinities)
{
    TFilterExpression expression;
    expression.m_root = Parser(text, fieldNames).Parse();
    expression.m_fieldNames = fieldNames;
    expression.m_affinities = std::move(affinities);
    return expression;
}

// Appends to the parameters and does not clear them, so values the caller has already bound keep
// their places. Without a tree the result is "1", a true condition that can be joined like the
// others.
std::string TFilterExpression::ToSql(std::vector<Variant>& parameters) const
{
    // Whole in parentheses: callers join further conditions with AND.
    return m_root ? "(" + Sql(*m_root, m_fieldNames, parameters) + ")" : std::string("1");
}

// Unknown counts as no match, just as a WHERE clause drops a row whose condition is Null.
bool TFilterExpression::Matches(const std::function<Variant(int)>& valueOf) const
{
    return !m_root || Evaluate(*m_root, valueOf, m_affinities) == Truth::True;
}

} // namespace Vaskel::Db
