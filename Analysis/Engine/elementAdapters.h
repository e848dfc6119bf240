#pragma once
// Small adapters between standard containers, plain functions and the
// quantities: stdToQ fills a quantity from a container (quantity::load),
// oneOrZero tests a flag value, discreteDerivate forms successive
// differences when a quantity applies it element by element.
#include "Analysis/Dataflow/quantity.h"

// The elements of a standard container of numbers or truth values, as
// values in `unit`. Keeps a reference: the container must outlive it and
// is never changed. Raises nothing.
template <class Container>
class stdToQ : public qConstr {
public:
    stdToQ(qNames::unitName unit, const Container& container) : qConstr(unit), m_container(container) {}

    int size() const override { return static_cast<int>(m_container.size()); }

    // The first min(n, size) elements in order, true as 1.0 and false as 0.0.
    int copy(double* array, int n) override
    {
        int copied = 0;
        for (auto it = m_container.begin(); it != m_container.end() && copied < n; ++it)
            array[copied++] = static_cast<double>(*it);
        return copied;
    }

private:
    const Container& m_container;
};

// A flag value counts as set when it is greater than 0.5.
class oneOrZero : public qToBool {
public:
    bool operator()(double x) override { return x > 0.5; }
};

// x0, x1, x2 ... become 0, x0 - x1, x1 - x2 ... in the quantity's own unit.
// Stateful: use a fresh object for every series.
class discreteDerivate : public qToQ {
public:
    double operator()(double x) override
    {
        const double difference = m_first ? 0.0 : m_previous - x;
        m_first = false;
        m_previous = x;
        return difference;
    }

private:
    double m_previous = 0;
    bool m_first = true;
};
