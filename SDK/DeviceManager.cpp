/*
 * Forwards calls to the connection manager and to an implementation object that exists until
 * close, and keeps the policy pointer itself, so that the policy can still be set and asked for
 * afterwards.
 */
#include "SDK/DeviceManager.h"

#include "SDK/ConnectionManager.h"
#include "SDK/DeviceManagerImp.h"

#include "Common/SWToolkit/ErrorLog.h"

namespace Vaskel {

DeviceManager::DeviceManager() : DeviceManager(Training::ConnectionManager::Instance())
{
}

DeviceManager::DeviceManager(Training::ConnectionManager& connections)
    : m_connections(&connections), m_imp(std::make_unique<DeviceManagerImp>(*this, connections))
{
}

DeviceManager::~DeviceManager()
{
    m_imp.reset();
}

void DeviceManager::setPolicy(IDevicePolicy* policy)
{
    // Takes effect for events already posted too, since the policy is looked up when an event is
    // delivered.
    m_policy = policy;
}

DeviceManager::IDevicePolicy* DeviceManager::getPolicy()
{
    if (m_policy)
        return m_policy;
    return m_imp.get();
}

void DeviceManager::setDevices(const std::string& devices)
{
    m_connections->configurate(devices);
}

bool DeviceManager::release(DeviceItem* item)
{
    return VERIFY(m_imp) && m_imp->release(item);
}

void DeviceManager::close()
{
    m_imp.reset();
}

} // namespace Vaskel
