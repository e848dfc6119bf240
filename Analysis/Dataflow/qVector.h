#pragma once
// A growable series of values of one physical type whose storage is shared
// between copies and copied only when one of them writes (copy on write).
// Copies cost a share-count increment; appending is amortised constant
// (growth to 2 * capacity + 16). Share counts are plain integers: vectors
// sharing a buffer belong to one thread at a time.
#include "Analysis/Dataflow/qScalar.h"

#include <span>

class seriesBlock;

class qVector final : public quantity {
public:
    qVector() = default;
    // n values given in unit (no storage when n < 1).
    qVector(const double* values, int n, qNames::unitName unit);
    // n copies of x given in unit.
    qVector(int n, double x, qNames::unitName unit);
    qVector(const qVector& other);
    // Shares a qVector's buffer; copies any other container's elements.
    explicit qVector(const quantity& other);
    qVector& operator=(const qVector& other);
    ~qVector() override;

    void assign(const qVector& other);
    void assign(const double* values, int n, qNames::unitName unit);
    // Grows the capacity to c (> length) in a private buffer.
    void reserve(int c);
    // reserve(c) for a series about to be filled to c: the memory of the
    // whole capacity is mapped at once (prefaultPages).
    void reserveToFill(int c);
    // For several series filled together: gives those shorter than c a
    // private buffer of capacity c carved from one mapping in huge pages
    // (seriesBlock, given back with the last of them), elements kept. Only
    // when those buffers come to seriesBlock::smallest and the system gives
    // the mapping; false, and nothing changed, otherwise.
    static bool reserveTogether(std::span<qVector* const> series, int c);
    int capacity() const { return m_capacity; }
    bool hasStorage() const { return m_storage != nullptr; }

    // Becomes a copy of count elements of source from start on, reusing its
    // own buffer when that is private and large enough (window copies
    // without allocation). Range failures are those of source.copyTo.
    void overwrite(const quantity& source, int count, int start);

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
    void copyRaw(double* array, int count, int start) const override;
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
    qVector& operator*=(const quantity& other) override;
    qVector& operator/=(const quantity& other) override;
    qVector& operator+=(const quantity& other) override;
    qVector& operator-=(const quantity& other) override;
    qVector& operator*=(const qScalar& s) override;
    qVector& operator/=(const qScalar& s) override;
    qVector& operator+=(const qScalar& s) override;
    qVector& operator-=(const qScalar& s) override;
    qElement operator[](int i) override;
    qElement operator[](int i) const override;

    friend qVector operator*(const qVector& v, const qScalar& s);
    friend qVector operator/(const qVector& v, const qScalar& s);
    friend qVector operator-(const qVector& v, const qScalar& s);

    // The elements in base units (read only; valid until the next change).
    const double* data() const { return m_storage; }

private:
    // Buffer of capacity + 1 slots; the last one holds the share count.
    // The slot before the buffer holds the block it was carved from (null
    // for a buffer of its own).
    static double* allocate(int capacity);
    // allocate for a buffer written whole at once: its pages are mapped in
    // one call.
    static double* allocateToFill(int capacity);
    static double* carve(seriesBlock* block, double* at, int capacity);
    static void freeBuffer(double* storage);
    // Takes a new private buffer of capacity c (> length) holding the elements.
    void adopt(double* storage, int c);
    double& shares() const;
    void release();
    void makePrivate(bool keepCapacity = false);
    void makeRoom(int needed);
    void combineWith(qDetail::op o, const quantity& other);
    void combineWithScalar(qDetail::op o, const qScalar& s);

    double* m_storage = nullptr;
    int m_capacity = 0;
    int m_length = 0;
};
