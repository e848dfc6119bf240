/*
 * Passes the policy's device announcements on to the shared settings controller and keeps its own
 * list of them. AddDevice and RemoveDevice change both together, which lets WithdrawDevices undo
 * whatever is still announced, at the latest in the destructor.
 */
#include "Programs/Trevalo/Shell/DevicePolicyHost.h"

#include "Common/OS/Singleton.h"
#include "Programs/Trevalo/DeviceSettings/Model/SettingsController.h"

#include <algorithm>

namespace Vaskel::Shell {

namespace {
DeviceSettings::SettingsController& Settings()
{
    return SwToolkit::TSingleton<DeviceSettings::SettingsController>::Instance();
}
} // namespace

TDevicePolicyHost::TDevicePolicyHost(std::function<void()> restoreDefaultCursor)
    : m_restoreDefaultCursor(std::move(restoreDefaultCursor))
{
}

TDevicePolicyHost::~TDevicePolicyHost()
{
    WithdrawDevices();
}

void TDevicePolicyHost::AddDevice(DeviceItem* item)
{
    if (item == nullptr)
        return;
    Settings().AddDevice(*item);
    m_announced.push_back(item);
}

void TDevicePolicyHost::RemoveDevice(DeviceItem* item)
{
    if (item == nullptr)
        return;
    Settings().RemoveDevice(*item);
    const auto found = std::find(m_announced.begin(), m_announced.end(), item);
    if (found != m_announced.end())
        m_announced.erase(found);
}

void TDevicePolicyHost::RestoreDefaultCursor()
{
    if (m_restoreDefaultCursor)
        m_restoreDefaultCursor();
}

void TDevicePolicyHost::WithdrawDevices()
{
    // RemoveDevice erases one entry from m_announced on each pass, and that is what ends this
    // loop. Do not drop that erase.
    while (!m_announced.empty())
        RemoveDevice(m_announced.back());
}

} // namespace Vaskel::Shell
