#pragma once
// SettingsController: the process-wide owner of the device settings model.
// When the device link reports a connected device, AddDevice turns the
// item's property cache into a SettingsModel::Device and appends it to
// `devices`; RemoveDevice takes it out again. Each Device carries two
// commands (store settings, reset history) that write through the item's
// cache and a store request; nothing here reads from the device itself.
//
// A connected device's personal values go, later on the main thread, to the
// user-profile synchroniser set with SetUserProfile, which asks the user
// whether the profile takes them. Nothing is written to the device on that
// path.
//
// Main thread only; no locks. The DeviceItem behind a Device's key belongs
// to the device link and may be gone while the Device is still held: the
// commands reach the item only while its Device is listed.
#include "Common/SWToolkit/Singleton.h"
#include "Data/PersonalData.h"
#include "Programs/Trevalo/DeviceSettings/Model/SettingsModel.h"

#include <string>
#include <vector>

namespace Vaskel::DeviceSettings {

class SettingsController : public SettingsModel, public SwToolkit::TSingleton<SettingsController> {
public:
    // Tests and the singleton build controllers; the program uses Instance().
    SettingsController();
    ~SettingsController();

    // Builds the settings model of a newly connected device from its cache
    // and appends it (one notification). Adding an item twice gives two entries.
    void AddDevice(DeviceItem& item);
    // Removes the first model whose key is the item; nothing happens (and no
    // observer hears of it) when none has it.
    void RemoveDevice(DeviceItem& item);

    // The receiver of connected devices' personal values; not owned, may be
    // null. It must outlive the functors AddDevice posts.
    void SetUserProfile(Training::ISynchronizeUserData* sink) { userDataSink = sink; }

    // The commands of a Device: write its edited settings (and the
    // computer's clock) into the item's cache and request SETTINGS_STORE;
    // request HISTORY_RESET. Both do nothing for a Device no longer listed.
    void StoreSettings(DevicePtr device);
    void ResetHistory(DevicePtr device);

    // Hands the record to the synchroniser (the functor AddDevice posts).
    void SynchronizeUserData(DevicePersonalData record);

    // The personal values of an item's cache, as the synchroniser takes
    // them; gender -1 when the cache has none.
    static DevicePersonalData ReadPersonalData(DeviceItem& item);

private:
    bool IsListed(const DevicePtr& device) const;

    std::vector<std::string> ignoredNames;
    Training::ISynchronizeUserData* userDataSink = nullptr;   // not owned
};

} // namespace Vaskel::DeviceSettings
