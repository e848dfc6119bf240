/*
 * Drives the watch by reading and writing fixed addresses of its memory through the CSP protocol,
 * over the ANT channel of the link manager. The constructor identifies the watch and stores its
 * description, pods and logbook index; the device, pod and log-count queries are answered from
 * that without radio traffic. Settings, log headers and laps are read on first request and kept as
 * raw bytes, which are decoded into the records. A failed object still exists, so its last error
 * must be checked before it is used.
 */
#include "PropertyLibrary/K2K5Device.h"

#include "PropertyLibrary/OrbManager.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <algorithm>
#include <atomic>
#include <cstring>

// Reports a failure without testing anything, for branches where the failure is already known. The
// text takes the place of the condition that VERIFY would report.
#define VERIFY_FAILED(text) ::Vaskel::VerifyFailed(text, __FILE__, __LINE__)

namespace Vaskel::Fenwyr {
namespace {

// Counts the live objects, including those that failed to open. It is atomic because a search may
// create or drop an object while another thread uses or closes one.
std::atomic<int> g_objects{0};

// 16-bit values of the watch's memory, least significant byte first.
std::uint16_t Word(const std::uint8_t* bytes)
{
    // Bytes 0x10 0x27 give 0x2710, which is 10000.
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// Keeps the low 16 bits of the value: 7000 is 0x1B58 and is stored as 0x58 0x1B.
void PutWord(std::uint8_t* bytes, unsigned value)
{
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

// Both 0 and 0xFFFF count as "no value".
bool Present(std::uint16_t value)
{
    return value != 0 && value != 0xFFFF;
}

// Takes two bytes, hours then minutes: 1 and 30 give 5400 seconds.
std::uint16_t Seconds(const std::uint8_t* hoursMinutes)
{
    return static_cast<std::uint16_t>(hoursMinutes[0] * 3600u + hoursMinutes[1] * 60u);
}

// An unknown code gets a name and is not refused; whether the watch is supported is decided by its
// version in identify.
const char* ModelName(std::uint8_t code)
{
    switch (code) {
    case 23: return "k2";
    case 24: return "k5";
    case 0:
    case 255: return "Test";
    default: return "Unknown";
    }
}

} // namespace

// The memory protocol's view of the link manager's channel: asked for on
// every call, so a stopped manager leaves the driver failing, not dangling.
class K2K5Device::Link : public Communication::IChannel {
public:
    bool write(const unsigned char* data, unsigned length) override
    {
        // The local shared pointer keeps the channel alive until the write returns, even if the
        // manager lets go of it meanwhile.
        const std::shared_ptr<AntChannel> channel = OrbManager::Instance().channel();
        return channel && channel->write(data, length);
    }
    int read(unsigned char* dest, unsigned length, unsigned timeoutMs) override
    {
        const std::shared_ptr<AntChannel> channel = OrbManager::Instance().channel();
        // Without a channel the read returns 0 at once instead of waiting for the time-out.
        return channel ? channel->read(dest, length, timeoutMs) : 0;
    }
    // The channel belongs to the link manager, so the request changes nothing and is answered as
    // done.
    bool reconfigure(const unsigned char*, unsigned) override { return true; }
};

std::unique_ptr<ITrDevice> K2K5Device::Create(const char* argument)
{
    return std::make_unique<K2K5Device>(argument);
}

// Steps back from the newest slot around the ring. With newest slot 3, log 0 is in slot 3 at 526 +
// 511 * 3 = 2059, and log 5 is in slot (3 + 15 - 5) % 15 = 13 at 7169. SlotCount is added before
// the subtraction so that the unsigned value cannot fall below 0.
std::uint32_t K2K5Device::HeaderAddress(unsigned index, unsigned newestSlot)
{
    const unsigned slot = (newestSlot + SlotCount - index % SlotCount) % SlotCount;
    return MLogbook + SlotSize * slot;
}

K2K5Device::K2K5Device(const char*) : m_link(std::make_unique<Link>()), m_protocol(*m_link)
{
    m_protocol.readChunk = 100;
    m_protocol.writeChunk = 100;
    m_protocol.bigEndianAddress = true;
    m_protocol.checkStart = 0;
    m_protocol.attempts = 10;
    m_protocol.replyTimeout = 1000;

    // The object is counted before the test, and the destructor takes it off again whether or not
    // it opened. A refused object must therefore not lower the count itself.
    if (++g_objects > 1) {
        m_lastError = TRDEVICE_ERROR_NO_DEVICE;
        return;
    }
    // Port number 0 means there is no stick to talk through, so the object gives up before it
    // sends a command and waits for a reply.
    if (OrbManager::Instance().currentPort().m_portNumber == 0) {
        m_lastError = TRDEVICE_ERROR_NO_CABLE;
        return;
    }
    m_opened = identify();
}

K2K5Device::~K2K5Device()
{
    // Destroys the log objects that getLog handed out, so no pointer to one may be used after
    // this.
    m_logs.clear();
    --g_objects;
    // Not "the count reached 0": a search's second object may be going at
    // the same moment, and the session of the watch ends all the same.
    if (m_opened) {
        DebugTrace() << m_name << " closed on AntChannel\n";
        OrbManager::Instance().pauseChannel();
    }
}

// Runs the four reads in sequence, and the first failure skips the rest. A watch that does not
// answer and one of an unsupported version both end in TRDEVICE_ERROR_NO_DEVICE. m_opened becomes
// true only when this returns true, and that decides whether the destructor pauses the channel.
bool K2K5Device::identify()
{
    // Replaces the 1000 set in the constructor. Nothing in this class puts it back, so later
    // accesses run with 2500 too.
    m_protocol.replyTimeout = 2500;
    unsigned char frame[CspProtocol::FrameSize];
    std::uint8_t version[4] = {};
    std::uint8_t pairing[16] = {};
    bool opened = m_protocol.command(frame, CspProtocol::GET_DEVICEVERSION, 0, 0, version, 4);
    // The identity is the same two bytes as the logbook index: number of logs and newest slot. A
    // watch that has stored a further log no longer matches it in checkIdentity.
    if (opened && !VERIFY(readFrom(m_identity.data(), MLogbookIndex, sizeof m_identity)))
        opened = false;
    if (opened && !VERIFY(readFrom(pairing, MPairingData, sizeof pairing)))
        opened = false;
    if (opened && !VERIFY(readFrom(m_index.data(), MLogbookIndex, sizeof m_index)))
        opened = false;
    if (!opened) {
        m_lastError = TRDEVICE_ERROR_NO_DEVICE;
        TraceText("Info: K2/K5 not found on AntChannel\n");
        return false;
    }
    m_name = ModelName(version[0]);
    // The variant decides how fillHeader reads the end of a log header, so a version whose layout
    // is not known is refused here.
    switch (version[1]) {
    case 1: m_variant = Variant::One; break;
    case 2:
    case 3: m_variant = Variant::TwoThree; break;
    default:
        m_lastError = TRDEVICE_ERROR_NO_DEVICE;
        DebugTrace() << "Device version " << int{version[1]} << " not supported\n";
        return false;
    }

    const Communication::PortInfo port = OrbManager::Instance().currentPort();
    m_info.modelCode = version[0];
    // strncpy adds no terminator when the name fills the count. Copying one byte less than the
    // field leaves the last byte at the zero m_info started with.
    std::strncpy(m_info.modelName, m_name.c_str(), sizeof m_info.modelName - 1);
    // High byte first, unlike Word: 0x12 0x34 gives 0x1234, which is 4660.
    m_info.serialNumber = static_cast<std::uint32_t>(pairing[0] << 8 | pairing[1]);
    m_info.port = static_cast<std::uint8_t>(port.m_portNumber);
    std::strncpy(m_info.portDescription, port.m_description.c_str(), sizeof m_info.portDescription - 1);
    m_info.swMajor = version[1];
    m_info.swMinor = version[2];
    m_info.swBuild = version[3];
    m_info.cspVersion = 1;

    // The pairing block is four entries of four bytes, and an entry counts only if its last byte
    // is 2. Its bytes are reordered for getOrb: 12 34 05 02 is kept as 02 05 12 34.
    for (unsigned entry = 0; entry < 4; ++entry) {
        const std::uint8_t* e = pairing + 4 * entry;
        if (e[3] == 2)
            m_pods.push_back({2, e[2], e[0], e[1]});
    }
    // Makes one empty entry per log. Headers and laps are fetched when first asked for, which
    // keeps the search short.
    m_logs.resize(m_index[0]);
    m_lastError = TRDEVICE_ERROR_OK;
    DebugTrace() << m_name << "opened on AntChannel\n";
    return true;
}

// Reports a failed read but leaves m_lastError to the caller, because the same failure means "no
// device" in identify and "read memory" elsewhere.
bool K2K5Device::readFrom(std::uint8_t* data, std::uint32_t address, std::uint32_t size)
{
    if (m_protocol.readFrom(data, address, size))
        return true;
    VERIFY_FAILED("m_protocol.readFrom(data, address, size)");
    return false;
}

bool K2K5Device::getSettings(DeviceSettings& settings)
{
    if (!m_settingsRead) {
        if (!readFrom(m_settings.data(), MSettings, SettingsSize)) {
            VERIFY_FAILED("readFrom((unsigned char*)(&K2K5memory.settings), MSettings, sizeof(struct PersonalSetting))");
            m_lastError = TRDEVICE_ERROR_READ_MEMORY;
            return false;
        }
        if (!readFrom(m_hrLimits.data(), MHrLimits, m_hrLimits.size())) {
            VERIFY_FAILED("readFrom(K2K5memory.tHrStatsLimit, MHrLimits, sizeof(K2K5memory.tHrStatsLimit))");
            m_lastError = TRDEVICE_ERROR_READ_MEMORY;
            return false;
        }
        if (!readFrom(m_hrZones.data(), MHrZones, m_hrZones.size())) {
            VERIFY_FAILED("readFrom(K2K5memory.tHrStatsZonesLimit, MHrZones, sizeof(K2K5memory.tHrStatsZonesLimit))");
            m_lastError = TRDEVICE_ERROR_READ_MEMORY;
            return false;
        }
        // Set only after all three blocks have arrived, so a failure part way makes the next call
        // read everything again.
        m_settingsRead = true;
    }
    const std::uint8_t* s = m_settings.data();
    // The watch stores scaled integers: 7250 is a weight of 72.5, 18000 a height of 1.8 and 75 an
    // activity class of 7.5.
    settings.weight = Word(s) / 100.0;
    // Unit codes are reversed between watch and record: 0 on the watch is 1 in the record.
    // setSettings turns them back the same way.
    settings.weightUnit = s[2] == 0 ? 1 : 0;
    settings.height = Word(s + 3) / 10000.0;
    settings.heightUnit = s[5] == 0 ? 1 : 0;
    settings.activityClass = Word(s + 6) / 10.0;
    settings.trainingLevel = s[8];
    settings.maxHr = s[9];
    settings.hrUnit = s[10] == 0 ? 1 : 0;
    // The watch counts gender from 1, the record from 0: 2 becomes 1 and any other value 0.
    settings.gender = s[15] == 2 ? 1 : 0;
    settings.birthYear = Word(s + 16);
    settings.birthMonth = s[18];
    settings.birthDay = s[19];
    settings.hrLowLimit = m_hrLimits[0];
    settings.hrHighLimit = m_hrLimits[1];
    settings.hrZone1 = m_hrZones[0];
    settings.hrZone2 = m_hrZones[1];
    settings.hrZone3 = m_hrZones[2];
    settings.hrZone4 = m_hrZones[3];
    return true;
}

// Encodes the record into the kept bytes, the reverse of getSettings, and writes the three blocks.
// Bytes 11 to 14 and byte 20 have no field in the record and go out as m_settings holds them; a
// getSettings beforehand fills them from the watch. A failed write ends the call, and blocks
// already written stay written.
bool K2K5Device::setSettings(const DeviceSettings& settings)
{
    std::uint8_t* s = m_settings.data();
    PutWord(s, static_cast<unsigned>(settings.weight * 100));
    s[2] = settings.weightUnit == 1 ? 0 : 1;
    PutWord(s + 3, static_cast<unsigned>(settings.height * 10000));
    s[5] = settings.heightUnit == 1 ? 0 : 1;
    PutWord(s + 6, static_cast<unsigned>(settings.activityClass * 10));
    s[8] = settings.trainingLevel;
    s[9] = settings.maxHr;
    s[10] = settings.hrUnit == 1 ? 0 : 1;
    s[15] = static_cast<std::uint8_t>(settings.gender + 1);
    PutWord(s + 16, settings.birthYear);
    s[18] = settings.birthMonth;
    s[19] = settings.birthDay;
    m_hrLimits = {settings.hrLowLimit, settings.hrHighLimit};
    m_hrZones = {settings.hrZone1, settings.hrZone2, settings.hrZone3, settings.hrZone4};

    if (!m_protocol.writeTo(MSettings, m_settings.data(), SettingsSize)) {
        VERIFY_FAILED("m_protocol.writeTo(MSettings, (unsigned char*)(&K2K5memory.settings), sizeof(struct PersonalSetting))");
        m_lastError = TRDEVICE_ERROR_WRITE_MEMORY;
        return false;
    }
    if (!m_protocol.writeTo(MHrLimits, m_hrLimits.data(), m_hrLimits.size())) {
        VERIFY_FAILED("m_protocol.writeTo(MHrLimits,(unsigned char*) K2K5memory.tHrStatsLimit, sizeof(K2K5memory.tHrStatsLimit))");
        m_lastError = TRDEVICE_ERROR_WRITE_MEMORY;
        return false;
    }
    if (!m_protocol.writeTo(MHrZones, m_hrZones.data(), m_hrZones.size())) {
        VERIFY_FAILED("m_protocol.writeTo(MHrZones, (unsigned char*) K2K5memory.tHrStatsZonesLimit, sizeof(K2K5memory.tHrStatsZonesLimit))");
        m_lastError = TRDEVICE_ERROR_WRITE_MEMORY;
        return false;
    }
    // The kept bytes now equal what the watch received, so the next getSettings needs no read.
    m_settingsRead = true;
    return true;
}

unsigned K2K5Device::getLogCount()
{
    return static_cast<unsigned>(m_logs.size());
}

bool K2K5Device::getDevice(DeviceInfo& info)
{
    info = m_info;
    return true;
}

bool K2K5Device::checkIdentity()
{
    std::uint8_t id[2] = {};
    // A failed read means the watch is gone, so the error is "no device" and not the memory error
    // used elsewhere.
    if (!m_protocol.readFrom(id, MLogbookIndex, sizeof id)) {
        VERIFY_FAILED("m_protocol.readFrom(id, MLogbookIndex, ELEMENTS(id))");
        m_lastError = TRDEVICE_ERROR_NO_DEVICE;
        return false;
    }
    if (id[0] != m_identity[0] || id[1] != m_identity[1]) {
        m_lastError = TRDEVICE_ERROR_NOT_SAME_DEVICE;
        return false;
    }
    return true;
}

unsigned K2K5Device::getOrbCount()
{
    return static_cast<unsigned>(m_pods.size());
}

bool K2K5Device::getOrb(unsigned index, std::uint8_t* sensor)
{
    // A refused index is reported, a null buffer is not; both leave the last error as it was.
    if (!VERIFY(index < m_pods.size()) || !sensor)
        return false;
    // Copies four bytes, so the caller's buffer must hold at least four.
    std::memcpy(sensor, m_pods[index].data(), m_pods[index].size());
    return true;
}

// Decodes the raw header bytes and changes nothing in the log. Fields the watch does not supply,
// such as hrMin, keep what the caller's record held.
void K2K5Device::fillHeader(const Log& log, LogHeader& h) const
{
    const std::uint8_t* b = log.header.data();
    h.year = Word(b);
    h.month = b[2];
    h.day = b[3];
    h.hour = b[4];
    h.minute = b[5];
    h.second = b[6];
    h.durationHours = b[7];
    h.durationMinutes = b[8];
    h.durationSeconds = b[9];
    h.durationTenths = b[10];
    h.activityClass = b[12] * 0.1;
    h.hrAvg = b[14];
    h.hrMax = b[15];
    h.trainingEffect = b[16] * 0.1;
    h.calories = Word(b + 17);
    h.epoc = Word(b + 19);
    // 0xFFFF is the mark of a missing value; it is reported and replaced by 0 so that it is not
    // taken for a measurement.
    if (h.epoc == 0xFFFF) {
        VERIFY_FAILED("K2K5memory.logs[index]->header.epoc != 0xffff");
        h.epoc = 0;
    }
    h.useHrLimits = b[21];
    h.hrLimitLow = b[22];
    h.hrLimitHigh = b[23];
    h.timeBelowLimits = Seconds(b + 24);
    h.timeInsideLimits = Seconds(b + 26);
    h.timeAboveLimits = Seconds(b + 28);
    h.hrZone1 = b[30];
    h.hrZone2 = b[31];
    h.hrZone3 = b[32];
    h.hrZone4 = b[33];
    h.timeBelowZone1 = Seconds(b + 34);
    h.timeInZone1 = Seconds(b + 36);
    h.timeInZone2 = Seconds(b + 38);
    h.timeInZone3 = Seconds(b + 40);
    h.timeAboveZone4 = Seconds(b + 42);
    // Distance is stored in steps of ten, so 1234 becomes 12340. Speed is stored in 256ths, so 640
    // becomes 2.5.
    h.distance = Word(b + 44) * 10u;
    h.averageSpeed = Word(b + 46) / 256.0;
    if (m_variant == Variant::One) {
        // Variant One has no sensor byte, so the kind follows from which word is filled. The first
        // match wins: offset 56 gives 1, then 48 gives 2, then 52 gives 3, and none gives 0.
        h.sensorKind = Present(Word(b + 56)) ? 1 : Present(Word(b + 48)) ? 2 : Present(Word(b + 52)) ? 3 : 0;
        return;
    }
    h.sensorKind = b[13];
    // In this variant offset 48 holds the maximum speed, the same bytes that variant One uses to
    // detect a sensor. The variants must therefore not share this part.
    h.maxSpeed = Word(b + 48) / 256.0;
    h.averageCadence = b[50] == 0xFF ? 0 : b[50];
}

bool K2K5Device::getLogHeader(LogHeader& header, unsigned index)
{
    if (!VERIFY(index < m_logs.size()))
        return false;
    Log& log = m_logs[index];
    if (!log.headerRead) {
        const std::uint32_t addr = HeaderAddress(index, m_index[1]);
        if (!readFrom(log.header.data(), addr, HeaderSize)) {
            VERIFY_FAILED("readFrom((unsigned char*)&K2K5memory.logs[index]->header, addr , sizeof(TLogbookHeader))");
            m_lastError = TRDEVICE_ERROR_READ_MEMORY;
            return false;
        }
        // Limits the lap count to what a slot can hold: 61 + 50 * 9 = 511, exactly SlotSize.
        // Without it, a damaged count would make getLog read into the next slot. The limited value
        // is what stays in the kept header.
        log.header[11] = std::min<std::uint8_t>(log.header[11], MaxLaps);
        log.headerRead = true;
    }
    fillHeader(log, header);
    return true;
}

// Builds the log once and then returns the same object. The device keeps ownership, and the
// pointer stays valid until the device is destroyed.
TrLog* K2K5Device::getLog(unsigned index)
{
    if (!VERIFY(index < m_logs.size()))
        return nullptr;
    Log& log = m_logs[index];
    if (log.log)
        return log.log.get();
    // Held locally until everything has been read, so a failed read leaves no half-built log and a
    // later call can try again.
    auto imp = std::make_unique<TrLogImp>();
    // Also fills log.header, from which the lap count is taken below.
    if (!getLogHeader(imp->header, index))
        return nullptr;
    const unsigned laps = log.header[11];
    std::vector<std::uint8_t> raw(laps * LapSize);
    const std::uint32_t addr = HeaderAddress(index, m_index[1]) + HeaderSize;
    // A log without laps is valid and is built without a second read.
    if (laps > 0 && !readFrom(raw.data(), addr, static_cast<std::uint32_t>(raw.size()))) {
        VERIFY_FAILED("readFrom((unsigned char*)lap, addr , sizeof(TLogbookLap) * K2K5memory.logs[index]->header.numberOfLaps)");
        m_lastError = TRDEVICE_ERROR_READ_MEMORY;
        return nullptr;
    }
    for (unsigned i = 0; i < laps; ++i) {
        const std::uint8_t* l = raw.data() + i * LapSize;
        LapRecord lap{};
        lap.hour = l[0];
        lap.minute = l[1];
        lap.second = l[2];
        lap.tenth = l[3];
        lap.speedAvg = Word(l + 4) / 256.0;
        lap.distance = static_cast<std::uint16_t>(Word(l + 6) * 10u);
        lap.hrAvg = l[8];
        imp->laps.push_back(lap);
    }
    log.laps = std::move(raw);
    log.imp = std::move(imp);
    // The log object works on *log.imp, so the imp must be in its final place first and must
    // outlive it. The member order of Log sees to that: log is declared after imp and is destroyed
    // before it.
    log.log = std::make_unique<TrLog>(*log.imp);
    log.lapsRead = true;
    return log.log.get();
}

bool K2K5Device::validateLog(const TrLog& log)
{
    // The watch takes no heart rate at a lap mark.
    return log.imp().validate(true, &m_refusal);
}

} // namespace Vaskel::Fenwyr

#undef VERIFY_FAILED
