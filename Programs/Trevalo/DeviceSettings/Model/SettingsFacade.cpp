/*
 * Gives views access to one selected device: they pick it by key, read its properties as text
 * pairs, check their edits and write them back. The selection is a shared pointer, so reading goes
 * on working after the device has left the controller's list. Writing passes through the commands
 * of the selected Device, which lead back to the controller. The usual order is SelectDevice, the
 * getters, CheckValues, IsSelectedDeviceConnected and then SetValues.
 */
#include "Programs/Trevalo/DeviceSettings/Model/SettingsFacade.h"

#include "Programs/Trevalo/DeviceSettings/Model/SettingsController.h"

#include <algorithm>

namespace Vaskel::DeviceSettings {

namespace {
template <class Property>
void AppendPairs(const std::vector<Property>& properties, NameValueList& list)
{
    for (const Property& property : properties)
        list.emplace_back(property.name, property.value);
}

// The result points into the given vector and is valid only until that vector changes; the callers
// here copy from it at once.
template <class Property>
const Property* FindByName(const std::vector<Property>& properties, const std::string& name)
{
    const auto found = std::find_if(properties.begin(), properties.end(),
                                    [&](const Property& property) { return property.name == name; });
    return found == properties.end() ? nullptr : &*found;
}

template <class Property>
void Assign(std::vector<Property>& properties, const NameValueList& values)
{
    // The inner loop does not stop at a match, so a later pair of the same name overwrites an
    // earlier one. Names without a property are passed over.
    for (Property& property : properties)
        for (const auto& [name, value] : values)
            if (name == property.name)
                property.value = value;
}
} // namespace

SettingsFacade::SettingsFacade(SettingsController& controller) : controller(&controller)
{
    // The controller's list now refers to this object, which is why the facade is not copyable and
    // the destructor must unsubscribe.
    controller.devices.Subscribe(this);
}

SettingsFacade::~SettingsFacade()
{
    controller->devices.Unsubscribe(this);
}

void SettingsFacade::Notify(const ModelToolkit::IValueModel<SettingsModel::DeviceList>::Event&)
{
    // Views only need a held selection to stay valid; they ask
    // IsSelectedDeviceConnected before they write.
}

bool SettingsFacade::SelectDevice(const DeviceItem* key)
{
    for (const SettingsModel::DevicePtr& device : controller->devices.GetValue()) {
        if (device->key == key) {
            // Takes a share of the Device, so it outlives its removal from the list; the Device
            // selected before is let go.
            selected = device;
            return true;
        }
    }
    return false;
}

bool SettingsFacade::IsSelectedDeviceConnected() const
{
    if (!selected)
        return false;
    const SettingsModel::DeviceList list = controller->devices.GetValue();
    // Looks for the very same Device, so after a reconnection the answer stays false until
    // SelectDevice is called again, even if the key is equal.
    return std::find(list.begin(), list.end(), selected) != list.end();
}

bool SettingsFacade::GetHistoryProperties(NameValueList& list) const
{
    if (!selected)
        return false;
    AppendPairs(selected->historyProperties, list);
    return true;
}

bool SettingsFacade::GetInfoProperties(NameValueList& list) const
{
    if (!selected)
        return false;
    AppendPairs(selected->infoProperties, list);
    return true;
}

bool SettingsFacade::GetSelectionProperties(NameValueList& list) const
{
    if (!selected)
        return false;
    AppendPairs(selected->selectionProperties, list);
    return true;
}

bool SettingsFacade::GetRangeProperties(NameValueList& list) const
{
    if (!selected)
        return false;
    AppendPairs(selected->rangeProperties, list);
    return true;
}

bool SettingsFacade::GetSelectionOptions(std::vector<std::string>& options, const std::string& name) const
{
    if (!selected)
        return false;
    const SettingsModel::SelectionProperty* property = FindByName(selected->selectionProperties, name);
    if (!property)
        return false;
    // The options are copied, so the caller's list does not depend on the model.
    options = property->options;
    return true;
}

bool SettingsFacade::GetRange(double& minimum, double& maximum, double& step, const std::string& name) const
{
    if (!selected)
        return false;
    const SettingsModel::RangeProperty* property = FindByName(selected->rangeProperties, name);
    if (!property)
        return false;
    // The outputs are written only after both checks have passed, so a failed call leaves the
    // caller's numbers alone.
    minimum = property->minimum;
    maximum = property->maximum;
    step = property->step;
    return true;
}

std::optional<SettingsRefusal> SettingsFacade::CheckValues(const NameValueList& values) const
{
    if (!selected)
        return std::nullopt;
    return CheckEditedSettings(*selected, values);
}

bool SettingsFacade::SetValues(const NameValueList& values)
{
    // Tested before assigning, so that the model does not take on texts that no command could
    // store.
    if (!selected || !selected->storeSettings)
        return false;
    Assign(selected->rangeProperties, values);
    Assign(selected->selectionProperties, values);
    // The command reads the texts just assigned, so it must run after both assignments. True means
    // that it ran: for a Device no longer listed, StoreSettings returns without writing.
    selected->storeSettings->Execute();
    return true;
}

bool SettingsFacade::ResetHistory()
{
    if (!selected || !selected->resetHistory)
        return false;
    selected->resetHistory->Execute();
    return true;
}

} // namespace Vaskel::DeviceSettings
