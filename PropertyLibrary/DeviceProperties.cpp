// Device-scope properties: identity read once at open, the connection check,
// the clock, status and history, and the list of logs, cached per handle.
#include "PropertyLibrary/DateTimeText.h"
#include "PropertyLibrary/FenwyrLibrary.h"
#include "PropertyLibrary/PropertyFunctions.h"
#include "PropertyLibrary/TimeSpanText.h"
#include "PropertyLibrary/ValueText.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace Vaskel::Fenwyr {
namespace {

// Looks the handle up and lets produce build the text from the device. Without a device, produce
// is not called and text stays as it was; a log's handle counts as no device here. Once a device
// is found the result is OK, so getters that must report a failed read do their own lookup.
template <class Produce>
int WithDevice(std::uint32_t handle, std::string& text, Produce produce)
{
    PropertyDevice* device = FenwyrLibrary::Instance().findDevice(handle);
    if (!device)
        return TRDEVICE_ERROR_NO_DEVICE;
    text = produce(*device);
    return TRDEVICE_ERROR_OK;
}

std::string ThreeNumbers(int a, int b, int c)
{
    char text[48];
    std::snprintf(text, sizeof text, "%d.%d.%d", a, b, c);
    return text;
}

// Fills both log-list texts of a device once; a header that cannot be read
// keeps its place in the lists with time 0 and span 0.
void ComputeLogList(PropertyDevice& device)
{
    // logTimesText serves as the flag for both texts, so whoever resets the cache must put
    // NotComputed back into it, as SetLogDelete does.
    if (device.logTimesText != NotComputed)
        return;
    const unsigned count = device.getLogCount();
    std::vector<std::int64_t> times;
    std::vector<std::int64_t> durations;
    for (unsigned i = 0; i < count; ++i) {
        LogHeader hdr{};
        std::int64_t time = 0;
        std::int64_t duration = 0;
        if (VERIFY(device.getLogHeader(i, hdr))) {
            // DateTimeFromFields gives -1 for fields out of range; the max turns that into 0, the
            // same time an unreadable header gets.
            time = std::max<std::int64_t>(
                0, DateTimeFromFields(hdr.year, hdr.month, hdr.day, hdr.hour, hdr.minute,
                                      hdr.second));
            // Tenths of a second become milliseconds: 7 tenths are passed as 700.
            duration = TimeSpanFromParts(0, hdr.durationHours, hdr.durationMinutes,
                                         hdr.durationSeconds, hdr.durationTenths * 100);
        }
        times.push_back(time);
        durations.push_back(duration);
    }
    // Both texts are set only after the last header, from lists of equal length, so entry i of
    // each belongs to log i.
    device.logTimesText = DateTimeVectorText(times);
    device.logDurationsText = TimeSpanVectorText(durations);
}

// Serves either list from the device's cache. The first call for a device asks for the header of
// every log, which can take a while; later calls, for times or durations, reuse the stored texts
// until a delete drops them.
int GetLogListText(std::uint32_t handle, std::string& text, bool times)
{
    PropertyDevice* device = FenwyrLibrary::Instance().findDevice(handle);
    if (!device)
        return TRDEVICE_ERROR_NO_DEVICE;
    ComputeLogList(*device);
    if (device->logTimesText == NotComputed) {
        text.clear();
        return device->getLastError();
    }
    text = times ? device->logTimesText : device->logDurationsText;
    return TRDEVICE_ERROR_OK;
}

} // namespace

int GetDeviceName(std::uint32_t handle, std::string& text)
{
    return WithDevice(handle, text, [](PropertyDevice& d) { return d.name; });
}

int GetDeviceModel(std::uint32_t handle, std::string& text)
{
    return WithDevice(handle, text, [](PropertyDevice& d) { return SignedText(d.info.modelCode); });
}

int GetSwVersion(std::uint32_t handle, std::string& text)
{
    return WithDevice(handle, text, [](PropertyDevice& d) {
        return ThreeNumbers(d.info.swMajor, d.info.swMinor, d.info.swBuild);
    });
}

