#pragma once
// One value with a physical type: the quantity the engine's value table and
// most piece parameters hold. A plain value object, copied by value; empty
// (type illegalType, length 0) after default construction, truncate(0) or
// a failed filter.
#include "Analysis/Dataflow/quantity.h"

class qScalar : public quantity {
public:
    qScalar() = default;
    // A plain number (type number).
    explicit qScalar(double x);
    // x given in unit: held as x * factor with the unit's type.
    qScalar(double x, qNames::unitName unit);
    qScalar(const qScalar&) = default;
    qScalar& operator=(const qScalar&) = default;

    // A value already in the base unit of t.
    static qScalar inBase(double value, qNames::physicalType t);

    void assign(const qScalar& other) { *this = other; }

    double getRaw(int i) const override;
    double setRaw(int i, double x) override;
    double addRaw(int i, double x) override;
    double subtractRaw(int i, double x) override;
    double multiplyRaw(int i, double x) override;
    double divideRaw(int i, double x) override;
    void move(int count, int from, int to) override;

    int load(qConstr& source) override;
    bool isFull() const override;
    bool isEmpty() const override;
    int length() const override;
    int copyTo(double* array, int count, int start) const override;
    int copyTo(double* array, int count, int start, qNames::unitName unit) const override;
    int copyTo(qVector& destination, int count, int start) const override;
    qVector range(int count, int start) const override;
    double value(int i) const override;
    double in(int i, qNames::unitName unit) const override;
    double in(qNames::unitName unit, int i) const override;
    void truncate(int n) override;
    void push(double x, qNames::unitName unit) override;
    void push(const qScalar& x) override;
    void push(const quantity& other) override;
    qScalar sum(int count, int start) const override;
    qScalar sum() const override;
    qVector blockSum(int blockLength, int blocks, int start) const override;
    qVector blockSum(int blockLength) const override;
    void apply(qToQ& f) override;
    std::vector<bool> test(qToBool& f) const override;
    void apply(twoQtoQ& f, const quantity& other) override;
    void filter(qToBool& f) override;
    qScalar& operator*=(const quantity& other) override;
    qScalar& operator/=(const quantity& other) override;
    qScalar& operator+=(const quantity& other) override;
    qScalar& operator-=(const quantity& other) override;
    qScalar& operator*=(const qScalar& s) override;
    qScalar& operator/=(const qScalar& s) override;
    qScalar& operator+=(const qScalar& s) override;
    qScalar& operator-=(const qScalar& s) override;
    qElement operator[](int i) override;
    qElement operator[](int i) const override;

    friend qScalar operator*(const qScalar& left, const qScalar& right);
    friend qScalar operator/(const qScalar& left, const qScalar& right);
    friend qScalar operator+(const qScalar& left, const qScalar& right);
    friend qScalar operator-(const qScalar& left, const qScalar& right);
    // 255 when the types differ or left is empty; NaN compares as the
    // negated opposite (< and <= true, > and >= false).
    friend bool operator<(const qScalar& left, const qScalar& right);
    friend bool operator>(const qScalar& left, const qScalar& right);
    friend bool operator<=(const qScalar& left, const qScalar& right);
    friend bool operator>=(const qScalar& left, const qScalar& right);

private:
    void checkRange(int count, int start) const;

    double m_value = 0;
};
