/*
 * Redirects container operations to a stretch of another quantity by adding an offset to each
 * index and handing the work to that target. Binding fixes the target, offset and length and takes
 * over the target's type; checked calls then test the binding or range against the view's own
 * length before anything is forwarded. Arithmetic, function application and filtering write
 * straight into the target's values, so changes made through a view are visible to whoever holds
 * the target. Truncating or filtering a view also shortens the target itself.
 */
#include "Analysis/Dataflow/qRefVector.h"

#include "Analysis/Dataflow/qStatic.h"

#include <algorithm>

using namespace qNames;
using namespace qDetail;

qRefVector::qRefVector() : quantity(number) {}

// The base starts as a plain number only until bind replaces the type with the target's.
qRefVector::qRefVector(quantity& target, int length, int start) : quantity(number)
{
    bind(&target, length, start);
}

// The range is tested before any member is assigned, which is what keeps the old binding intact
// when it raises. With a target of 10 values, start 7 and length 3 pass, while length 4 raises
// because 7 + 4 exceeds 10. A length of 0 is accepted at any start that is not negative.
void qRefVector::bind(quantity* target, int length, int start)
{
    if (!target) {
        m_target = nullptr;
        m_offset = m_length = 0;
        return;
    }
    const int available = target->length();
    if (start < 0 || length < 0 || (length > 0 && (start >= available || start + length > available)))
        outOfRange();
    m_target = target;
    m_offset = start;
    m_length = length;
    m_type = target->type();
}

void qRefVector::checkBound() const
{
    if (!m_target)
        unbound();
}

void qRefVector::checkRange(int count, int start) const
{
    checkBound();
    if (start < 0 || start + count > m_length)
        outOfRange();
}

void qRefVector::checkIndex(int i) const
{
    checkBound();
    if (i < 0 || i >= m_length)
        outOfRange();
}

// The raw operations test neither binding nor index, so the caller must hold a bound view and keep
// i from 0 to m_length - 1. A larger i can land on target values beyond the view.
double qRefVector::setRaw(int i, double x)
{
    return m_target->setRaw(m_offset + i, x);
}

double qRefVector::addRaw(int i, double x)
{
    return m_target->addRaw(m_offset + i, x);
}

double qRefVector::subtractRaw(int i, double x)
{
    return m_target->subtractRaw(m_offset + i, x);
}

double qRefVector::multiplyRaw(int i, double x)
{
    return m_target->multiplyRaw(m_offset + i, x);
}

double qRefVector::divideRaw(int i, double x)
{
    return m_target->divideRaw(m_offset + i, x);
}

void qRefVector::move(int count, int from, int to)
{
    checkBound();
    m_target->move(count, m_offset + from, m_offset + to);
}

// Fills at most m_length values and returns how many were stored; elements past that count keep
// their old values.
int qRefVector::load(qConstr& source)
{
    checkBound();
    const int n = std::min(source.size(), m_length);
    if (n <= 0)
        return 0;
    std::vector<double> values(static_cast<std::size_t>(n));
    // The reported count is clamped to 0..n so that the loop below cannot read past the temporary
    // array.
    const int m = std::clamp(source.copy(values.data(), n), 0, n);
    const double f = factor(source.unit);
    for (int k = 0; k < m; ++k)
        m_target->setRaw(m_offset + k, values[static_cast<std::size_t>(k)] * f);
    return m;
}

bool qRefVector::isFull() const
{
    return true;
}

// Constant even for a view of length 0; compare length() with 0 to find out whether there are
// elements.
bool qRefVector::isEmpty() const
{
    return false;
}

int qRefVector::length() const
{
    return m_length;
}

int qRefVector::copyTo(double* array, int count, int start) const
{
    checkRange(count, start);
    return m_target->copyTo(array, count, m_offset + start);
}

int qRefVector::copyTo(double* array, int count, int start, unitName unit) const
{
    checkRange(count, start);
    return m_target->copyTo(array, count, m_offset + start, unit);
}

int qRefVector::copyTo(qVector& destination, int count, int start) const
{
    checkRange(count, start);
    return m_target->copyTo(destination, count, m_offset + start);
}

qVector qRefVector::range(int count, int start) const
{
    checkRange(count, start);
    return m_target->range(count, m_offset + start);
}

double qRefVector::value(int i) const
{
    checkIndex(i);
    return m_target->value(m_offset + i);
}

double qRefVector::in(int i, unitName unit) const
{
    checkIndex(i);
    return m_target->in(m_offset + i, unit);
}

double qRefVector::in(unitName unit, int i) const
{
    return in(i, unit);
}

// Closes the gap inside the target, then shortens it. With 10 target values, offset 2, length 5
// and n = 3, the 3 values after the view move from index 7 to 5 and the target ends with 8.
void qRefVector::truncate(int n)
{
    checkBound();
    if (n < 0)
        outOfRange();
    if (n >= m_length)
        return;
    const int removed = m_length - n;
    const int targetLength = m_target->length();
    const int after = targetLength - (m_offset + m_length);
    // The tail has to move before the target is cut, or its last values would be lost.
    m_target->move(after, m_offset + m_length, m_offset + n);
    m_target->truncate(targetLength - removed);
    m_length = n;
}

void qRefVector::push(double, unitName)
{
    outOfRange();
}

void qRefVector::push(const qScalar&)
{
    outOfRange();
}

void qRefVector::push(const quantity&)
{
    outOfRange();
}

qScalar qRefVector::sum(int count, int start) const
{
    checkRange(count, start);
    return m_target->sum(count, m_offset + start);
}

qScalar qRefVector::sum() const
{
    checkBound();
    return m_target->sum(m_length, m_offset);
}

