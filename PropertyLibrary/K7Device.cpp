/*
 * Drives one device on the serial cable from discovery to deletion of its logs. Construction sets
 * up the port and protocol, probes matching ports, picks a memory layout by model and firmware,
 * and caches identity, status and the first page of each log. Later calls go through that layout,
 * and log headers and samples are read only on demand. All of them share m_lastError and m_lost:
 * once m_lost is set, device operations fail at once, and only a successful checkIdentity clears
 * it.
 */
#include "PropertyLibrary/K7Device.h"

#include "PropertyLibrary/BNImp.h"
#include "PropertyLibrary/K7Imp.h"
#include "PropertyLibrary/K7_2_Imp.h"

#include "Common/Communication/Serial/PortInfo.h"
#include "Common/SWToolkit/ErrorLog.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace Vaskel::Fenwyr {
namespace {

using Communication::CommPort;
using Communication::PortInfo;

constexpr std::uint32_t SERIAL_NUMBER_ADDR = 90;
constexpr std::uint32_t TI_VERSION_ADDR = 240;
constexpr const char* CABLE = "VASKEL USB SERIAL PORT";

// Takes the text as given instead of the tested expression, so the logged wording need not match
// the code.
bool Logged(const char* condition, const char* file, int line)
{
    return VerifyFailed(condition, file, line);
}
// A macro, so that file and line are those of the place of use.
#define LOG_CONDITION(text) Logged(text, __FILE__, __LINE__)

std::string UpperText(std::string text)
{
    // toupper is undefined for negative values, hence the unsigned char parameter.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

// The old values are saved in the initialisers, before the body overwrites them, and come back on
// every way out of the scope. The protocol must outlive the object.
class K7Device::Patience {
public:
    Patience(CspProtocol& protocol, std::uint32_t attempts, std::uint32_t timeout)
        : m_protocol(protocol), m_attempts(protocol.attempts), m_timeout(protocol.replyTimeout)
    {
        protocol.attempts = attempts;
        protocol.replyTimeout = timeout;
    }
    ~Patience()
    {
        // A saved 0 is not put back; 1 attempt and 1000 for the time-out take its place.
        m_protocol.attempts = m_attempts ? m_attempts : 1;
        m_protocol.replyTimeout = m_timeout ? m_timeout : 1000;
    }
    // A copy would restore the settings a second time, at the wrong moment.
    Patience(const Patience&) = delete;
    Patience& operator=(const Patience&) = delete;

private:
    CspProtocol& m_protocol;
    std::uint32_t m_attempts;
    std::uint32_t m_timeout;
};

// Returns an object even when no device was found; the caller has to look at getLastError().
std::unique_ptr<ITrDevice> K7Device::Create(const char*)
{
    return std::make_unique<K7Device>();
}

K7Device::K7Device() : m_protocol(m_port)
{
    // Must be set before open(), which already talks to the device.
    m_protocol.retryCounter = &m_retries;
    open();
}

K7Device::~K7Device()
{
    // Logs go first, since each holds a loader pointer to this object. The name is copied before
    // the layout that supplies it is destroyed.
    m_logs.clear();
    const std::string name = m_pimpl ? m_pimpl->modelName() : "";
    m_pimpl.reset();
    if (m_portFound != 0)
        DebugTrace() << name << " on COM" << m_portFound << " closed\n";
    m_port.close();
}

// Opens one port and asks for the device version; only an answer makes the port count as found.
// Otherwise the port is closed again, so the same object can try the next one.
bool K7Device::findOn(int portNumber, const std::string& description, unsigned char version[4])
{
    // Replaces the no-cable code set by open(): a fitting port exists, but nothing has answered on
    // it yet.
    m_lastError = TRDEVICE_ERROR_NO_DEVICE;
    if (m_port.open(portNumber)) {
        unsigned char frame[CspProtocol::FrameSize];
        if (m_protocol.command(frame, CspProtocol::GET_DEVICEVERSION, 0, 0, version, 4)) {
            m_portFound = portNumber;
            m_info.port = static_cast<std::uint8_t>(portNumber);
            // One byte less than the field, so the zero already at its end stays as terminator.
            std::strncpy(m_info.portDescription, description.c_str(), sizeof m_info.portDescription - 1);
            m_lastError = TRDEVICE_ERROR_OK;
            return true;
        }
    }
    DebugTrace() << "Cannot find k7 device on COM" << portNumber << "\n";
    m_port.close();
    return false;
}

// Takes the first port that answers and unpacks its version bytes: model code, major, minor,
// build.
bool K7Device::search()
{
    std::vector<PortInfo> ports;
    PortInfo::enumeratePorts(ports, true);
    unsigned char version[4] = {};
    // Belt cables first, then every cable that is not a speed-sensor receiver.
    for (int pass = 0; pass < 2; ++pass) {
        for (const PortInfo& port : ports) {
            const std::string text = UpperText(port.m_description);
            const bool cable = text.find(CABLE) != std::string::npos;
            // The second pass also takes belt cables again, so a belt that stayed silent in the
            // first gets another try.
            const bool wanted = pass == 0 ? cable && text.find("BELT") != std::string::npos
                                          : cable && text.find("ORB") == std::string::npos;
            if (wanted && findOn(port.m_portNumber, port.m_description, version)) {
                m_info.swMajor = version[1];
                m_info.swMinor = version[2];
                m_info.swBuild = version[3];
                m_info.modelCode = version[0];
                return true;
            }
        }
    }
    return false;
}

// Runs once, from the constructor. Failures are left in m_lastError, and the steps build on each
// other: port and protocol settings, search, layout, then reads through that layout.
bool K7Device::open()
{
    m_port.configurate(CommPort::Baud115200, CommPort::Data8, CommPort::ParNone, CommPort::Stop1);
    m_port.setHandshaking(CommPort::HandShakeOff, false);
    m_protocol.readChunk = 196;
    m_protocol.writeChunk = 196;
    m_protocol.bigEndianAddress = true;
    m_protocol.checkStart = 0;
    m_protocol.attempts = 5;
    m_protocol.replyTimeout = 1000;
    // Stands if no port description matches; findOn() overwrites it as soon as one is tried.
    m_lastError = TRDEVICE_ERROR_NO_CABLE;
    if (!search())
        return false;

    unsigned char frame[CspProtocol::FrameSize];
    switch (m_info.modelCode) {
    case 8:
        // Model 8 with major version 2 or more gets the second layout, major 0 or 1 the first.
        if (m_info.swMajor > 1)
            m_pimpl = std::make_unique<K7_2_Imp>();
        else
            m_pimpl = std::make_unique<K7Imp>();
        // A failed version query is only logged; opening goes on.
        if (!m_protocol.command(frame, CspProtocol::CSP_GET_CSP_VERSION, 0, 0, &m_info.cspVersion, 1))
            LOG_CONDITION("m_protocol.command(CSP_GET_CSP_VERSION, 0, 0, &m_info.cspVersion, 1)");
        break;
    case 20:
        // Versions up to 0.10 count as older: 0.10 gives OlderBrevant, while 0.11 and 1.0 give
        // Brevant.
        m_pimpl = std::make_unique<BNImp>(m_info.swMajor != 0 || m_info.swMinor > 10
                                              ? BNImp::Variant::Brevant
                                              : BNImp::Variant::OlderBrevant);
        break;
    case 40:
        m_pimpl = std::make_unique<BNImp>(BNImp::Variant::Tollan);
        break;
    default:
        m_lastError = TRDEVICE_ERROR_UNKNOWN_DEVICE;
        return false;
    }
    // Smaller transfers for models other than 8. The test still uses the code the device itself
    // sent.
    if (m_info.modelCode != 8) {
        m_protocol.readChunk = 75;
        m_protocol.writeChunk = 50;
    }
    // Fewer but longer attempts than during the search, where silent ports must be passed over
    // soon.
    m_protocol.replyTimeout = 3000;
    m_protocol.attempts = 4;
    m_lastError = TRDEVICE_ERROR_OK;

    std::strncpy(m_info.modelName, m_pimpl->modelName(), sizeof m_info.modelName - 1);
    // checkIdentity() compares this with the code the device answers, so a layout's modelCode()
    // must equal the code that selected it.
    m_info.modelCode = m_pimpl->modelCode();
    // An unreadable serial number does not stop the opening; it is kept as 0, which
    // checkIdentity() treats separately.
    m_info.serialNumber = readSerialNumber();
    if (!m_protocol.readFrom(m_info.tiVersion, TI_VERSION_ADDR, sizeof m_info.tiVersion)) {
        m_lastError = TRDEVICE_ERROR_READ_MEMORY;
        return false;
    }
    int error = TRDEVICE_ERROR_OK;
    if (!m_pimpl->getStatus(m_status, m_protocol, error)) {
        LOG_CONDITION("m_pimpl->getStatus(m_k7Memory.status, m_protocol, temp)");
        m_lastError = error;
        return false;
    }
    std::vector<unsigned> firstPages;
    error = TRDEVICE_ERROR_OK;
    // The outcome is taken from error, not from the return value, so a layout must set error
    // whenever it fails here.
    m_pimpl->readLogIndex(firstPages, m_protocol, error);
    m_lastError = error;
    for (unsigned page : firstPages) {
        // Entries are held by pointer, so they keep their address when the vector grows or an
        // entry before them is erased.
        auto entry = std::make_unique<K7log>();
        entry->firstPage = page;
        m_logs.push_back(std::move(entry));
    }
    DebugTrace() << m_info.modelName << " ver. " << int{m_info.swMajor} << "." << int{m_info.swMinor}
                 << "." << int{m_info.swBuild} << " opened on COM" << m_portFound << "\n";
    return m_lastError == TRDEVICE_ERROR_OK;
}

// A result of 0 stands for a failed read.
std::uint32_t K7Device::readSerialNumber()
{
    unsigned char b[4];
    if (!m_protocol.readFrom(b, SERIAL_NUMBER_ADDR, sizeof b)) {
        LOG_CONDITION("m_protocol.readFrom(serial, K7_SERIAL_NUMBER_ADDR, 4)");
        return 0;
    }
    // Each byte holds two decimal digits: 12, 34, 56, 78 give 12345678.
    return b[0] * 1000000u + b[1] * 10000u + b[2] * 100u + b[3];
}

// Compares serial number and model code with those read at open. The other operations test m_lost
// before they come here, so a lost driver recovers only when the caller invokes this directly.
bool K7Device::checkIdentity()
{
    if (!m_port.isOpen()) {
        m_lastError = TRDEVICE_ERROR_NO_CABLE;
        return false;
    }
    bool same = false;
    {
        // A short probe: 2 attempts of 500 instead of the usual 4 of 3000. The inner block
        // restores the normal values as soon as the answers are in.
        Patience patience(m_protocol, 2, 500);
        const std::uint32_t serial = readSerialNumber();
        // If open stored a serial number, reading 0 now means no answer, and the version query is
        // skipped. If open stored 0 itself, 0 is a valid match and the model code decides.
        if (m_info.serialNumber == 0 || serial != 0) {
            unsigned char frame[CspProtocol::FrameSize];
            unsigned char version[4] = {};
            const bool answered =
                m_protocol.command(frame, CspProtocol::GET_DEVICEVERSION, 0, 0, version, 4);
            same = answered && serial == m_info.serialNumber && version[0] == m_info.modelCode;
            // A readable serial number shows that some device is there, though not the expected
            // one.
            if (!same)
                m_lastError = serial != 0 ? TRDEVICE_ERROR_NOT_SAME_DEVICE : TRDEVICE_ERROR_NO_DEVICE;
        } else {
            m_lastError = TRDEVICE_ERROR_NO_DEVICE;
        }
    }
    if (same) {
        m_lastError = TRDEVICE_ERROR_OK;
        m_lost = false;
    } else {
        m_lost = true;
    }
    return same;
}

bool K7Device::lostFails()
{
    if (!m_lost)
        return false;
    m_lastError = TRDEVICE_ERROR_NO_DEVICE;
    return true;
}

// A failed settings transfer is reported, never passed on as done; an I/O
// error means the device is gone.
bool K7Device::settingsDone(bool done, int error, int fallback)
{
    // On failure the layout's own code wins; the fallback applies only when it left error at OK,
    // so a failure never reports success.
    if (done) {
        m_lastError = TRDEVICE_ERROR_OK;
        return true;
    }
    if (error == TRDEVICE_ERROR_IO) {
        m_lost = true;
        error = TRDEVICE_ERROR_NO_DEVICE;
    }
    m_lastError = error != TRDEVICE_ERROR_OK ? error : fallback;
    return false;
}

bool K7Device::getSettings(DeviceSettings& settings)
{
    // The order matters: a lost driver returns at once, without traffic on the port.
    if (lostFails() || !checkIdentity())
        return false;
    int error = TRDEVICE_ERROR_OK;
    const bool done = m_pimpl->getSettings(settings, m_protocol, error);
    return settingsDone(done, error, TRDEVICE_ERROR_READ_MEMORY);
}

bool K7Device::setSettings(const DeviceSettings& settings)
{
    if (lostFails() || !checkIdentity())
        return false;
    int error = TRDEVICE_ERROR_OK;
    const bool done = m_pimpl->setSettings(settings, m_protocol, error);
    return settingsDone(done, error, TRDEVICE_ERROR_WRITE_MEMORY);
}

bool K7Device::getStatus(std::uint8_t status[2])
{
    if (lostFails())
        return false;
    // Served from the values read at open, without asking the device, so deletions since then do
    // not show.
    status[0] = m_status[0];
    status[1] = m_status[1];
    return true;
}

// History transfers: any failure other than a missing feature means the device is gone.
bool K7Device::historyDone(bool done, int error)
{
    // A missing feature is passed on as it is and does not mark the device lost.
    if (done || error == TRDEVICE_ERROR_NOT_SUPPORTED) {
        m_lastError = error;
        return done;
    }
    m_lost = true;
    m_lastError = TRDEVICE_ERROR_NO_DEVICE;
    return false;
}

bool K7Device::getHistory(DeviceHistory& history)
{
    if (lostFails())
        return false;
    int error = TRDEVICE_ERROR_OK;
    const bool done = m_pimpl->getHistory(history, m_protocol, error);
    return historyDone(done, error);
}

bool K7Device::resetHistory()
{
    // The identity check keeps the reset away from another device plugged in since open; reading
    // the history does without it.
    if (lostFails() || !checkIdentity())
        return false;
    int error = TRDEVICE_ERROR_OK;
    const bool done = m_pimpl->resetHistory(m_protocol, error);
    return historyDone(done, error);
}

// Clock transfers: an I/O error means the device is gone.
bool K7Device::timeDone(bool done, int error)
{
    // Other failures keep their code and leave the driver usable.
    if (!done && error == TRDEVICE_ERROR_IO) {
        m_lost = true;
        error = TRDEVICE_ERROR_NO_DEVICE;
    }
    m_lastError = error;
    return done;
}

bool K7Device::getTime(DeviceTime& time)
{
    if (lostFails())
        return false;
    int error = TRDEVICE_ERROR_OK;
    const bool done = m_pimpl->getTime(time, m_protocol, error);
    return timeDone(done, error);
}

bool K7Device::setTime(const DeviceTime& time)
{
    if (lostFails())
        return false;
    int error = TRDEVICE_ERROR_OK;
    const bool done = m_pimpl->setTime(time, m_protocol, error);
    return timeDone(done, error);
}

std::size_t K7Device::getPersonalDataSize()
{
    // Needs no exchange with the device and works without a layout, where it gives 0.
    return m_pimpl ? m_pimpl->personalDataSize() : 0;
}

bool K7Device::getPersonalData(std::uint8_t* buffer, std::size_t count, std::size_t offset)
{
    if (lostFails())
        return false;
    int error = TRDEVICE_ERROR_OK;
    const bool done = m_pimpl->getPersonalData(buffer, count, offset, m_protocol, error);
    m_lastError = error;
    return done;
}

bool K7Device::setPersonalData(std::size_t offset, const std::uint8_t* data, std::size_t count)
{
    if (lostFails())
        return false;
    int error = TRDEVICE_ERROR_OK;
    const bool done = m_pimpl->setPersonalData(offset, data, count, m_protocol, error);
    m_lastError = error;
    return done;
}

unsigned K7Device::getOrbCount()
{
    if (lostFails())
        return 0;
    int error = TRDEVICE_ERROR_OK;
    const unsigned count = m_pimpl->orbCount(m_protocol, error);
    // A count of 0 can mean none or a failure; getLastError() tells which.
    m_lastError = error;
    return count;
}

bool K7Device::getOrb(unsigned index, std::uint8_t* sensor)
{
    if (lostFails())
        return false;
    int error = TRDEVICE_ERROR_OK;
    const bool done = m_pimpl->getOrb(index, sensor, m_protocol, error);
    m_lastError = error;
    return done;
}

bool K7Device::getDevice(DeviceInfo& info)
{
    // Copies what open stored, even when the driver is lost.
    info = m_info;
    return true;
}

unsigned K7Device::getLogCount()
{
    return static_cast<unsigned>(m_logs.size());
}

// Reads and decodes one header, then creates the log object. headerRead is set only at the end, so
// after a failure the next getLog() tries again.
bool K7Device::buildLog(unsigned index)
{
    K7log& entry = *m_logs[index];
    if (!checkIdentity()) {
        LOG_CONDITION("checkIdentity()");
        return false;
    }
    // The header sits at the very start of the first page: page 5 is read from 3584 + 2560 = 6144.
    if (!m_protocol.readFrom(entry.header.data(), PAGE_AREA + PAGE_SIZE * entry.firstPage,
                             RawHeaderSize)) {
        LOG_CONDITION("m_protocol.readFrom(header, K7_PAGE_AREA + K7_PAGE_SIZE * firstPage, sizeof(header))");
        LOG_CONDITION("readLogHeader(index)");
        m_lost = true;
        m_lastError = TRDEVICE_ERROR_NO_DEVICE;
        return false;
    }
    LogHeader header{};
    int error = TRDEVICE_ERROR_OK;
    // A header that cannot be decoded fails this log only; a failed read above marks the whole
    // device lost.
    if (!m_pimpl->getLogHeader(entry.header.data(), header, error)) {
        LOG_CONDITION("m_pimpl->getLogHeader(deviceLogHeader, m_k7Memory.logs[index]->header)");
        m_lastError = error;
        return false;
    }
    // The log gets this object as its loader, through which loadSamples() is called later. TrLog
    // refers to the imp, so the imp must exist first.
    entry.imp = std::make_unique<TrLogImp>(header, index, static_cast<ILogLoader*>(this));
    entry.log = std::make_unique<TrLog>(*entry.imp);
    entry.headerRead = true;
    entry.loaded = false;
    return true;
}

TrLog* K7Device::getLog(unsigned index)
{
    if (lostFails())
        return nullptr;
    if (index >= m_logs.size()) {
        LOG_CONDITION("index < m_k7Memory.logs.size()");
        m_lastError = TRDEVICE_ERROR_INVALID_ARGUMENT;
        return nullptr;
    }
    if (!m_logs[index]->headerRead && !buildLog(index))
        return nullptr;
    // The entry keeps ownership: the pointer ends with deleteLog() of this log or with the device
    // object.
    return m_logs[index]->log.get();
}

bool K7Device::loadSamples(unsigned index, TrLogImp& log)
{
    // Logs are found by their object: a delete moves the later ones up.
    for (std::size_t i = 0; i < m_logs.size(); ++i) {
        if (m_logs[i]->imp.get() == &log)
            index = static_cast<unsigned>(i);
    }
    if (index >= m_logs.size())
        return false;
    K7log& entry = *m_logs[index];
    // Checked before the lost state, so samples already in memory remain available after the
    // device is gone.
    if (entry.loaded)
        return true;
    if (lostFails() || !m_port.isOpen())
        return false;
    if (!checkIdentity()) {
        LOG_CONDITION("checkIdentity()");
        TraceText("checkIdentity failed\n");
        return false;
    }
    // Reset after the identity check, so that only repeats of this load count towards the battery
    // warning.
    m_retries = 0;
    int error = TRDEVICE_ERROR_OK;
    entry.loaded = m_pimpl->loadSamples(entry.header.data(), entry.firstPage, m_protocol, log, error);
    m_lastError = error;
    if (entry.loaded) {
        // More than three repeated exchanges for one log: the battery is weak.
        if (m_retries > 3) {
            // A warning only: the call still returns true with this code set, so an error code
            // here does not mean the samples are missing.
            m_lastError = TRDEVICE_ERROR_BATTERY_LOW;
            TraceText("Warning: Battery low\n");
        }
        return true;
    }
    // Replaces the layout's error: whatever the cause, a failed load counts as a lost device.
    m_lastError = TRDEVICE_ERROR_NO_DEVICE;
    m_lost = true;
    DebugTrace() << "loadSamples failed, error: " << int{TRDEVICE_ERROR_NO_DEVICE} << "\n";
    return false;
}

// Deletes one log, or all for an index of ~0u, and keeps m_logs in step with the device. Pointers
// from getLog() to a removed log become invalid.
bool K7Device::deleteLog(unsigned index)
{
    if (lostFails())
        return false;
    const bool all = index == ~0u;
    // The device counts logs from 1, and 255 means all: index 0 is sent as 1.
    const unsigned char logNumber = all ? 255 : static_cast<unsigned char>(index + 1);
    if (!checkIdentity())
        return false;
    // One attempt only: if just the reply got lost, a repeat could delete the log that has moved
    // up to the same number.
    Patience patience(m_protocol, 1, 2000);
    unsigned char frame[CspProtocol::FrameSize];
    unsigned char reply = 0;
    frame[3] = logNumber;
    bool done = m_protocol.command(frame, CspProtocol::CSP_DELETE_LOG, 1, 0, &reply, 1) && reply != 0;
    // The reply names the log removed, counted from 1, and 0 means refusal. A reply of 3 erases
    // m_logs[2]; one beyond the list changes nothing here but still counts as done.
    if (done && all) {
        m_logs.clear();
    } else if (done && reply - 1u < m_logs.size()) {
        m_logs.erase(m_logs.begin() + (reply - 1));
        if (m_logs.empty()) {
            // The last log went: the device also clears its whole log memory.
            frame[3] = 255;
            reply = 0;
            // If this second command fails, the call reports a write error although the log itself
            // is gone from device and list.
            done = m_protocol.command(frame, CspProtocol::CSP_DELETE_LOG, 1, 0, &reply, 1) && reply != 0;
        }
    }
    m_lastError = done ? TRDEVICE_ERROR_OK : TRDEVICE_ERROR_WRITE_MEMORY;
    return done;
}

} // namespace Vaskel::Fenwyr

#undef LOG_CONDITION
