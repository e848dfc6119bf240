#pragma once
// One recording of a device: its 126-byte header, laps and sample series.
// The header is filled when the log is built; the series are loaded from the
// device on first access through the driver's loader. A log with beat
// intervals but no heart-rate series gets one derived from the intervals.
//
// Not thread-safe: the library serialises every access. The driver owns each
// TrLogImp; TrLog and the property layer only borrow it.
#include "PropertyLibrary/TrDeviceRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vaskel::Fenwyr {

class TrLogImp;

// The driver's sample loader: fills `log` with the samples of log `index`.
class ILogLoader {
public:
    virtual ~ILogLoader() = default;
    virtual bool loadSamples(unsigned index, TrLogImp& log) = 0;
};

class TrLogImp {
public:
    // An empty log: all-zero header, loaded, no loader.
    TrLogImp();
    // A log whose samples `loader` (not owned, may be null) reads on first access.
    TrLogImp(const LogHeader& header, unsigned index, ILogLoader* loader);
    TrLogImp(const TrLogImp&) = delete;
    TrLogImp& operator=(const TrLogImp&) = delete;

    // Loads the samples unless done; a failed load is tried again next time.
    void load();
    bool isLoaded() const { return m_loaded; }
    unsigned index() const { return m_index; }

    // Checks of the header, the laps and the heart-rate series; the first
    // failing condition is logged and gives false, and `refusal` (when given)
    // takes it in words, e.g. "lap 1: heart rate 250 bpm is above 240 bpm".
    // Watches that may record laps without a heart rate have laps with 0 there.
    bool validate(bool lapHeartRateOptional = false, std::string* refusal = nullptr) const;

    LogHeader header;
    std::vector<LapRecord> laps;
    std::vector<std::uint32_t> lapCadence;
    std::vector<double> lapMaxSpeed;
    std::vector<std::uint32_t> rrSamples;        // milliseconds
    std::vector<std::uint32_t> hrSamples;        // beats per minute
    std::vector<std::int32_t> altitudeSamples;
    std::vector<std::uint32_t> distanceSamples;
    std::vector<double> epocSamples;
    std::vector<std::uint32_t> temperatureSamples;
    std::vector<std::uint32_t> cadenceSamples;
    std::vector<std::uint32_t> energySamples;

private:
    void deriveHeartRate();

    bool m_loaded;
    unsigned m_index;
    ILogLoader* m_loader;   // not owned
};

// The handle the property layer reads a log through; every series access loads first.
class TrLog {
public:
    explicit TrLog(TrLogImp& imp) : m_imp(&imp) {}

    const LogHeader& header() const { return m_imp->header; }
    const std::vector<LapRecord>& laps() const { return loaded().laps; }
    const std::vector<std::uint32_t>& rr() const { return loaded().rrSamples; }
    const std::vector<std::uint32_t>& hr() const { return loaded().hrSamples; }
    const std::vector<std::int32_t>& altitude() const { return loaded().altitudeSamples; }
    const std::vector<std::uint32_t>& distance() const { return loaded().distanceSamples; }
    const std::vector<double>& epoc() const { return loaded().epocSamples; }
    const std::vector<std::uint32_t>& temperature() const { return loaded().temperatureSamples; }
    const std::vector<std::uint32_t>& cadence() const { return loaded().cadenceSamples; }
    const std::vector<std::uint32_t>& energy() const { return loaded().energySamples; }
    const std::vector<std::uint32_t>& lapCadence() const { return loaded().lapCadence; }
    const std::vector<double>& lapMaxSpeed() const { return loaded().lapMaxSpeed; }
    TrLogImp& imp() const { return *m_imp; }

private:
    TrLogImp& loaded() const
    {
        m_imp->load();
        return *m_imp;
    }

    TrLogImp* m_imp;   // not owned
};

// Turns beat intervals into a steady heart-rate estimate, rejecting
// intervals that a missed or doubled beat would give.
class BeatEstimator {
public:
    BeatEstimator();
    // The estimate after interval `ms`; -1 until five intervals were seen.
    int push(std::uint16_t ms);

private:
    void updateWindow(std::uint16_t rate);
    std::uint16_t histogramMode() const;

    std::uint16_t m_window[5] = {};   // last instantaneous rates
    unsigned m_windowPos = 0;
    unsigned m_windowCount = 0;
    std::uint32_t m_sum = 0;
    std::uint64_t m_sumSquares = 0;   // five rates up to 60000 squared overflow 32 bits
    std::uint32_t m_spread = 0;
    std::uint16_t m_estimate = 90;
    std::uint16_t m_accepted[10];     // last accepted rates
    unsigned m_acceptedPos = 0;
};

} // namespace Vaskel::Fenwyr
