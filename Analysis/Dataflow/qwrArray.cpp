/*
 * Keeps the newest values of one physical type in a fixed block of slots, overwriting the oldest
 * once the block is full. m_position is the slot of the newest value and m_full tells whether the
 * ring has wrapped; together they give the length and the slot of each element, with element 0 the
 * oldest. Writers advance m_position before storing, so an empty ring fills slot 1 first and slot
 * 0 last. Bulk readers and writers split their range into at most two runs of slots, and methods
 * that shorten the ring first rotate it into the order an unwrapped ring has.
 */
#include "Analysis/Dataflow/qwrArray.h"

#include "Analysis/Dataflow/prefault.h"
#include "Analysis/Dataflow/qStatic.h"

#include <algorithm>

using namespace qNames;
using namespace qDetail;

// A capacity below 1 becomes 1, so the remainders taken by m_capacity elsewhere never divide by
// zero. Both initialisers use the parameter and so do not depend on the order of the members.
qwrArray::qwrArray(int capacity, physicalType t)
    // Slots are written before they are read, so they start unset.
    : quantity(t), m_slots(std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(std::max(capacity, 1)))),
      m_capacity(std::max(capacity, 1))
{
    // A large ring is filled round and round over a long recording: its
    // pages are mapped in one call rather than faulted in one by one.
    prefaultPages(m_slots.get(), static_cast<std::size_t>(m_capacity) * sizeof(double));
}

qwrArray::~qwrArray() = default;

double qwrArray::setRaw(int i, double x)
{
    return m_slots[slotOf(i)] = x;
}

double qwrArray::addRaw(int i, double x)
{
    return m_slots[slotOf(i)] += x;
}

double qwrArray::subtractRaw(int i, double x)
{
    return m_slots[slotOf(i)] -= x;
}

double qwrArray::multiplyRaw(int i, double x)
{
    return m_slots[slotOf(i)] *= x;
}

double qwrArray::divideRaw(int i, double x)
{
    return m_slots[slotOf(i)] /= x;
}

void qwrArray::move(int count, int from, int to)
{
    if (count <= 0 || from == to)
        return;
    // The direction keeps overlapping moves right: going down, the lowest element is copied first,
    // going up, the highest, so each source is read before it is overwritten. Moving 3 elements
    // from 0 to 1 copies 2 to 3, 1 to 2, then 0 to 1.
    if (to < from)
        for (int k = 0; k < count; ++k)
            m_slots[slotOf(to + k)] = m_slots[slotOf(from + k)];
    else
        for (int k = count - 1; k >= 0; --k)
            m_slots[slotOf(to + k)] = m_slots[slotOf(from + k)];
}

// An empty ring takes on any incoming type, also after it was truncated to nothing; one with
// values accepts only its own. incomingFirst only sets the order in which the two types are
// reported.
void qwrArray::adoptOrCheck(physicalType incoming, bool incomingFirst)
{
    if (incoming == m_type)
        return;
    if (!isEmpty()) {
        if (incomingFirst)
            mismatch(incoming, m_type);
        mismatch(m_type, incoming);
    }
    m_type = incoming;
}

// With capacity 4, the first three values go to slots 1, 2 and 3, and the fourth wraps to slot 0
// and sets m_full. That flag is what tells a full ring at position 0 from an empty one.
void qwrArray::pushBase(double x)
{
    if (++m_position >= m_capacity) {
        m_position = 0;
        m_full = true;
    }
    m_slots[m_position] = x;
}

int qwrArray::load(qConstr& source)
{
    adoptOrCheck(qStatic().unitTypes[source.unit], false);
    const double f = factor(source.unit);
    const int n = source.size();
    // The values fit behind m_position without wrapping, so the source writes straight into the
    // slots and they are scaled in place. With capacity 4 and position 1, up to 2 values go this
    // way, into slots 2 and 3.
    if (n < m_capacity - m_position) {
        const int m = std::clamp(source.copy(&m_slots[m_position + 1], n), 0, n);
        if (f != 1)
            for (int k = 1; k <= m; ++k)
                m_slots[m_position + k] *= f;
        m_position += m;
        return m;
    }
    // The source delivers one contiguous run, which here could pass the last slot, so it goes
    // through a buffer.
    std::vector<double> values(static_cast<std::size_t>(std::max(n, 0)));
    const int m = std::clamp(source.copy(values.data(), n), 0, n);
    if (m < m_capacity) {
        for (int j = 0; j < m; ++j)
            m_slots[(m_position + 1 + j) % m_capacity] = values[static_cast<std::size_t>(j)] * f;
        // With capacity 4, position 2 and 3 values, slots 3, 0 and 1 are written; the position
        // becomes 5, wraps to 1, and the ring is full.
        m_position += m;
        if (m_position >= m_capacity) {
            m_position %= m_capacity;
            m_full = true;
        }
    } else {
        // Only the newest m_capacity values survive: of 6 values with capacity 4, those at 2 to 5
        // land in slots 0 to 3. The position on the last slot makes slot 0 the oldest. The return
        // value still counts all values delivered.
        for (int j = 0; j < m_capacity; ++j)
            m_slots[j] = values[static_cast<std::size_t>(m - m_capacity + j)] * f;
        m_position = m_capacity - 1;
        m_full = true;
    }
    return m;
}

