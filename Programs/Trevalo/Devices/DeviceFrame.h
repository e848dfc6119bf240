#pragma once
// TfraDevice: the panel of the main window's left column that shows what is
// connected: one node per device and under it one node per log stored on
// it. The frame keeps no device state: it redraws its tree from the device
// controller's list whenever the controller reports a device listed or
// removed, and hands the user's commands back: transfer as the event
// DeviceGetData, delete to the controller, which groups the chosen logs by
// device and asks this frame to confirm. It asks the main form for the
// transfer wizard (ShowTransferWizard) when a device has been read, brings
// the device settings frame to the front when a device node is selected and
// shows the controller's failure messages.
//
// A device read while a dialog is open (the device settings, a question, a
// failure box) does not take that dialog's input: the wizard is asked for
// once the dialog has closed, and the tree keeps the device it had selected,
// so a settings dialog goes on editing the device it was opened for.
//
// Main thread only. The controller, the settings frame and the images are
// not owned; the controller must outlive the frame (the main form destroys
// the frame first), the settings frame and the images too. Owned by its Qt
// parent.
#include "Common/SWToolkit/Observer.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/Ui/BaseFrame.h"
#include "Programs/Trevalo/Common/MainFormEvents.h"
#include "Programs/Trevalo/Navigator/TreeFrame.h"
#include "SDK/DevicePolicy/IDeviceController.h"

#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QToolButton;

namespace Vaskel::DeviceSettings {
class TfraDeviceSettings;
}

namespace Vaskel::Devices {

class TfraDevice : public Ui::TfraBaseFrame,
                   public Navigator::MTreeNotifier,
                   public SwToolkit::IObserver<int>,
                   public IConfirmLogDelete {
    Q_OBJECT

public:
    // Node types and the first device node's id.
    static constexpr int DeviceNodeType = 4;
    static constexpr int LogNodeType = 3;
    static constexpr int FirstDeviceNodeId = 2000;
    // State images: a log, a watch, a belt.
    static constexpr int LogImage = 3;
    static constexpr int WatchImage = 31;
    static constexpr int BeltImage = 32;

    TfraDevice(QWidget* owner, DeviceSettings::TfraDeviceSettings* settingsFrame, const Navigator::TImageList* images,
               IDeviceController* controller);
    ~TfraDevice() override;
    TfraDevice(const TfraDevice&) = delete;
    TfraDevice& operator=(const TfraDevice&) = delete;

    // The controller's status codes: 0 and 1 redraw the tree, 3, 5 and 7
    // show their failure message.
    void Notify(int status) override;
    void ItemChanged(const ValueEvents::OnItemChangeEvent& event);
    void SelectionChanged(const Navigator::TTreeDataList& selection);
    void UpdateButtons();

    // The device a node belongs to (its Extra value), or null.
    DeviceItem* DeviceKey(const Navigator::TTreeData& node) const;

    // Asked by the controller before logs are deleted: a Yes/No box naming
    // the number of logs and the devices.
    bool ConfirmLogDelete(const std::vector<group>& groups) override;

    // MTreeNotifier
    void SelectionChanged(QObject* frame, Navigator::TTreeDataList& selection, unsigned char action) override;
    void CanSelect(QObject* frame, int type, bool& allow) override;
    void ItemEdited(QObject* frame, Navigator::TTreeData* data) override;
    void CanDrag(Navigator::TTreeDataList& selection, bool& allow) override;
    void DragOver(QObject* source, Navigator::TTreeDataList& dragged, Navigator::TTreeData* target,
                  bool& accept) override;
    void DragDrop(QObject* source, QObject* frame, Navigator::TTreeDataList& dragged,
                  Navigator::TTreeData* target) override;
    void DeleteRequest(QObject* frame, Navigator::TTreeDataList& items, bool& confirmed,
                       unsigned char fromKey) override;
    void ItemsDeleted(QObject* frame, Navigator::TTreeDataList& items) override;

    // Controls, named as on the form.
    QToolButton* btnDeleteLog;
    QToolButton* btnDownloadSelected;
    QWidget* panMain;
    QMenu* DeviceMenu;
    QAction* mnuDownload;
    QAction* mnuDelete;
    Navigator::TfraTree* tree;

    // Whether a log starting at the moment is already in the diary; set by
    // the main window from the data module. Such logs are marked in the tree.
    std::function<bool(SwToolkit::DateTime start)> InDiary;

    bool WizardArmed() const { return m_wizardArmed; }
    bool LogSelected() const { return m_logSelected; }
    bool TargetAllowed() const { return m_targetAllowed; }

public slots:
    void btnDeleteLogClick();
    void btnDownloadSelectedClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    // panMain fills the frame below the command panel.
    void PlaceMain();
    void Refill(int status);
    // What the controller's last DownloadFailed was: which log, and whether
    // the library refused it, the device did not answer, or the diary could
    // not store it.
    std::string DownloadFailureText() const;
    // A failure box; a wizard asked for while one is open comes after it.
    void ShowFailure(const std::string& text);
    void ShowWizard();
    // A dialog open over the program other than the transfer wizard, or null.
    QWidget* OpenDialog() const;
    // Asks for the wizard again once this dialog has closed.
    void WaitFor(QWidget* dialog);
    void WaitOver();
    // The device of the tree's current node, or null.
    DeviceItem* CurrentDevice() const;
    // Takes the navigator's one selected item as the transfer's target: the
    // navigator reports the items the user picks (OnItemChange), not the
    // user it selects itself at a login.
    void TakeNavigatorsItem();

    SwToolkit::TValueEventObserverProxy<TfraDevice, ValueEvents::OnItemChangeEvent> m_itemObserver{
        this, &TfraDevice::ItemChanged};
    IDeviceController* m_controller;
    DeviceSettings::TfraDeviceSettings* m_settingsFrame;
    int m_nodeCounter = FirstDeviceNodeId;
    bool m_targetAllowed = false;
    bool m_logSelected = false;
    int m_targetType = -1;
    int m_targetOwnerId = -1;
    int m_targetItemId = -1;
    bool m_wizardArmed = true;
    int m_openBoxes = 0;
    bool m_wizardWaiting = false;
    QPointer<QWidget> m_waitingOn;   // the dialog the wizard waits for
};

} // namespace Vaskel::Devices
