#pragma once
// A watch or belt of the USB cable family on a pseudo-terminal: a K7, K7E,
// older or newer Brevant, or Tollan, with its memory laid out as the model
// keeps it (identity, settings, status, log index, page chains of logs) and
// the commands the model answers besides memory reads and writes: settings,
// clock, restart, history reset and log delete.
//
// Tests add logs with addLog() before the host opens the device, and can
// swap the device's identity, damage replies after an identity check, or
// pull the cable. Thread-safe like SimulatedWatch.
#include "testing/SimulatedDevices/SimulatedWatch.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Vaskel::Testing {

class SimulatedK7Family : public SimulatedWatch {
public:
    enum class Model { K7, K7E, OlderBrevant, Brevant, Tollan };

    struct Lap {
        int type = 0;              // 1: the log was stopped there
        int hour = 0, minute = 0, second = 0, tenth = 0;
        int altitude = 0, ascent = 0, descent = 0;
        int hr = 0, hrAvg = 0, cadence = 0;
        int distance10m = 0;       // tens of metres
        int maxSpeed256 = 0;       // 1/256 m/s
    };

    struct Log {
        int year = 2024, month = 5, day = 17, hour = 7, minute = 30, second = 0;
        int durationHours = 0, durationMinutes = 1, durationSeconds = 0, durationTenths = 0;
        int sampleInterval = 2;
        int hrMin = 0xFF, hrAvg = 0, hrMax = 0;   // 0xFF: no heart rate
        int hrLimitLow = 0, hrLimitHigh = 0;
        int distance10m = 0, trainingEffectTenths = 0, epoc = 0, calories = 0, averageCadence = 0;
        int maxSpeed256 = 0;
        std::vector<int> rr;                      // beat intervals, ms
        std::vector<Lap> laps;                    // watches only
        // One value per sample interval. K7: altitude and distance; K7E: all.
        std::vector<int> altitude, distance, temperature, cadence, heartRate, epocSeries, energy;
    };

    SimulatedK7Family(int portNumber, Model model, std::uint32_t serialNumber,
                      std::string description = "Vaskel USB Serial Port");
    ~SimulatedK7Family() override;

    void addLog(const Log& log);
    // Another device of the same model on the cable: only its serial number differs.
    void setSerialNumber(std::uint32_t serialNumber);
    // Damages every second reply, `count` times, from the next identity answer on:
    // each exchange then needs one repetition.
    void damageAfterIdentity(int count);

    // The 14-byte block of the settings commands (K7 and belts).
    Bytes settingsBlock() const;
    // The clock as the belts keep it: year - 2000, month, day, hour, minute, second.
    Bytes clock() const;
    int restarts() const;
    int historyResets() const;
    std::vector<unsigned> logIndex() const;
    // The memory the pages of the n-th log added take: [first, end) addresses.
    std::pair<std::uint32_t, std::uint32_t> logMemory(std::size_t n) const;

    static constexpr std::uint32_t PersonalDataAddress = 200;
    static constexpr std::uint32_t SerialNumberAddress = 90;   // four bytes, read by every identity check

protected:
    void onBytes(const std::uint8_t* data, std::size_t length) override;

private:
    bool watch() const { return m_model == Model::K7 || m_model == Model::K7E; }
    unsigned linkSize() const { return watch() ? 1 : 2; }
    void put16(Bytes& bytes, std::size_t at, unsigned value) const;   // in the model's order
    unsigned writeChain(const Bytes& head, unsigned entry, const Bytes& data);
    Bytes indexBytes() const;
    // The first 13 bytes of a watch's lap, in a record of `size` bytes.
    Bytes lapBytes(const Lap& lap, std::size_t size) const;
    Bytes rrChain(const Log& log) const;
    Bytes seriesChain(const std::vector<int>& values, unsigned sampleSize) const;
    void installHandlers();

    Model m_model;
    mutable std::mutex m_lock;                         // the state below
    unsigned m_nextPage = 1;
    std::vector<unsigned> m_index;                     // first pages, oldest first
    std::vector<std::pair<unsigned, unsigned>> m_logPages;   // [first, end) page of each added log
    Bytes m_settings;
    Bytes m_clock{24, 1, 1, 12, 0, 0};
    int m_restarts = 0;
    int m_historyResets = 0;
    bool m_damageArmed = false;
    int m_damages = 0;
    bool m_damageNext = false;
    std::vector<std::pair<std::uint32_t, Bytes>> m_pendingWrites;   // applied after a reply
};

} // namespace Vaskel::Testing
