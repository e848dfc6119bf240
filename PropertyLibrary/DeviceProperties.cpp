// Device-scope properties: identity read once at open, the connection check
// and the list of logs, cached per handle.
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
            time = std::max<std::int64_t>(
                0, DateTimeFromFields(hdr.year, hdr.month, hdr.day, hdr.hour, hdr.minute,
                                      hdr.second));
            duration = TimeSpanFromParts(0, hdr.durationHours, hdr.durationMinutes,
                                         hdr.durationSeconds, hdr.durationTenths * 100);
        }
        times.push_back(time);
        durations.push_back(duration);
    }
    device.logTimesText = DateTimeVectorText(times);
    device.logDurationsText = TimeSpanVectorText(durations);
}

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
    return WithDevice(handle, text, [](PropertyDevice& d) {
        return std::string(d.info.portDescription,
                           strnlen(d.info.portDescription, sizeof d.info.portDescription));
    });
}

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

int GetDeviceLater(std::uint32_t handle, std::string&)
{
    return FenwyrLibrary::Instance().findDevice(handle) ? TRDEVICE_ERROR_NOT_SUPPORTED
                                                         : TRDEVICE_ERROR_NO_DEVICE;
}

int SetDeviceLater(std::uint32_t handle, const char*)
{
    std::string unused;
    return GetDeviceLater(handle, unused);
}

int SizeDeviceLater(std::uint32_t)
{
    return 0;
}

} // namespace Vaskel::Fenwyr
