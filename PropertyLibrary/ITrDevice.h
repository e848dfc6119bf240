#pragma once
// The interface every watch or belt driver implements. A driver keeps its
// last error (a code of ErrorCodes.h); operations a model lacks answer error
// 11 "Feature not supported". The validations are shared rules that a driver
// may tighten. Not thread-safe: the library serialises device operations.
#include "PropertyLibrary/ErrorCodes.h"
#include "PropertyLibrary/TrDeviceRecords.h"
#include "PropertyLibrary/TrLog.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Vaskel::Fenwyr {

class TrDevice;

class ITrDevice {
public:
    virtual ~ITrDevice() = default;

    virtual bool getSettings(DeviceSettings& settings);
    virtual bool setSettings(const DeviceSettings& settings);
    // Battery and memory used in percent.
    virtual bool getStatus(std::uint8_t status[2]);
    virtual bool getHistory(DeviceHistory& history);
    virtual bool resetHistory();
    virtual unsigned getLogCount() = 0;
    // ~0u deletes every log.
    virtual bool deleteLog(unsigned index);
    // The driver keeps the log; null when it cannot be built.
    virtual TrLog* getLog(unsigned index);
    virtual bool getDevice(DeviceInfo& info);
    virtual std::size_t getPersonalDataSize();
    virtual bool getPersonalData(std::uint8_t* buffer, std::size_t count, std::size_t offset);
    virtual bool setPersonalData(std::size_t offset, const std::uint8_t* data, std::size_t count);
    // The same device still answers.
    virtual bool checkIdentity() = 0;
    virtual bool getTime(DeviceTime& time);
    virtual bool setTime(const DeviceTime& time);
    virtual unsigned getOrbCount();
    virtual bool getOrb(unsigned index, std::uint8_t* sensor);
    virtual bool validateSettings(const DeviceSettings& value);
    virtual bool validateTime(const DeviceTime& value);
    virtual bool validateLogHeader(const LogHeader& logHeader);
    virtual bool validateLog(const TrLog& log);
    virtual bool validateHistory(const DeviceHistory& value);
    virtual bool reserved();

    int getLastError() const { return m_lastError; }
    void setLastError(int error) { m_lastError = error; }
    void setOwner(TrDevice* owner) { m_owner = owner; }
    TrDevice* owner() const { return m_owner; }
    // The failed check of the last log validateLog refused, in words; empty
    // when the last validation passed or gave none.
    const std::string& refusal() const { return m_refusal; }
    void clearRefusal() { m_refusal.clear(); }

protected:
    bool unsupported()
    {
        m_lastError = TRDEVICE_ERROR_NOT_SUPPORTED;
        return false;
    }

    int m_lastError = TRDEVICE_ERROR_OK;
    TrDevice* m_owner = nullptr;   // not owned
    std::string m_refusal;
};

} // namespace Vaskel::Fenwyr