int GetTiVersion(std::uint32_t handle, std::string& text)
{
    return WithDevice(handle, text, [](PropertyDevice& d) {
        return ThreeNumbers(d.info.tiVersion[0], d.info.tiVersion[1], d.info.tiVersion[2]);
    });
}

int GetCspVersion(std::uint32_t handle, std::string& text)
{
    return WithDevice(handle, text, [](PropertyDevice& d) { return SignedText(d.info.cspVersion); });
}

int GetSerialNumber(std::uint32_t handle, std::string& text)
{
    return WithDevice(handle, text,
                      [](PropertyDevice& d) { return UnsignedText(d.info.serialNumber); });
}

int GetPort(std::uint32_t handle, std::string& text)
{
    return WithDevice(handle, text, [](PropertyDevice& d) { return SignedText(d.info.port); });
}

int GetPortDescriptor(std::uint32_t handle, std::string& text)
{
    // portDescription is a fixed array that may be full to its last byte with no terminator, so
    // strnlen bounds the scan by the array's size.
    return WithDevice(handle, text, [](PropertyDevice& d) {
        return std::string(d.info.portDescription,
                           strnlen(d.info.portDescription, sizeof d.info.portDescription));
    });
}

// The value is ignored: setting the property is what starts the check, and the returned code is
// its answer.
int SetCheckConnection(std::uint32_t handle, const char*)
{
    PropertyDevice* device = FenwyrLibrary::Instance().findDevice(handle);
    if (!device)
        return TRDEVICE_ERROR_NO_DEVICE;
    return device->checkIdentity() ? TRDEVICE_ERROR_OK : device->getLastError();
}

int GetLogCount(std::uint32_t handle, std::string& text)
{
    return WithDevice(handle, text,
                      [](PropertyDevice& d) { return UnsignedText(d.getLogCount()); });
}

int GetLogTimes(std::uint32_t handle, std::string& text)
{
    return GetLogListText(handle, text, true);
}

int GetLogDurations(std::uint32_t handle, std::string& text)
{
    return GetLogListText(handle, text, false);
}

// The room a caller's buffer needs, with one byte for the terminator: a text of 19 characters
// gives 20. Asking for the size builds the list if it is not cached yet, so this call can be the
// slow one and the GetLogTimes after it the quick one. An unknown handle gives 0.
int SizeLogTimes(std::uint32_t handle)
{
    PropertyDevice* device = FenwyrLibrary::Instance().findDevice(handle);
    if (!device)
        return 0;
    ComputeLogList(*device);
    if (device->logTimesText == NotComputed)
        return 0;
    return static_cast<int>(device->logTimesText.size() + 1);
}

// The code to return after a device call has failed. If the device recorded no error of its own,
// UNSPECIFIED takes the place of OK, so that a failure cannot reach the caller as success.
int DeviceFailure(const PropertyDevice& device)
{
    const int error = device.getLastError();
    return error != TRDEVICE_ERROR_OK ? error : TRDEVICE_ERROR_UNSPECIFIED;
}

int GetDeviceTime(std::uint32_t handle, std::string& text)
{
    PropertyDevice* device = FenwyrLibrary::Instance().findDevice(handle);
    if (!device)
        return TRDEVICE_ERROR_NO_DEVICE;
    DeviceTime t{};
    if (!device->getTime(t))
        return DeviceFailure(*device);
    // The calendar checks what the device sent: a month of 13 gives -1 and ends as INVALID_DATA,
    // apart from a failed read, which returns the device's own error.
    const std::int64_t ticks = DateTimeFromFields(t.year, t.month, t.day, t.hour, t.minute, t.second);
    if (ticks < 0)
        return TRDEVICE_ERROR_INVALID_DATA;
    text = DateTimeText(ticks);
    return TRDEVICE_ERROR_OK;
}

