/*
 * Implements a growable series of values in base units, with buffers shared between copies until
 * one of them writes. Copying a vector just raises the buffer's share count; the methods that
 * change stored values call makePrivate or makeRoom first, so other holders keep what they had. A
 * buffer is a header, the values and the share count in one run of doubles, and the header tells
 * whether it was allocated alone or carved from a seriesBlock. Length and type belong to each
 * vector, not to the buffer, so they change without a copy.
 */
#include "Analysis/Dataflow/qVector.h"

#include "Analysis/Dataflow/prefault.h"
#include "Analysis/Dataflow/qStatic.h"
#include "Analysis/Dataflow/seriesBlock.h"

#include <algorithm>
#include <cstring>

using namespace qNames;
using namespace qDetail;

// The two extra doubles hold the header and the share count. The null block marks a buffer that
// goes back through delete[].
double* qVector::allocate(int capacity)
{
    double* buffer = new double[static_cast<std::size_t>(capacity) + 2];
    return carve(nullptr, buffer, capacity);
}

double* qVector::allocateToFill(int capacity)
{
    double* storage = allocate(capacity);
    prefaultPages(storage, static_cast<std::size_t>(capacity) * sizeof(double));
    return storage;
}

// With capacity 3, at[0] is the header, at[1] to at[3] are the values and at[4] is the share
// count, which starts at 1 for the first holder. The pointer is stored with memcpy because the
// slot is a double; it must not be larger than one.
double* qVector::carve(seriesBlock* block, double* at, int capacity)
{
    std::memcpy(at, &block, sizeof block);
    double* storage = at + 1;
    storage[capacity] = 1;
    return storage;
}

// Expects the pointer to the first value; the header lies one double before it and names the owner
// of the memory.
void qVector::freeBuffer(double* storage)
{
    seriesBlock* block = nullptr;
    std::memcpy(&block, storage - 1, sizeof block);
    if (block)
        block->release();
    else
        delete[] (storage - 1);
}

// The count sits right behind the last value, so m_capacity must be the capacity the buffer was
// carved with, or a wrong slot is read. Needs a buffer. The count is not atomic, so vectors that
// share a buffer must not be copied, changed or destroyed in different threads at once.
double& qVector::shares() const
{
    return m_storage[m_capacity];
}

// Leaves m_capacity and m_length as they were, so the caller must set them to match what it stores
// next.
void qVector::release()
{
    if (m_storage && --shares() <= 0)
        freeBuffer(m_storage);
    m_storage = nullptr;
}

// Gives this vector a buffer of its own before a write; without a buffer, or as its sole holder,
// it has nothing to do. Without keepCapacity the copy is just as large as the length, and spare
// room is lost.
void qVector::makePrivate(bool keepCapacity)
{
    if (!m_storage || shares() == 1)
        return;
    const int capacity = keepCapacity ? m_capacity : m_length;
    double* copy = allocate(capacity);
    std::copy(m_storage, m_storage + m_length, copy);
    // The old share must be given up before the two members change, because shares() finds the
    // count through them.
    --shares();
    m_storage = copy;
    m_capacity = capacity;
}

qVector::qVector(const double* values, int n, unitName unit) : quantity(qStatic().unitTypes[unit])
{
    if (n < 1)
        return;
    const double f = factor(unit);
    m_storage = allocateToFill(n);
    m_capacity = m_length = n;
    for (int k = 0; k < n; ++k)
        m_storage[k] = values[k] * f;
}

qVector::qVector(int n, double x, unitName unit) : quantity(qStatic().unitTypes[unit])
{
    if (n < 1)
        return;
    m_storage = allocateToFill(n);
    m_capacity = m_length = n;
    std::fill(m_storage, m_storage + n, x * factor(unit));
}

qVector::qVector(const qVector& other)
    : quantity(other), m_storage(other.m_storage), m_capacity(other.m_capacity), m_length(other.m_length)
{
    if (m_storage)
        ++shares();
}

