#pragma once
// An exact ratio of two signed 32-bit integers, for the ratios between the
// steps of streams, inputs and pieces. Products are formed in 64 bits and
// reduced; a value that no longer fits is approximated by halving numerator
// and denominator (and may become an infinity), never rejected. Denominator
// 0 marks 0/0 (undefined), 1/0 and -1/0. A plain value; nothing is shared.
#include <array>
#include <cstdint>

class fractional {
public:
    using smallType = std::int32_t;
    using bigType = std::int64_t;

    fractional(smallType numerator = 0, smallType denominator = 1);

    void set(bigType numerator, bigType denominator);
    fractional& operator*=(const fractional& other);
    friend fractional operator*(const fractional& first, const fractional& second);
    // 0/0 is unequal to everything, itself included.
    bool operator==(const fractional& other) const;
    bool operator!=(const fractional& other) const { return !(*this == other); }

    // 0 when the denominator is 0.
    long double toDouble() const;
    smallType toInt() const;

    smallType numerator() const { return m_numerator; }
    smallType denominator() const { return m_denominator; }

    static bigType gcd(bigType a, bigType b);

    // 2^0 ... 2^63, one per bit of the wide type.
    static const std::array<bigType, 64> powers;

private:
    smallType m_numerator;
    smallType m_denominator;
};

// Raises frmException 10 when the integer types or the powers table do not
// fit each other. They are also checked when the program is built.
void checkFractionalTypes();
