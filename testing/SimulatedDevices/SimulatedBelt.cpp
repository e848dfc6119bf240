#include "testing/SimulatedDevices/SimulatedBelt.h"

#include <algorithm>

namespace Vaskel::Testing {

SimulatedBelt::SimulatedBelt(std::uint16_t number, unsigned lowRate, unsigned highRate) : m_number(number)
{
    const unsigned low = std::max(1u, std::min(lowRate, highRate));
    const unsigned high = std::max(low, highRate);
    // The generator lives in the source, which moves with the belt.
    m_source = [random = std::minstd_rand(number + 1u), rate = std::uniform_int_distribution<unsigned>(low, high)]() mutable {
        return std::uint16_t(60000 / rate(random));
    };
}

SimulatedBelt::SimulatedBelt(std::uint16_t number, IntervalSource source)
    : m_number(number), m_source(std::move(source))
{
}

std::vector<std::uint8_t> SimulatedBelt::broadcast(std::uint32_t nowMs)
{
    while (m_nextBeat <= nowMs) {
        m_times[2] = m_times[1];
        m_times[1] = m_times[0];
        m_times[0] = m_nextBeat;
        ++m_beats;
        m_lastInterval = std::max<std::uint16_t>(1, m_source());
        m_nextBeat += m_lastInterval;
    }
    const std::uint8_t rate = std::uint8_t(std::clamp(60000 / int(m_lastInterval), 30, 240));
    std::vector<std::uint8_t> payload{0x00, std::uint8_t(m_number >> 8), std::uint8_t(m_number & 0xFF), 0x04, 0x02,
                                      rate, std::uint8_t(m_beats)};
    for (std::uint32_t t : m_times) {
        payload.push_back(std::uint8_t(t & 0xFF));
        payload.push_back(std::uint8_t(t >> 8 & 0xFF));
    }
    return payload;
}

} // namespace Vaskel::Testing
