#pragma once
// The memory layout of the Brevant and Tollan heart-rate belts: a settings
// block read and written by command, a user name, a clock, a free personal
// data area, and logs of beat-to-beat (R-R) data only. Three variants differ
// in their log index: the older Brevant lists 30 logs, the newer Brevant and
// the Tollan 100. Multi-byte values are big-endian.
#include "PropertyLibrary/K7DevAbs.h"
#include "PropertyLibrary/SettingsRules.h"

#include <array>

namespace Vaskel::Fenwyr {

class BNImp : public K7DevAbs {
public:
    enum class Variant { OlderBrevant, Brevant, Tollan };

    static constexpr std::uint32_t BN_STATUS_ADDR = 70;
    static constexpr std::uint32_t BN_USERNAME_ADDR = 120;
    static constexpr std::uint32_t BN_PERSONAL_DATA_ADDR = 200;
    static constexpr std::size_t BN_PERSONAL_DATA_SIZE = 3384;
    static constexpr std::uint32_t BN_LOG_INDEX = 3880;
    static constexpr unsigned BN_USERNAME_SIZE = SettingsRules::BeltUserNameLength + 1;   // with the closing zero

    explicit BNImp(Variant variant) : m_variant(variant) {}

    unsigned pageCount(CspProtocol&) const override { return BN_PAGE_COUNT; }
    const char* modelName() const override { return m_variant == Variant::Tollan ? "Tollan" : "Brevant"; }
    unsigned pageLinkSize() const override { return 2; }
    std::uint8_t modelCode() const override { return m_variant == Variant::Tollan ? 40 : 20; }

    bool getSettings(DeviceSettings& settings, CspProtocol& protocol, int& error) override;
    bool setSettings(const DeviceSettings& settings, CspProtocol& protocol, int& error) override;
    bool setPersonalData(std::size_t offset, const std::uint8_t* data, std::size_t count,
                         CspProtocol& protocol, int& error) override;
    bool getPersonalData(std::uint8_t* data, std::size_t count, std::size_t offset,
                         CspProtocol& protocol, int& error) override;
    std::size_t personalDataSize() const override { return BN_PERSONAL_DATA_SIZE; }
    bool getLogHeader(const std::uint8_t* raw, LogHeader& header, int& error) override;
    bool getTime(DeviceTime& time, CspProtocol& protocol, int& error) override;
    bool setTime(const DeviceTime& time, CspProtocol& protocol, int& error) override;
    bool readLogIndex(std::vector<unsigned>& firstPages, CspProtocol& protocol, int& error) override;
    bool getStatus(std::uint8_t status[2], CspProtocol& protocol, int& error) override;
    bool loadSamples(const std::uint8_t* rawHeader, unsigned firstPage, CspProtocol& protocol,
                     TrLogImp& log, int& error) override;

private:
    bool readSettings(CspProtocol& protocol);

    Variant m_variant;
    bool m_settingsRead = false;
    std::array<std::uint8_t, 14> m_settings{};                  // the block of commands 34 and 35
    std::array<std::uint8_t, BN_USERNAME_SIZE> m_userName{};   // zero-terminated
};

} // namespace Vaskel::Fenwyr
