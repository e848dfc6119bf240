#pragma once
// TKoiraTimer: milliseconds since Start, for the wrapper's bounded waits.
// Measured on the steady clock, so a change of the wall clock does not
// stretch or cut a wait. AnnaEro gives the milliseconds between two
// date-times (days as doubles). Copyable.
#include <chrono>

namespace Vaskel::Converter {

class TKoiraTimer {
public:
    void Start() { m_start = std::chrono::steady_clock::now(); m_started = true; }
    int Elapsed() const;

    // Milliseconds from `earlier` to `later`, both days since 1899-12-30:
    // whole days (at most 65,535) and the time of day of the fraction
    // rounded to the millisecond; -1 when it cannot be worked out.
    static int AnnaEro(double later, double earlier);

private:
    std::chrono::steady_clock::time_point m_start{};
    bool m_started = false;
};

} // namespace Vaskel::Converter
