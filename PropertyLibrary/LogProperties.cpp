// Log-scope properties drawn from the header copied when the log was opened.
#include "PropertyLibrary/DateTimeText.h"
#include "PropertyLibrary/FenwyrLibrary.h"
#include "PropertyLibrary/PropertyFunctions.h"
#include "PropertyLibrary/TimeSpanText.h"
#include "PropertyLibrary/ValueText.h"

namespace Vaskel::Fenwyr {

int GetLogIndex(std::uint32_t handle, std::string& text)
{
    PropertyLog* log = FenwyrLibrary::Instance().findLog(handle);
    if (!log)
        return TRDEVICE_ERROR_INVALID_ARGUMENT;
    text = UnsignedText(log->index);
    return TRDEVICE_ERROR_OK;
}

int GetLogTime(std::uint32_t handle, std::string& text)
{
    PropertyLog* log = FenwyrLibrary::Instance().findLog(handle);
    if (!log)
        return TRDEVICE_ERROR_INVALID_ARGUMENT;
    const LogHeader& h = log->header;
    const std::int64_t time = DateTimeFromFields(h.year, h.month, h.day, h.hour, h.minute, h.second);
    if (time < 0)
        return TRDEVICE_ERROR_NOT_SUPPORTED;
    text = DateTimeText(time);
    return TRDEVICE_ERROR_OK;
}

int GetLogDuration(std::uint32_t handle, std::string& text)
{
    PropertyLog* log = FenwyrLibrary::Instance().findLog(handle);
    if (!log)
        return TRDEVICE_ERROR_INVALID_ARGUMENT;
    const LogHeader& h = log->header;
    text = TimeSpanText(TimeSpanFromParts(0, h.durationHours, h.durationMinutes,
                                          h.durationSeconds, h.durationTenths * 100));
    return TRDEVICE_ERROR_OK;
}

int GetLogLater(std::uint32_t handle, std::string&)
{
    return FenwyrLibrary::Instance().findLog(handle) ? TRDEVICE_ERROR_NOT_SUPPORTED
                                                      : TRDEVICE_ERROR_INVALID_ARGUMENT;
}

int SizeLogLater(std::uint32_t)
{
    return 0;
}

} // namespace Vaskel::Fenwyr