bool qwrArray::isFull() const
{
    return m_full;
}

bool qwrArray::isEmpty() const
{
    return m_position == 0 && !m_full;
}

int qwrArray::copyTo(double* array, int count, int start) const
{
    return copyTo(array, count, start, unit());
}

int qwrArray::copyTo(double* array, int count, int start, unitName u) const
{
    // The unit is checked even for a count of zero, so a ring without a type throws here rather
    // than returning 0.
    checkUnit(u, m_type);
    if (start < 0 || start + count > length())
        outOfRange();
    if (count <= 0)
        return 0;
    const double f = factor(u);
    // At most two stretches of slots.
    const int first = slotOf(start);
    // With capacity 4 and element 0 in slot 2, a count of 3 takes slots 2 and 3 as the first
    // stretch and slot 0 as the second. The range check keeps count within the length, so the
    // second stretch cannot run into the first.
    const int stretch = std::min(count, m_capacity - first);
    const double* slots = m_slots.get();
    if (f == 1) {
        std::copy(slots + first, slots + first + stretch, array);
        std::copy(slots, slots + (count - stretch), array + stretch);
    } else {
        for (int k = 0; k < count; ++k)
            array[k] = m_slots[slotOf(start + k)] / f;
    }
    return count;
}

void qwrArray::copyRaw(double* array, int count, int start) const
{
    if (count <= 0)
        return;
    // At most two stretches of slots.
    const int first = slotOf(start);
    const int stretch = std::min(count, m_capacity - first);
    const double* slots = m_slots.get();
    std::copy(slots + first, slots + first + stretch, array);
    std::copy(slots, slots + (count - stretch), array + stretch);
}

int qwrArray::copyTo(qVector& destination, int count, int start) const
{
    destination = range(count, start);
    return destination.length();
}

qVector qwrArray::range(int count, int start) const
{
    if (start < 0 || start + count > length())
        outOfRange();
    // An empty range is a default series, which carries no type, not an empty one of this ring's
    // type.
    if (count <= 0)
        return qVector();
    const int first = slotOf(start);
    const int stretch = std::min(count, m_capacity - first);
    qVector result(&m_slots[first], stretch, unit());
    if (stretch < count)
        result.push(qVector(&m_slots[0], count - stretch, unit()));
    return result;
}

void qwrArray::checkIndex(int i) const
{
    if (i < 0 || i >= length())
        outOfRange();
}

double qwrArray::value(int i) const
{
    checkIndex(i);
    return m_slots[slotOf(i)];
}

double qwrArray::in(int i, unitName u) const
{
    checkUnit(u, m_type);
    checkIndex(i);
    return m_slots[slotOf(i)] / factor(u);
}

double qwrArray::in(unitName u, int i) const
{
    return in(i, u);
}

// Puts a full ring into the layout of an unwrapped one, element k in slot (k + 1) mod capacity. A
// ring that is not full already has it, since filling starts at slot 1.
void qwrArray::normalise()
{
    if (!m_full)
        return;
    // Element 0 sits in slot position + 1; bring it to slot 1.
    const int oldest = (m_position + 1) % m_capacity;
    const int shift = (oldest - 1 + m_capacity) % m_capacity;
    // With capacity 4 and position 2, the oldest is in slot 3 and shift is 2: slot 2, the newest,
    // moves to slot 0 and the oldest to slot 1. That matches position 0 with m_full still set.
    std::rotate(m_slots.get(), m_slots.get() + shift, m_slots.get() + m_capacity);
    m_position = 0;
}

