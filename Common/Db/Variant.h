#pragma once
// One field or parameter value: Null, a whole number, a floating-point number
// or a text. Booleans are whole numbers 0 and 1; date-times are floating-point
// days since 1899-12-30 with the time of day as the fraction.
//
// The As* readers follow the dataset conventions the data layer relies on:
// Null reads as 0, false or the empty text; a floating-point value read as a
// whole number is rounded to the nearest, halves to the even neighbour.
#include <cstdint>
#include <string>
#include <variant>

namespace Vaskel::Db {

class Variant {
public:
    Variant() = default;
    Variant(std::nullptr_t) {}
    Variant(int value) : m_value(static_cast<std::int64_t>(value)) {}
    Variant(unsigned value) : m_value(static_cast<std::int64_t>(value)) {}
    Variant(long value) : m_value(static_cast<std::int64_t>(value)) {}
    Variant(long long value) : m_value(static_cast<std::int64_t>(value)) {}
    Variant(unsigned long value) : m_value(static_cast<std::int64_t>(value)) {}
    Variant(unsigned long long value) : m_value(static_cast<std::int64_t>(value)) {}
    Variant(bool value) : m_value(static_cast<std::int64_t>(value ? 1 : 0)) {}
    Variant(double value) : m_value(value) {}
    Variant(std::string value) : m_value(std::move(value)) {}
    Variant(const char* value) : m_value(value ? std::string(value) : std::string()) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(m_value); }
    bool IsInteger() const { return std::holds_alternative<std::int64_t>(m_value); }
    bool IsFloat() const { return std::holds_alternative<double>(m_value); }
    bool IsNumber() const { return IsInteger() || IsFloat(); }
    bool IsText() const { return std::holds_alternative<std::string>(m_value); }

    // Throw EDatabaseError when a text does not hold a number.
    std::int64_t AsInt64() const;
    int AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;
    // Numbers in the classic "C" form ("12", "97.5"); Null as "".
    std::string AsString() const;

    // Same kind and same value; Null equals Null.
    bool operator==(const Variant& other) const { return m_value == other.m_value; }

private:
    std::variant<std::monostate, std::int64_t, double, std::string> m_value;
};

// Rounds to the nearest whole number, halves to the even neighbour.
std::int64_t RoundHalfEven(double value);

} // namespace Vaskel::Db
