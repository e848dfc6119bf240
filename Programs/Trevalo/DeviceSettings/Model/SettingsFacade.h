#pragma once
// SettingsFacade: the one door through which the settings views reach the
// device settings model. It keeps one selected Device of the controller's
// list, hands out its properties as (name, value text) pairs, the options
// of a selection setting and the bounds of a range setting, applies edited
// value texts and runs the Device's commands.
//
// The facade keeps its selection alive by shared pointer, also after the
// device left the controller's list; IsSelectedDeviceConnected tells whether
// it is still listed. Every operation reports failure by a false result and
// leaves its outputs as they were.
//
// Main thread only. The controller must outlive the facade.
#include "Common/SWToolkit/Observer.h"
#include "Programs/Trevalo/DeviceSettings/Model/SettingsCheck.h"
#include "Programs/Trevalo/DeviceSettings/Model/SettingsModel.h"

#include <optional>

#include <string>
#include <utility>
#include <vector>

namespace Vaskel::DeviceSettings {

class SettingsController;

using NameValueList = std::vector<std::pair<std::string, std::string>>;

class SettingsFacade : public SwToolkit::IObserver<const ModelToolkit::IValueModel<SettingsModel::DeviceList>::Event&> {
public:
    explicit SettingsFacade(SettingsController& controller);
    ~SettingsFacade();
    SettingsFacade(const SettingsFacade&) = delete;
    SettingsFacade& operator=(const SettingsFacade&) = delete;

    // A change of the controller's list. The selection stays as it is: a
    // removed device stays selected (and is reported as not connected).
    void Notify(const ModelToolkit::IValueModel<SettingsModel::DeviceList>::Event& event) override;

    // Selects the first listed model with this key; false, keeping the
    // previous selection, when none has it.
    bool SelectDevice(const DeviceItem* key);
    // The selected model itself is still in the controller's list.
    bool IsSelectedDeviceConnected() const;

    // Append the selected device's pairs in model order (never clearing the
    // list); false with nothing appended when nothing is selected.
    bool GetHistoryProperties(NameValueList& list) const;
    bool GetInfoProperties(NameValueList& list) const;
    bool GetSelectionProperties(NameValueList& list) const;
    bool GetRangeProperties(NameValueList& list) const;

    // The options of the selection setting of that exact name (replacing the
    // output's content).
    bool GetSelectionOptions(std::vector<std::string>& options, const std::string& name) const;
    // Bounds and step of the range setting of that exact name; a step of 0
    // marks a plain setting without bounds.
    bool GetRange(double& minimum, double& maximum, double& step, const std::string& name) const;

    // The first rule of the selected device that the edited values break,
    // asked before SetValues so that nothing the device would refuse is
    // sent; empty when they keep every rule or nothing is selected.
    std::optional<SettingsRefusal> CheckValues(const NameValueList& values) const;

    // Gives every range and selection setting named in the list the list's
    // text (the last pair of a name wins), then runs the store command at
    // once. False, assigning nothing, without a selection or store command.
    // Texts are not checked.
    bool SetValues(const NameValueList& values);
    // Runs the history-reset command; false without a selection or command.
    bool ResetHistory();

private:
    SettingsController* controller;     // not owned
    SettingsModel::DevicePtr selected;  // empty until the first successful SelectDevice
};

} // namespace Vaskel::DeviceSettings
