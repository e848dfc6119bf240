#pragma once
// CheckedNumberText: a number text model that refuses a written text which
// is not a whole number of its type (empty, "-", "12a"), instead of taking
// it as 0. While the user types, the acceptor still lets partial numbers
// pass ("" and "-"); only the text that is written must be complete. A
// refused text stores nothing and notifies, so the view shows the stored
// value again and the committing adapter names its control.
#include "Common/SWToolkit/ValueTextModel.h"

#include <istream>
#include <sstream>
#include <string>

namespace Vaskel::Training {

// The whole text reads as one number of T in the program's number locale.
template <class T>
bool IsCompleteNumber(const char* text)
{
    if (text == nullptr)
        return false;
    std::istringstream stream{std::string(text)};
    T value{};
    stream >> value;
    if (stream.fail())
        return false;
    stream >> std::ws;
    return stream.eof();
}

template <class Base, class T>
class CheckedNumberText : public Base {
public:
    using Base::Base;

    void SetText(const char* text) override
    {
        if (!IsCompleteNumber<T>(text)) {
            this->Publish();
            return;
        }
        Base::SetText(text);
    }
};

template <class T>
using CheckedValueText = CheckedNumberText<ModelToolkit::TValueTextModel<T>, T>;
template <class T, class Unit>
using CheckedUnitText = CheckedNumberText<ModelToolkit::TUnitValueTextModel<T, Unit>, T>;

} // namespace Vaskel::Training
