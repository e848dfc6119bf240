#pragma once
// TDevicePolicyHost: the main form's side of the device policy. A listed
// device gets its settings model in the process's SettingsController, a
// device that stopped answering loses it, and an answered write gives the
// screen its default cursor back (through the callback).
//
// It remembers the devices it announced: WithdrawDevices takes their models
// out again, so that the settings models keep no key of a device item that
// the device link destroys when it closes. The destructor withdraws too.
// Main thread; not copyable.
#include "SDK/DevicePolicy/IDevicePolicyHost.h"

#include <functional>
#include <vector>

namespace Vaskel::Shell {

class TDevicePolicyHost final : public IDevicePolicyHost {
public:
    explicit TDevicePolicyHost(std::function<void()> restoreDefaultCursor);
    ~TDevicePolicyHost();
    TDevicePolicyHost(const TDevicePolicyHost&) = delete;
    TDevicePolicyHost& operator=(const TDevicePolicyHost&) = delete;

    void AddDevice(DeviceItem* item) override;
    void RemoveDevice(DeviceItem* item) override;
    void RestoreDefaultCursor() override;

    // Removes the settings model of every device still announced.
    void WithdrawDevices();

private:
    std::function<void()> m_restoreDefaultCursor;
    std::vector<DeviceItem*> m_announced;   // in announcement order; not owned
};

} // namespace Vaskel::Shell