// Another qVector is shared without copying a value. Other quantities are copied, and m_length is
// what copyTo reports, not what was asked for.
qVector::qVector(const quantity& other) : quantity(other.type())
{
    if (const auto* vector = dynamic_cast<const qVector*>(&other)) {
        m_storage = vector->m_storage;
        m_capacity = vector->m_capacity;
        m_length = vector->m_length;
        if (m_storage)
            ++shares();
        return;
    }
    const int n = other.length();
    if (n < 1)
        return;
    m_storage = allocateToFill(n);
    m_capacity = n;
    m_length = other.copyTo(m_storage, n, 0);
}

qVector& qVector::operator=(const qVector& other)
{
    assign(other);
    return *this;
}

qVector::~qVector()
{
    release();
}

void qVector::assign(const qVector& other)
{
    if (this == &other)
        return;
    if (other.m_storage)
        ++other.shares();
    release();
    m_storage = other.m_storage;
    // The capacity must come along with the buffer even if other is much shorter, since it locates
    // the share count.
    m_capacity = other.m_capacity;
    m_length = other.m_length;
    m_type = other.m_type;
}

// With n below 1 the vector ends without a buffer but still takes the type of unit. If the
// allocation throws, the old contents are untouched.
void qVector::assign(const double* values, int n, unitName unit)
{
    // The new buffer is filled before the old one goes: values may lie in it.
    double* storage = nullptr;
    if (n >= 1) {
        storage = allocateToFill(n);
        const double f = factor(unit);
        for (int k = 0; k < n; ++k)
            storage[k] = values[k] * f;
    }
    release();
    m_storage = storage;
    m_capacity = m_length = n >= 1 ? n : 0;
    m_type = qStatic().unitTypes[unit];
}

void qVector::overwrite(const quantity& source, int count, int start)
{
    if (count < 1) {
        m_length = 0;
        m_type = source.type();
        return;
    }
    // The buffer is reused if nobody shares it, it is large enough and the source is another
    // object. Otherwise a fresh vector is filled and then shared; when fresh goes out of scope
    // this vector is the sole holder.
    if (!m_storage || shares() != 1 || m_capacity < count || &source == this) {
        qVector fresh;
        fresh.m_storage = allocate(count);
        fresh.m_capacity = count;
        fresh.m_length = source.copyTo(fresh.m_storage, count, start);
        fresh.m_type = source.type();
        assign(fresh);
        return;
    }
    m_length = source.copyTo(m_storage, count, start);
    m_type = source.type();
}

// Moves the values into storage, which must have room for m_length of them and a share count of 1
// already set. The length does not change.
void qVector::adopt(double* storage, int c)
{
    if (m_storage)
        std::copy(m_storage, m_storage + m_length, storage);
    release();
    m_storage = storage;
    m_capacity = c;
}

// Any c above the length leads to a new, unshared buffer of exactly c values, even when the
// present capacity is larger.
void qVector::reserve(int c)
{
    if (c <= m_length)
        return;
    adopt(allocate(c), c);
}

void qVector::reserveToFill(int c)
{
    reserve(c);
    // reserve may have returned early and left a shared buffer, whose tail is not this vector's to
    // touch.
    if (m_storage && shares() == 1)
        prefaultPages(m_storage + m_length, static_cast<std::size_t>(m_capacity - m_length) * sizeof(double));
}

// Gives the vectors that must grow neighbouring buffers in one block. On false no vector has
// changed. With c = 1000 each buffer takes 1002 doubles, that is 8016 bytes.
bool qVector::reserveTogether(std::span<qVector* const> series, int c)
{
    // Header, c values and share count for each.
    const std::size_t bytes = (static_cast<std::size_t>(std::max(c, 0)) + 2) * sizeof(double);
    int growing = 0;
    for (const qVector* v : series)
        growing += c > v->m_length ? 1 : 0;
    if (growing == 0 || bytes * static_cast<std::size_t>(growing) < seriesBlock::smallest)
        return false;
    // Each carved buffer calls release on the block once when it is freed, so the number passed
    // here must match the number carved below.
    seriesBlock* block = seriesBlock::create(bytes * static_cast<std::size_t>(growing), growing);
    if (!block)
        return false;
    double* at = block->begin();
    for (qVector* v : series) {
        // Must skip the same vectors as the count above, or the carving would not fit the block.
        if (c <= v->m_length)
            continue;
        v->adopt(carve(block, at, c), c);
        at += bytes / sizeof(double);
    }
    return true;
}

