/*
 * Implements a quantity that holds a single value, kept in the base unit of its physical type so
 * that arithmetic needs no conversion. Factors from qStatic() matter where a unit enters or
 * leaves: construction, load, reads in a given unit, and calls of function objects. Emptiness has
 * no flag of its own but is the type illegalType, so whatever sets m_type also decides length().
 * The operators on a general quantity check its length, wrap its element 0 in a scalar and hand
 * over to the scalar overloads, which do the arithmetic.
 */
#include "Analysis/Dataflow/qScalar.h"

#include "Analysis/Dataflow/qStatic.h"
#include "Analysis/Dataflow/qVector.h"

using namespace qNames;
using namespace qDetail;

qScalar::qScalar(double x) : quantity(number), m_value(x) {}

// Multiplying by the factor converts to the base unit: 5 kilometer become 5 * 1000 = 5000 with
// type distance.
qScalar::qScalar(double x, unitName unit)
    : quantity(qStatic().unitTypes[unit]), m_value(x * qStatic().unitFactors[unit])
{
}

// With illegalType the result is an empty scalar, whatever the value.
qScalar qScalar::inBase(double value, physicalType t)
{
    qScalar s;
    s.m_type = t;
    s.m_value = value;
    return s;
}

double qScalar::getRaw(int) const
{
    return m_value;
}

double qScalar::setRaw(int, double x)
{
    return m_value = x;
}

double qScalar::addRaw(int, double x)
{
    return m_value += x;
}

double qScalar::subtractRaw(int, double x)
{
    return m_value -= x;
}

double qScalar::multiplyRaw(int, double x)
{
    return m_value *= x;
}

double qScalar::divideRaw(int, double x)
{
    return m_value /= x;
}

// A single element has nowhere to go, so a request to shift is accepted and ignored.
void qScalar::move(int, int, int) {}

// Takes at most one value from source. If it delivers none, the old value and type stay as they
// were.
int qScalar::load(qConstr& source)
{
    if (source.size() <= 0)
        return 0;
    double x = 0;
    const int n = source.copy(&x, 1);
    if (n > 0) {
        m_type = qStatic().unitTypes[source.unit];
        m_value = x * qStatic().unitFactors[source.unit];
    }
    return n;
}

bool qScalar::isFull() const
{
    return !isEmpty();
}

bool qScalar::isEmpty() const
{
    return m_type == illegalType;
}

int qScalar::length() const
{
    return isEmpty() ? 0 : 1;
}

// Zero and negative counts pass, and so does an empty scalar; the callers deal with these after
// the call.
void qScalar::checkRange(int count, int start) const
{
    if (start != 0 || count > 1)
        outOfRange();
}

int qScalar::copyTo(double* array, int count, int start) const
{
    checkRange(count, start);
    if (count <= 0 || isEmpty())
        return 0;
    array[0] = m_value;
    return 1;
}

int qScalar::copyTo(double* array, int count, int start, unitName unit) const
{
    checkRange(count, start);
    // The unit is checked before the count, so a unit of the wrong type is noticed even when
    // nothing is to be copied.
    checkUnit(unit, m_type);
    if (count <= 0)
        return 0;
    array[0] = m_value / factor(unit);
    return 1;
}

int qScalar::copyTo(qVector& destination, int count, int start) const
{
    checkRange(count, start);
    if (count < 1 || isEmpty())
        return 0;
    destination.assign(&m_value, 1, unit());
    return 1;
}

qVector qScalar::range(int count, int start) const
{
    checkRange(count, start);
    if (count >= 1)
        return qVector(*this);
    return qVector();
}

double qScalar::value(int) const
{
    if (isEmpty())
        outOfRange();
    return m_value;
}

double qScalar::in(int, unitName unit) const
{
    checkUnit(unit, m_type);
    return m_value / factor(unit);
}

double qScalar::in(unitName unit, int i) const
{
    return in(i, unit);
}

// A length of 1 or more changes nothing. For 0 just the type is cleared; m_value keeps its old
// number, so getRaw does not reveal that the scalar is empty.
void qScalar::truncate(int n)
{
    if (n < 0)
        outOfRange();
    if (n == 0)
        m_type = illegalType;
}

void qScalar::push(double x, unitName unit)
{
    *this = qScalar(x, unit);
}

void qScalar::push(const qScalar& x)
{
    *this = x;
}

// There is room for one element, so the last one of a series remains: pushing 1, 2, 3 leaves 3. An
// empty qVector or qScalar ends in outOfRange() inside value(), before anything here has changed.
void qScalar::push(const quantity& other)
{
    const double last = other.value(other.length() - 1);
    m_value = last;
    m_type = other.type();
}

qScalar qScalar::sum(int count, int start) const
{
    if (start != 0 || (count != 0 && count != 1))
        outOfRange();
    if (count == 1)
        return *this;
    // Summing no elements gives an empty scalar, not a typed zero.
    return inBase(0, illegalType);
}

qScalar qScalar::sum() const
{
    return *this;
}

