#pragma once
// TfrmEditDeviceSettings: the modal dialog "Device settings" in which the
// user edits the general and unit settings of the selected device, stores
// them in the device or resets its history. Its embedded frame does the
// editing; the dialog turns the edited lists into one SettingsFacade::SetValues.
//
// One dialog lives from start-up to exit (frmEditDeviceSettings). The device
// settings frame of the main window lends it its facade before each opening.
// Modal results: OK after "Save", cancel after "Cancel", the title bar, or
// "Save" when the device is gone.
//
// Main thread; owned by its Qt parent.
#include "Common/Ui/Form.h"
#include "Programs/Trevalo/DeviceSettings/Model/SettingsFacade.h"

class QPushButton;
class QWidget;

namespace Vaskel::DeviceSettings {

class TfraDeviceSettings;

class TfrmEditDeviceSettings : public Ui::TForm {
    Q_OBJECT

public:
    explicit TfrmEditDeviceSettings(QWidget* owner = nullptr);
    ~TfrmEditDeviceSettings() override;

    // The name-value pairs "Save" hands to the facade: every row of
    // UnitSettings, then of GeneralSettings (key column, value column).
    NameValueList EditedValues() const;

    // Controls, named as on the form.
    QWidget* Panel1;
    TfraDeviceSettings* fraDeviceSettings1;
    QPushButton* btnSave;
    QPushButton* btnResetHistory;
    QPushButton* btnCancel;

public slots:
    void btnSaveClick();
    void btnResetHistoryClick();
    void btnCancelClick();

protected:
    void FormShow() override;
};

// The dialog made at start-up; null until then.
extern TfrmEditDeviceSettings* frmEditDeviceSettings;

} // namespace Vaskel::DeviceSettings
