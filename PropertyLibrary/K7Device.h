#pragma once
// The driver of every device on the USB serial cable: the K7 and K7E
// watches and the Brevant and Tollan belts. It finds the cable's port by its
// description, identifies the device, creates the memory layout that fits
// the model, reads identity, status and the log index once at open, builds
// logs on demand and loads their samples on first access.
//
// Once the device on the cable no longer answers as the one opened, the
// driver is lost: every operation fails with 2 until an identity check
// succeeds again.
//
// Not thread-safe: the library serialises device operations.
#include "PropertyLibrary/CspProtocol.h"
#include "PropertyLibrary/ITrDevice.h"
#include "PropertyLibrary/K7DevAbs.h"

#include "Common/Communication/Serial/CommPort.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Fenwyr {

class K7Device : public ITrDevice, private ILogLoader {
public:
    // The creator the factory keeps under the driver name "K7"; the argument is not used.
    static std::unique_ptr<ITrDevice> Create(const char* argument);

    // Searches and opens; getLastError() tells whether a device was found.
    K7Device();
    ~K7Device() override;
    K7Device(const K7Device&) = delete;
    K7Device& operator=(const K7Device&) = delete;

    bool getSettings(DeviceSettings& settings) override;
    bool setSettings(const DeviceSettings& settings) override;
    bool getStatus(std::uint8_t status[2]) override;
    bool getHistory(DeviceHistory& history) override;
    bool resetHistory() override;
    unsigned getLogCount() override;
    bool deleteLog(unsigned index) override;
    TrLog* getLog(unsigned index) override;
    bool getDevice(DeviceInfo& info) override;
    std::size_t getPersonalDataSize() override;
    bool getPersonalData(std::uint8_t* buffer, std::size_t count, std::size_t offset) override;
    bool setPersonalData(std::size_t offset, const std::uint8_t* data, std::size_t count) override;
    bool checkIdentity() override;
    bool getTime(DeviceTime& time) override;
    bool setTime(const DeviceTime& time) override;
    unsigned getOrbCount() override;
    bool getOrb(unsigned index, std::uint8_t* sensor) override;

    static constexpr unsigned RawHeaderSize = 61;

private:
    struct K7log {
        unsigned firstPage = 0;
        bool headerRead = false;
        std::array<std::uint8_t, RawHeaderSize> header{};
        bool loaded = false;
        std::unique_ptr<TrLogImp> imp;
        std::unique_ptr<TrLog> log;
    };

    bool open();
    bool search();
    bool findOn(int portNumber, const std::string& description, unsigned char version[4]);
    bool buildLog(unsigned index);
    bool loadSamples(unsigned index, TrLogImp& log) override;
    bool lostFails();
    bool settingsDone(bool done, int error, int fallback);
    bool historyDone(bool done, int error);
    bool timeDone(bool done, int error);
    std::uint32_t readSerialNumber();
    // Sets the protocol's attempts and time-out for one step; restores them when it ends.
    class Patience;

    Communication::CommPort m_port;
    CspProtocol m_protocol;
    std::uint32_t m_retries = 0;                 // failed exchanges of the current load
    DeviceInfo m_info{};
    std::uint8_t m_status[2] = {0xFF, 0xFF};
    std::vector<std::unique_ptr<K7log>> m_logs;  // in the device's index order
    std::unique_ptr<K7DevAbs> m_pimpl;           // the model's memory layout
    bool m_lost = false;
    int m_portFound = 0;                         // 0 until a device answered
};

} // namespace Vaskel::Fenwyr