// Capacity grows 0, 16, 48, 112 and so on, so pushing one by one copies seldom. A grown buffer is
// already private; makePrivate matters when there was room but the buffer is shared, and it keeps
// the capacity just checked.
void qVector::makeRoom(int needed)
{
    while (m_capacity < m_length + needed)
        reserve(2 * m_capacity + 16);
    makePrivate(true);
}

// Checks neither index nor buffer; i must be below the length.
double qVector::getRaw(int i) const
{
    return m_storage[i];
}

double qVector::setRaw(int i, double x)
{
    // Must come before the element is addressed, because it can replace m_storage.
    makePrivate();
    return m_storage[i] = x;
}

double qVector::addRaw(int i, double x)
{
    makePrivate();
    return m_storage[i] += x;
}

double qVector::subtractRaw(int i, double x)
{
    makePrivate();
    return m_storage[i] -= x;
}

double qVector::multiplyRaw(int i, double x)
{
    makePrivate();
    return m_storage[i] *= x;
}

double qVector::divideRaw(int i, double x)
{
    makePrivate();
    return m_storage[i] /= x;
}

// The ranges may overlap, which memmove allows. Neither is checked, and the length stays as it is.
void qVector::move(int count, int from, int to)
{
    if (count <= 0 || from == to)
        return;
    makePrivate();
    std::memmove(m_storage + to, m_storage + from, static_cast<std::size_t>(count) * sizeof(double));
}

int qVector::load(qConstr& source)
{
    release();
    const int n = source.size();
    m_capacity = m_length = 0;
    if (n < 1) {
        m_type = illegalType;
        return 0;
    }
    m_storage = allocate(n);
    m_capacity = n;
    // Whatever count the source reports, the length stays between 0 and the capacity.
    m_length = std::clamp(source.copy(m_storage, n), 0, n);
    m_type = qStatic().unitTypes[source.unit];
    const double f = factor(source.unit);
    // Values arrive in the source's unit; for a base unit the factor is 1 and the pass can be left
    // out.
    if (f != 1)
        for (int k = 0; k < m_length; ++k)
            m_storage[k] *= f;
    return m_length;
}

// A vector grows on demand, so there is always room for another push.
bool qVector::isFull() const
{
    return false;
}

bool qVector::isEmpty() const
{
    return m_length == 0;
}

int qVector::length() const
{
    return m_length;
}

int qVector::copyTo(double* array, int count, int start) const
{
    return copyTo(array, count, start, unit());
}

// Values are divided by the factor of u: 5000 m read in kilometer gives 5. Without a buffer it
// returns 0 before the unit is checked.
int qVector::copyTo(double* array, int count, int start, unitName u) const
{
    if (start < 0 || start + count > m_length)
        outOfRange();
    if (!m_storage)
        return 0;
    checkUnit(u, m_type);
    if (count <= 0)
        return 0;
    const double f = factor(u);
    if (f == 1)
        std::copy(m_storage + start, m_storage + start + count, array);
    else
        for (int k = 0; k < count; ++k)
            array[k] = m_storage[start + k] / f;
    return count;
}

void qVector::copyRaw(double* array, int count, int start) const
{
    if (count > 0)
        std::copy(m_storage + start, m_storage + start + count, array);
}

int qVector::copyTo(qVector& destination, int count, int start) const
{
    if (start < 0 || start + count > m_length)
        outOfRange();
    if (!m_storage)
        return 0;
    if (count < 1) {
        destination.assign(qVector());
        return 0;
    }
    // destination may be this vector, since assign fills its new buffer before it drops the old
    // one.
    destination.assign(m_storage + start, count, unit());
    return count;
}

// The values are copied, not shared, because a share always covers a buffer from its first value.
qVector qVector::range(int count, int start) const
{
    if (start < 0 || start + count > m_length)
        outOfRange();
    if (count >= 1 && m_storage)
        return qVector(m_storage + start, count, unit());
    return qVector();
}

double qVector::value(int i) const
{
    if (i < 0 || i >= m_length)
        outOfRange();
    return m_storage[i];
}

double qVector::in(int i, unitName u) const
{
    if (i < 0 || i >= m_length)
        outOfRange();
    checkUnit(u, m_type);
    return m_storage[i] / factor(u);
}

