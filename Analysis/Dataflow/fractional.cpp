/*
 * Keeps a ratio of two 32-bit integers. Construction and multiplication both go through set(),
 * which works in 64 bits, divides by the result of gcd(), halves what is still too large and puts
 * the sign on the numerator. Comparison and conversion read the two stored fields directly and
 * rely on that form. The powers table supplies the limit that set() tests against, and static
 * assertions tie its length to the wide type.
 */
#include "Analysis/Dataflow/fractional.h"

#include "Analysis/Dataflow/frmException.h"

namespace {

// The shift is done unsigned because 2^63 does not fit the signed type; the last entry holds the
// lowest negative value instead. The test on i prevents a further shift past bit 63.
constexpr std::array<fractional::bigType, 64> makePowers()
{
    std::array<fractional::bigType, 64> p{};
    fractional::bigType value = 1;
    for (std::size_t i = 0; i < p.size(); ++i) {
        p[i] = value;
        if (i + 1 < p.size())
            value = static_cast<fractional::bigType>(static_cast<std::uint64_t>(value) << 1);
    }
    return p;
}

constexpr bool typesFit = sizeof(fractional::bigType) >= 2 * sizeof(fractional::smallType);
constexpr bool powersFit = std::tuple_size_v<decltype(fractional::powers)> >= 8 * sizeof(fractional::bigType);
static_assert(typesFit, "fractional: the bigger type must be at least twice the size of the smaller");
static_assert(powersFit, "fractional: the powers table must have an entry per bit of the bigger type");

} // namespace

const std::array<fractional::bigType, 64> fractional::powers = makePowers();

fractional::fractional(smallType numerator, smallType denominator)
{
    set(numerator, denominator);
}

// Euclid's algorithm on signed values. b must not be 0, and the result can be negative: gcd(4, -2)
// gives -2.
fractional::bigType fractional::gcd(bigType a, bigType b)
{
    for (;;) {
        const bigType r = a % b;
        if (r == 0)
            return b;
        a = b;
        b = r;
    }
}

void fractional::set(bigType n, bigType d)
{
    if (d == 0) {
        m_numerator = n > 0 ? 1 : (n < 0 ? -1 : 0);
        m_denominator = 0;
        return;
    }
    const bigType g = gcd(n, d);
    d /= g;
    n /= g;
    const bigType largest = powers[8 * sizeof(smallType) - 1] - 1;
    // Halving both keeps the ratio roughly: 3000000000/7 becomes 1500000000/3. A small denominator
    // can reach 0, as in 3000000000/1, and the value then turns into 1/0 below.
    while (d > largest || d < -largest || n > largest || n < -largest) {
        d /= 2;
        n /= 2;
    }
    m_numerator = static_cast<smallType>(n);
    m_denominator = static_cast<smallType>(d);
    // The limit is symmetric, so -2147483648 never gets here and the negations cannot overflow.
    if (d < 0) {
        m_numerator = -m_numerator;
        m_denominator = -m_denominator;
    } else if (d == 0) {
        m_numerator = n > 0 ? 1 : -1;
    }
}

fractional& fractional::operator*=(const fractional& other)
{
    set(static_cast<bigType>(m_numerator) * other.m_numerator,
        static_cast<bigType>(m_denominator) * other.m_denominator);
    return *this;
}

fractional operator*(const fractional& first, const fractional& second)
{
    fractional result = first;
    result *= second;
    return result;
}

bool fractional::operator==(const fractional& other) const
{
    return m_numerator == other.m_numerator && m_denominator == other.m_denominator &&
           !(m_numerator == 0 && m_denominator == 0);
}

long double fractional::toDouble() const
{
    if (m_denominator == 0)
        return 0;
    return static_cast<long double>(m_numerator) / m_denominator;
}

fractional::smallType fractional::toInt() const
{
    if (m_denominator == 0)
        return 0;
    // Truncates towards zero: -3/2 gives -1.
    return m_numerator / m_denominator;
}

void checkFractionalTypes()
{
    if (!typesFit)
        throw frmException(errorNames::staticProblem,
                           "Improper types! Check typedefs in fractional. The bigger type must be at "
                           "least twice the size of the smaller!");
    if (!powersFit)
        throw frmException(errorNames::staticProblem,
                           "Powers array in fractional is too short. Expand it to the size of the "
                           "larger integer type.");
}
