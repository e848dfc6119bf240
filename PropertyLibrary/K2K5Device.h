#pragma once
// K2K5Device: the driver of the K2 and K5 watches, reached over the ANT link
// (the channel the ANT link manager keeps open on the stick). It identifies
// the watch, reads and writes its personal settings, heart-rate limits and
// zones, lists its logbook (a ring of 15 slots) and builds a log object from
// a log's header and laps; K2/K5 logs have no sample series.
//
// Only one object exists at a time; a second one fails with error 2. The end
// of the one that found its watch closes the radio channel for about four
// scans, which lets the watch notice that the computer is done. Every memory
// access blocks on the channel with the reply time-out. Not thread-safe: the
// library serialises the operations of a device; a search may create and drop
// a second object meanwhile.
#include "PropertyLibrary/CspProtocol.h"
#include "PropertyLibrary/ITrDevice.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Fenwyr {

class K2K5Device : public ITrDevice {
public:
    // Watch memory (addresses of the memory protocol).
    static constexpr std::uint32_t MHrLimits = 75;
    static constexpr std::uint32_t MHrZones = 78;
    static constexpr std::uint32_t MPairingData = 150;
    static constexpr std::uint32_t MSettings = 167;
    static constexpr std::uint32_t MLogbookIndex = 524;
    static constexpr std::uint32_t MLogbook = 526;
    static constexpr std::uint32_t SlotSize = 511;
    static constexpr unsigned SlotCount = 15;
    static constexpr unsigned HeaderSize = 61;
    static constexpr unsigned LapSize = 9;
    static constexpr unsigned MaxLaps = 50;
    static constexpr unsigned SettingsSize = 21;

    // The creator argument is not used.
    explicit K2K5Device(const char* argument = nullptr);
    ~K2K5Device() override;
    K2K5Device(const K2K5Device&) = delete;
    K2K5Device& operator=(const K2K5Device&) = delete;

    static std::unique_ptr<ITrDevice> Create(const char* argument);

    // Where log `index` (0 = newest) lives, from the logbook index.
    static std::uint32_t HeaderAddress(unsigned index, unsigned newestSlot);

    bool getSettings(DeviceSettings& settings) override;
    bool setSettings(const DeviceSettings& settings) override;
    unsigned getLogCount() override;
    TrLog* getLog(unsigned index) override;
    bool getDevice(DeviceInfo& info) override;
    bool checkIdentity() override;
    unsigned getOrbCount() override;
    bool getOrb(unsigned index, std::uint8_t* sensor) override;
    bool validateLog(const TrLog& log) override;

    virtual bool getLogHeader(LogHeader& header, unsigned index);
    CspProtocol& protocol() { return m_protocol; }

private:
    enum class Variant { One, TwoThree };

    struct Log {
        bool headerRead = false;
        std::array<std::uint8_t, HeaderSize> header{};
        bool lapsRead = false;
        std::vector<std::uint8_t> laps;
        std::unique_ptr<TrLogImp> imp;
        std::unique_ptr<TrLog> log;
    };

    bool identify();
    bool readFrom(std::uint8_t* data, std::uint32_t address, std::uint32_t size);
    void fillHeader(const Log& log, LogHeader& header) const;

    class Link;
    std::unique_ptr<Link> m_link;              // the manager's channel
    CspProtocol m_protocol;
    std::array<std::uint8_t, SettingsSize> m_settings{};
    std::array<std::uint8_t, 2> m_hrLimits{};
    std::array<std::uint8_t, 4> m_hrZones{};
    bool m_settingsRead = false;
    std::array<std::uint8_t, 2> m_index{};     // number of logs, newest slot
    std::array<std::uint8_t, 2> m_identity{};
    DeviceInfo m_info{};
    std::vector<std::array<std::uint8_t, 4>> m_pods;
    std::vector<Log> m_logs;
    Variant m_variant = Variant::One;
    bool m_opened = false;
    std::string m_name;
};

} // namespace Vaskel::Fenwyr