double qVector::in(unitName u, int i) const
{
    return in(i, u);
}

void qVector::truncate(int n)
{
    if (n < 0)
        outOfRange();
    // Just the length shrinks, so a shared buffer needs no copy and other holders still see their
    // values. An n above the length has no effect.
    m_length = std::min(m_length, n);
}

void qVector::push(double x, unitName u)
{
    const qStaticData& tables = qStatic();
    const physicalType t = tables.unitTypes[u];
    // An empty vector takes the type of the first value pushed; after that the type must match.
    if (t != m_type && m_length != 0)
        mismatch(t, m_type);
    // A series filled value by value mostly has room in a buffer of its own.
    if (!m_storage || m_length >= m_capacity || shares() != 1)
        makeRoom(1);
    m_type = t;
    m_storage[m_length++] = x * tables.unitFactors[u];
}

void qVector::push(const qScalar& x)
{
    if (x.type() != m_type && m_length != 0)
        mismatch(x.type(), m_type);
    makeRoom(1);
    m_type = x.type();
    m_storage[m_length++] = x.getRaw(0);
}

void qVector::push(const quantity& other)
{
    const int needed = other.length();
    if (other.type() != m_type && m_length != 0)
        mismatch(other.type(), m_type);
    // Pushing a vector onto itself works: copyRaw runs after a possible change of buffer, and the
    // length grows last, so 1,2 becomes 1,2,1,2.
    makeRoom(needed);
    m_type = other.type();
    // A view of this vector reads elements below the length, apart from the
    // ones written.
    other.copyRaw(m_storage + m_length, needed, 0);
    m_length += needed;
}

qScalar qVector::sum(int count, int start) const
{
    // A count of 0 is accepted for any start that is not negative and gives a zero of this
    // vector's type.
    if (start < 0 || (count != 0 && (start >= m_length || start + count > m_length)))
        outOfRange();
    double total = 0;
    for (int k = 0; k < count; ++k)
        total += m_storage[start + k];
    return qScalar::inBase(total, m_type);
}

qScalar qVector::sum() const
{
    return sum(m_length, 0);
}

// Adds up b blocks of a values each, beginning at c, position by position. For a = 3, b = 2, c =
// 1, element 0 of the result is the sum of elements 1 and 4. With b below 1 the result is a zeros.
qVector qVector::blockSum(int a, int b, int c) const
{
    qVector result(a, 0.0, unit());
    // The product is formed in long long because it could overflow an int. Once the check has
    // passed for positive a and b, a * b is at most the length and fits.
    if (c < 0 || static_cast<long long>(c) + static_cast<long long>(a) * b > m_length)
        outOfRange();
    if (a < 1 || b < 1)
        return result;
    double* out = result.m_storage;
    for (int k = 0; k < a * b; ++k)
        out[k % a] += m_storage[c + k];
    return result;
}

// The length must be a multiple of a. For 1,2,3,4,5,6 and a = 2 the result is 9,12; an empty
// vector gives a zeros.
qVector qVector::blockSum(int a) const
{
    if (a < 1)
        return qVector(0, 0.0, unit());
    if (m_length % a != 0)
        outOfRange();
    qVector result(a, 0.0, unit());
    for (int k = 0; k < m_length; ++k)
        result.m_storage[k % a] += m_storage[k];
    return result;
}

void qVector::apply(qToQ& f)
{
    if (!m_storage)
        return;
    // Comes before the units of f are read and before the buffer is made private, so an exception
    // here leaves the vector as it was.
    resolve(f, m_type);
    makePrivate();
    const double in = factor(f.inUnit);
    const double out = factor(f.outUnit);
    for (int k = 0; k < m_length; ++k)
        m_storage[k] = f(m_storage[k] / in) * out;
    m_type = qStatic().unitTypes[f.outUnit];
}

std::vector<bool> qVector::test(qToBool& f) const
{
    if (m_length == 0)
        return {};
    resolve(f, m_type);
    const double in = factor(f.inUnit);
    std::vector<bool> result(static_cast<std::size_t>(m_length));
    for (int k = 0; k < m_length; ++k)
        result[static_cast<std::size_t>(k)] = f(m_storage[k] / in);
    return result;
}

