#include "Analysis/Engine/piecewiseLinear.h"

#include <algorithm>

#include "Analysis/Dataflow/frmException.h"

void piecewiseLinear::addPoint(double x, double y)
{
    points.emplace_back(x, y);
    sorted = false;
}

double piecewiseLinear::value(double x)
{
    if (points.empty())
        throw frmException("Call to an undefined pieceWiseLinear function object!");
    if (!sorted) {
        std::sort(points.begin(), points.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        sorted = true;
    }
    if (x > points.back().first)
        return points.back().second;
    if (x < points.front().first || points.size() == 1)
        return points.front().second;
    // The first point from the second on whose x is not below the argument.
    const auto upper = std::lower_bound(points.begin() + 1, points.end(), x,
                                        [](const auto& point, double arg) { return point.first < arg; });
    const auto lower = upper - 1;
    if (upper->first == lower->first)  // two points at the first x: no slope to follow
        return lower->second;
    return lower->second + (upper->second - lower->second) * (x - lower->first) / (upper->first - lower->first);
}
