/*
 * Beats are laid out on a millisecond clock and packed into broadcast payloads. Each call of
 * broadcast() first catches up with the beats now due, drawing their intervals from the source and
 * logging them in the shared trace under its lock, and only then decides between a fresh payload
 * and a repeat. Calls should therefore come with rising times.
 */
#include "testing/SimulatedDevices/SimulatedBelt.h"

#include <algorithm>
#include <random>

namespace Vaskel::Testing {

std::vector<BeltTrace::Clock::time_point> BeltTrace::Beats() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_beats;
}

void BeltTrace::HoldBroadcasts(std::chrono::milliseconds span)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_holdAsked = span;
}

SimulatedBelt::IntervalSource SimulatedBelt::Heart(unsigned lowRate, unsigned highRate, unsigned seed)
{
    const double low = std::max(1u, std::min(lowRate, highRate));
    const double high = std::max<double>(low, highRate);
    // The rate takes small steps with some momentum, so that it wanders
    // across the range in some minutes (a few beats per minute each minute,
    // as in steady exercise) instead of trembling in its middle; each beat
    // varies around it by up to 2 %, as a breathing heart's does.
    return [random = std::minstd_rand(seed + 1u), step = std::uniform_real_distribution<double>(-0.00005, 0.00005),
            jitter = std::uniform_real_distribution<double>(-0.02, 0.02), rate = (low + high) / 2, trend = 0.0, low,
            high]() mutable {
        trend = std::clamp(trend + step(random), -0.0003, 0.0003);
        rate *= 1 + trend;
        if (rate <= low || rate >= high) {
            rate = std::clamp(rate, low, high);
            trend = rate <= low ? std::abs(trend) : -std::abs(trend);
        }
        // Adding 0.5 rounds to the nearest millisecond: 75 bpm without jitter gives 800. As the
        // rate is at least 1, the result is at most 61200 and fits 16 bits.
        return std::uint16_t(60000 / rate * (1 + jitter(random)) + 0.5);
    };
}

SimulatedBelt::SimulatedBelt(std::uint16_t number, unsigned lowRate, unsigned highRate)
    : m_number(number), m_source(Heart(lowRate, highRate, number))
{
}

SimulatedBelt::SimulatedBelt(std::uint16_t number, IntervalSource source)
    : m_number(number), m_source(std::move(source))
{
}

std::vector<std::uint8_t> SimulatedBelt::broadcast(std::uint32_t nowMs, BeltTrace::Clock::time_point wallNow)
{
    std::lock_guard<std::mutex> guard(m_trace->m_lock);
    // With 1000 ms intervals a first call at 2500 logs beats at 0, 1000 and 2000 and leaves the
    // next at 3000.
    while (m_nextBeat <= nowMs) {
        m_times[2] = m_times[1];
        m_times[1] = m_times[0];
        m_times[0] = m_nextBeat;
        ++m_beats;
        m_trace->m_beats.push_back(wallNow - std::chrono::milliseconds(nowMs - m_nextBeat));
        // A source that returns 0 would keep this loop from ending, hence the minimum of 1.
        m_lastInterval = std::max<std::uint16_t>(1, m_source());
        m_nextBeat += m_lastInterval;
    }
    if (m_trace->m_holdAsked.count() > 0) {
        m_heldUntil = nowMs + std::uint32_t(m_trace->m_holdAsked.count());
        m_trace->m_holdAsked = std::chrono::milliseconds(0);
    }
    // Beats were counted above even while held, so the first payload after the hold carries the
    // advanced counter.
    if (nowMs < m_heldUntil && !m_last.empty())
        return m_last;
    const std::uint8_t rate = std::uint8_t(std::clamp(60000 / int(m_lastInterval), 30, 240));
    std::vector<std::uint8_t> payload{0x00, std::uint8_t(m_number >> 8), std::uint8_t(m_number & 0xFF), 0x04, 0x02,
                                      rate, std::uint8_t(m_beats)};
    // Times go out low byte first and wrap at 65536 ms.
    for (std::uint32_t t : m_times) {
        payload.push_back(std::uint8_t(t & 0xFF));
        payload.push_back(std::uint8_t(t >> 8 & 0xFF));
    }
    m_last = payload;
    return payload;
}

} // namespace Vaskel::Testing
