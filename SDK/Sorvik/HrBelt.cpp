#include "SDK/Sorvik/HrBelt.h"

#include "Common/SWToolkit/Lock.h"

#include <algorithm>
#include <cstring>

namespace Vaskel::Sorvik {

namespace {

using Lock = SwToolkit::TLock<Os::CriticalSection>;

std::uint16_t BeatTime(const OrbData& data, int index)
{
    return std::uint16_t(data.data[index] | data.data[index + 1] << 8);
}

bool AcceptedFirstByte(std::uint8_t b)
{
    return b == 1 || (b >= 30 && b <= 240);
}

// True when a and b differ by at most tol percent of the larger.
bool WithinPercent(int a, int b, int tol)
{
    if (a == b)
        return true;
    const int larger = a > b ? a : b;
    const int smaller = a > b ? b : a;
    if (larger == 0)
        return false;
    const int q = int(static_cast<long long>(smaller) * 100 / larger);
    return 100 - tol <= q && q <= 100 + tol;
}

} // namespace

HrBelt::HrBelt(std::uint32_t id, TickClock clock)
    : m_id(id), m_clock(clock), m_valueTime(clock()), m_startTime(m_valueTime),
      m_calculator(std::make_unique<THrCalculator<int>>())
{
}

HrBelt::~HrBelt() = default;

void HrBelt::Handle(const OrbData& data)
{
    Lock lock(m_lock);
    if (std::memcmp(data.data + 1, m_lastData.data + 1, 7) == 0)
        return;   // a repeat of the last broadcast
    if (!AcceptedFirstByte(data.data[0]))
        return;
    const std::uint32_t now = Now();
    DecodeBeats(data, now);
    m_lastData = data;
    m_lastData.reserved = std::int32_t(now);
}

void HrBelt::DecodeBeats(const OrbData& data, std::uint32_t now)
{
    const OrbData& last = m_lastData;
    const std::uint16_t t0 = BeatTime(data, 2), t1 = BeatTime(data, 4), t2 = BeatTime(data, 6);
    // Beat times are ms modulo 65536: 16-bit differences bridge their wrap.
    const int i0 = std::uint16_t(t0 - t1);
    const int i1 = std::uint16_t(t1 - t2);
    const std::uint8_t counter = data.data[1], lastCounter = last.data[1];
    const std::uint32_t sinceLast = now - LastTime();

    if (m_firstData) {
        m_firstData = false;
        AddFirstBeats(i0, i1, sinceLast);
        return;
    }
    if (std::uint8_t(lastCounter + 1) == counter && t1 == BeatTime(last, 2) && t2 == BeatTime(last, 4)) {
        AddBeat(i0);
        return;
    }
    // Two new beats whose oldest is the last broadcast's newest leave no room
    // for a missed one, however late their broadcast came.
    if (std::uint8_t(lastCounter + 2) == counter && t2 == BeatTime(last, 2)) {
        AddBeat(i1);
        AddBeat(i0);
        return;
    }
    // A late broadcast: the counter tells how many beats came since the last
    // broadcast and the beat times how long they took; the beats no broadcast
    // carried go in by their number and their whole span, but only when both
    // agree with the belt's own recent beats.
    if (AddMissedBeats(std::uint8_t(counter - lastCounter), std::uint16_t(t2 - BeatTime(last, 2)),
                       std::uint16_t(t0 - BeatTime(last, 2)), sinceLast)) {
        AddBeat(i1);
        AddBeat(i0);
        return;
    }
    // Anything else (a counter restart, a belt switched off and on, a
    // receiver back after a gap) tells nothing of the beats in between.
    Bridge(i0, i1, sinceLast);
}

void HrBelt::AddFirstBeats(int i0, int i1, std::uint32_t sinceStart)
{
    // Where the three beats lie, in ms of the series after its last beat
    // (the start of a new series, or the last beat before a pause). The beat
    // nearest that point stands for it and only the intervals after it are
    // queued: those before it hold beats of no recorded time, and a series
    // that began with them would lie a beat or two behind the session.
    const int t0 = int(m_open) + int(sinceStart) - kBroadcastAge;
    const int t1 = t0 - i0;
    const int t2 = t1 - i1;
    // Heard first well after the start (the belt out of range, or silent):
    // the time before its beats is bridged as any other.
    if (t2 > i1 / 2) {
        Bridge(i0, i1, std::uint32_t(t0));
        return;
    }
    AddBeat(i1, t1 + t2 > 0);
    AddBeat(i0, t0 + t1 > 0);
}

void HrBelt::Bridge(int i0, int i1, std::uint32_t sinceLast)
{
    // What the two intervals do not cover of the time since the last
    // broadcast goes in first, so the series keeps step.
    const std::uint32_t covered = std::uint32_t(i0 + i1);
    if (sinceLast < kPause) {
        if (covered < sinceLast)
            AddGap(sinceLast - covered);
        AddBeat(i1);
        AddBeat(i0);
        return;
    }
    // A silence: it goes in as pauses only, no piece of which passes for a
    // beat; the belt's intervals at its end are taken into it when the time
    // they leave over would be shorter than a pause.
    if (covered + kPause <= sinceLast) {
        AddGap(sinceLast - covered);
        AddBeat(i1);
    } else if (std::uint32_t(i0) + kPause <= sinceLast) {
        AddGap(sinceLast - std::uint32_t(i0));
    } else {
        AddGap(sinceLast);
        return;
    }
    AddBeat(i0);
}

bool HrBelt::AddMissedBeats(std::uint8_t newBeats, std::uint16_t span, std::uint16_t advance, std::uint32_t sinceLast)
{
    // Later than a pause, the time is bridged: the counter and the beat
    // clock may have gone round, the belt may have restarted.
    if (sinceLast >= kPause || newBeats < 3)
        return false;
    // The belt's clock has to have moved on as much as real time did.
    const std::uint32_t drift = advance > sinceLast ? advance - sinceLast : sinceLast - advance;
    if (drift > kReceiveJitter)
        return false;
    // One missed beat is no guess: the last broadcast's newest beat and this
    // one's oldest are both known; it only has to be a beat.
    const int missed = newBeats - 2;
    if (missed == 1) {
        if (span < kShortestBeat || span > kLongestBeat)
            return false;
        AddBeat(span);
        return true;
    }
    // More are spread evenly over their span, which has to match as many
    // of the belt's recent beats.
    if (m_recentCount == 0 || !WithinPercent(span, RecentInterval() * missed, kRhythmTolerance))
        return false;
    for (int i = 0; i < missed; ++i)
        AddInterval(span * (i + 1) / missed - span * i / missed);
    return true;
}

void HrBelt::AddBeat(int interval, bool queued)
{
    if (interval >= kShortestBeat && interval <= kLongestBeat) {
        m_recent[m_recentNext] = interval;
        m_recentNext = (m_recentNext + 1) % kRecentBeats;
        m_recentCount = std::min(m_recentCount + 1, kRecentBeats);
    }
    AddInterval(interval, queued);
}

int HrBelt::RecentInterval() const
{
    int sum = 0;
    for (int i = 0; i < m_recentCount; ++i)
        sum += m_recent[i];
    return m_recentCount == 0 ? 0 : sum / m_recentCount;
}

void HrBelt::AddGap(std::uint32_t gap)
{
    while (gap > 10000) {
        AddInterval(5000);
        gap -= 5000;
    }
    AddInterval(int(gap));
}

void HrBelt::AddInterval(int interval, bool queued)
{
    if (queued && m_collecting && interval != 0)
        m_intervals.push_back(interval);
    if (interval >= 5000) {
        // A pause, not a beat: the rate starts afresh and the value expires.
        m_calculator->Reset();
        return;
    }
    SetValue(m_calculator->Add(interval));
}

int HrBelt::GetValue() const
{
    Lock lock(m_lock);
    return m_clock() - m_valueTime < 5000 ? m_value : -1;
}

void HrBelt::SetValue(const int& value)
{
    Lock lock(m_lock);
    m_value = value;
    m_valueTime = m_clock();
}

int HrBelt::NextInterval()
{
    Lock lock(m_lock);
    if (m_intervals.empty() && Now() - LastTime() > 10000) {
        m_lastData.reserved = std::int32_t(LastTime() + 5000);
        AddInterval(5000);
    }
    if (m_intervals.empty())
        return 0;
    const int interval = m_intervals.front();
    m_intervals.pop_front();
    return interval;
}

void HrBelt::StartCollecting(bool goOn)
{
    Lock lock(m_lock);
    m_intervals.clear();
    m_collecting = true;
    m_firstData = true;
    if (!goOn)
        m_open = 0;
    // The series starts now: a silence before it is no part of it.
    m_lastData.reserved = std::int32_t(Now());
}

void HrBelt::FillGap()
{
    Lock lock(m_lock);
    // The time since the last broadcast holds no beat. As long as a beat
    // it would pass for one, so it is left out; longer, it is a silence,
    // bridged by fillers no beat analysis takes for beats.
    const std::uint32_t silence = Now() - LastTime();
    const bool bridged = silence > kLongestAcceptedBeat;
    if (m_collecting)
        m_open = kBroadcastAge + (bridged ? 0 : silence);
    if (bridged)
        AddGap(silence);
    m_collecting = false;
}

} // namespace Vaskel::Sorvik
