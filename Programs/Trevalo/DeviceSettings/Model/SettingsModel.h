#pragma once
// SettingsModel: the in-memory picture of the settings, history counters and
// information values of every connected wrist computer or belt, one Device
// per device, built by SettingsController from the device's property cache.
//
// Every value stays the text the device library delivered; the only numbers
// are the bounds and step of a numeric setting, taken from its descriptor.
// The device list is replaced as a whole on every change (never edited in
// place), so each change reaches the observers of `devices` as one event.
//
// Main thread only; no locks.
#include "Common/SWToolkit/Functor.h"
#include "Common/SWToolkit/ValueModel.h"

#include <memory>
#include <string>
#include <vector>

namespace Vaskel {
class DeviceItem;
}

namespace Vaskel::DeviceSettings {

class SettingsModel {
public:
    struct Property {
        std::string name;    // the device property name
        std::string value;   // its value text; changed only by SettingsFacade::SetValues
    };

    // A numeric setting, or (step 0) a plain setting whose value is free text.
    struct RangeProperty : Property {
        double minimum = 0.0;
        double maximum = 0.0;
        double step = 0.0;   // 1 for INT, 0.01 for any other ranged type, 0 plain
    };

    // A setting chosen from the descriptor's options (nothing enforces that
    // the value is one of them).
    struct SelectionProperty : Property {
        std::vector<std::string> options;
    };

    // One connected device. Always held by shared pointer; its commands hold
    // only a weak one, so a Device is freed with the last outside holder.
    struct Device {
        Device() = default;
        Device(const Device&) = delete;
        Device& operator=(const Device&) = delete;

        std::unique_ptr<SwToolkit::FunctorAbs> storeSettings;   // null: the device cannot store settings
        std::unique_ptr<SwToolkit::FunctorAbs> resetHistory;    // null: no history reset
        DeviceItem* key = nullptr;   // identity of the model; not owned, may be gone
        std::string name;            // DEVICENAME, empty when the device has none
        std::vector<SelectionProperty> selectionProperties;
        std::vector<RangeProperty> rangeProperties;
        std::vector<Property> historyProperties;
        std::vector<Property> infoProperties;
    };

    using DevicePtr = std::shared_ptr<Device>;
    using DeviceList = std::vector<DevicePtr>;

    SettingsModel() = default;
    SettingsModel(const SettingsModel&) = delete;
    SettingsModel& operator=(const SettingsModel&) = delete;

    // The devices in the order they were added; no acceptor.
    ModelToolkit::TValueModel<DeviceList> devices;

    // Puts one property (not a command) into the vector its name and
    // descriptor choose: HISTORY_ names into history, names without
    // SETTINGS_ into info, settings by type and first range entry.
    static void AddProperty(Device& device, const std::string& name, const std::string& type,
                            const std::vector<std::string>& ranges, const std::string& value);

    // SETTINGS_PERSONALDATA: the cached " 65 66 0" text as one character per
    // byte (low 8 bits), and back: each character's signed 8-bit value, each
    // preceded by one space, and nothing more (the device's area is full).
    static std::string PersonalDataFromCache(const std::string& cached);
    static std::string PersonalDataToCache(const std::string& value);

    static constexpr const char* PersonalDataName = "SETTINGS_PERSONALDATA";
};

} // namespace Vaskel::DeviceSettings
