#include "Common/Db/FilterExpression.h"

#include "Common/Db/DatabaseError.h"
#include "Common/Db/Statement.h"

#include <cctype>
#include <charconv>
#include <strings.h>

namespace Vaskel::Db {

struct TFilterExpression::Node {
    enum class Kind { And, Or, Not, Compare, IsNull, IsNotNull } kind;
    std::string op;        // Compare: "=", "<>", "<", ">", "<=", ">="
    int field = -1;        // Compare, IsNull, IsNotNull
    Variant literal;       // Compare
    std::shared_ptr<const Node> left, right;   // And, Or (both), Not (left)
};

namespace {

using Node = TFilterExpression::Node;
using NodePtr = std::shared_ptr<const Node>;

bool EqualNoCase(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

class Parser {
public:
    Parser(const std::string& text, const std::vector<std::string>& fields) : m_text(text), m_fields(fields) {}

    NodePtr Parse()
    {
        Skip();
        if (m_pos == m_text.size())
            return nullptr;
        NodePtr node = Or();
        Skip();
        if (m_pos != m_text.size())
            Fail("unexpected text");
        return node;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const
    {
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
        Skip();
        std::size_t length = std::char_traits<char>::length(word);
        if (m_text.size() - m_pos < length || strncasecmp(m_text.c_str() + m_pos, word, length) != 0)
            return false;
        std::size_t end = m_pos + length;
        if (end < m_text.size() && (std::isalnum(static_cast<unsigned char>(m_text[end])) || m_text[end] == '_'))
            return false;
        m_pos = end;
        return true;
    }

    NodePtr Binary(Node::Kind kind, NodePtr left, NodePtr right)
    {
        auto node = std::make_shared<Node>();
        node->kind = kind;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    NodePtr Or()
    {
        NodePtr node = And();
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
        if (Keyword("NOT"))
            return Binary(Node::Kind::Not, Factor(), nullptr);
        Skip();
        if (m_pos < m_text.size() && m_text[m_pos] == '(') {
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
        for (std::size_t i = 0; i < m_fields.size(); ++i)
            if (EqualNoCase(name, m_fields[i].c_str()))
                return static_cast<int>(i);
        Fail("unknown field '" + name + "'");
    }

    std::string Operator()
    {
        Skip();
        static const char* const operators[] = {"<>", "!=", "<=", ">=", "=", "<", ">"};
        for (const char* op : operators) {
            std::size_t length = std::char_traits<char>::length(op);
            if (m_text.compare(m_pos, length, op) == 0) {
                m_pos += length;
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
            if (*first == '+')
                ++first;
            auto [ptr, ec] = std::from_chars(first, last, value);
            if (ec == std::errc() && ptr == last && first != last)
                return Variant(value);
        }
        m_pos = start;
        Fail("value expected");
    }

    NodePtr Comparison()
    {
        auto node = std::make_shared<Node>();
        node->field = Field();
        if (Keyword("IS")) {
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
};

std::string Sql(const Node& node, const std::vector<std::string>& fields, std::vector<Variant>& parameters)
{
    switch (node.kind) {
    case Node::Kind::And:
    case Node::Kind::Or: {
        // Sequenced: the parameters must follow the order of their "?".
        std::string left = Sql(*node.left, fields, parameters);
        std::string right = Sql(*node.right, fields, parameters);
        return "(" + left + (node.kind == Node::Kind::And ? " AND " : " OR ") + right + ")";
    }
    case Node::Kind::Not:
        return "(NOT " + Sql(*node.left, fields, parameters) + ")";
    case Node::Kind::IsNull:
        return QuoteIdentifier(fields[static_cast<std::size_t>(node.field)]) + " IS NULL";
    case Node::Kind::IsNotNull:
        return QuoteIdentifier(fields[static_cast<std::size_t>(node.field)]) + " IS NOT NULL";
    case Node::Kind::Compare:
        break;
    }
    parameters.push_back(node.literal);
    return QuoteIdentifier(fields[static_cast<std::size_t>(node.field)]) + " " + node.op + " ?" +
           (node.literal.IsText() ? " COLLATE NOCASE" : "");
}

// <0, 0, >0; a text that holds a number compares with a number as one.
int Compare(const Variant& value, const Variant& literal)
{
    if (value.IsNumber() && literal.IsNumber()) {
        if (value.IsInteger() && literal.IsInteger()) {
            auto a = value.AsInt64(), b = literal.AsInt64();
            return a < b ? -1 : a > b ? 1 : 0;
        }
        double a = value.AsFloat(), b = literal.AsFloat();
        return a < b ? -1 : a > b ? 1 : 0;
    }
    if (value.IsNumber() != literal.IsNumber()) {
        try {
            double a = value.AsFloat(), b = literal.AsFloat();
            return a < b ? -1 : a > b ? 1 : 0;
        } catch (const EDatabaseError&) {
            // not a number: numbers sort before texts, as in SQL
            return value.IsNumber() ? -1 : 1;
        }
    }
    return strcasecmp(value.AsString().c_str(), literal.AsString().c_str());
}

bool Matches(const Node& node, const std::function<Variant(int)>& valueOf)
{
    switch (node.kind) {
    case Node::Kind::And:
        return Matches(*node.left, valueOf) && Matches(*node.right, valueOf);
    case Node::Kind::Or:
        return Matches(*node.left, valueOf) || Matches(*node.right, valueOf);
    case Node::Kind::Not:
        return !Matches(*node.left, valueOf);
    case Node::Kind::IsNull:
        return valueOf(node.field).IsNull();
    case Node::Kind::IsNotNull:
        return !valueOf(node.field).IsNull();
    case Node::Kind::Compare:
        break;
    }
    Variant value = valueOf(node.field);
    if (value.IsNull())
        return false;
    int c = Compare(value, node.literal);
    if (node.op == "=")
        return c == 0;
    if (node.op == "<>")
        return c != 0;
    if (node.op == "<")
        return c < 0;
    if (node.op == ">")
        return c > 0;
    if (node.op == "<=")
        return c <= 0;
    return c >= 0;
}

} // namespace

TFilterExpression TFilterExpression::Parse(const std::string& text, const std::vector<std::string>& fieldNames)
{
    TFilterExpression expression;
    expression.m_root = Parser(text, fieldNames).Parse();
    expression.m_fieldNames = fieldNames;
    return expression;
}

std::string TFilterExpression::ToSql(std::vector<Variant>& parameters) const
{
    return m_root ? Sql(*m_root, m_fieldNames, parameters) : std::string("1");
}

bool TFilterExpression::Matches(const std::function<Variant(int)>& valueOf) const
{
    return !m_root || Db::Matches(*m_root, valueOf);
}

} // namespace Vaskel::Db
