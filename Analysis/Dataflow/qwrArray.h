#pragma once
// A ring of fixed capacity that keeps the newest values and drops the
// oldest: a stream's history. Element 0 is the oldest. Pushing never
// allocates; a ring that holds nothing adopts the type of the first value.
#include "Analysis/Dataflow/qVector.h"

#include <memory>

class qwrArray final : public quantity {
public:
    // capacity >= 1 slots of values of physical type t.
    qwrArray(int capacity, qNames::physicalType t);
    qwrArray(const qwrArray&) = delete;
    qwrArray& operator=(const qwrArray&) = delete;
    ~qwrArray() override;

    int capacity() const { return m_capacity; }

    double getRaw(int i) const override { return m_slots[slotOf(i)]; }
    double setRaw(int i, double x) override;
    double addRaw(int i, double x) override;
    double subtractRaw(int i, double x) override;
    double multiplyRaw(int i, double x) override;
    double divideRaw(int i, double x) override;
    void move(int count, int from, int to) override;

    int load(qConstr& source) override;
    bool isFull() const override;
    bool isEmpty() const override;
    int length() const override { return m_full ? m_capacity : m_position; }
    int copyTo(double* array, int count, int start) const override;
    int copyTo(double* array, int count, int start, qNames::unitName unit) const override;
    int copyTo(qVector& destination, int count, int start) const override;
    void copyRaw(double* array, int count, int start) const override;
    qVector range(int count, int start) const override;
    double value(int i) const override;
    double in(int i, qNames::unitName unit) const override;
    double in(qNames::unitName unit, int i) const override;
    void truncate(int n) override;
    void push(double x, qNames::unitName unit) override;
    void push(const qScalar& x) override;
    void push(const quantity& other) override;
    // push(other) for n values of type t in base units.
    void pushRaw(const double* values, int n, qNames::physicalType t);
    qScalar sum(int count, int start) const override;
    qScalar sum() const override;
    qVector blockSum(int blockLength, int blocks, int start) const override;
    qVector blockSum(int blockLength) const override;
    void apply(qToQ& f) override;
    std::vector<bool> test(qToBool& f) const override;
    void apply(twoQtoQ& f, const quantity& other) override;
    void filter(qToBool& f) override;
    qwrArray& operator*=(const quantity& other) override;
    qwrArray& operator/=(const quantity& other) override;
    qwrArray& operator+=(const quantity& other) override;
    qwrArray& operator-=(const quantity& other) override;
    qwrArray& operator*=(const qScalar& s) override;
    qwrArray& operator/=(const qScalar& s) override;
    qwrArray& operator+=(const qScalar& s) override;
    qwrArray& operator-=(const qScalar& s) override;
    qElement operator[](int i) override;
    qElement operator[](int i) const override;

private:
    int slotOf(int k) const
    {
        if (!m_full)
            return k + 1;
        const int slot = m_position + 1 + k;
        return slot >= m_capacity ? slot - m_capacity : slot;
    }
    void adoptOrCheck(qNames::physicalType incoming, bool incomingFirst);
    void pushBase(double x);
    // The newest n elements of source (anything with copyRaw) after the current ones.
    template <class Source>
    void pushStretches(const Source& source, int n);
    // Rotates the slots so that element k lies in slot (k + 1) mod capacity.
    void normalise();
    void checkIndex(int i) const;
    void combineWith(qDetail::op o, const quantity& other);
    void combineWithScalar(qDetail::op o, const qScalar& s);

    std::unique_ptr<double[]> m_slots;
    int m_capacity;
    int m_position = 0; // slot of the newest element
    bool m_full = false;
};
