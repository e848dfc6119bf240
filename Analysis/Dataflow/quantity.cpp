/*
 * Carries out the unit and type rules behind every quantity container and the parts of the
 * interface that need no knowledge of how values are stored. Values stay in base units:
 * multiplying by a unit's factor converts in, dividing converts out, and the tables of qStatic
 * supply factors, unit types and product or quotient types. Containers call the qDetail checks and
 * resolvers first, then loop over raw values. The text methods and qElement reach values through
 * the container's virtual accessors, so they work alike for a ring, a series or a view.
 */
#include "Analysis/Dataflow/quantity.h"

#include "Analysis/Dataflow/frmException.h"
#include "Analysis/Dataflow/numberToText.h"
#include "Analysis/Dataflow/qScalar.h"
#include "Analysis/Dataflow/qStatic.h"

#include <cmath>

using namespace qNames;

namespace qDetail {

void mismatch(physicalType first, physicalType second)
{
    const auto& s = qStatic();
    throw qException(errorNames::qTypeMismatch, joinArguments(s.typeNames[first], s.typeNames[second]));
}

void outOfRange()
{
    throw qException(errorNames::qOutOfRange, "");
}

void lengthMismatch()
{
    throw qException(errorNames::qLengthMismatch, "");
}

void unbound()
{
    throw qException(errorNames::qUninitializedReference, "");
}

// A container that has no type yet fails here even when the unit has none either: two illegalType
// values are equal but still count as a mismatch.
void checkUnit(unitName unit, physicalType t)
{
    const physicalType unitType = qStatic().unitTypes[unit];
    if (unitType != t || t == illegalType)
        mismatch(unitType, t);
}

void checkSame(physicalType own, physicalType other)
{
    if (own != other || own == illegalType)
        mismatch(own, other);
}

physicalType productType(physicalType a, physicalType b)
{
    const physicalType t = qStatic().productTypes[a][b];
    if (t == illegalType)
        throw qException(errorNames::qNoProductType, "");
    return t;
}

physicalType quotientType(physicalType a, physicalType b)
{
    const physicalType t = qStatic().quotientTypes[a][b];
    if (t == illegalType)
        throw qException(errorNames::qNoQuotientType, "");
    return t;
}

namespace {

// Resolves one "in" unit and its paired "out" unit (null when there is none).
void resolvePair(unitName& in, unitName* out, physicalType t)
{
    // The chosen units are written back into the function object, so its next use sees them as
    // given. An object first applied to one type is therefore checked against that type's unit
    // when applied to another, and throws a mismatch.
    if (in == illegal) {
        const unitName base = qStatic().baseUnits[t];
        in = base;
        if (out && *out == illegal)
            *out = base;
    } else {
        checkUnit(in, t);
    }
}

} // namespace

void resolve(qToQ& f, physicalType t)
{
    resolvePair(f.inUnit, &f.outUnit, t);
}

void resolve(qToBool& f, physicalType t)
{
    resolvePair(f.inUnit, nullptr, t);
}

void resolve(twoQtoQ& f, physicalType t, physicalType otherType)
{
    resolvePair(f.firstUnit, &f.outUnit, t);
    if (f.secondUnit == illegal)
        f.secondUnit = qStatic().baseUnits[otherType];
    else
        checkUnit(f.secondUnit, otherType);
}

// Base units per one of this unit. With a factor of 60, an entered 2 is stored as 120, and a
// stored 120 reads back as 120 / 60 = 2.
double factor(unitName unit)
{
    return qStatic().unitFactors[unit];
}

// Throws before the caller has touched an element, so a refused operation leaves the container as
// it was. Products and quotients take their type from the tables, where the order of the operands
// counts as own, then other; sums and differences keep the own type.
physicalType resultType(op o, physicalType own, physicalType other)
{
    switch (o) {
    case op::multiply:
        return productType(own, other);
    case op::divide:
        return quotientType(own, other);
    default:
        checkSame(own, other);
        return own;
    }
}

double combine(op o, double a, double b)
{
    switch (o) {
    case op::multiply:
        return a * b;
    case op::divide:
        return a / b;
    case op::add:
        return a + b;
    default:
        return a - b;
    }
}

} // namespace qDetail

