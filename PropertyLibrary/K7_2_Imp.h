#pragma once
// The memory layout of the K7E watch: settings blocks guarded by section
// check bytes, multi-byte values least significant byte first, and up to
// eight sample series in a self-describing format of begin marks, gap
// headers and an end mark.
//
// The settings blocks are read once per open device and kept; a write
// recomputes every check byte.
#include "PropertyLibrary/K7DevAbs.h"

#include <array>

namespace Vaskel::Fenwyr {

class K7_2_Imp : public K7Base {
public:
    static constexpr std::uint32_t K7_2_SETTINGS_ADDR = 100;
    static constexpr std::uint32_t K7_2_LOGSETTINGS_ADDR = 180;

    unsigned pageCount(CspProtocol&) const override { return 248; }
    const char* modelName() const override { return "k7e"; }
    unsigned pageLinkSize() const override { return 1; }
    std::uint8_t modelCode() const override { return 8; }

    bool getSettings(DeviceSettings& settings, CspProtocol& protocol, int& error) override;
    bool setSettings(const DeviceSettings& settings, CspProtocol& protocol, int& error) override;
    bool getLogHeader(const std::uint8_t* raw, LogHeader& header, int& error) override;
    bool loadSamples(const std::uint8_t* rawHeader, unsigned firstPage, CspProtocol& protocol,
                     TrLogImp& log, int& error) override;
    unsigned orbCount(CspProtocol&, int& error) override
    {
        error = TRDEVICE_ERROR_OK;
        return 0;
    }

    // The check byte of a section: its length, every byte XORed into it.
    static std::uint8_t CheckByte(const std::uint8_t* first, const std::uint8_t* last);

    // A series chain's sample size and samples, zero samples filling the
    // gaps its begin marks leave; size 0 when the series is absent or bad.
    unsigned readSeries(unsigned firstPage, unsigned stepMs, unsigned limitMs,
                        CspProtocol& protocol, std::vector<std::uint8_t>& samples);
    // The same for bytes already collected.
    static unsigned ParseSeries(const std::vector<std::uint8_t>& bytes, unsigned stepMs,
                                unsigned limitMs, std::vector<std::uint8_t>& samples);

private:
    bool readSettings(CspProtocol& protocol, int& error);
    bool writeSettings(CspProtocol& protocol, int& error);

    bool m_settingsValid = false;
    // The speed unit and sensor 1's unit as the caller's record last had
    // them (both read from one byte), to tell which of the two it changes.
    std::uint8_t m_callerSpeedUnit = 0;
    std::uint8_t m_callerSensorUnit = 0;
    bool m_callerUnitsKnown = false;
    std::array<std::uint8_t, 48> m_settings{};
    std::array<std::uint8_t, 9> m_logSettings{};
};

} // namespace Vaskel::Fenwyr