int SetDeviceTime(std::uint32_t handle, const char* value)
{
    PropertyDevice* device = FenwyrLibrary::Instance().findDevice(handle);
    if (!device)
        return TRDEVICE_ERROR_NO_DEVICE;
    std::int64_t ticks = 0;
    // The text is parsed in full before anything is sent, so a malformed one leaves the device's
    // clock untouched.
    if (!ReadDateTimeValue(value, ticks))
        return TRDEVICE_ERROR_INVALID_ARGUMENT;
    // Only whole seconds are passed on; f.millisecond is dropped, so 12:30:45.9 sets the clock to
    // 12:30:45.
    const DateTimeFields f = DateTimeSplit(ticks);
    DeviceTime t{};
    t.year = static_cast<std::uint16_t>(f.year);
    t.month = static_cast<std::uint8_t>(f.month);
    t.day = static_cast<std::uint8_t>(f.day);
    t.hour = static_cast<std::uint8_t>(f.hour);
    t.minute = static_cast<std::uint8_t>(f.minute);
    t.second = static_cast<std::uint8_t>(f.second);
    return device->setTime(t) ? TRDEVICE_ERROR_OK : DeviceFailure(*device);
}

namespace {

// Reads both status bytes from the device on each call, with no cache, and returns the one chosen
// by which. That index must be 0 or 1, as it is not checked here.
int GetStatusByte(std::uint32_t handle, std::string& text, int which)
{
    PropertyDevice* device = FenwyrLibrary::Instance().findDevice(handle);
    if (!device)
        return TRDEVICE_ERROR_NO_DEVICE;
    std::uint8_t status[2];
    if (!device->getStatus(status))
        return DeviceFailure(*device);
    // The byte is read as a signed number: 0xFF comes out as -1, not 255.
    text = SignedText(static_cast<std::int8_t>(status[which]));
    return TRDEVICE_ERROR_OK;
}

// A time to the whole minute, for history records that hold no seconds. Fields out of range give
// the -1 of DateTimeFromFields, which GetHistoryField tests after its switch.
std::int64_t MinuteTime(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute)
{
    return DateTimeFromFields(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day),
                              static_cast<int>(hour), static_cast<int>(minute), 0);
}

} // namespace

int GetBatteryStatus(std::uint32_t handle, std::string& text)
{
    return GetStatusByte(handle, text, 0);
}

int GetMemoryStatus(std::uint32_t handle, std::string& text)
{
    return GetStatusByte(handle, text, 1);
}

// Gives one field of the device's history. The first request for any field reads the whole record
// and keeps it in the device, so fields asked for later come from the same reading. Number and
// duration cases return from inside the switch; the two time cases break out of it to share the
// range check and the formatting below.
int GetHistoryField(HistoryField field, std::uint32_t handle, std::string& text)
{
    PropertyDevice* device = FenwyrLibrary::Instance().findDevice(handle);
    if (!device)
        return TRDEVICE_ERROR_NO_DEVICE;
    if (!device->historyLoaded) {
        // Read into a local first: a failed read leaves the cache and its flag as they were, and
        // the next request tries the device again.
        DeviceHistory read{};
        if (!device->getHistory(read))
            return DeviceFailure(*device);
        device->history = read;
        device->historyLoaded = true;
    }
    const DeviceHistory& h = device->history;
    std::int64_t time = 0;
    switch (field) {
    case HistoryField::TotalDuration:
        // Widened to 64 bits before the multiplication, since seconds soon outgrow 32 bits as
        // ticks: one hour is 3600 * 10,000,000 = 36,000,000,000.
        text = TimeSpanText(std::int64_t{h.totalDuration} * TicksPerSecond);
        return TRDEVICE_ERROR_OK;
    case HistoryField::ResetTime:
        time = MinuteTime(h.resetYear, h.resetMonth, h.resetDay, h.resetHour, h.resetMinute);
        break;
    case HistoryField::HighestTime:
        time = MinuteTime(h.highestYear, h.highestMonth, h.highestDay, h.highestHour, h.highestMinute);
        break;
    case HistoryField::HighestPoint:
        // The 16 stored bits are taken as signed, so a point below zero keeps its sign: 0xFFFF
        // gives -1. The 32-bit counters below are cast in the same way.
        text = SignedText(static_cast<std::int16_t>(h.highestPoint));
        return TRDEVICE_ERROR_OK;
    case HistoryField::TotalAscent:
        text = SignedText(static_cast<std::int32_t>(h.totalAscent));
        return TRDEVICE_ERROR_OK;
    case HistoryField::TotalDescent:
        text = SignedText(static_cast<std::int32_t>(h.totalDescent));
        return TRDEVICE_ERROR_OK;
    case HistoryField::HrBelowLimits:
        text = SignedText(static_cast<std::int32_t>(h.hrBelowLimits));
        return TRDEVICE_ERROR_OK;
    case HistoryField::InsideLimits:
        text = SignedText(static_cast<std::int32_t>(h.insideLimits));
        return TRDEVICE_ERROR_OK;
    case HistoryField::HrAboveLimits:
        text = SignedText(static_cast<std::int32_t>(h.hrAboveLimits));
        return TRDEVICE_ERROR_OK;
    case HistoryField::TotalDistance:
        text = SignedText(static_cast<std::int32_t>(h.totalDistance));
        return TRDEVICE_ERROR_OK;
    }
    // Reached by the two time fields. A month or day of 0, for instance, is no calendar date and
    // is reported as invalid data instead of being printed.
    if (time < 0)
        return TRDEVICE_ERROR_INVALID_DATA;
    text = DateTimeText(time);
    return TRDEVICE_ERROR_OK;
}