qVector qRefVector::blockSum(int a, int b, int c) const
{
    checkBound();
    // The product is formed in long long so that large block counts cannot overflow int and slip
    // past the test.
    if (c < 0 || c + static_cast<long long>(a) * b > m_length)
        outOfRange();
    return m_target->blockSum(a, b, m_offset + c);
}

// Splits the whole view into blocks of a values: 12 values with a = 4 give 3 blocks, while a = 5
// raises because 2 would be left over. A block length below 1 gives an empty vector.
qVector qRefVector::blockSum(int a) const
{
    checkBound();
    if (a < 1)
        return qVector(0, 0.0, unit());
    if (m_length % a != 0)
        outOfRange();
    return m_target->blockSum(a, m_length / a, m_offset);
}

void qRefVector::apply(qToQ& f)
{
    checkBound();
    const physicalType t = m_target->type();
    resolve(f, t);
    // The result goes back into storage that keeps its type, so the function's output unit must
    // belong to that type. Testing this before the loop leaves the values untouched on a mismatch.
    if (qStatic().unitTypes[f.outUnit] != t)
        mismatch(qStatic().unitTypes[f.outUnit], t);
    const double in = factor(f.inUnit);
    const double out = factor(f.outUnit);
    // The function sees values in its own input unit: with an input factor of 0.001, a raw 2
    // reaches it as 2000, and its result is scaled back by the output factor.
    for (int k = 0; k < m_length; ++k)
        m_target->setRaw(m_offset + k, f(m_target->getRaw(m_offset + k) / in) * out);
}

std::vector<bool> qRefVector::test(qToBool& f) const
{
    checkBound();
    resolve(f, m_type);
    const double in = factor(f.inUnit);
    std::vector<bool> result(static_cast<std::size_t>(m_length));
    for (int k = 0; k < m_length; ++k)
        result[static_cast<std::size_t>(k)] = f(getRaw(k) / in);
    return result;
}

void qRefVector::apply(twoQtoQ& f, const quantity& other)
{
    checkBound();
    // Elements are paired by index, so both sides need equal lengths; nothing is repeated or cut.
    if (other.length() != m_length)
        lengthMismatch();
    resolve(f, m_type, other.type());
    const physicalType t = m_target->type();
    if (qStatic().unitTypes[f.outUnit] != t)
        mismatch(qStatic().unitTypes[f.outUnit], t);
    const double first = factor(f.firstUnit);
    const double second = factor(f.secondUnit);
    const double out = factor(f.outUnit);
    for (int k = 0; k < m_length; ++k)
        setRaw(k, f(getRaw(k) / first, other.getRaw(k) / second) * out);
}

void qRefVector::filter(qToBool& f)
{
    checkBound();
    resolve(f, m_type);
    const double in = factor(f.inUnit);
    int kept = 0;
    for (int k = 0; k < m_length; ++k) {
        const double x = getRaw(k);
        // Compacts in place: kept never runs ahead of k, so a write only lands on a value already
        // read. The original x is stored, not the scaled one, which avoids rounding from
        // converting back.
        if (f(x / in))
            m_target->setRaw(m_offset + kept++, x);
    }
    truncate(kept);
}

void qRefVector::combineWith(op o, const quantity& other)
{
    checkBound();
    if (other.length() != m_length)
        lengthMismatch();
    // Worked out from the operand types before the loop and stored only after it.
    const physicalType t = resultType(o, m_type, other.type());
    for (int k = 0; k < m_length; ++k)
        m_target->setRaw(m_offset + k, combine(o, m_target->getRaw(m_offset + k), other.getRaw(k)));
    m_type = t;
    // The view holds its own copy of the type, so both are updated together: test and filter go by
    // the view's, apply with one argument by the target's.
    m_target->m_type = t;
}

void qRefVector::combineWithScalar(op o, const qScalar& s)
{
    checkBound();
    const physicalType t = resultType(o, m_type, s.type());
    const double x = s.getRaw(0);
    for (int k = 0; k < m_length; ++k)
        m_target->setRaw(m_offset + k, combine(o, m_target->getRaw(m_offset + k), x));
    m_type = t;
    m_target->m_type = t;
}

qRefVector& qRefVector::operator*=(const quantity& other)
{
    combineWith(op::multiply, other);
    return *this;
}

qRefVector& qRefVector::operator/=(const quantity& other)
{
    combineWith(op::divide, other);
    return *this;
}

qRefVector& qRefVector::operator+=(const quantity& other)
{
    combineWith(op::add, other);
    return *this;
}

qRefVector& qRefVector::operator-=(const quantity& other)
{
    combineWith(op::subtract, other);
    return *this;
}

qRefVector& qRefVector::operator*=(const qScalar& s)
{
    combineWithScalar(op::multiply, s);
    return *this;
}

qRefVector& qRefVector::operator/=(const qScalar& s)
{
    combineWithScalar(op::divide, s);
    return *this;
}

qRefVector& qRefVector::operator+=(const qScalar& s)
{
    combineWithScalar(op::add, s);
    return *this;
}

qRefVector& qRefVector::operator-=(const qScalar& s)
{
    combineWithScalar(op::subtract, s);
    return *this;
}

qElement qRefVector::operator[](int i)
{
    checkIndex(i);
    return qElement(*m_target, m_offset + i);
}

// A const view still holds a pointer to a non-const target, so this returns the same kind of
// element as the non-const overload.
qElement qRefVector::operator[](int i) const
{
    checkIndex(i);
    return qElement(*m_target, m_offset + i);
}

qVector operator*(const qRefVector& view, const qScalar& s)
{
    // Checked first so that an unbound view raises before a vector is built from it.
    view.checkBound();
    qVector result(view);
    result *= s;
    return result;
}
