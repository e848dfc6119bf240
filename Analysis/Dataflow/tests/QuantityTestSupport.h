#pragma once
// Helpers shared by the quantity container tests.
#include "Analysis/Dataflow/frmException.h"
#include "Analysis/Dataflow/quantity.h"

#include <algorithm>
#include <string>
#include <vector>

// Runs f and answers the code of the qException it raises (-1: none).
template <class F>
int qCodeOf(F&& f)
{
    try {
        f();
    } catch (const qException& e) {
        return e.code();
    }
    return -1;
}

// The elements of a container in base units.
inline std::vector<double> elements(const quantity& q)
{
    std::vector<double> v;
    for (int k = 0; k < q.length(); ++k)
        v.push_back(q.getRaw(k));
    return v;
}

inline std::vector<double> vec(std::initializer_list<double> values)
{
    return std::vector<double>(values);
}

// The message of the frmException that f raises (empty: none).
template <class F>
std::string qMessageOf(F&& f)
{
    try {
        f();
    } catch (const frmException& e) {
        return e.message();
    }
    return "";
}

// A source of values for load().
struct arraySource : qConstr {
    arraySource(std::vector<double> v, qNames::unitName u) : qConstr(u), values(std::move(v)) {}
    int size() const override { return static_cast<int>(values.size()); }
    int copy(double* array, int n) override
    {
        const int m = std::min(n, size());
        std::copy(values.begin(), values.begin() + m, array);
        return m;
    }
    std::vector<double> values;
};

struct isOdd : qToBool {
    bool operator()(double x) override { return static_cast<long>(x) % 2 != 0; }
};
