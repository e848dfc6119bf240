/*
 * Turns a cut's time into a sample index or a beat index, from the arguments alone.
 */
#include "LogTools/SplitGeometry.h"

#include <cmath>

namespace Vaskel::Training::Split {

int SampleIndexAt(double seconds, int interval)
{
    return static_cast<int>(std::trunc(seconds)) / interval;
}

int BeatIndexAt(const std::vector<double>& beats, double seconds)
{
    const double limit = seconds * 1000.0;
    double sum = 0;
    for (std::size_t k = 0; k < beats.size(); ++k) {
        sum += beats[k];
        // Beats of 1000, 1000 and 1000 ms cut at 2.5 s: 3000 passes 2500 at k = 2, giving 1.
        if (sum > limit)
            return k == 0 ? 0 : static_cast<int>(k) - 1;
    }
    return static_cast<int>(beats.size());
}

} // namespace Vaskel::Training::Split
