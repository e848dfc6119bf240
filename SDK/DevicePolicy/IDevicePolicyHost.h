#pragma once
// What the device policy needs from the program above it, which the main
// form connects: the device settings models and the screen cursor live in
// the user interface, which the policy must not link.
// Main-thread only; never deleted through this interface.
namespace Vaskel {

class DeviceItem;

class IDevicePolicyHost {
public:
    // A device was listed: build its settings model from its cache.
    virtual void AddDevice(DeviceItem* item) = 0;
    // The device stopped answering: drop its settings model.
    virtual void RemoveDevice(DeviceItem* item) = 0;
    // A write to a device was answered: back to the default cursor.
    virtual void RestoreDefaultCursor() = 0;

protected:
    ~IDevicePolicyHost() = default;
};

} // namespace Vaskel
