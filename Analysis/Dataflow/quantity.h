#pragma once
// The quantity interface: values of one physical type, held in the base unit
// of that type (qStatic, qNames). A value entered in any unit is converted at
// once; it is converted back only when read in a unit or printed. Operations
// that combine types or read in a unit check the types and throw qException
// (255 mismatch, 254 lengths, 253/252 no product/quotient type, 251 out of
// range, 250 unbound view); all checks precede changes.
//
// Implemented by qScalar (one value), qVector (growable, copy on write),
// qwrArray (ring of fixed capacity) and qRefVector (view into another
// container). No container locks: one thread at a time.
#include "Analysis/Dataflow/qNames.h"

#include <string>
#include <vector>

class quantity;
class qScalar;
class qVector;

// One value to one value. Units left qNames::illegal are resolved (and
// stored) against the type of the first container they are applied to.
class qToQ {
public:
    explicit qToQ(qNames::unitName in = qNames::illegal, qNames::unitName out = qNames::illegal)
        : inUnit(in), outUnit(out)
    {
    }
    virtual ~qToQ() = default;
    virtual double operator()(double x) = 0;

    qNames::unitName inUnit;
    qNames::unitName outUnit;
};

// Two values (one from each quantity) to one value.
class twoQtoQ {
public:
    explicit twoQtoQ(qNames::unitName first = qNames::illegal, qNames::unitName second = qNames::illegal,
                     qNames::unitName out = qNames::illegal)
        : firstUnit(first), secondUnit(second), outUnit(out)
    {
    }
    virtual ~twoQtoQ() = default;
    virtual double operator()(double x, double y) = 0;

    qNames::unitName firstUnit;
    qNames::unitName secondUnit;
    qNames::unitName outUnit;
};

// A test of one value.
class qToBool {
public:
    explicit qToBool(qNames::unitName in = qNames::illegal) : inUnit(in) {}
    virtual ~qToBool() = default;
    virtual bool operator()(double x) = 0;

    qNames::unitName inUnit;
};

// A source of values for quantity::load, delivered in `unit`.
class qConstr {
public:
    explicit qConstr(qNames::unitName u) : unit(u) {}
    virtual ~qConstr() = default;
    virtual int size() const = 0;
    // Copies at most n values in order; returns how many.
    virtual int copy(double* array, int n) = 0;

    qNames::unitName unit;
};

// A reference to one element of a container, made by quantity::operator[]
// (which validated the index). Valid while the container keeps the element.
class qElement {
public:
    qElement(quantity& container, int index) : m_container(&container), m_index(index) {}

    operator qScalar() const;
    double in(qNames::unitName unit) const;
    qScalar operator+(const qElement& other) const;
    qScalar operator*(const qScalar& factor) const;
    qScalar operator*(double factor) const;

    // Writes take base-unit values; no type is compared.
    double raw() const;
    qElement& operator=(double x);
    qElement& operator+=(double x);
    qElement& operator-=(double x);
    qElement& operator*=(double x);
    qElement& operator/=(double x);

private:
    quantity* m_container;
    int m_index;
};

class quantity {
public:
    explicit quantity(qNames::physicalType type = qNames::illegalType) : m_type(type) {}

    qNames::physicalType type() const { return m_type; }
    // The unit the values are held in: the base unit of the type.
    qNames::unitName unit() const;

    // Raw access in base units, no checks (used through qElement).
    virtual double getRaw(int i) const = 0;
    virtual double setRaw(int i, double x) = 0;
    virtual double addRaw(int i, double x) = 0;
    virtual double subtractRaw(int i, double x) = 0;
    virtual double multiplyRaw(int i, double x) = 0;
    virtual double divideRaw(int i, double x) = 0;
    // Overlap-safe move of count elements from index `from` to index `to`.
    virtual void move(int count, int from, int to) = 0;
    virtual ~quantity() = default;

