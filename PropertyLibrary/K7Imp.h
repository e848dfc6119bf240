#pragma once
// The memory layout of the K7 watch: a settings block read and written by
// command, a heart-rate limits block, the history block, and logs whose
// first page carries a raw header and the laps, with chains for the R-R,
// distance and altitude data. Multi-byte values are big-endian.
//
// The settings blocks are read once per open device and kept.
#include "PropertyLibrary/K7DevAbs.h"

#include <array>

namespace Vaskel::Fenwyr {

class K7Imp : public K7Base {
public:
    unsigned pageCount(CspProtocol&) const override { return 248; }
    const char* modelName() const override { return "k7"; }
    unsigned pageLinkSize() const override { return 1; }
    std::uint8_t modelCode() const override { return 8; }

    bool getSettings(DeviceSettings& settings, CspProtocol& protocol, int& error) override;
    bool setSettings(const DeviceSettings& settings, CspProtocol& protocol, int& error) override;
    bool getHistory(DeviceHistory& history, CspProtocol& protocol, int& error) override;
    bool resetHistory(CspProtocol& protocol, int& error) override;
    bool getLogHeader(const std::uint8_t* raw, LogHeader& header, int& error) override;
    unsigned orbCount(CspProtocol& protocol, int& error) override;
    bool getOrb(unsigned index, std::uint8_t* record, CspProtocol& protocol, int& error) override;
    bool loadSamples(const std::uint8_t* rawHeader, unsigned firstPage, CspProtocol& protocol,
                     TrLogImp& log, int& error) override;

private:
    bool readSettings(CspProtocol& protocol);
    bool readSensors(CspProtocol& protocol, int& error);

    bool m_settingsRead = false;
    std::array<std::uint8_t, 14> m_settings{};   // the block of commands 34 and 35
    std::array<std::uint8_t, 7> m_limits{};      // the block at 115
    std::array<std::uint8_t, 16> m_sensors{};    // four paired speed sensors at 200
};

} // namespace Vaskel::Fenwyr