unitName quantity::unit() const
{
    return qStatic().baseUnits[m_type];
}

// Fallback that costs one virtual call per element; containers with contiguous storage override it
// with block copies.
void quantity::copyRaw(double* array, int count, int start) const
{
    for (int k = 0; k < count; ++k)
        array[k] = getRaw(start + k);
}

std::string quantity::text(int i, int digits, bool exponent) const
{
    return numberToText(value(i), digits, exponent) + qStatic().unitSymbols[unit()];
}

std::string quantity::text(int i, unitName u, int digits, bool exponent) const
{
    return numberToText(in(i, u), digits, exponent) + qStatic().unitSymbols[u];
}

std::string quantity::text(unitName u, int i, int digits, bool exponent) const
{
    return text(i, u, digits, exponent);
}

// Splits a value over the units of its type, which must be listed from large to small and end with
// illegal. With factors 3600, 60 and 1, the value 3725 gives 1, 2 and 5 of them.
std::string quantity::mixedText(int i, unitName smallest) const
{
    if (m_type == illegalType)
        qDetail::mismatch(illegalType, number);
    const auto& s = qStatic();
    double r = value(i);
    std::string result;
    for (const unitName* u = s.unitsByType[m_type]; *u != illegal; ++u) {
        const double f = s.unitFactors[*u];
        // The split ends at the requested unit. A remainder below half of it is left out, unless
        // nothing has been written yet, so the text is never empty.
        if (*u == smallest) {
            if (std::fabs(r) >= 0.5 * f || result.empty())
                result += numberToText(r / f, 0, false) + s.unitSymbols[*u];
            break;
        }
        // Reached when the list ends without meeting smallest: the last unit takes the whole
        // remainder, and a zero is written only if it would be the sole part.
        if (u[1] == illegal) {
            if (r != 0 || result.empty())
                result += numberToText(r / f, 0, true) + s.unitSymbols[*u];
            break;
        }
        // Units larger than the value are skipped. modf cuts towards zero and gives both parts the
        // sign of r, so -3725 leaves -1 and a remainder of -125; hence the comparisons by
        // magnitude.
        if (std::fabs(r) >= f) {
            double whole = 0;
            const double fraction = std::modf(r / f, &whole);
            result += numberToText(whole, 0, false) + s.unitSymbols[*u] + " ";
            r = fraction * f;
        }
    }
    return result;
}

std::string quantity::mixedText(unitName smallest, int i) const
{
    return mixedText(i, smallest);
}

// qElement

qElement::operator qScalar() const
{
    return qScalar::inBase(m_container->getRaw(m_index), m_container->type());
}

double qElement::in(unitName unit) const
{
    qDetail::checkUnit(unit, m_container->type());
    return m_container->getRaw(m_index) / qDetail::factor(unit);
}

qScalar qElement::operator+(const qElement& other) const
{
    qDetail::checkSame(m_container->type(), other.m_container->type());
    return qScalar::inBase(raw() + other.raw(), m_container->type());
}

qScalar qElement::operator*(const qScalar& factor) const
{
    qScalar s = *this;
    s *= factor;
    return s;
}

qScalar qElement::operator*(double factor) const
{
    return qScalar::inBase(raw() * factor, m_container->type());
}

double qElement::raw() const
{
    return m_container->getRaw(m_index);
}

// Writes go through the container by index and not through a kept address, so a container may
// replace its buffer on a write, as a copy-on-write series does, without leaving this element
// dangling.
qElement& qElement::operator=(double x)
{
    m_container->setRaw(m_index, x);
    return *this;
}

qElement& qElement::operator+=(double x)
{
    m_container->addRaw(m_index, x);
    return *this;
}

qElement& qElement::operator-=(double x)
{
    m_container->subtractRaw(m_index, x);
    return *this;
}

qElement& qElement::operator*=(double x)
{
    m_container->multiplyRaw(m_index, x);
    return *this;
}

qElement& qElement::operator/=(double x)
{
    m_container->divideRaw(m_index, x);
    return *this;
}