    virtual int load(qConstr& source) = 0;
    virtual bool isFull() const = 0;
    virtual bool isEmpty() const = 0;
    virtual int length() const = 0;
    virtual int copyTo(double* array, int count, int start) const = 0;
    virtual int copyTo(double* array, int count, int start, qNames::unitName unit) const = 0;
    virtual int copyTo(qVector& destination, int count, int start) const = 0;
    // Raw values of elements start .. start + count - 1, in base units and
    // unchecked (the caller has the range right): what getRaw gives one by
    // one, in bulk, for the stream buffers and result series.
    virtual void copyRaw(double* array, int count, int start) const;
    virtual qVector range(int count, int start) const = 0;
    virtual double value(int i) const = 0;
    virtual double in(int i, qNames::unitName unit) const = 0;
    virtual double in(qNames::unitName unit, int i) const = 0;
    virtual std::string text(int i, int digits = -1, bool exponent = true) const;
    virtual std::string text(int i, qNames::unitName unit, int digits = -1, bool exponent = true) const;
    virtual std::string text(qNames::unitName unit, int i, int digits = -1, bool exponent = true) const;
    virtual std::string mixedText(int i, qNames::unitName smallest) const;
    virtual std::string mixedText(qNames::unitName smallest, int i) const;
    virtual void truncate(int n) = 0;
    virtual void push(double x, qNames::unitName unit) = 0;
    virtual void push(const qScalar& x) = 0;
    virtual void push(const quantity& other) = 0;
    virtual qScalar sum(int count, int start) const = 0;
    virtual qScalar sum() const = 0;
    virtual qVector blockSum(int blockLength, int blocks, int start) const = 0;
    virtual qVector blockSum(int blockLength) const = 0;
    virtual void apply(qToQ& f) = 0;
    virtual std::vector<bool> test(qToBool& f) const = 0;
    virtual void apply(twoQtoQ& f, const quantity& other) = 0;
    virtual void filter(qToBool& f) = 0;
    virtual quantity& operator*=(const quantity& other) = 0;
    virtual quantity& operator/=(const quantity& other) = 0;
    virtual quantity& operator+=(const quantity& other) = 0;
    virtual quantity& operator-=(const quantity& other) = 0;
    virtual quantity& operator*=(const qScalar& s) = 0;
    virtual quantity& operator/=(const qScalar& s) = 0;
    virtual quantity& operator+=(const qScalar& s) = 0;
    virtual quantity& operator-=(const qScalar& s) = 0;
    virtual qElement operator[](int i) = 0;
    virtual qElement operator[](int i) const = 0;

protected:
    quantity(const quantity&) = default;
    quantity& operator=(const quantity&) = default;

    void setType(qNames::physicalType t) { m_type = t; }

    qNames::physicalType m_type;

    friend class qRefVector;
};

// Helpers shared by the containers.
namespace qDetail {

[[noreturn]] void mismatch(qNames::physicalType first, qNames::physicalType second);
[[noreturn]] void outOfRange();
[[noreturn]] void lengthMismatch();
[[noreturn]] void unbound();
// 255 unless the unit's type is t and t is a real type.
void checkUnit(qNames::unitName unit, qNames::physicalType t);
// 255 unless the types are equal and not illegalType.
void checkSame(qNames::physicalType own, qNames::physicalType other);
qNames::physicalType productType(qNames::physicalType a, qNames::physicalType b);  // 253
qNames::physicalType quotientType(qNames::physicalType a, qNames::physicalType b); // 252
// Resolve the unit fields of a function object against a container type.
void resolve(qToQ& f, qNames::physicalType t);
void resolve(qToBool& f, qNames::physicalType t);
void resolve(twoQtoQ& f, qNames::physicalType t, qNames::physicalType otherType);
double factor(qNames::unitName unit);
// Elementwise arithmetic on raw values, shared by the series containers.
enum class op { multiply, divide, add, subtract };
qNames::physicalType resultType(op o, qNames::physicalType own, qNames::physicalType other);
double combine(op o, double a, double b);

} // namespace qDetail