qVector qScalar::blockSum(int blockLength, int blocks, int start) const
{
    if (start == 0 && (blocks == 0 || isEmpty())) {
        qVector empty;
        // The unit plain gives the empty result the type number. With n = 0 the null pointer is
        // not read.
        empty.assign(nullptr, 0, plain);
        return empty;
    }
    if (blockLength == 1 && blocks == 1 && start == 0)
        return qVector(*this);
    outOfRange();
}

qVector qScalar::blockSum(int blockLength) const
{
    if (isEmpty()) {
        qVector empty;
        empty.assign(nullptr, 0, plain);
        return empty;
    }
    if (blockLength == 1)
        return qVector(*this);
    outOfRange();
}

void qScalar::apply(qToQ& f)
{
    resolve(f, m_type);
    // The function sees its argument in its own input unit. For 2000 m and inUnit kilometer it
    // gets 2; if it returns 3 with outUnit hour, 3 * 3600 = 10800 is stored with type time.
    m_value = f(m_value / factor(f.inUnit)) * factor(f.outUnit);
    m_type = qStatic().unitTypes[f.outUnit];
}

std::vector<bool> qScalar::test(qToBool& f) const
{
    resolve(f, m_type);
    return {f(m_value / factor(f.inUnit))};
}

void qScalar::apply(twoQtoQ& f, const quantity& other)
{
    if (other.length() != 1)
        lengthMismatch();
    resolve(f, m_type, other.type());
    m_value = f(m_value / factor(f.firstUnit), other.getRaw(0) / factor(f.secondUnit)) * factor(f.outUnit);
    m_type = qStatic().unitTypes[f.outUnit];
}

void qScalar::filter(qToBool& f)
{
    resolve(f, m_type);
    if (!f(m_value / factor(f.inUnit)))
        m_type = illegalType;
}

qScalar& qScalar::operator*=(const quantity& other)
{
    if (other.length() != 1)
        lengthMismatch();
    return *this *= inBase(other.getRaw(0), other.type());
}

qScalar& qScalar::operator/=(const quantity& other)
{
    if (other.length() != 1)
        lengthMismatch();
    return *this /= inBase(other.getRaw(0), other.type());
}

qScalar& qScalar::operator+=(const quantity& other)
{
    // Types are compared before lengths, so if both are wrong the type mismatch is met first.
    checkSame(m_type, other.type());
    if (other.length() != 1)
        lengthMismatch();
    return *this += inBase(other.getRaw(0), other.type());
}

qScalar& qScalar::operator-=(const quantity& other)
{
    checkSame(m_type, other.type());
    if (other.length() != 1)
        lengthMismatch();
    return *this -= inBase(other.getRaw(0), other.type());
}

// Both old types go into productType before m_type is replaced, so s may be this object. Base
// units multiply directly: 3 m times 2 N is 6 joule.
qScalar& qScalar::operator*=(const qScalar& s)
{
    m_type = productType(m_type, s.m_type);
    m_value *= s.m_value;
    return *this;
}

qScalar& qScalar::operator/=(const qScalar& s)
{
    m_type = quotientType(m_type, s.m_type);
    m_value /= s.m_value;
    return *this;
}

qScalar& qScalar::operator+=(const qScalar& s)
{
    checkSame(m_type, s.m_type);
    m_value += s.m_value;
    return *this;
}

qScalar& qScalar::operator-=(const qScalar& s)
{
    checkSame(m_type, s.m_type);
    m_value -= s.m_value;
    return *this;
}

qElement qScalar::operator[](int i)
{
    if (i != 0 || isEmpty())
        outOfRange();
    return qElement(*this, i);
}

qElement qScalar::operator[](int i) const
{
    if (i != 0 || isEmpty())
        outOfRange();
    // A reading element: the writes of qElement are the caller's promise.
    return qElement(const_cast<qScalar&>(*this), i);
}

// The copy of left takes the compound operator, so type rules and checks stay in one place for
// both forms.
qScalar operator*(const qScalar& left, const qScalar& right)
{
    qScalar result = left;
    return result *= right;
}

qScalar operator/(const qScalar& left, const qScalar& right)
{
    qScalar result = left;
    return result /= right;
}

qScalar operator+(const qScalar& left, const qScalar& right)
{
    qScalar result = left;
    return result += right;
}

qScalar operator-(const qScalar& left, const qScalar& right)
{
    qScalar result = left;
    return result -= right;
}

bool operator<(const qScalar& left, const qScalar& right)
{
    checkSame(left.m_type, right.m_type);
    // A plain < would not be equivalent: with a NaN >= is false, so the negation gives true.
    return !(left.m_value >= right.m_value);
}

bool operator>(const qScalar& left, const qScalar& right)
{
    checkSame(left.m_type, right.m_type);
    return left.m_value > right.m_value;
}

bool operator<=(const qScalar& left, const qScalar& right)
{
    checkSame(left.m_type, right.m_type);
    return !(left.m_value > right.m_value);
}

bool operator>=(const qScalar& left, const qScalar& right)
{
    checkSame(left.m_type, right.m_type);
    return left.m_value >= right.m_value;
}
