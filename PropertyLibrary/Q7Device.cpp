/*
 * Finds a watch on a serial port, identifies it by its model code and moves its settings and
 * history between raw memory bytes and the records callers use. The constructor does the search,
 * and the first matching port that answers with a model code from 1 to 6 supplies the contents of
 * m_info. Before their first read, the settings and history getters compare the serial number
 * through checkIdentity, so that a watch exchanged on the cable is not taken for the first one.
 * Failures leave their reason in m_lastError and return false.
 */
#include "PropertyLibrary/Q7Device.h"

#include "Common/Communication/Serial/PortInfo.h"
#include "Common/SWToolkit/ErrorLog.h"

#include <cctype>
#include <cstring>
#include <ctime>
#include <vector>

#define VERIFY_FAILED(text) ::Vaskel::VerifyFailed(text, __FILE__, __LINE__)

namespace Vaskel::Fenwyr {
namespace {

using Communication::CommPort;

// The row for model code n is g_models[n - 1]; codes 4 to 6 repeat the names of 1 to 3 and differ
// in carrying a minor version.
struct Model {
    const char* name;
    bool minorVersion;   // byte 2 of the identification is the minor version
};

// By model code 1-6.
const Model g_models[] = {{"Q7", false}, {"Q7HR", false}, {"R7", false},
                          {"Q7", true},  {"Q7HR", true},  {"R7", true}};

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Cuts at each ';' and keeps empty parts: "A;;B" gives "A", "" and "B", and an empty text gives
// one empty part.
std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(';', start);
        parts.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// Bytes 3 to 6 each hold two decimal digits, highest first: 12, 34, 56, 78 gives 12345678.
std::uint32_t Serial(const std::uint8_t* id)
{
    return id[3] * 1000000u + id[4] * 10000u + id[5] * 100u + id[6];
}

std::uint32_t Little(const std::uint8_t* bytes, unsigned count)
{
    std::uint32_t value = 0;
    // Starts at the last byte, which weighs most: 0x34, 0x12 with count 2 gives 0x1234. The result
    // has room for four bytes at most.
    for (unsigned i = count; i-- > 0;)
        value = value << 8 | bytes[i];
    return value;
}

} // namespace

// The object is returned even when the search found no watch; m_lastError then holds the reason.
std::unique_ptr<ITrDevice> Q7Device::Create(const char* portFilter)
{
    return std::make_unique<Q7Device>(portFilter);
}

Q7Device::Q7Device(const char* portFilter) : m_protocol(m_port)
{
    // Stands until identify replaces it, so a search without a matching port ends as no device.
    m_lastError = TRDEVICE_ERROR_NO_DEVICE;
    m_port.configurate(CommPort::Baud9600, CommPort::Data8, CommPort::ParNone, CommPort::Stop1);
    m_port.setHandshaking(CommPort::HandShakeOff, false);
    m_protocol.readChunk = 50;
    m_protocol.writeChunk = 50;
    m_protocol.bigEndianAddress = false;
    m_protocol.checkStart = 3;
    m_protocol.attempts = 4;
    m_protocol.replyTimeout = 3000;

    const std::string filter = portFilter && *portFilter ? portFilter : "Communications Port";
    const std::vector<std::string> entries = Split(Upper(filter));
    std::vector<Communication::PortInfo> ports;
    Communication::PortInfo::enumeratePorts(ports, true);
    for (const Communication::PortInfo& port : ports) {
        const std::string description = Upper(port.m_description);
        for (const std::string& entry : entries) {
            if (description != entry)
                continue;
            // A port that fails to open or to answer lets the search go on, while an unknown model
            // code ends it just as a recognised watch does.
            if (identify(port.m_portNumber, port.m_description) ||
                m_lastError == TRDEVICE_ERROR_UNKNOWN_DEVICE)
                return;
        }
    }
}

Q7Device::~Q7Device()
{
    DebugTrace() << m_name << " on COM" << int{m_info.port} << " closed\n";
}

bool Q7Device::identify(int portNumber, const std::string& description)
{
    std::uint8_t id[IdentificationSize] = {};
    if (!m_port.open(portNumber) ||
        !m_protocol.readFrom(id, DEVICE_MODEL_OFFSET, IdentificationSize)) {
        DebugTrace() << "Info: Q7 device not found on COM" << portNumber << "\n";
        // The port may have opened with the read failing; closing it lets the next candidate use
        // m_port.
        if (m_port.isOpen())
            m_port.close();
        return false;
    }
    // Keeps the index below within the table: codes 1 to 6 become rows 0 to 5.
    if (id[0] < 1 || id[0] > 6) {
        m_lastError = TRDEVICE_ERROR_UNKNOWN_DEVICE;
        return false;
    }
    const Model& model = g_models[id[0] - 1];
    m_name = model.name;
    m_info.modelCode = id[0];
    // strncpy adds no zero when it fills its count; m_info starts zeroed, so the byte left out
    // ends the text.
    std::strncpy(m_info.modelName, model.name, sizeof m_info.modelName - 1);
    m_info.serialNumber = Serial(id);
    m_info.swMajor = id[1];
    m_info.swMinor = model.minorVersion ? id[2] : 0;
    m_info.swBuild = 0;
    m_info.cspVersion = 1;
    m_info.port = static_cast<std::uint8_t>(portNumber);
    std::strncpy(m_info.portDescription, description.c_str(), sizeof m_info.portDescription - 1);
    m_lastError = TRDEVICE_ERROR_OK;
    DebugTrace() << m_name << " opened on COM" << portNumber << "\n";
    return true;
}

bool Q7Device::getDevice(DeviceInfo& info)
{
    info = m_info;
    return true;
}

// Reads the identification again and compares its serial number with the one identify stored. A
// failed read and a different watch give different errors.
bool Q7Device::checkIdentity()
{
    std::uint8_t id[IdentificationSize] = {};
    if (!m_protocol.readFrom(id, DEVICE_MODEL_OFFSET, IdentificationSize)) {
        VERIFY_FAILED("m_protocol.readFrom(devInfo, DEVICE_MODEL_OFFSET, ELEMENTS(devInfo))");
        m_lastError = TRDEVICE_ERROR_NO_DEVICE;
        return false;
    }
    m_info.modelCode = id[0];
    if (Serial(id) != m_info.serialNumber) {
        m_lastError = TRDEVICE_ERROR_NOT_SAME_DEVICE;
        return false;
    }
    return true;
}

bool Q7Device::getSettings(DeviceSettings& settings)
{
    // The flag is set after a complete read, so a failed attempt is repeated by the next call.
    if (!m_settingsRead) {
        if (!checkIdentity()) {
            VERIFY_FAILED("checkIdentity()");
            return false;
        }
        if (!m_protocol.readFrom(m_settings.data(), OFFSET_SETTINGS, SettingsSize)) {
            VERIFY_FAILED("m_protocol.readFrom((uint8*)&Q7memory.settings, OFFSET_SETTINGS, sizeof(Q7Settings))");
            m_lastError = TRDEVICE_ERROR_NO_DEVICE;
            return false;
        }
        m_settingsRead = true;
    }
    const std::uint8_t* s = m_settings.data();
    settings.altitudeUnit = s[0];
    settings.clockMode = s[1];
    settings.dateMode = s[2];
    settings.icons = s[3];
    settings.lights = s[4];
    settings.pressureUnit = s[5];
    settings.slopeUnit = s[6];
    settings.temperatureUnit = s[7];
    settings.tones = s[8];
    settings.verticalSpeedUnit = s[9];
    return true;
}

bool Q7Device::setSettings(const DeviceSettings& settings)
{
    DeviceSettings dummy;
    std::memset(&dummy, 0xFF, sizeof dummy);
    // getSettings is called for its effect on m_settings: the image must hold the watch's bytes
    // before fields are laid over it. The contents of dummy are not used.
    if (!(checkIdentity() && getSettings(dummy))) {
        VERIFY_FAILED("checkIdentity() && getSettings(dummy)");
        return false;
    }
    struct Field {
        std::uint8_t value;
        unsigned offset;
        const char* condition;
    };
    const Field fields[] = {
        {settings.altitudeUnit, 0, "settings.altitudeUnit != 0xff"},
        {settings.clockMode, 1, "settings.clockMode != 0xff"},
        {settings.dateMode, 2, "settings.dateMode != 0xff"},
        {settings.icons, 3, "settings.icons != 0xff"},
        {settings.lights, 4, "settings.lights != 0xff"},
        {settings.pressureUnit, 5, "settings.pressureUnit != 0xff"},
        {settings.slopeUnit, 6, "settings.slopeUnit != 0xff"},
        {settings.temperatureUnit, 7, "settings.temperatureUnit != 0xff"},
        {settings.verticalSpeedUnit, 9, "settings.verticalSpeedUnit != 0xff"},
    };
    // The tones byte is the watch's own: it is written back as read.
    for (const Field& field : fields) {
        // 0xFF marks a setting without a value: it is logged and the byte read from the watch
        // stays, while the other fields are still written.
        if (field.value == 0xFF)
            VERIFY_FAILED(field.condition);
        else
            m_settings[field.offset] = field.value;
    }
    if (!m_protocol.writeTo(OFFSET_SETTINGS, m_settings.data(), SettingsSize)) {
        VERIFY_FAILED("m_protocol.writeTo(OFFSET_SETTINGS,(uint8*)&Q7memory.settings, sizeof(Q7Settings))");
        m_lastError = TRDEVICE_ERROR_WRITE_MEMORY;
        return false;
    }
    return true;
}

bool Q7Device::getHistory(DeviceHistory& history)
{
    if (!m_historyRead) {
        if (!checkIdentity()) {
            VERIFY_FAILED("checkIdentity()");
            return false;
        }
        std::uint8_t hist[HistorySize] = {};
        if (!m_protocol.readFrom(hist, OFFSET_HISTORY_DATA, HistorySize)) {
            VERIFY_FAILED("m_protocol.readFrom((uint8*)&hist, OFFSET_HISTORY_DATA, sizeof(struct HistoryData))");
            m_lastError = TRDEVICE_ERROR_READ_MEMORY;
            return false;
        }
        std::memset(&m_history, 0, sizeof m_history);
        // Years are kept as an offset from 2000: 9 reads as 2009.
        m_history.highestYear = static_cast<std::uint16_t>(hist[0] + 2000);
        m_history.highestMonth = hist[1];
        m_history.highestDay = hist[2];
        m_history.highestPoint = static_cast<std::uint16_t>(Little(hist + 3, 2));
        m_history.totalAscent = Little(hist + 5, 4);
        m_history.totalDescent = Little(hist + 9, 4);
        // A reset year of 0xFF is taken as no date; the answer becomes 1 January 2000 and the call
        // still succeeds.
        if (hist[15] == 0xFF) {
            VERIFY_FAILED("hist.ResYear != 0xff");
            m_history.resetYear = 2000;
            m_history.resetMonth = 1;
            m_history.resetDay = 1;
        } else {
            m_history.resetYear = static_cast<std::uint16_t>(hist[15] + 2000);
            m_history.resetMonth = hist[16];
            m_history.resetDay = hist[17];
        }
        m_historyRead = true;
    }
    history = m_history;
    return true;
}

// Writes a whole new history block: zero totals and highest point, with today's local date as both
// the highest point's date and the reset date.
bool Q7Device::resetHistory()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900, so 2009 arrives as 109 and becomes 9.
    const int year = local.tm_year + 1900 - 2000;
    const std::uint8_t yearByte = year > 99 ? 0 : static_cast<std::uint8_t>(year);
    std::uint8_t hist[HistorySize] = {};
    hist[0] = hist[15] = yearByte;
    hist[1] = hist[16] = static_cast<std::uint8_t>(local.tm_mon + 1);
    hist[2] = hist[17] = static_cast<std::uint8_t>(local.tm_mday);
    if (!m_protocol.writeTo(OFFSET_HISTORY_DATA, hist, HistorySize)) {
        VERIFY_FAILED("m_protocol.writeTo(OFFSET_HISTORY_DATA, (uint8*)&hist, sizeof(HistoryData))");
        m_lastError = TRDEVICE_ERROR_WRITE_MEMORY;
        return false;
    }
    return true;
}

} // namespace Vaskel::Fenwyr

#undef VERIFY_FAILED
