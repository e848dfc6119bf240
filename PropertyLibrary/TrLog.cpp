/*
 * Loads a log's samples on demand, derives heart rates from beat intervals when there are none,
 * and checks a log against its allowed ranges. load() has the loader fill the vectors, then
 * deriveHeartRate() feeds the intervals to a BeatEstimator and spreads its estimates over the
 * sample grid. The estimator judges how steady the last five rates are, picks a plausible rate by
 * that and averages the last ten picks. validate() does not call load(), so it covers only the
 * laps and samples already in memory.
 */
#include "PropertyLibrary/TrLog.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>

namespace Vaskel::Fenwyr {
namespace {

// Upper bound for a lap's average speed in validate(), in m/s.
constexpr double SPEED_OF_LIGHT = 299792458.0;

} // namespace

// Counts as loaded from the start, so load() returns at once and leaves samples put in by hand
// alone.
TrLogImp::TrLogImp() : header{}, m_loaded(true), m_index(0), m_loader(nullptr) {}

// Takes only the header; samples follow at the first load(), so the loader must still exist then.
TrLogImp::TrLogImp(const LogHeader& logHeader, unsigned index, ILogLoader* loader)
    : header(logHeader), m_loaded(false), m_index(index), m_loader(loader)
{
}

void TrLogImp::load()
{
    if (m_loaded || !m_loader)
        return;
    // A failed load leaves m_loaded false, so the next call asks the loader again.
    m_loaded = m_loader->loadSamples(m_index, *this);
    if (hrSamples.empty() && !rrSamples.empty())
        deriveHeartRate();
    // 255 becomes 0, which validate() accepts as no reading; left as 255 it would be refused as
    // above 240.
    std::replace(hrSamples.begin(), hrSamples.end(), 255u, 0u);
}

void TrLogImp::deriveHeartRate()
{
    if (header.sampleInterval == 0)
        return;
    // One hour and 10 seconds at an interval of 10 give 3610 / 10 = 361 samples.
    const std::size_t count = (header.durationHours * 3600u + header.durationMinutes * 60u +
                               header.durationSeconds) / header.sampleInterval;
    const std::uint64_t interval = header.sampleInterval * 1000u;

    BeatEstimator estimator;
    std::uint64_t sum = 0;
    std::size_t valid = 0;
    for (std::uint32_t b : rrSamples) {
        if (hrSamples.size() >= count)
            break;
        if (b < 5000)
            ++valid;
        // push() answers -1 until it has seen five beats; those samples are stored as 0.
        const int estimate = std::max(estimator.push(static_cast<std::uint16_t>(b)), 0);
        sum += b;
        // Slot k is filled once the summed beats reach k intervals. At 2000 ms, a beat of 800
        // fills slot 0, a sum of 1600 adds nothing and 2400 fills slot 1. A long gap fills several
        // slots with the same estimate.
        while (hrSamples.size() <= sum / interval && hrSamples.size() < count)
            hrSamples.push_back(static_cast<std::uint16_t>(estimate));
    }
    // Needs at least ten intervals, and a fifth of them below 5000 ms: 9 of 50 is 0.18 and
    // discards the samples, 10 of 50 keeps them.
    if (rrSamples.size() < 10 || static_cast<double>(valid) / rrSamples.size() < 0.2) {
        hrSamples.clear();
        TraceText("Bad b2b-data, hr samples discarded\n");
    }
}

namespace {

std::string Whole(long long value)
{
    return std::to_string(value);
}

std::string Real(double value)
{
    // Stream default, six significant digits: 10.1234567 reads "10.1235".
    std::ostringstream text;
    text << value;
    return text.str();
}

// "<what> <value> bpm is below 30 bpm" or "... is above 240 bpm".
std::string HeartRateOutside(const char* what, unsigned value)
{
    // Meant for a rate already known to be outside: 25 gives "below 30 bpm", and whatever is not
    // below is called above.
    const bool low = value < static_cast<unsigned>(HrLimits::HR_MIN);
    return std::string(what) + " " + Whole(value) + " bpm is " + (low ? "below " : "above ") +
           Whole(low ? HrLimits::HR_MIN : HrLimits::HR_MAX) + " bpm";
}

std::string Above(const char* what, long long value, long long limit)
{
    return std::string(what) + " " + Whole(value) + " is above " + Whole(limit);
}

std::string Outside(const char* what, long long value, long long low, long long high)
{
    return std::string(what) + " " + Whole(value) + " is outside " + Whole(low) + " to " + Whole(high);
}

} // namespace

// Stops at the first rule broken, so the refusal names one value even if several are wrong. Header
// ranges come first, then the order of the heart rates, the laps and the samples. On success the
// refusal string is left untouched.
bool TrLogImp::validate(bool lapHeartRateOptional, std::string* refusal) const
{
    // The check's own words go to the caller, which tells the user; the
    // error log keeps the condition as written here.
    const auto refuse = [refusal](std::string words) {
        if (refusal)
            *refusal = std::move(words);
        return false;
    };
    // The conditions are logged as written, so renaming this alias or the two below changes the
    // text in the error log.
    const LogHeader& m_header = header;
    // Written as a range that must hold, so a NaN is refused too.
    if (!VERIFY(m_header.activityClass >= 0.0 && m_header.activityClass <= 10.0))
        return refuse("activity class " + Real(m_header.activityClass) + " is outside 0 to 10");
    if (!VERIFY(m_header.year >= 2000 && m_header.year <= 2099))
        return refuse(Outside("start year", m_header.year, 2000, 2099));
    if (!VERIFY(m_header.month >= 1 && m_header.month <= 12))
        return refuse(Outside("start month", m_header.month, 1, 12));
    if (!VERIFY(m_header.day >= 1 && m_header.day <= 31))
        return refuse(Outside("start day", m_header.day, 1, 31));
    if (!VERIFY(m_header.hour <= 23))
        return refuse(Above("start hour", m_header.hour, 23));
    if (!VERIFY(m_header.minute <= 59))
        return refuse(Above("start minute", m_header.minute, 59));
    if (!VERIFY(m_header.second <= 59))
        return refuse(Above("start second", m_header.second, 59));
    if (!VERIFY(m_header.durationTenths < 10))
        return refuse(Above("tenths of the duration", m_header.durationTenths, 9));
    if (!VERIFY(m_header.durationSeconds < 60))
        return refuse(Above("seconds of the duration", m_header.durationSeconds, 59));
    if (!VERIFY(m_header.durationMinutes < 60))
        return refuse(Above("minutes of the duration", m_header.durationMinutes, 59));
    if (!VERIFY(m_header.lowestMinute <= 59))
        return refuse(Above("minute of the lowest altitude", m_header.lowestMinute, 59));
    if (!VERIFY(m_header.highestMinute <= 59))
        return refuse(Above("minute of the highest altitude", m_header.highestMinute, 59));
    if (!VERIFY(m_header.lowestSecond <= 59))
        return refuse(Above("second of the lowest altitude", m_header.lowestSecond, 59));
    if (!VERIFY(m_header.highestSecond <= 59))
        return refuse(Above("second of the highest altitude", m_header.highestSecond, 59));
    if (!VERIFY(m_header.trainingEffect <= 5))
        return refuse("training effect " + Real(m_header.trainingEffect) + " is above 5");
    // The header's rates have only an upper bound, so a log with 0 for all three passes here and
    // in the two order checks below.
    if (!VERIFY(m_header.hrAvg <= HrLimits::HR_MAX))
        return refuse(HeartRateOutside("average heart rate", m_header.hrAvg));
    if (!VERIFY(m_header.hrMax <= HrLimits::HR_MAX))
        return refuse(HeartRateOutside("highest heart rate", m_header.hrMax));
    if (!VERIFY(m_header.hrMin <= HrLimits::HR_MAX))
        return refuse(HeartRateOutside("lowest heart rate", m_header.hrMin));
    if (!VERIFY(m_header.hrMin <= m_header.hrAvg))
        return refuse("lowest heart rate " + Whole(m_header.hrMin) + " bpm is above the average heart rate " +
                      Whole(m_header.hrAvg) + " bpm");
    if (!VERIFY(m_header.hrAvg <= m_header.hrMax))
        return refuse("average heart rate " + Whole(m_header.hrAvg) + " bpm is above the highest heart rate " +
                      Whole(m_header.hrMax) + " bpm");

    const std::vector<LapRecord>& m_laps = laps;
    for (std::size_t i = 0; i < m_laps.size(); ++i) {
        // Laps and samples are counted from 1 in the words shown to the user.
        const std::string lap = "lap " + Whole(static_cast<long long>(i) + 1) + ": ";
        if (!VERIFY(m_laps[i].tenth <= 9))
            return refuse(lap + Above("tenths of the lap time", m_laps[i].tenth, 9));
        if (!VERIFY(m_laps[i].minute <= 59))
            return refuse(lap + Above("minutes of the lap time", m_laps[i].minute, 59));
        if (!VERIFY(m_laps[i].second <= 59))
            return refuse(lap + Above("seconds of the lap time", m_laps[i].second, 59));
        if (!VERIFY(m_laps[i].type < LAP_COUNT))
            return refuse(lap + Above("lap kind", m_laps[i].type, LAP_COUNT - 1));
        if (!VERIFY(m_laps[i].speedAvg >= 0.0 && m_laps[i].speedAvg < SPEED_OF_LIGHT))
            return refuse(lap + "average speed " + Real(m_laps[i].speedAvg) + " m/s is not a possible speed");
        // Unlike the header's rates, a lap's must also reach 30; 0 passes only if the caller
        // allows it.
        if (!VERIFY((m_laps[i].hrAvg >= HrLimits::HR_MIN && m_laps[i].hrAvg <= HrLimits::HR_MAX) ||
                    (lapHeartRateOptional && m_laps[i].hrAvg == 0)))
            return refuse(lap + HeartRateOutside("average heart rate", m_laps[i].hrAvg));
        if (!VERIFY((m_laps[i].hr >= HrLimits::HR_MIN && m_laps[i].hr <= HrLimits::HR_MAX) ||
                    (lapHeartRateOptional && m_laps[i].hr == 0)))
            return refuse(lap + HeartRateOutside("heart rate", m_laps[i].hr));
    }

    const std::vector<std::uint32_t>& m_hrSamples = hrSamples;
    for (std::size_t i = 0; i < m_hrSamples.size(); ++i) {
        // Two separate checks, so that the error log shows which bound was broken.
        if (!VERIFY(m_hrSamples[i] == 0 || m_hrSamples[i] >= HrLimits::HR_MIN) ||
            !VERIFY(m_hrSamples[i] <= HrLimits::HR_MAX))
            return refuse("heart-rate sample " + Whole(static_cast<long long>(i) + 1) + ": " +
                          HeartRateOutside("heart rate", m_hrSamples[i]));
    }
    return true;
}

BeatEstimator::BeatEstimator()
{
    // Starts the average at 90, so early picks move it slowly: a first pick of 60 gives (9 x 90 +
    // 60 + 5) / 10 = 87.
    std::fill(std::begin(m_accepted), std::end(m_accepted), std::uint16_t{90});
}

void BeatEstimator::updateWindow(std::uint16_t rate)
{
    // In a full window m_windowPos points at the oldest rate, which must leave both sums before it
    // is overwritten.
    if (m_windowCount == 5) {
        m_sum -= m_window[m_windowPos];
        m_sumSquares -= std::uint64_t{m_window[m_windowPos]} * m_window[m_windowPos];
    } else {
        ++m_windowCount;
    }
    m_window[m_windowPos] = rate;
    m_windowPos = (m_windowPos + 1) % 5;
    m_sum += rate;
    m_sumSquares += std::uint64_t{rate} * rate;
    if (m_windowCount < 5) {
        // The largest value keeps push() from treating a window that is not yet full as steady.
        m_spread = std::numeric_limits<std::uint32_t>::max();
    } else {
        // Sum of squared deviations from the mean. 70, 72, 74, 76, 78 give 27420 - 370 x 370 / 5 =
        // 40, which push() takes as steady.
        const std::uint64_t squareOfSum = std::uint64_t{m_sum} * m_sum / 5;
        m_spread = m_sumSquares > squareOfSum ? static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                                    m_sumSquares - squareOfSum, UINT32_MAX))
                                              : 0;
    }
}

