#pragma once
// THrCalculator: a heart rate from beat intervals that rides over single
// missed or extra beats. It keeps the last five instantaneous rates with
// their spread, and smooths the accepted rate over the last ten. While the
// five rates agree each is taken as it is; a rate far from the current one is
// taken doubled when it looks like a missed beat, otherwise a histogram of
// the recent intervals decides, moving the rate by at most 2 bpm a beat.
//
// All arithmetic is 32-bit and the sums wrap as unsigned values, so that the
// results match the receiver's own firmware-era numbers bit for bit.
// Not thread-safe: its belt guards it.
#include <cstdint>
#include <cstdlib>

namespace Vaskel::Sorvik {

template <class T>
class THrCalculator {
public:
    // The heart rate in bpm for one more interval in ms, or -1 while fewer
    // than five intervals have arrived since construction or Reset.
    T Add(T interval)
    {
        const T rate = interval > 0 ? T(60000 / interval) : T(0);
        UpdateStatistics(rate);

        T accepted;
        if (m_spread < 50)
            accepted = rate;
        else if (std::abs(m_heartRate - rate) < 15)
            accepted = rate;
        else if (std::abs(m_heartRate - 2 * rate) < 10)
            accepted = 2 * rate;
        else if (m_count == RateCount) {
            BuildHistogram();
            const T histogram = HistogramRate();
            if (std::abs(m_heartRate - histogram) <= 5)
                accepted = histogram;
            else
                accepted = histogram > m_heartRate ? m_heartRate + 2 : m_heartRate - 2;
        } else {
            accepted = m_heartRate;
        }
        if (accepted < 33 || accepted > 240)
            accepted = m_heartRate;

        m_history[m_historyIndex] = accepted;
        m_historyIndex = (m_historyIndex + 1) % HistoryCount;
        std::uint32_t sum = 0;
        for (T value : m_history)
            sum += std::uint32_t(value);
        m_heartRate = T((2 * sum + HistoryCount) / (2 * HistoryCount));   // halves round up
        return m_count == RateCount ? m_heartRate : T(-1);
    }

    // Forgets the recent rates; the smoothing history stays.
    void Reset()
    {
        m_count = 0;
        m_index = RateCount - 1;
        m_mean = 0;
        m_spread = 0;
        m_sum = 0;
        m_sumOfSquares = 0;
        m_heartRate = 90;
    }

private:
    static constexpr std::uint32_t RateCount = 5;
    static constexpr std::uint32_t HistoryCount = 10;
    static constexpr std::uint32_t Bins = 20;

    void UpdateStatistics(T rate)
    {
        m_index = (m_index + 1) % RateCount;
        if (m_count == RateCount) {
            const std::uint32_t old = std::uint32_t(m_rates[m_index]);
            m_sum -= old;
            m_sumOfSquares -= old * old;
        }
        m_rates[m_index] = rate;
        m_sum += std::uint32_t(rate);
        m_sumOfSquares += std::uint32_t(rate) * std::uint32_t(rate);
        if (m_count < RateCount)
            ++m_count;
        if (m_count == RateCount) {
            m_mean = m_sum / RateCount;
            m_spread = m_sumOfSquares - (m_sum * m_sum) / RateCount;
        } else {
            m_mean = 0;
            m_spread = 0xFFFFFFFFu;
        }
    }

    static std::uint32_t IntervalOf(T rate) { return rate > 0 ? std::uint32_t(60000 / rate) : 0; }

    void Count(std::uint32_t interval)
    {
        std::uint32_t bin = interval / 100;
        if (bin >= Bins)
            bin = Bins - 1;
        ++m_binCount[bin];
        m_binSum[bin] += interval;
    }

    // Single intervals and the sums of runs of following slots below 2 s,
    // so that a split beat counts where its whole would.
    void BuildHistogram()
    {
        for (std::uint32_t b = 0; b < Bins; ++b)
            m_binCount[b] = m_binSum[b] = 0;
        for (std::uint32_t i = 0; i < RateCount; ++i) {
            std::uint32_t sum = IntervalOf(m_rates[i]);
            Count(sum);
            for (std::uint32_t j = i + 1; j < RateCount && sum < 2000; ++j) {
                sum += IntervalOf(m_rates[j]);
                if (sum < 2000)
                    Count(sum);
            }
        }
    }

    // The rate of the mean interval of the fullest bin from 200 ms on.
    T HistogramRate() const
    {
        std::uint32_t best = 2;
        for (std::uint32_t b = 3; b < Bins; ++b)
            if (m_binCount[b] > m_binCount[best])
                best = b;
        if (m_binCount[best] == 0)
            return 0;
        return T(m_binCount[best] * 60000u / m_binSum[best]);
    }

    T m_rates[RateCount] = {};
    std::uint32_t m_count = 0;
    std::uint32_t m_index = RateCount - 1;
    std::uint32_t m_mean = 0;
    std::uint32_t m_spread = 0;
    std::uint32_t m_sum = 0;
    std::uint32_t m_sumOfSquares = 0;
    T m_heartRate = 90;
    T m_history[HistoryCount] = {90, 90, 90, 90, 90, 90, 90, 90, 90, 90};
    std::uint32_t m_historyIndex = 0;
    std::uint32_t m_binCount[Bins] = {};
    std::uint32_t m_binSum[Bins] = {};
};

} // namespace Vaskel::Sorvik
