#pragma once
// The generic device the library holds: asks the factory for a driver that
// answers on one of the requested models, forwards every operation to it,
// presets the records it hands out and validates values on their way in and
// out, so the property layer never sees a value outside its range.
//
// Without a driver every operation fails and getLastError() answers 2.
// Not thread-safe: the library serialises device operations.
#include "PropertyLibrary/ITrDevice.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Vaskel::Fenwyr {

class TrDevice {
public:
    // modelList: ';'-separated model names, any case; null or empty tries every driver.
    explicit TrDevice(const char* modelList, const char* creatorArgument = nullptr);
    virtual ~TrDevice();
    TrDevice(const TrDevice&) = delete;
    TrDevice& operator=(const TrDevice&) = delete;

    bool getSettings(DeviceSettings& settings);
    bool setSettings(const DeviceSettings& settings);
    bool getHistory(DeviceHistory& history);
    bool resetHistory();
    unsigned getLogCount();
    bool deleteLog(unsigned index);
    TrLog* getLog(unsigned index);
    bool getLogHeader(unsigned index, LogHeader& header);
    bool getDevice(DeviceInfo& info);
    bool getStatus(std::uint8_t status[2]);
    std::size_t getPersonalDataSize();
    bool checkIdentity();
    bool getTime(DeviceTime& time);
    bool setTime(const DeviceTime& time);
    // toRead ~0 reads the whole area.
    bool getPersonalData(std::uint8_t* data, std::size_t toRead, std::size_t offset);
    bool setPersonalData(const std::uint8_t* data, std::size_t toWrite, std::size_t offset);
    int getLastError() const;
    // Why getLog refused the log's data (error 6), in words; empty otherwise.
    std::string getRefusal() const;

    ITrDevice* driver() const { return m_pimpl.get(); }

private:
    // False without a driver; otherwise clears the driver's error.
    bool begin();
    bool fail(int error);

    std::unique_ptr<ITrDevice> m_pimpl;   // none when no model answered
};

} // namespace Vaskel::Fenwyr
