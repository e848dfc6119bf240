#pragma once
// TfraDeviceSettings: the settings, personal values, history counters and
// information of the device selected in the device frame, one tree list per
// page, each property under its caption from the string table. Everything
// is read through the SettingsFacade.
//
// In the main window the frame only shows; its Edit button opens the device
// settings dialog, whose own instance of this frame has editing switched on
// (SetEditable): a selection setting's value is chosen from its options, a
// numeric setting's typed value is corrected into its range and step.
//
// Main thread; owned by its Qt parent. The facade is not owned and must
// outlive the frame (or be replaced with SetFacade); without one every list
// stays empty.
#include "Common/Ui/BaseFrame.h"

#include <QStringList>
#include <QStyledItemDelegate>

#include <string>

class QButtonGroup;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Vaskel {
class DeviceItem;
}

namespace Vaskel::DeviceSettings {

class SettingsFacade;

// The value column of an editable tree list: a list-only drop-down of its
// pick list, or free text.
class TPickColumn : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TPickColumn(QObject* parent) : QStyledItemDelegate(parent) {}

    QStringList PickList;
    bool ListOnly = true;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

class TfraDeviceSettings : public Ui::TfraBaseFrame {
    Q_OBJECT

public:
    TfraDeviceSettings(QWidget* owner, SettingsFacade* facade);
    ~TfraDeviceSettings() override;

    // Selects the device's model in the facade and refills the lists, also
    // when the facade does not know the key (its previous selection stays).
    bool SelectDevice(const DeviceItem* key);
    // Rebuilds the five lists from the facade's selected device while it is
    // connected (an unplugged device's settings leave the panel); Edit is
    // enabled only then.
    void FillSettings();
    // No device is shown (the last one was unplugged) until the next SelectDevice.
    void ClearDevice();

    SettingsFacade* GetFacade() const { return m_facade; }
    void SetFacade(SettingsFacade* facade) { m_facade = facade; }

    // The value columns of GeneralSettings and UnitSettings take edits.
    void SetEditable(bool editable);

    // Brings the page of the editable list holding the setting to the front
    // and puts the cursor on its value; false when neither list shows it.
    bool FocusSetting(const std::string& name);

    // Where a settings name is shown besides General.
    static bool IsUnitKey(const std::string& name);
    static bool IsPersonalKey(const std::string& name);

    // Device value texts are the library's single-byte text (the degree sign
    // of "\xB0C" is one byte; personal data is one character per byte), not
    // UTF-8: shown and read back byte for byte, so that an unedited value
    // goes back to the device exactly as it came.
    static QString DeviceText(const std::string& text);
    static std::string FromDeviceText(const QString& text);

    // The cell text a typed value of a range setting becomes.
    static std::string CorrectRangeValue(const std::string& typed, double minimum, double maximum, double step);

    // Controls, named as on the form.
    QToolButton* btnGeneral;
    QToolButton* btnUnits;
    QToolButton* btnPersonal;
    QToolButton* btnHistory;
    QToolButton* btnInfo;
    QToolButton* LMDSpeedButton1;
    QButtonGroup* pageButtons;
    QStackedWidget* PageControl1;
    QWidget* GeneralSheet;
    QWidget* UntitSheet;
    QWidget* PersonalSheet;
    QWidget* HistorySheet;
    QWidget* InfoSheet;
    QTreeWidget* GeneralSettings;
    QTreeWidget* UnitSettings;
    QTreeWidget* PersonalSettings;
    QTreeWidget* History;
    QTreeWidget* Info;
    TPickColumn* GeneralColumn;
    TPickColumn* UnitColumn;

    // Columns of the two editable lists.
    static constexpr int CaptionCol = 0;
    static constexpr int ValueCol = 1;
    static constexpr int KeyCol = 2;

public slots:
    void btnOnClick();
    void LMDSpeedButton1Click();
    void ChangeNode(QTreeWidget* tree, QTreeWidgetItem* node);
    void SettingsEdited(QTreeWidget* tree, QTreeWidgetItem* node);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QTreeWidget* MakeTree(QWidget* sheet, const char* name, bool withKey);
    void ConnectEditing(QTreeWidget* tree);
    TPickColumn* ValueColumnOf(QTreeWidget* tree) const;
    void PlacePages();

    SettingsFacade* m_facade;   // not owned
    bool m_filling = false;     // cell changes while filling or correcting are not edits
    bool m_deviceShown = true;  // false after ClearDevice, until a device is selected
};

} // namespace Vaskel::DeviceSettings
