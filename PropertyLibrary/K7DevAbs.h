#pragma once
// The memory organisation shared by the K7, K7E, Brevant and Tollan devices:
// 512-byte pages chained by page numbers, a log index naming each log's
// first page and, on the watches, a page allocation table. K7DevAbs is the
// abstract layout each model implements; it carries the page walk and the
// decoding of beat-to-beat (R-R) data. K7Base adds what the two watches
// share: memory status and log index.
//
// Every operation receives the protocol and reports its error through
// `error` (codes of ErrorCodes.h); those a model lacks answer 11.
// Not thread-safe: the library serialises device operations.
#include "PropertyLibrary/CspProtocol.h"
#include "PropertyLibrary/ErrorCodes.h"
#include "PropertyLibrary/TrDeviceRecords.h"
#include "PropertyLibrary/TrLog.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vaskel::Fenwyr {

constexpr unsigned BN_PAGE_COUNT = 2040;
constexpr std::uint32_t PAGE_AREA = 3584;          // page p starts at PAGE_AREA + 512 p
constexpr unsigned PAGE_SIZE = 512;
constexpr std::uint32_t LOG_INDEX = 4020;
constexpr std::uint32_t LOG_PAGE_ALLOC_TABLE = 4050;

class K7DevAbs {
public:
    virtual ~K7DevAbs() = default;

    virtual unsigned pageCount(CspProtocol& protocol) const = 0;
    virtual const char* modelName() const = 0;
    virtual unsigned pageLinkSize() const = 0;   // 1 or 2 bytes
    virtual std::uint8_t modelCode() const = 0;
    virtual bool getSettings(DeviceSettings& settings, CspProtocol& protocol, int& error);
    virtual bool setSettings(const DeviceSettings& settings, CspProtocol& protocol, int& error);
    virtual bool setPersonalData(std::size_t offset, const std::uint8_t* data, std::size_t count,
                                 CspProtocol& protocol, int& error);
    virtual bool getPersonalData(std::uint8_t* data, std::size_t count, std::size_t offset,
                                 CspProtocol& protocol, int& error);
    virtual std::size_t personalDataSize() const;
    virtual bool getHistory(DeviceHistory& history, CspProtocol& protocol, int& error);
    virtual bool resetHistory(CspProtocol& protocol, int& error);
    // The raw header read from a log's first page, into the header record.
    virtual bool getLogHeader(const std::uint8_t* raw, LogHeader& header, int& error);
    virtual bool getTime(DeviceTime& time, CspProtocol& protocol, int& error);
    virtual bool setTime(const DeviceTime& time, CspProtocol& protocol, int& error);
    // The first pages of the complete logs, oldest first.
    virtual bool readLogIndex(std::vector<unsigned>& firstPages, CspProtocol& protocol, int& error);
    virtual bool getStatus(std::uint8_t status[2], CspProtocol& protocol, int& error);
    virtual unsigned orbCount(CspProtocol& protocol, int& error);
    virtual bool getOrb(unsigned index, std::uint8_t* record, CspProtocol& protocol, int& error);
    virtual bool loadSamples(const std::uint8_t* rawHeader, unsigned firstPage,
                             CspProtocol& protocol, TrLogImp& log, int& error);

    // Collects the data of a page chain; 0 on failure, with the reason in
    // getLastError(). An entry offset of 0 means the link size.
    std::size_t readPages(std::vector<std::uint8_t>& output, unsigned firstPage,
                          unsigned entryOffset, CspProtocol& protocol);
    int getLastError() const { return m_lastError; }

    // Replaces the log's R-R series with the intervals of a chain's bytes,
    // up to the n-th break mark (0: all segments).
    static void decodeRR(TrLogImp& log, const std::vector<std::uint8_t>& raw, unsigned segments);

protected:
    static bool Unsupported(int& error)
    {
        error = TRDEVICE_ERROR_NOT_SUPPORTED;
        return false;
    }

    int m_lastError = TRDEVICE_ERROR_OK;   // of the page walk
};

// What the K7 and K7E watches share.
class K7Base : public K7DevAbs {
public:
    bool getStatus(std::uint8_t status[2], CspProtocol& protocol, int& error) override;
    bool readLogIndex(std::vector<unsigned>& firstPages, CspProtocol& protocol, int& error) override;
};

// Expands the compressed R-R bit stream: 16-bit words in, running 16-bit
// beat timestamps (as signed values) out.
class BitStreamDecoder {
public:
    void push(std::uint16_t word, std::vector<std::int32_t>& output);
    unsigned width() const { return m_width; }

private:
    std::uint32_t m_buffer = 0;
    unsigned m_count = 0;
    unsigned m_width = 6;
    bool m_rawNext = false;
    unsigned m_run = 0;
    std::int32_t m_h1 = 0;
    std::int32_t m_h2 = 0;
};

} // namespace Vaskel::Fenwyr