void qwrArray::truncate(int n)
{
    if (n < 0)
        outOfRange();
    if (n >= length())
        return;
    // Must come before the position is set: the first n elements have to lie in slots 1 to n once
    // m_full is cleared. Dropping to n keeps the oldest values, not the newest.
    normalise();
    m_position = n;
    m_full = false;
}

void qwrArray::push(double x, unitName u)
{
    adoptOrCheck(qStatic().unitTypes[u], true);
    pushBase(x * factor(u));
}

void qwrArray::push(const qScalar& x)
{
    adoptOrCheck(x.type(), true);
    pushBase(x.getRaw(0));
}

void qwrArray::push(const quantity& other)
{
    adoptOrCheck(other.type(), true);
    // Pushing the ring onto itself would overwrite slots still to be read, so a copy of its
    // elements is pushed instead.
    if (&other == this)
        return push(range(length(), 0));
    // Pieces mostly write one value a frame.
    const int n = other.length();
    if (n == 1)
        pushBase(other.getRaw(0));
    else
        pushStretches(other, n);
}

namespace {

// Raw values as a source of copyRaw.
class rawSource {
public:
    explicit rawSource(const double* values) : m_values(values) {}
    void copyRaw(double* array, int count, int start) const
    {
        std::copy(m_values + start, m_values + start + count, array);
    }

private:
    const double* m_values;
};

} // namespace

void qwrArray::pushRaw(const double* values, int n, physicalType t)
{
    adoptOrCheck(t, true);
    if (n == 1)
        pushBase(values[0]);
    else
        pushStretches(rawSource(values), n);
}

template <class Source>
void qwrArray::pushStretches(const Source& source, int n)
{
    // The values go in as at most two stretches of slots; of more than fit
    // only the newest are kept.
    for (int k = std::max(0, n - m_capacity); k < n;) {
        // With capacity 4 and position 2, three values go in as one in slot 3 and two in slots 0
        // and 1, leaving the position at 1. The position moves after every stretch because the
        // next round derives its slot from it.
        int slot = m_position + 1;
        if (slot >= m_capacity)
            slot = 0;
        const int stretch = std::min(n - k, m_capacity - slot);
        source.copyRaw(m_slots.get() + slot, stretch, k);
        k += stretch;
        m_position = slot + stretch - 1;
        // Slot 0 is written first when the ring wraps (see pushBase).
        if (slot == 0)
            m_full = true;
    }
}

qScalar qwrArray::sum(int count, int start) const
{
    // A count of zero is accepted at any start that is not negative, so the sum of an empty ring
    // is 0 in the ring's type.
    if (start < 0 || (count != 0 && (start >= length() || start + count > length())))
        outOfRange();
    double total = 0;
    if (count > 0) {
        const int first = slotOf(start);
        const int stretch = std::min(count, m_capacity - first);
        for (int k = 0; k < stretch; ++k)
            total += m_slots[first + k];
        for (int k = 0; k < count - stretch; ++k)
            total += m_slots[k];
    }
    return qScalar::inBase(total, m_type);
}

qScalar qwrArray::sum() const
{
    return sum(length(), 0);
}

// Adds b consecutive blocks of a elements position by position, from element c on. With a = 3, b =
// 2 and c = 1, result 0 is element 1 plus element 4. The span is computed in long long so that a
// large a * b cannot overflow before the range check; past it, the product fits an int.
qVector qwrArray::blockSum(int a, int b, int c) const
{
    qVector result(a, 0.0, unit());
    const long long span = static_cast<long long>(a) * b;
    if (c < 0 || (span != 0 && c + span > length()))
        outOfRange();
    if (a < 1 || b < 1)
        return result;
    for (int k = 0; k < a * b; ++k)
        result.addRaw(k % a, m_slots[slotOf(c + k)]);
    return result;
}

// Takes the whole ring as blocks, so the length must be a multiple of a; an empty ring gives a
// zeros.
qVector qwrArray::blockSum(int a) const
{
    qVector result(a, 0.0, unit());
    if (a < 1 || isEmpty())
        return result;
    if (length() % a != 0)
        outOfRange();
    for (int k = 0; k < length(); ++k)
        result.addRaw(k % a, m_slots[slotOf(k)]);
    return result;
}

// The function sees values in its in unit and returns them in its out unit; the result is stored
// in base units again. The ring then takes the type of the out unit, even if it holds no elements.
void qwrArray::apply(qToQ& f)
{
    resolve(f, m_type);
    const double in = factor(f.inUnit);
    const double out = factor(f.outUnit);
    for (int k = 0; k < length(); ++k) {
        double& slot = m_slots[slotOf(k)];
        slot = f(slot / in) * out;
    }
    m_type = qStatic().unitTypes[f.outUnit];
}

