#pragma once
// The edited settings of a device checked against the rules the device
// library keeps (PropertyLibrary/SettingsRules.h) before anything is sent:
// orders among limits, a choice the model lists but cannot hold, a text
// longer than the model keeps. The edited texts are taken over the
// device's current ones, so a rule between an edited setting and one the
// dialog does not show is checked too.
//
// Qt-free; main thread, like the facade that hands it the selected device.
#include "Programs/Trevalo/DeviceSettings/Model/SettingsModel.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vaskel::DeviceSettings {

// The first rule the edited settings break: the setting to put the cursor
// on and the rule in words.
struct SettingsRefusal {
    std::string name;
    std::string words;
};

// Empty when the device would take the settings. `edited` holds (name,
// value text) pairs; the last pair of a name wins, as in SetValues.
std::optional<SettingsRefusal> CheckEditedSettings(const SettingsModel::Device& device,
                                                   const std::vector<std::pair<std::string, std::string>>& edited);

} // namespace Vaskel::DeviceSettings