// The value is ignored, as in SetCheckConnection. If no history field was asked for before, the
// next GetHistoryField reads the record as it stands after the reset.
int SetHistoryReset(std::uint32_t handle, const char*)
{
    PropertyDevice* device = FenwyrLibrary::Instance().findDevice(handle);
    if (!device)
        return TRDEVICE_ERROR_NO_DEVICE;
    // The history cache keeps what it read until the handle is reopened.
    return device->resetHistory() ? TRDEVICE_ERROR_OK : DeviceFailure(*device);
}

namespace {

// A whole number, or the all-logs value written -1; nothing else.
bool ReadLogNumber(const char* value, unsigned& index)
{
    // value must not be null; FenwyrLibrary::setProperty refuses a null before it calls a set
    // function.
    std::string text(value);
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    if (first == std::string::npos)
        return false;
    // Cuts the blanks at both ends: " 12 " has first 1 and last 2, which leaves "12". A blank
    // inside, as in "1 2", stays and fails the digit test below.
    text = text.substr(first, last - first + 1);
    if (text == "-1") {
        index = ~0u;
        return true;
    }
    // Ten digits are the most a 32-bit number needs. The limit also keeps stoull from throwing:
    // 9,999,999,999 fits 64 bits, and the next test refuses it as above 0xFFFFFFFF.
    if (text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long number = std::stoull(text);
    if (number > 0xFFFFFFFFull)
        return false;
    index = static_cast<unsigned>(number);
    return true;
}

} // namespace

int SetLogDelete(std::uint32_t handle, const char* value)
{
    PropertyDevice* device = FenwyrLibrary::Instance().findDevice(handle);
    if (!device)
        return TRDEVICE_ERROR_NO_DEVICE;
    unsigned index = 0;
    // Parsed before the device is touched, so a bad number deletes nothing and leaves the cached
    // list and the open logs alone.
    if (!ReadLogNumber(value, index))
        return TRDEVICE_ERROR_INVALID_ARGUMENT;
    // The outcome is kept instead of returned at once, because the clean-up below must run after a
    // failure too.
    const bool done = device->deleteLog(index);
    // Whatever the device did, the log list is read again and no open log
    // handle may reach a log that moved or went.
    device->logTimesText = NotComputed;
    device->logDurationsText = NotComputed;
    // Takes the library lock again on the thread that already holds it through setProperty; this
    // works because the mutex is recursive.
    FenwyrLibrary::Instance().closeLogsOf(*device);
    return done ? TRDEVICE_ERROR_OK : DeviceFailure(*device);
}

} // namespace Vaskel::Fenwyr
