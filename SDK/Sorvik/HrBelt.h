#pragma once
// HrBelt: one heart-rate belt heard through the team receiver. Each
// broadcast carries a beat counter and the times of the last three beats;
// the belt turns them into beat intervals, restores the beats of a late
// broadcast from the counter and the beat times (each at the mean of their
// span) when both agree with the belt's recent rhythm, bridges everything
// else (a counter restart, a belt switched off and on, a receiver back after
// a gap) with filler intervals (pieces of at most 10 s, 5 s each above that;
// a silence of 5 s or more only with pieces no shorter) so that the series
// keeps step with real time, and feeds every interval to its heart-rate
// calculator.
//
// Threads: Handle runs on the receiver's thread inside the registry's lock;
// GetValue, NextInterval, StartCollecting and FillGap on the user-interface
// thread. One re-entrant lock per belt guards everything but the id.
// Owned by the registry; never copied.
#include "SDK/Sorvik/HrCalculator.h"
#include "SDK/Sorvik/IOrbDevice.h"
#include "SDK/Sorvik/TickClock.h"

#include "Common/OS/Mutex.h"
#include "Common/SWToolkit/ValueModel.h"

#include <deque>
#include <memory>

namespace Vaskel::Sorvik {

class HrBelt : public IOrbDevice, public ModelToolkit::IValue<int> {
public:
    explicit HrBelt(std::uint32_t id, TickClock clock = SystemTick);
    ~HrBelt() override;
    HrBelt(const HrBelt&) = delete;
    HrBelt& operator=(const HrBelt&) = delete;

    std::uint32_t GetId() const override { return m_id; }
    const char* GetName() const override { return "HrBelt"; }
    void Handle(const OrbData& data) override;

    // The heart rate in bpm; -1 when nothing was stored in the last 5 s.
    int GetValue() const override;
    void SetValue(const int& value) override;

    // The oldest queued interval in ms, 0 when none. While the belt is
    // silent, a drain also yields 5000 ms fillers until its time lags real
    // time by 10 s at most.
    int NextInterval();
    // Empties the queue and queues from now on: of the next broadcast, the
    // beats after the one nearest this moment, and a silence counted from it.
    // `goOn`: the series goes on where FillGap ended it (a session resumed,
    // an athlete shown again after the fillers of her hidden time), so the
    // time from its last beat to FillGap counts too.
    void StartCollecting(bool goOn = false);
    // Queues the time since the last broadcast when it is longer than a beat
    // can be, and stops queuing.
    void FillGap();

private:
    std::uint32_t Now() const { return m_clock() - m_startTime; }
    std::uint32_t LastTime() const { return std::uint32_t(m_lastData.reserved); }
    void DecodeBeats(const OrbData& data, std::uint32_t now);
    // `queued` false: the interval feeds the rate but not the queue.
    void AddInterval(int interval, bool queued = true);
    void AddGap(std::uint32_t gap);
    // An interval the belt itself measured: also kept as part of its rhythm.
    void AddBeat(int interval, bool queued = true);
    // The first broadcast after the start of queuing, `sinceStart` ms after
    // it: only the beats after the one nearest the start are queued.
    void AddFirstBeats(int i0, int i1, std::uint32_t sinceStart);
    // Two intervals whose broadcast follows the last one in no way the
    // counter explains: the time they leave uncovered goes in as fillers.
    void Bridge(int i0, int i1, std::uint32_t sinceLast);
    // The mean of the belt's last few beats in ms; 0 before the first.
    int RecentInterval() const;
    // The beats between the last broadcast's newest and this one's oldest:
    // `newBeats` counted since the last broadcast over `span` ms of beat
    // times, the belt's clock `advance` ms on, `sinceLast` ms after the last
    // broadcast. Added evenly only when the broadcast is late by less than
    // a pause, the clock moved on as real time did (within kReceiveJitter)
    // and the span matches that many of the belt's recent beats (within
    // kRhythmTolerance per cent); false, adding nothing, otherwise.
    bool AddMissedBeats(std::uint8_t newBeats, std::uint16_t span, std::uint16_t advance, std::uint32_t sinceLast);

    static constexpr int kShortestBeat = 250;
    static constexpr int kLongestBeat = 3000;
    // An interval this long is a pause, not a beat.
    static constexpr std::uint32_t kPause = 5000;
    // How far the time between two broadcasts' newest beats may stray from
    // the time between their arrival: a broadcast goes out about four times
    // a second and tells of a beat up to one beat after it.
    static constexpr std::uint32_t kReceiveJitter = 1000;
    // How far, in per cent, the missed beats' span may stray from as many of
    // the belt's recent beats.
    static constexpr int kRhythmTolerance = 25;
    static constexpr int kRecentBeats = 4;
    // How long before its broadcast arrives the newest beat it tells of
    // came, on average: half the time between two broadcasts.
    static constexpr int kBroadcastAge = 125;
    // The longest interval the diary's beat analysis takes for a beat.
    static constexpr std::uint32_t kLongestAcceptedBeat = 1800;

    const std::uint32_t m_id;
    const TickClock m_clock;
    int m_value = -1;
    mutable Os::CriticalSection m_lock;
    std::deque<int> m_intervals;
    std::uint32_t m_valueTime;
    std::uint32_t m_startTime;
    OrbData m_lastData;            // its first word: receive time in ms since m_startTime
    bool m_collecting = false;
    bool m_firstData = false;
    // ms from the series' last beat to where FillGap ended it; 0 for a new series.
    std::uint32_t m_open = 0;
    int m_recent[kRecentBeats] = {};
    int m_recentNext = 0;
    int m_recentCount = 0;
    std::unique_ptr<THrCalculator<int>> m_calculator;
};

} // namespace Vaskel::Sorvik