std::uint16_t BeatEstimator::histogramMode() const
{
    unsigned counts[20] = {};
    std::uint32_t sums[20] = {};
    auto interval = [](std::uint16_t rate) -> std::uint32_t { return rate ? 60000u / rate : 0u; };
    auto count = [&](std::uint32_t t) {
        // Bins are 100 ms wide: 1234 ms falls in bin 12, and 1900 ms or more in the last one.
        const unsigned bin = std::min<std::uint32_t>(t / 100, 19);
        ++counts[bin];
        sums[bin] += t;
    };
    for (unsigned i = 0; i < 5; ++i) {
        std::uint32_t total = interval(m_window[i]);
        count(total);
        // Sums of neighbouring intervals count as well, so a beat split into 400 + 400 ms still
        // adds to the bin for 800.
        for (unsigned j = i + 1; j < 5; ++j) {
            total += interval(m_window[j]);
            if (total >= 2000)
                break;
            count(total);
        }
    }
    // Bins 0 and 1, intervals below 200 ms, cannot win, which also leaves out rates of 0. On a tie
    // the shorter interval stays.
    unsigned best = 2;
    for (unsigned bin = 3; bin < 20; ++bin) {
        if (counts[bin] > counts[best])
            best = bin;
    }
    if (counts[best] == 0 || sums[best] == 0)
        return 0;
    // Turns the bin's mean interval into a rate: three entries summing to 2400 ms give 180000 /
    // 2400 = 75.
    return static_cast<std::uint16_t>(counts[best] * 60000u / sums[best]);
}

