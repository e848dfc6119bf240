#pragma once
// Whole-number columns store a double with its fraction dropped, truncated
// toward zero.
#include <cmath>

namespace Vaskel::Training {

inline int Truncated(double value)
{
    return static_cast<int>(std::trunc(value));
}

} // namespace Vaskel::Training
