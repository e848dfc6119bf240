/*
 * Serves a belt's settings, user name, clock, status, personal data and logs by turning each
 * request into commands or memory transfers on the CspProtocol it is given. Settings and name are
 * read once and kept in the object; later calls answer from that copy, and changes are merged into
 * it before it is sent back. For logs, the index yields first pages, a raw header yields start
 * time and duration, and the samples are read from the page number held in that header.
 */
#include "PropertyLibrary/BNImp.h"

#include "PropertyLibrary/K7HeaderFields.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <cstring>

namespace Vaskel::Fenwyr {

// The flag is set only after both reads succeed, so a failed attempt is repeated in full by the
// next call.
bool BNImp::readSettings(CspProtocol& protocol)
{
    if (m_settingsRead)
        return true;
    unsigned char frame[CspProtocol::FrameSize];
    const bool result =
        protocol.command(frame, CspProtocol::CSP_READ_SETTINGS, 0, 0, m_settings.data(), m_settings.size()) &&
        protocol.readFrom(m_userName.data(), BN_USERNAME_ADDR, m_userName.size());
    if (!VERIFY(result))
        return false;
    // Forced to zero so that the name ends inside the array whatever the belt returned.
    m_userName.back() = 0;
    m_settingsRead = true;
    return true;
}

bool BNImp::getSettings(DeviceSettings& s, CspProtocol& protocol, int&)
{
    if (!readSettings(protocol))
        return false;
    s.tones = m_settings[0];
    s.rfLink = m_settings[1];
    s.hrStoring = m_settings[2];
    s.memoryFullWarning = m_settings[6];
    s.freeLogsWarning = m_settings[7];
    std::memset(s.modelArea, 0, sizeof s.modelArea);
    std::memcpy(s.modelArea, m_userName.data(), strnlen(reinterpret_cast<const char*>(m_userName.data()),
                                                        m_userName.size() - 1));
    return true;
}

bool BNImp::setSettings(const DeviceSettings& s, CspProtocol& protocol, int&)
{
    // The block goes back whole, so it must be read first: bytes 3 to 5 and 8 to 13 are not set
    // here and keep the belt's values.
    if (!readSettings(protocol))
        return false;
    // 0xFF leaves a setting unchanged: rfLink = 1 with the others at 0xFF alters byte 1 alone.
    auto keep = [](std::uint8_t& to, std::uint8_t value) {
        if (value != 0xFF)
            to = value;
    };
    keep(m_settings[7], s.freeLogsWarning);
    keep(m_settings[6], s.memoryFullWarning);
    keep(m_settings[2], s.hrStoring);
    keep(m_settings[1], s.rfLink);
    keep(m_settings[0], s.tones);
    // Cleared first so that a shorter name leaves no tail of the longer one; the copy limit of
    // size - 1 keeps the closing zero.
    m_userName.fill(0);
    std::memcpy(m_userName.data(), s.modelArea,
                strnlen(reinterpret_cast<const char*>(s.modelArea), m_userName.size() - 1));
    unsigned char frame[CspProtocol::FrameSize];
    // The payload starts at index 3 because command() puts the code and length before it and the
    // check byte after it.
    std::copy(m_settings.begin(), m_settings.end(), frame + 3);
    const bool storeOk =
        protocol.command(frame, CspProtocol::CSP_WRITE_SETTINGS, m_settings.size(), 0, nullptr, 0) &&
        protocol.writeTo(BN_USERNAME_ADDR, m_userName.data(), m_userName.size());
    return VERIFY(storeOk);
}

bool BNImp::getPersonalData(std::uint8_t* data, std::size_t count, std::size_t offset,
                            CspProtocol& protocol, int& error)
{
    // The offset counts from the start of the area, so offset 100 reads address 300. The range is
    // not checked here: offset + count must stay within BN_PERSONAL_DATA_SIZE.
    const bool persDataRead = protocol.readFrom(data, static_cast<std::uint32_t>(BN_PERSONAL_DATA_ADDR + offset),
                                                static_cast<std::uint32_t>(count));
    error = VERIFY(persDataRead) ? TRDEVICE_ERROR_OK : TRDEVICE_ERROR_READ_MEMORY;
    return persDataRead;
}

bool BNImp::setPersonalData(std::size_t offset, const std::uint8_t* data, std::size_t count,
                            CspProtocol& protocol, int& error)
{
    const bool persDateWritten = protocol.writeTo(static_cast<std::uint32_t>(BN_PERSONAL_DATA_ADDR + offset),
                                                  data, static_cast<std::uint32_t>(count));
    error = VERIFY(persDateWritten) ? TRDEVICE_ERROR_OK : TRDEVICE_ERROR_WRITE_MEMORY;
    return persDateWritten;
}

bool BNImp::getTime(DeviceTime& time, CspProtocol& protocol, int& error)
{
    unsigned char frame[CspProtocol::FrameSize];
    unsigned char bn_time[6];
    if (!protocol.command(frame, CspProtocol::CSP_GET_TIME, 0, 0, bn_time, sizeof bn_time)) {
        VerifyFailed("protocol.command(CSP_GET_TIME, 0, 0, (unsigned char *)&bn_time, sizeof(tollan_time))",
                     __FILE__, __LINE__);
        error = TRDEVICE_ERROR_READ_MEMORY;
        return false;
    }
    // The belt sends the year as one byte counted from 2000: 24 becomes 2024.
    time.year = static_cast<std::uint16_t>(bn_time[0] + 2000);
    time.month = bn_time[1];
    time.day = bn_time[2];
    time.hour = bn_time[3];
    time.minute = bn_time[4];
    time.second = bn_time[5];
    error = TRDEVICE_ERROR_OK;
    return true;
}

bool BNImp::setTime(const DeviceTime& time, CspProtocol& protocol, int& error)
{
    unsigned char frame[CspProtocol::FrameSize];
    const unsigned char bn_time[6] = {static_cast<unsigned char>((time.year - 2000) % 256), time.month,
                                      time.day, time.hour, time.minute, time.second};
    std::copy(std::begin(bn_time), std::end(bn_time), frame + 3);
    if (!protocol.command(frame, CspProtocol::CSP_SET_TIME, sizeof bn_time, 0, nullptr, 0)) {
        VerifyFailed("protocol.command(CSP_SET_TIME, (unsigned char *)&bn_time, sizeof(tollan_time), 0, 0)",
                     __FILE__, __LINE__);
        error = TRDEVICE_ERROR_WRITE_MEMORY;
        return false;
    }
    error = TRDEVICE_ERROR_OK;
    return true;
}

bool BNImp::getStatus(std::uint8_t status[2], CspProtocol& protocol, int& error)
{
    // Three bytes are read from the status address; the first is not passed on, and the other two
    // are handed over in reverse order.
    std::uint8_t bytes[3];
    const bool statusRead = protocol.readFrom(bytes, BN_STATUS_ADDR, sizeof bytes);
    if (!VERIFY(statusRead)) {
        error = TRDEVICE_ERROR_READ_MEMORY;
        return false;
    }
    status[0] = bytes[2];   // battery
    status[1] = bytes[1];   // memory used in percent
    error = TRDEVICE_ERROR_OK;
    return true;
}

bool BNImp::readLogIndex(std::vector<unsigned>& firstPages, CspProtocol& protocol, int& error)
{
    firstPages.clear();
    const bool older = m_variant == Variant::OlderBrevant;
    const unsigned entries = older ? 30 : 100;
    // Two bytes per entry: 60 bytes for the older Brevant, 200 for the others.
    std::vector<std::uint8_t> index(2 * entries);
    if (!VERIFY(protocol.readFrom(index.data(), older ? LOG_INDEX : BN_LOG_INDEX,
                                  static_cast<std::uint32_t>(index.size())))) {
        error = TRDEVICE_ERROR_READ_MEMORY;
        return false;
    }
    // The belts record nothing while on the cable: every listed log is complete.
    for (unsigned i = 0; i < entries; ++i) {
        // High byte first: 0x01, 0x2C is page 300. The first 0 or 0xFFFF ends the list, so an
        // empty index succeeds with no pages.
        const unsigned page = unsigned{index[2 * i]} << 8 | index[2 * i + 1];
        if (page == 0 || page == 0xFFFF)
            break;
        firstPages.push_back(page);
    }
    error = TRDEVICE_ERROR_OK;
    return true;
}

bool BNImp::getLogHeader(const std::uint8_t* r, LogHeader& h, int& error)
{
    ReadStartTime(2000u + r[0], r + 1, h);
    h.durationHours = r[10];
    h.durationMinutes = r[11];
    h.durationSeconds = r[12];
    h.hrLimitHigh = r[36];
    h.hrLimitLow = r[37];
    // A fixed value, not taken from the header.
    h.sampleInterval = 2;
    error = TRDEVICE_ERROR_OK;
    return true;
}

bool BNImp::loadSamples(const std::uint8_t* r, unsigned, CspProtocol& protocol, TrLogImp& log, int& error)
{
    log.rrSamples.clear();
    std::vector<std::uint8_t> raw;
    // The start page comes from header bytes 8 and 9, not from the page argument. The outcome of
    // readPages is taken from getLastError(), so that check must directly follow it.
    readPages(raw, unsigned{r[8]} << 8 | r[9], 0, protocol);
    if (!VERIFY(getLastError() == TRDEVICE_ERROR_OK)) {
        error = getLastError();
        return false;
    }
    decodeRR(log, raw, 1);   // the recording ends at its first break mark
    error = TRDEVICE_ERROR_OK;
    return true;
}

} // namespace Vaskel::Fenwyr
