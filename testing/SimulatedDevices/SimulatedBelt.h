#pragma once
// A heart-rate belt as a team receiver hears it: it beats at intervals drawn
// from a rate range (or handed in by a function) and, when asked for its
// broadcast at a time, reports its beat counter and the times of its last
// three beats, as a belt does about four times a second.
//
// Not thread-safe: the receiver that owns it asks from one thread.
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace Vaskel::Testing {

class SimulatedBelt {
public:
    using IntervalSource = std::function<std::uint16_t()>;

    // Beats at rates drawn evenly from lowRate to highRate bpm.
    SimulatedBelt(std::uint16_t number, unsigned lowRate, unsigned highRate);
    // Beats at the intervals the source hands out, in ms.
    SimulatedBelt(std::uint16_t number, IntervalSource source);

    std::uint16_t number() const { return m_number; }

    // The 13 payload bytes of the broadcast at `nowMs` (ms since the start):
    // channel 0, the device number high byte first, belt type 4, transmission
    // type 2, then byte 0, the beat counter and the three beat times.
    std::vector<std::uint8_t> broadcast(std::uint32_t nowMs);

private:
    std::uint16_t m_number;
    IntervalSource m_source;
    std::uint32_t m_beats = 0;        // beats so far
    std::uint32_t m_times[3] = {};    // the last three beat times, newest first
    std::uint32_t m_nextBeat = 0;
    std::uint16_t m_lastInterval = 1000;
};

} // namespace Vaskel::Testing
