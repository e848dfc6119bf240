#pragma once
// Weights by which an input's window is multiplied before its piece sees it.
// The weights depend only on the window length n and the index p of the
// current sample in the window, so each shape class computes them once per
// (n, p) and keeps them in its process-wide cache until program exit.
//
// A shape object has no state of its own; whoever holds it owns it. The
// references that operator() returns stay valid and unchanged until exit.
// The caches take a lock of their own, so networks on several threads may
// share them.
#include "Analysis/Dataflow/qVector.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

// One cache per shape class: (n, p) -> weights (plain numbers).
class weightCache {
public:
    weightCache() = default;
    weightCache(const weightCache&) = delete;
    weightCache& operator=(const weightCache&) = delete;

    // The entry for (n, p), created empty when missing.
    qVector& entry(int n, int p);
    std::mutex& lock() { return m_lock; }

private:
    std::map<std::pair<int, int>, qVector> m_entries;
    std::mutex m_lock;
};

class windowShape {
public:
    windowShape() = default;
    virtual ~windowShape() = default;

    virtual std::string name() const = 0;
    virtual weightCache& cache() const = 0;
    // n weights for the current sample at index p; use operator() instead.
    virtual qVector compute(int n, int p) const = 0;

    // The cached weights for (n, p), computed on first demand.
    const qVector& operator()(int n, int p) const;
};

// Equal weights 1 / n.
class flatWindow : public windowShape {
public:
    std::string name() const override;
    weightCache& cache() const override;
    qVector compute(int n, int p) const override;
};

// A raised cosine peaked at the current sample, cut off by the window's end
// on its shorter side, normalised to sum 1.
class cutOffHanningWindow : public windowShape {
public:
    std::string name() const override;
    weightCache& cache() const override;
    qVector compute(int n, int p) const override;
};