int BeatEstimator::push(std::uint16_t ms)
{
    const std::uint16_t rate = ms ? static_cast<std::uint16_t>(60000u / ms) : 0;
    updateWindow(rate);
    const int r = rate;
    const int e = m_estimate;
    int candidate;
    // The order of these cases matters: a steady window wins even when its rate is far from the
    // estimate, so a real change gets through.
    if (m_spread < 50) {
        candidate = r;
    } else if (std::abs(r - e) < 15) {
        // A reading at about half the estimate is doubled, as after a missed beat: with an
        // estimate of 80, 41 becomes 82.
        candidate = r;
    } else if (std::abs(2 * r - e) < 10) {
        candidate = 2 * r;
    } else if (m_windowCount < 5) {
        candidate = e;
    } else {
        const int mode = histogramMode();
        // A mode close to the estimate is taken as it is; otherwise the pick moves 2 towards it,
        // so a mode of 100 against 80 gives 82.
        candidate = std::abs(mode - e) <= 5 ? mode : (mode > e ? e + 2 : e - 2);
    }
    // A rate of 0 or an implausible one falls back to the estimate.
    if (candidate < 33 || candidate > 240)
        candidate = e;
    m_accepted[m_acceptedPos] = static_cast<std::uint16_t>(candidate);
    m_acceptedPos = (m_acceptedPos + 1) % 10;
    unsigned sum = 0;
    for (std::uint16_t v : m_accepted)
        sum += v;
    // Adding 5 rounds the average of ten to the nearest whole number.
    m_estimate = static_cast<std::uint16_t>((sum + 5) / 10);
    return m_windowCount >= 5 ? m_estimate : -1;
}

} // namespace Vaskel::Fenwyr
