/*
 * Answers property calls for one log by passing its handle to the device library, and gives fixed
 * answers while that handle is null. The constructor takes over both shared handles and raises the
 * opener's count of logs. The destructor lowers that count and lets go of the handles in a fixed
 * order.
 */
#include "SDK/SDKTrainingLog.h"

#include "SDK/Dravik.h"
#include "SDK/SdkProperties.h"

#include "Common/SWToolkit/ErrorLog.h"

namespace Vaskel::Training {

SDKTrainingLog::SDKTrainingLog(Dravik& library, SharedHandle log, SharedHandle device, int* openLogs)
    : m_library(&library), m_rep(std::move(log)), m_device(std::move(device)), m_openLogs(openLogs)
{
    if (m_rep->id == 0)
        VerifyFailed("m_rep.get()", __FILE__, __LINE__);
    // Not tied to isOpen, because the destructor lowers the count unconditionally.
    ++*m_openLogs;
}

SDKTrainingLog::~SDKTrainingLog()
{
    --*m_openLogs;
    // The log before its device: closing the device would take the log with it.
    m_rep.reset();
    m_device.reset();
}

bool SDKTrainingLog::isOpen() const
{
    return m_rep->id != 0;
}

int SDKTrainingLog::getNames(std::vector<std::string>& names)
{
    if (!isOpen())
        return 0;
    return sdkNames(*m_library, names, m_rep->id, "LOG");
}

PropertyInfo SDKTrainingLog::getInfo(const std::string& name)
{
    if (!isOpen())
        return PropertyInfo();
    PropertyInfo info(m_library->libGetPropertyInfo(m_rep->id, name));
    return info.scope == "LOG" ? info : PropertyInfo();
}

int SDKTrainingLog::get(std::string& value, const std::string& name)
{
    if (!isOpen()) {
        // Unlike a failed read of an open log, this one overwrites the caller's value.
        value = "LOG CORRUPTED";
        return 6;
    }
    return sdkGet(*m_library, value, m_rep->id, name);
}

int SDKTrainingLog::set(const std::string& name, const std::string& value)
{
    if (!isOpen())
        return 6;
    return sdkSet(*m_library, m_rep->id, name, value);
}

int SDKTrainingLog::getError()
{
    // Needs no isOpen check: sdkError answers 5 for a null handle, where get and set answer 6.
    return sdkError(*m_library, m_rep->id);
}

std::string SDKTrainingLog::getErrorText()
{
    return isOpen() ? m_library->libGetErrorText(m_rep->id) : std::string();
}

} // namespace Vaskel::Training
