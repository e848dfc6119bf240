/*
 * Computes normalised window weights and keeps them per (n, p). operator() locks the class's cache
 * and calls compute only while the entry is still empty.
 */
#include "Analysis/Dataflow/windowShape.h"

#include <cmath>
#include <numbers>
#include <vector>

qVector& weightCache::entry(int n, int p)
{
    // Inserting into a std::map moves no existing element, so references handed out earlier stay
    // valid.
    return m_entries[{n, p}];
}

const qVector& windowShape::operator()(int n, int p) const
{
    weightCache& weights = cache();
    // The lock is held through compute, so a compute must not call operator() on the same cache:
    // the mutex is not recursive.
    std::lock_guard<std::mutex> guard(weights.lock());
    qVector& entry = weights.entry(n, p);
    if (entry.length() == 0)
        entry = compute(n, p);
    return entry;
}

std::string flatWindow::name() const
{
    return "flat";
}

weightCache& flatWindow::cache() const
{
    static weightCache weights;
    return weights;
}

qVector flatWindow::compute(int n, int) const
{
    if (n < 1)
        return qVector();
    const long double weight = 1.0L / n;
    return qVector(n, static_cast<double>(weight), qNames::plain);
}

std::string cutOffHanningWindow::name() const
{
    return "cutOffHanning";
}

weightCache& cutOffHanningWindow::cache() const
{
    static weightCache weights;
    return weights;
}

qVector cutOffHanningWindow::compute(int n, int p) const
{
    if (n < 1)
        return qVector();
    // The half width p + b + 1 is the greater of p + 1 and n - p, the longer side. The cosine's
    // argument is pi at i = p, where the term peaks at 2. For n = 4, p = 0, b is 3 and the half
    // width 4.
    const int b = p + 1 < n - p ? n - 2 * p - 1 : 0;
    const long double pi = std::numbers::pi;
    std::vector<double> w(static_cast<std::size_t>(n));
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        w[static_cast<std::size_t>(i)] =
            static_cast<double>(1 - std::cos(pi * (i + b + 1) / static_cast<long double>(p + b + 1)));
        sum += w[static_cast<std::size_t>(i)];
    }
    for (double& x : w)
        x /= sum;
    return qVector(w.data(), n, qNames::plain);
}
