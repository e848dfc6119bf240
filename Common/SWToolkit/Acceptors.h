#pragma once
// Acceptors: the predicates that models consult before they store a value.
// Each is an IFunction1<bool, X>; the model does not own it.
#include "Common/OS/NullType.h"
#include "Common/SWToolkit/Function.h"
#include "Common/SWToolkit/TextModel.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::ModelToolkit {

using SwToolkit::NullType;

// Accepts minimum <= v <= maximum; the bounds may be given in either order.
template <class T, class N = NullType>
class TRangeAcceptor : public IFunction1<bool, T> {
public:
    TRangeAcceptor(T first, T second)
        : m_minimum(second < first ? second : first), m_maximum(second < first ? first : second) {}

    bool Call(T value) override { return !(value < m_minimum) && !(m_maximum < value); }

private:
    T m_minimum;
    T m_maximum;
};

// With `allowed` true only characters of the set may occur, with it false
// none of them. A null text is rejected; without a set every text passes.
template <class C = char, class N = NullType>
class TTextAcceptor : public IFunction1<bool, const C*> {
public:
    explicit TTextAcceptor(const C* characters, bool allowed = true)
        : m_characters(characters), m_allowed(allowed) {}

    bool Call(const C* text) override
    {
        if (!text)
            return false;
        if (!m_characters)
            return true;
        for (; *text; ++text) {
            const bool inSet = std::strchr(m_characters, *text) != nullptr;
            if (inSet != m_allowed)
                return false;
        }
        return true;
    }

private:
    const C* m_characters;   // not owned; may be null
    bool m_allowed;
};

// The value's decimal text must pass the text acceptor and the value must
// lie in [minimum, maximum].
template <class T, class N = NullType>
class TTextRangeAcceptor : public IFunction1<bool, T> {
public:
    using TextAcceptor = IFunction1<bool, const char*>;

    TTextRangeAcceptor(T minimum, T maximum, TextAcceptor* textAcceptor)
        : m_minimum(minimum), m_maximum(maximum), m_textAcceptor(textAcceptor) {}

    bool Call(T value) override
    {
        const std::string text = std::to_string(value);
        return m_textAcceptor->Call(text.c_str()) && m_minimum <= value && value <= m_maximum;
    }

private:
    T m_minimum;
    T m_maximum;
    TextAcceptor* m_textAcceptor;   // not owned
};

// One table row of text models: every text must pass the text acceptor and
// read as a number in [minimum, maximum]. An empty row passes.
class TStringVectorAcceptor : public IFunction1<bool, std::vector<std::shared_ptr<ITextModel>>> {
public:
    using Row = std::vector<std::shared_ptr<ITextModel>>;
    using TextAcceptor = IFunction1<bool, const char*>;

    TStringVectorAcceptor(long minimum, long maximum, TextAcceptor* textAcceptor)
        : m_minimum(minimum), m_maximum(maximum), m_textAcceptor(textAcceptor) {}

    bool Call(Row row) override
    {
        for (const auto& model : row) {
            char text[2048];
            if (model)
                model->GetText(text, sizeof text);
            else
                text[0] = '\0';
            if (!m_textAcceptor->Call(text))
                return false;
            // strtol rather than atol: a number beyond the range of long
            // clamps (and is rejected) instead of being undefined.
            const long number = std::strtol(text, nullptr, 10);
            if (number < m_minimum || number > m_maximum)
                return false;
        }
        return true;
    }

private:
    long m_minimum;
    long m_maximum;
    TextAcceptor* m_textAcceptor;   // not owned
};

} // namespace Vaskel::ModelToolkit
