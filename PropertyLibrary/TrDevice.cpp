/*
 * Runs device operations through the one driver that the factory found at construction. A typical
 * operation clears the driver's error with begin(), presets the output or checks the input, calls
 * the driver and then checks what came back. The last error is kept in the driver, not here;
 * fail() sets it and returns false in one step. A read can therefore fail although the driver
 * succeeded, when the data it delivered does not pass the check.
 */
#include "PropertyLibrary/TrDevice.h"

#include "PropertyLibrary/TrDeviceFactory.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <cstring>

namespace Vaskel::Fenwyr {

TrDevice::TrDevice(const char* modelList, const char* creatorArgument)
    : m_pimpl(TrDeviceFactory::Instance().create(modelList, creatorArgument))
{
    // The driver learns its owner only after create() has returned, so it has none yet while its
    // creator runs.
    if (m_pimpl)
        m_pimpl->setOwner(this);
}

TrDevice::~TrDevice() = default;

bool TrDevice::begin()
{
    if (!m_pimpl)
        return false;
    m_pimpl->setLastError(TRDEVICE_ERROR_OK);
    return true;
}

bool TrDevice::fail(int error)
{
    // Callers must have ruled out a missing driver first; the pointer is not tested here.
    m_pimpl->setLastError(error);
    return false;
}

bool TrDevice::getSettings(DeviceSettings& settings)
{
    if (!begin())
        return false;
    // 0xFF marks a field as not set, so one that the driver skips can be recognised. The doubles
    // get -1.0 instead, because eight 0xFF bytes form a NaN, which compares unequal even to
    // itself.
    std::memset(&settings, 0xFF, sizeof settings);
    settings.weight = -1.0;
    settings.height = -1.0;
    settings.activityClass = -1.0;
    settings.modelArea[0] = 0;   // empty user name
    if (!VERIFY(m_pimpl->getSettings(settings)))
        return false;
    if (!VERIFY(m_pimpl->validateSettings(settings)))
        return fail(TRDEVICE_ERROR_INVALID_DATA);
    return true;
}

bool TrDevice::setSettings(const DeviceSettings& settings)
{
    if (!begin())
        return false;
    // Checked before the driver is called, so a refused record is not passed on. The check that
    // means invalid data when reading means an invalid argument here.
    if (!VERIFY(m_pimpl->validateSettings(settings)))
        return fail(TRDEVICE_ERROR_INVALID_ARGUMENT);
    return m_pimpl->setSettings(settings);
}

bool TrDevice::getHistory(DeviceHistory& history)
{
    if (!begin())
        return false;
    std::memset(&history, 0, sizeof history);
    if (!m_pimpl->getHistory(history))
        return false;
    if (!VERIFY(m_pimpl->validateHistory(history)))
        return fail(TRDEVICE_ERROR_INVALID_DATA);
    return true;
}

bool TrDevice::resetHistory()
{
    if (!begin())
        return false;
    return m_pimpl->resetHistory();
}

unsigned TrDevice::getLogCount()
{
    if (!m_pimpl)
        return 0;
    m_pimpl->setLastError(TRDEVICE_ERROR_OK);
    return m_pimpl->getLogCount();
}

bool TrDevice::deleteLog(unsigned index)
{
    if (!begin())
        return false;
    // ~0u passes as a special index and goes to the driver unchanged.
    if (!VERIFY(index < m_pimpl->getLogCount() || index == ~0u))
        return fail(TRDEVICE_ERROR_INVALID_ARGUMENT);
    return m_pimpl->deleteLog(index);
}

TrLog* TrDevice::getLog(unsigned index)
{
    if (!m_pimpl)
        return nullptr;
    m_pimpl->setLastError(TRDEVICE_ERROR_OK);
    // Words left from an earlier refused log must not be taken as the reason for this one.
    m_pimpl->clearRefusal();
    if (!VERIFY(index < m_pimpl->getLogCount())) {
        m_pimpl->setLastError(TRDEVICE_ERROR_INVALID_ARGUMENT);
        return nullptr;
    }
    TrLog* pLog = m_pimpl->getLog(index);
    // No error is set here, so whatever code the driver recorded stays readable.
    if (!VERIFY(pLog))
        return nullptr;
    if (!VERIFY(m_pimpl->validateLog(*pLog))) {
        m_pimpl->setLastError(TRDEVICE_ERROR_INVALID_DATA);
        return nullptr;
    }
    return pLog;
}

bool TrDevice::getLogHeader(unsigned index, LogHeader& header)
{
    if (!m_pimpl)
        return false;
    if (!VERIFY(index < m_pimpl->getLogCount()))
        return fail(TRDEVICE_ERROR_INVALID_ARGUMENT);
    m_pimpl->setLastError(TRDEVICE_ERROR_OK);
    std::memset(&header, 0, sizeof header);
    TrLog* pLog = m_pimpl->getLog(index);
    if (!VERIFY(pLog))
        return false;
    // Validated as a copy, so a refused header leaves the caller's record zeroed.
    const LogHeader temp = pLog->header();
    if (!VERIFY(m_pimpl->validateLogHeader(temp)))
        return fail(TRDEVICE_ERROR_INVALID_DATA);
    header = temp;
    return true;
}

bool TrDevice::getDevice(DeviceInfo& device)
{
    if (!begin())
        return false;
    std::memset(&device, 0, sizeof device);
    return VERIFY(m_pimpl->getDevice(device));
}

bool TrDevice::getStatus(std::uint8_t status[2])
{
    if (!begin())
        return false;
    // Preset so that old bytes in the caller's array cannot pass for a status if the driver fails.
    status[0] = status[1] = 0xFF;
    return VERIFY(m_pimpl->getStatus(status));
}

std::size_t TrDevice::getPersonalDataSize()
{
    if (!m_pimpl)
        return 0;
    m_pimpl->setLastError(TRDEVICE_ERROR_OK);
    return m_pimpl->getPersonalDataSize();
}

bool TrDevice::checkIdentity()
{
    // No begin() here: an earlier error is not cleared before this call.
    return m_pimpl && m_pimpl->checkIdentity();
}

bool TrDevice::getTime(DeviceTime& deviceTime)
{
    if (!begin())
        return false;
    std::memset(&deviceTime, 0, sizeof deviceTime);
    if (!m_pimpl->getTime(deviceTime))
        return false;
    if (!VERIFY(m_pimpl->validateTime(deviceTime)))
        return fail(TRDEVICE_ERROR_INVALID_DATA);
    return true;
}

bool TrDevice::setTime(const DeviceTime& deviceTime)
{
    if (!begin())
        return false;
    if (!VERIFY(m_pimpl->validateTime(deviceTime)))
        return fail(TRDEVICE_ERROR_INVALID_ARGUMENT);
    return m_pimpl->setTime(deviceTime);
}

bool TrDevice::getPersonalData(std::uint8_t* data, std::size_t toRead, std::size_t offset)
{
    if (!begin())
        return false;
    const std::size_t maxLen = m_pimpl->getPersonalDataSize();
    if (maxLen == 0)
        return false;
    // Both all-ones values ask for the whole area; they differ where size_t has 64 bits. The
    // offset must then be 0: with an area of 64 bytes and offset 4, 64 exceeds the remaining 60
    // and the call is refused.
    if (toRead == ~std::size_t{0} || toRead == 0xFFFFFFFFu)
        toRead = maxLen;
    // Written so that a huge count cannot wrap the sum.
    if (!VERIFY(offset <= maxLen && toRead <= maxLen - offset))
        return fail(TRDEVICE_ERROR_INVALID_ARGUMENT);
    return VERIFY(m_pimpl->getPersonalData(data, toRead, offset));
}

bool TrDevice::setPersonalData(const std::uint8_t* data, std::size_t toWrite, std::size_t offset)
{
    if (!begin())
        return false;
    const std::size_t maxLen = m_pimpl->getPersonalDataSize();
    if (maxLen == 0)
        return false;
    if (toWrite == ~std::size_t{0} || toWrite == 0xFFFFFFFFu)
        toWrite = maxLen;
    // The offset is tested first, because maxLen - offset would wrap for an offset past the end.
    if (!VERIFY(offset <= maxLen && toWrite <= maxLen - offset))
        return fail(TRDEVICE_ERROR_INVALID_ARGUMENT);
    // The driver takes the offset first when writing but last when reading.
    return VERIFY(m_pimpl->setPersonalData(offset, data, toWrite));
}

std::string TrDevice::getRefusal() const
{
    // The words are given out only while the last error is still invalid data; an operation that
    // clears the error hides them.
    if (!m_pimpl || m_pimpl->getLastError() != TRDEVICE_ERROR_INVALID_DATA)
        return std::string();
    return m_pimpl->refusal();
}

int TrDevice::getLastError() const
{
    return m_pimpl ? m_pimpl->getLastError() : TRDEVICE_ERROR_NO_DEVICE;
}

} // namespace Vaskel::Fenwyr
