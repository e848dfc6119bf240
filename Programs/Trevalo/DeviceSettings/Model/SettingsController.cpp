/*
 * Turns the property cache of a connected device into a model, publishes it in the shared device
 * list, and later carries out the commands that model holds. AddDevice fills a Device completely
 * before listing it, so observers do not meet a half-built one. The commands come back to
 * StoreSettings and ResetHistory, which touch the DeviceItem only after finding the Device still
 * in the list. Personal values take a separate path: they are copied into a record at connection
 * and handed to the sink by a posted functor.
 */
#include "Programs/Trevalo/DeviceSettings/Model/SettingsController.h"

#include "Common/OS/FunctorMgr.h"
#include "Common/SWToolkit/DateTime.h"
#include "SDK/DeviceItem.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace Vaskel::DeviceSettings {

namespace {

// A Device's command. It reaches its Device through a weak pointer: a
// Device owns its commands, and a shared one would keep it alive forever.
class TDeviceCommand : public SwToolkit::FunctorAbs {
public:
    using Method = void (SettingsController::*)(SettingsModel::DevicePtr);

    TDeviceCommand(SettingsController& controller, Method method, const SettingsModel::DevicePtr& device)
        : m_controller(&controller), m_method(method), m_device(device) {}

    void Execute() override
    {
        // The locked pointer keeps the Device, and with it this command, alive until the called
        // method is done; if the Device is already gone, nothing happens.
        if (SettingsModel::DevicePtr device = m_device.lock())
            (m_controller->*m_method)(std::move(device));
    }

private:
    SettingsController* m_controller;   // not owned; the singleton outlives every Device
    Method m_method;
    std::weak_ptr<SettingsModel::Device> m_device;
};

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

std::string DateTimeText(const SwToolkit::DateTime& moment)
{
    std::ostringstream stream;
    moment.Write(stream);
    return stream.str();
}

} // namespace

// Properties of these exact names are left out of the model, whatever their type.
SettingsController::SettingsController()
    : ignoredNames{"CSPVERSION", "DEVICEMODEL", "LOGDURATIONS", "LOGTIMES", "MEMORYSTATUS", "PORT", "PORTDESCRIPTOR"}
{
}

SettingsController::~SettingsController() = default;

void SettingsController::AddDevice(DeviceItem& item)
{
    std::vector<std::string> names;
    item.getNames(names);
    auto device = std::make_shared<Device>();

    for (const std::string& name : names) {
        const Training::PropertyInfo info = item.getInfo(name);
        const bool ignored = std::find(ignoredNames.begin(), ignoredNames.end(), name) != ignoredNames.end();
        // The type is tested before the name because names overlap: HISTORY_RESETTIME contains
        // HISTORY_RESET and SETTINGS_STORE_EPOC contains SETTINGS_STORE, yet unless their type is
        // COMMAND they go on to AddProperty as ordinary values.
        if (info.type == "COMMAND" || ignored) {
            if (Contains(name, "HISTORY_RESET"))
                device->resetHistory =
                    std::make_unique<TDeviceCommand>(*this, &SettingsController::ResetHistory, device);
            else if (Contains(name, "SETTINGS_STORE"))
                device->storeSettings =
                    std::make_unique<TDeviceCommand>(*this, &SettingsController::StoreSettings, device);
            continue;
        }
        std::string value;
        // A property whose text cannot be read gets no entry at all, rather than an empty one.
        if (!item.getText(value, name))
            continue;
        AddProperty(*device, name, info.type, info.ranges, value);
    }

    // The record is read now, while the item is at hand; the functor carries the values and does
    // not need the item when it runs.
    if (userDataSink) {
        SwToolkit::FunctorAbs* functor = new SwToolkit::TMemberFunctor1<SettingsController, void, DevicePersonalData>(
            this, &SettingsController::SynchronizeUserData, ReadPersonalData(item));
        Os::FunctorMgr::Instance().PostFunctor(functor);
    }

    device->key = &item;
    item.getText(device->name, "DEVICENAME");

    // Changes a copy and sets it back as a whole, which gives observers one event. The local
    // pointer is empty after the move.
    DeviceList list = devices.GetValue();
    list.push_back(std::move(device));
    devices.SetValue(list);
}

void SettingsController::RemoveDevice(DeviceItem& item)
{
    DeviceList list = devices.GetValue();
    // Only addresses are compared; the items behind the listed keys are not touched.
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const DevicePtr& device) { return device->key == &item; });
    if (found == list.end())
        return;
    list.erase(found);
    devices.SetValue(list);
}

bool SettingsController::IsListed(const DevicePtr& device) const
{
    const DeviceList list = devices.GetValue();
    // Compares the Device pointers, not the keys: an item added again gets a new Device, and the
    // old one still counts as gone.
    return std::find(list.begin(), list.end(), device) != list.end();
}

void SettingsController::StoreSettings(DevicePtr device)
{
    if (!device || !IsListed(device))
        return;
    // The key may dangle once the Device has left the list, so this dereference must stay behind
    // the check above.
    DeviceItem& item = *device->key;
    for (const SelectionProperty& property : device->selectionProperties)
        item.setText(property.name, property.value);
    for (const RangeProperty& property : device->rangeProperties) {
        // The model holds this value as raw bytes, so it is turned back into number text for the
        // cache.
        if (property.name == PersonalDataName)
            item.setText(property.name, PersonalDataToCache(property.value));
        else
            item.setText(property.name, property.value);
    }
    // The clock is read at the moment of storing, and the request comes last so that all values
    // are in the cache before it is made.
    item.setText("DEVICETIME", DateTimeText(SwToolkit::DateTime::Now()));
    item.requestSet("SETTINGS_STORE", 1);
}

void SettingsController::ResetHistory(DevicePtr device)
{
    if (!device || !IsListed(device))
        return;
    device->key->requestSet("HISTORY_RESET", 1);
}

void SettingsController::SynchronizeUserData(DevicePersonalData record)
{
    // Tested again because the sink may have been set to null between posting and running.
    if (userDataSink)
        userDataSink->SynchronizeUserData(record);
}

DevicePersonalData SettingsController::ReadPersonalData(DeviceItem& item)
{
    DevicePersonalData record;
    item.getInt(record.MaxHR, "SETTINGS_HRMAX");
    item.getInt(record.RestingHR, "SETTINGS_HRMIN");
    item.getReal(record.MaxMet, "SETTINGS_METS");
    item.getReal(record.ActivityClass, "SETTINGS_ACTIVITYCLASS");
    std::string gender;
    // Any text other than exactly male gives 0; without a text the field keeps its initial value.
    if (item.getText(gender, "SETTINGS_GENDER"))
        record.IsMale = gender == "male" ? 1 : 0;
    double height = 0.0;
    if (item.getReal(height, "SETTINGS_HEIGHT"))
        record.Length = std::round(height * 100.0);   // 1.13 m is 112.99999999999999 cm in binary
    item.getReal(record.Weight, "SETTINGS_WEIGHT");
    item.getInt(record.YearOfBirth, "SETTINGS_BIRTHYEAR");
    return record;
}

} // namespace Vaskel::DeviceSettings
