#pragma once
// Q7Device: the driver of the Q7 series (Q7, Q7HR, R7), on a serial port
// found by its description ("Communications Port" unless the creator is
// given a ';'-separated list). It identifies the watch by the model code in
// its memory and offers its settings, history values and a history reset;
// no logs, time, status or personal data. Settings and history are read
// once and then served from the cache.
//
// Memory values are least significant byte first. Not thread-safe: the
// library serialises device operations.
#include "PropertyLibrary/CspProtocol.h"
#include "PropertyLibrary/ITrDevice.h"

#include "Common/Communication/Serial/CommPort.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Vaskel::Fenwyr {

class Q7Device : public ITrDevice {
public:
    static constexpr std::uint32_t DEVICE_MODEL_OFFSET = 90;
    static constexpr std::uint32_t OFFSET_SETTINGS = 100;
    static constexpr std::uint32_t OFFSET_HISTORY_DATA = 3400;
    static constexpr unsigned IdentificationSize = 10;
    static constexpr unsigned SettingsSize = 10;
    static constexpr unsigned HistorySize = 18;

    // portFilter: port descriptions to look for, ';'-separated; none or
    // empty: "Communications Port". Matched whole, in any letter case.
    explicit Q7Device(const char* portFilter = nullptr);
    ~Q7Device() override;
    Q7Device(const Q7Device&) = delete;
    Q7Device& operator=(const Q7Device&) = delete;

    static std::unique_ptr<ITrDevice> Create(const char* portFilter);

    bool getSettings(DeviceSettings& settings) override;
    bool setSettings(const DeviceSettings& settings) override;
    bool getHistory(DeviceHistory& history) override;
    bool resetHistory() override;
    unsigned getLogCount() override { return 0; }
    bool getDevice(DeviceInfo& info) override;
    bool checkIdentity() override;

private:
    bool identify(int portNumber, const std::string& description);

    Communication::CommPort m_port;
    CspProtocol m_protocol;
    DeviceInfo m_info{};
    std::string m_name;
    std::array<std::uint8_t, SettingsSize> m_settings{};
    bool m_settingsRead = false;
    DeviceHistory m_history{};
    bool m_historyRead = false;
};

} // namespace Vaskel::Fenwyr