void qVector::apply(twoQtoQ& f, const quantity& other)
{
    if (!m_storage)
        return;
    if (other.length() != m_length)
        lengthMismatch();
    resolve(f, m_type, other.type());
    makePrivate();
    const double first = factor(f.firstUnit);
    const double second = factor(f.secondUnit);
    const double out = factor(f.outUnit);
    for (int k = 0; k < m_length; ++k)
        m_storage[k] = f(m_storage[k] / first, other.getRaw(k) / second) * out;
    m_type = qStatic().unitTypes[f.outUnit];
}

// Packs the accepted values to the front: 5,1,7 with a test for more than 2 becomes 5,7. kept
// never passes k, so no value is overwritten before it is read. Type and buffer stay even if
// nothing is kept.
void qVector::filter(qToBool& f)
{
    resolve(f, m_type);
    if (!m_storage)
        return;
    makePrivate();
    const double in = factor(f.inUnit);
    int kept = 0;
    for (int k = 0; k < m_length; ++k)
        if (f(m_storage[k] / in))
            m_storage[kept++] = m_storage[k];
    m_length = kept;
}

void qVector::combineWith(op o, const quantity& other)
{
    if (other.length() != m_length)
        lengthMismatch();
    if (!m_storage)
        return;
    // The result type is settled from the old types before any value changes.
    const physicalType t = resultType(o, m_type, other.type());
    // Read another vector's elements directly (a window times its weights).
    const auto* vector = dynamic_cast<const qVector*>(&other);
    // If the other vector shares this buffer, the pointer outlives makePrivate, since that vector
    // still holds its share. For this vector itself the elements come through getRaw, each read
    // before it is written.
    const double* values = vector && vector != this ? vector->m_storage : nullptr;
    makePrivate();
    if (values && o == op::multiply) {
        for (int k = 0; k < m_length; ++k)
            m_storage[k] *= values[k];
    } else if (values) {
        for (int k = 0; k < m_length; ++k)
            m_storage[k] = combine(o, m_storage[k], values[k]);
    } else {
        for (int k = 0; k < m_length; ++k)
            m_storage[k] = combine(o, m_storage[k], other.getRaw(k));
    }
    m_type = t;
}

void qVector::combineWithScalar(op o, const qScalar& s)
{
    if (!m_storage)
        return;
    const physicalType t = resultType(o, m_type, s.type());
    makePrivate();
    const double x = s.getRaw(0);
    for (int k = 0; k < m_length; ++k)
        m_storage[k] = combine(o, m_storage[k], x);
    m_type = t;
}

qVector& qVector::operator*=(const quantity& other)
{
    combineWith(op::multiply, other);
    return *this;
}

qVector& qVector::operator/=(const quantity& other)
{
    combineWith(op::divide, other);
    return *this;
}

qVector& qVector::operator+=(const quantity& other)
{
    combineWith(op::add, other);
    return *this;
}

qVector& qVector::operator-=(const quantity& other)
{
    combineWith(op::subtract, other);
    return *this;
}

qVector& qVector::operator*=(const qScalar& s)
{
    combineWithScalar(op::multiply, s);
    return *this;
}

qVector& qVector::operator/=(const qScalar& s)
{
    combineWithScalar(op::divide, s);
    return *this;
}

qVector& qVector::operator+=(const qScalar& s)
{
    combineWithScalar(op::add, s);
    return *this;
}

qVector& qVector::operator-=(const qScalar& s)
{
    combineWithScalar(op::subtract, s);
    return *this;
}

qElement qVector::operator[](int i)
{
    if (i < 0 || i >= m_length)
        outOfRange();
    return qElement(*this, i);
}

qElement qVector::operator[](int i) const
{
    if (i < 0 || i >= m_length)
        outOfRange();
    return qElement(const_cast<qVector&>(*this), i);
}

// The copy shares v's buffer until the compound operator makes it private, so v keeps its values.
qVector operator*(const qVector& v, const qScalar& s)
{
    qVector result(v);
    result *= s;
    return result;
}

qVector operator/(const qVector& v, const qScalar& s)
{
    qVector result(v);
    result /= s;
    return result;
}

qVector operator-(const qVector& v, const qScalar& s)
{
    qVector result(v);
    result -= s;
    return result;
}
