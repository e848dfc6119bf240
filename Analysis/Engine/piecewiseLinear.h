#pragma once
// A function given by points (x, y): linear between neighbouring points,
// constant beyond the first and the last. Points may be added in any order;
// they are sorted on the first evaluation after a change.
//
// value() throws frmException when no point was added. Copyable.
#include <utility>
#include <vector>

class piecewiseLinear {
public:
    void addPoint(double x, double y);
    double value(double x);

private:
    bool sorted = true;                           // points in ascending x
    std::vector<std::pair<double, double>> points;
};