// Results are in element order, oldest first. The ring stays unchanged, but open units in f are
// filled in.
std::vector<bool> qwrArray::test(qToBool& f) const
{
    resolve(f, m_type);
    const double in = factor(f.inUnit);
    std::vector<bool> result(static_cast<std::size_t>(length()));
    for (int k = 0; k < length(); ++k)
        result[static_cast<std::size_t>(k)] = f(m_slots[slotOf(k)] / in);
    return result;
}

void qwrArray::apply(twoQtoQ& f, const quantity& other)
{
    if (other.length() != length())
        lengthMismatch();
    resolve(f, m_type, other.type());
    const double first = factor(f.firstUnit);
    const double second = factor(f.secondUnit);
    const double out = factor(f.outUnit);
    for (int k = 0; k < length(); ++k) {
        double& slot = m_slots[slotOf(k)];
        slot = f(slot / first, other.getRaw(k) / second) * out;
    }
    m_type = qStatic().unitTypes[f.outUnit];
}

void qwrArray::filter(qToBool& f)
{
    resolve(f, m_type);
    const double in = factor(f.inUnit);
    const int n = length();
    // With element k in slot (k + 1) mod capacity, kept elements move down
    // (or stay), so the compaction can run in place.
    normalise();
    // kept never exceeds k, so the write goes to the slot just read or to an earlier element's
    // slot. If all pass, the last one lands in slot 0 and the ring stays full at position 0; if
    // none do, it is empty.
    int kept = 0;
    for (int k = 0; k < n; ++k) {
        const double x = m_slots[(k + 1) % m_capacity];
        if (f(x / in))
            m_slots[(++kept) % m_capacity] = x;
    }
    m_full = kept >= m_capacity;
    m_position = kept % m_capacity;
}

void qwrArray::combineWith(op o, const quantity& other)
{
    if (other.length() != length())
        lengthMismatch();
    // Settled before the loop, so a type error changes nothing. The raw values are combined
    // without any factor: a product of base-unit values counts as a value in the base unit of the
    // product type.
    const physicalType t = resultType(o, m_type, other.type());
    for (int k = 0; k < length(); ++k) {
        double& slot = m_slots[slotOf(k)];
        // Each step reads and writes element k only, so other may be this same ring; multiplying a
        // ring by itself squares its elements.
        slot = combine(o, slot, other.getRaw(k));
    }
    m_type = t;
}

void qwrArray::combineWithScalar(op o, const qScalar& s)
{
    const physicalType t = resultType(o, m_type, s.type());
    const double x = s.getRaw(0);
    for (int k = 0; k < length(); ++k) {
        double& slot = m_slots[slotOf(k)];
        slot = combine(o, slot, x);
    }
    m_type = t;
}

qwrArray& qwrArray::operator*=(const quantity& other)
{
    combineWith(op::multiply, other);
    return *this;
}

qwrArray& qwrArray::operator/=(const quantity& other)
{
    combineWith(op::divide, other);
    return *this;
}

qwrArray& qwrArray::operator+=(const quantity& other)
{
    combineWith(op::add, other);
    return *this;
}

qwrArray& qwrArray::operator-=(const quantity& other)
{
    combineWith(op::subtract, other);
    return *this;
}

qwrArray& qwrArray::operator*=(const qScalar& s)
{
    combineWithScalar(op::multiply, s);
    return *this;
}

qwrArray& qwrArray::operator/=(const qScalar& s)
{
    combineWithScalar(op::divide, s);
    return *this;
}

qwrArray& qwrArray::operator+=(const qScalar& s)
{
    combineWithScalar(op::add, s);
    return *this;
}

qwrArray& qwrArray::operator-=(const qScalar& s)
{
    combineWithScalar(op::subtract, s);
    return *this;
}

// The index is checked here once; reads and writes through the element are not checked again. It
// counts from the oldest value, so after a push into a full ring the same element refers to the
// next newer value.
qElement qwrArray::operator[](int i)
{
    checkIndex(i);
    return qElement(*this, i);
}

qElement qwrArray::operator[](int i) const
{
    checkIndex(i);
    // qElement holds a pointer to a non-const container, which is why the const has to be cast
    // away.
    return qElement(const_cast<qwrArray&>(*this), i);
}
