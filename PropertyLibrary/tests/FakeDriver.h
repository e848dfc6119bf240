/*
 * Plays a device out of a FakeDeviceState: a FakeDriver builds its logs and handles from the
 * state's headers when it is constructed, and answers later identity checks from that same state.
 * FakeDriverRegistration places a creator for such drivers in the shared factory and puts the
 * previous creator back when it ends. Driver and creator both refer to the caller's state instead
 * of copying it, so the state must outlive them, and a test can change the device's answers while
 * it is open.
 */
#pragma once
// A driver that plays a device from memory, registered with the factory for
// the life of a FakeDriverRegistration. Lets the exports be exercised with
// device and log handles without a cable.
#include "PropertyLibrary/ITrDevice.h"
#include "PropertyLibrary/TrDeviceFactory.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Fenwyr::Testing {

struct FakeDeviceState {
    std::string modelName = "K7";
    bool found = true;          // the device answers the search
    bool present = true;        // it still answers identity checks
    std::vector<LogHeader> headers;
};

class FakeDriver : public ITrDevice {
public:
    explicit FakeDriver(const FakeDeviceState& state) : m_state(state)
    {
        if (!state.found)
            m_lastError = TRDEVICE_ERROR_NO_DEVICE;
        for (std::size_t i = 0; i < state.headers.size(); ++i)
            m_logs.push_back(std::make_unique<TrLogImp>(state.headers[i], unsigned(i), nullptr));
        // Handles are made once all logs exist and the vector is not changed afterwards, so
        // pointers returned by getLog hold for the driver's life.
        for (auto& imp : m_logs)
            m_handles.emplace_back(*imp);
    }

    unsigned getLogCount() override { return static_cast<unsigned>(m_logs.size()); }
    TrLog* getLog(unsigned index) override
    {
        return index < m_handles.size() ? &m_handles[index] : nullptr;
    }
    bool checkIdentity() override
    {
        // Read at each call, so clearing present after the open plays a device that was pulled.
        if (!m_state.present)
            m_lastError = TRDEVICE_ERROR_NO_DEVICE;
        return m_state.present;
    }
    bool getDevice(DeviceInfo& info) override
    {
        // The last byte is left untouched, so a name that fills the field ends properly only if
        // info arrived zeroed.
        std::strncpy(info.modelName, m_state.modelName.c_str(), sizeof info.modelName - 1);
        info.modelCode = 8;
        // Above 2147483647, so a serial number handled as a signed 32-bit value would show up
        // wrong.
        info.serialNumber = 4012345678u;
        info.port = 7;
        std::strncpy(info.portDescription, "Simulated cable", sizeof info.portDescription - 1);
        info.swMajor = 2;
        info.swMinor = 10;
        info.swBuild = 3;
        info.cspVersion = 4;
        info.tiVersion[0] = 1;
        info.tiVersion[1] = 2;
        info.tiVersion[2] = 3;
        return true;
    }

private:
    const FakeDeviceState& m_state;
    std::vector<std::unique_ptr<TrLogImp>> m_logs;
    std::vector<TrLog> m_handles;
};

// Plays `state` under the K7 driver name while it lives.
class FakeDriverRegistration {
public:
    explicit FakeDriverRegistration(FakeDeviceState& state)
    {
        m_previous = TrDeviceFactory::Instance().registerCreator(
            "K7", [&state](const char*) { return std::make_unique<FakeDriver>(state); });
    }
    ~FakeDriverRegistration() { TrDeviceFactory::Instance().registerCreator("K7", m_previous); }
    FakeDriverRegistration(const FakeDriverRegistration&) = delete;
    FakeDriverRegistration& operator=(const FakeDriverRegistration&) = delete;

private:
    TrDeviceFactory::Creator m_previous;
};

// Values are narrowed without a range check, which lets a test build a broken header; fields not
// passed stay value-initialized.
inline LogHeader MakeHeader(int year, int month, int day, int hour, int minute, int second,
                            int durH, int durM, int durS, int tenths)
{
    LogHeader h{};
    h.year = static_cast<std::uint16_t>(year);
    h.month = static_cast<std::uint8_t>(month);
    h.day = static_cast<std::uint8_t>(day);
    h.hour = static_cast<std::uint8_t>(hour);
    h.minute = static_cast<std::uint8_t>(minute);
    h.second = static_cast<std::uint8_t>(second);
    h.durationHours = static_cast<std::uint8_t>(durH);
    h.durationMinutes = static_cast<std::uint8_t>(durM);
    h.durationSeconds = static_cast<std::uint8_t>(durS);
    h.durationTenths = static_cast<std::uint8_t>(tenths);
    return h;
}

} // namespace Vaskel::Fenwyr::Testing
