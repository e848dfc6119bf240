#pragma once
// A view of a stretch of another container (its target): no storage of its
// own, a start offset and a length. Elements are read and written through
// the target's operations. The target must outlive the view, and the view
// does not follow later changes of the target's length: bind it again.
// An unbound view raises 250 for everything except the raw operations,
// isFull, isEmpty, length and push (which always raises 251).
#include "Analysis/Dataflow/qVector.h"

class qRefVector : public quantity {
public:
    qRefVector();
    qRefVector(quantity& target, int length, int start);
    qRefVector(const qRefVector&) = default;
    qRefVector& operator=(const qRefVector&) = default;
    ~qRefVector() override = default;

    // No target (null): unbound. A bad range raises 251 and keeps the view.
    void bind(quantity* target, int length, int start);
    void bind(quantity& target, int length, int start) { bind(&target, length, start); }
    quantity* target() const { return m_target; }
    int offset() const { return m_offset; }

    double getRaw(int i) const override { return m_target->getRaw(m_offset + i); }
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
    void copyRaw(double* array, int count, int start) const override
    {
        if (count > 0)
            m_target->copyRaw(array, count, m_offset + start);
    }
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
    qRefVector& operator*=(const quantity& other) override;
    qRefVector& operator/=(const quantity& other) override;
    qRefVector& operator+=(const quantity& other) override;
    qRefVector& operator-=(const quantity& other) override;
    qRefVector& operator*=(const qScalar& s) override;
    qRefVector& operator/=(const qScalar& s) override;
    qRefVector& operator+=(const qScalar& s) override;
    qRefVector& operator-=(const qScalar& s) override;
    qElement operator[](int i) override;
    qElement operator[](int i) const override;

    friend qVector operator*(const qRefVector& view, const qScalar& s);

private:
    void checkBound() const;
    void checkRange(int count, int start) const;
    void checkIndex(int i) const;
    void combineWith(qDetail::op o, const quantity& other);
    void combineWithScalar(qDetail::op o, const qScalar& s);

    quantity* m_target = nullptr;
    int m_offset = 0;
    int m_length = 0;
};
