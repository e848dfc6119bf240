#include "Programs/Trevalo/Devices/DeviceFrame.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/Ui/Form.h"
#include "Common/Ui/MessageBox.h"
#include "Programs/Trevalo/DeviceSettings/DeviceSettingsFrame.h"
#include "Programs/Trevalo/Common/TreeEvents.h"
#include "Programs/Trevalo/Devices/DownloadFailureText.h"
#include "Programs/Trevalo/Devices/LogCaption.h"
#include "Programs/Trevalo/Devices/TransferWizard.h"
#include "SDK/DevicePolicy/DeviceEvents.h"
#include "SDK/DevicePolicy/LogDownloadMath.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace Vaskel::Devices {

using Navigator::TTreeData;
using Navigator::TTreeDataList;

namespace {

constexpr int TextSettingsFailed = 592;
constexpr int TextHistoryResetFailed = 598;
constexpr int TextConfirmDelete = 9104;

// The sort mode of the tree: by date only, newest first.
constexpr unsigned char NewestFirst = 7;

// More levels than the navigator's tree has (user, team, athlete, folders):
// a walk up its parents ends even where they form a loop.
constexpr int MaxTreeDepth = 64;

std::string NodeCaption(const IDeviceController::logHeader& log)
{
    if (log.duration.Ticks() == 0)
        return "Invalid log";
    return LogCaption(log.start, log.duration);
}

} // namespace

TfraDevice::TfraDevice(QWidget* owner, DeviceSettings::TfraDeviceSettings* settingsFrame,
                       const Navigator::TImageList* images, IDeviceController* controller)
    : Ui::TfraBaseFrame(owner), m_controller(controller), m_settingsFrame(settingsFrame)
{
    setObjectName("fraDevice");
    BuildControls();
    tree = new Navigator::TfraTree(panMain, this, nullptr, DeviceMenu);
    tree->SetTreeName("DeviceTree");
    tree->SetListOption(false);
    tree->SetTypeFilter(NewestFirst);
    panMain->layout()->addWidget(tree);   // client-aligned
    tree->SetStateImages(images);
    UpdateButtons();
    if (m_controller) {
        m_controller->Subscribe(this);
        m_controller->setDeleteConfirmation(this);
    }
}

TfraDevice::~TfraDevice()
{
    Ui::ReleaseControls(this);
    if (m_controller) {
        m_controller->Unsubscribe(this);
        m_controller->setDeleteConfirmation(nullptr);
    }
    // The tree reports to this frame: it goes while the frame is whole.
    delete tree;
    tree = nullptr;
}

void TfraDevice::BuildControls()
{
    lblTitle->setText("  Vaskel Device");

    // The buttons sit in a row under the title, each as large as its icon
    // needs at the font in use.
    QHBoxLayout* row = CommandRow();
    btnDownloadSelected = new QToolButton(commandPanel);
    btnDownloadSelected->setObjectName("btnDownloadSelected");
    btnDownloadSelected->setAutoRaise(true);
    btnDownloadSelected->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    btnDownloadSelected->setEnabled(false);
    btnDeleteLog = new QToolButton(commandPanel);
    btnDeleteLog->setObjectName("btnDeleteLog");
    btnDeleteLog->setAutoRaise(true);
    btnDeleteLog->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    btnDeleteLog->setEnabled(false);
    row->addWidget(btnDownloadSelected);
    row->addWidget(btnDeleteLog);
    row->addStretch(1);

    panMain = new QWidget(this);
    panMain->setObjectName("panMain");
    auto* main = new QVBoxLayout(panMain);
    main->setContentsMargins(0, 0, 0, 0);
    PlaceMain();

    DeviceMenu = new QMenu(this);
    DeviceMenu->setObjectName("DeviceMenu");
    mnuDownload = DeviceMenu->addAction("Download");
    mnuDownload->setObjectName("mnuDownload");
    mnuDelete = DeviceMenu->addAction("Delete");
    mnuDelete->setObjectName("mnuDelete");
    mnuDownload->setVisible(false);
    mnuDelete->setVisible(false);

    connect(btnDeleteLog, &QToolButton::clicked, this, &TfraDevice::btnDeleteLogClick);
    connect(btnDownloadSelected, &QToolButton::clicked, this, &TfraDevice::btnDownloadSelectedClick);
    connect(mnuDownload, &QAction::triggered, this, &TfraDevice::btnDownloadSelectedClick);
    connect(mnuDelete, &QAction::triggered, this, &TfraDevice::btnDeleteLogClick);
}

void TfraDevice::resizeEvent(QResizeEvent* event)
{
    TfraBaseFrame::resizeEvent(event);
    PlaceMain();
}

void TfraDevice::PlaceMain()
{
    int top = commandPanel->y() + commandPanel->height();
    panMain->setGeometry(0, top, width(), std::max(0, height() - top));
}

DeviceItem* TfraDevice::DeviceKey(const TTreeData& node) const
{
    return reinterpret_cast<DeviceItem*>(node.Extra);
}

void TfraDevice::Notify(int status)
{
    Ui::ShowErrors("TfraDevice::Notify: ", [&] {
        switch (status) {
        case IDeviceController::DeviceAdded:
        case IDeviceController::DeviceRemoved: Refill(status); break;
        case IDeviceController::DownloadFailed: ShowFailure(DownloadFailureText()); break;
        case IDeviceController::SettingsStoreFailed: ShowFailure(SwToolkit::LoadResString(TextSettingsFailed)); break;
        case IDeviceController::HistoryResetFailed:
            ShowFailure(SwToolkit::LoadResString(TextHistoryResetFailed));
            break;
        default: break;
        }
    });
}

std::string TfraDevice::DownloadFailureText() const
{
    // Without a controller nothing is known of the failure: the plain words.
    return Devices::DownloadFailureText(m_controller ? m_controller->lastFailure() : IDeviceController::downloadFailure{},
                                        LibraryLogFile());
}

void TfraDevice::ShowFailure(const std::string& text)
{
    // The box is modal: a device read again meanwhile must not open the
    // wizard over it, where its OK could not be reached. The wizard waits
    // for the box.
    ++m_openBoxes;
    Ui::ShowMessage(text);
    --m_openBoxes;
    if (m_openBoxes == 0 && m_wizardWaiting) {
        m_wizardWaiting = false;
        ShowWizard();
    }
}

void TfraDevice::ShowWizard()
{
    if (m_openBoxes > 0) {
        m_wizardWaiting = true;
        return;
    }
    // The wizard would open over the dialog and take the keys meant for it.
    if (QWidget* dialog = OpenDialog()) {
        m_wizardWaiting = true;
        WaitFor(dialog);
        return;
    }
    m_wizardWaiting = false;
    ValueEvents::ShowTransferWizardEvent event{ValueEvents::ShowTransferWizard{}};
    ValueEvents::ShowTransferWizardEvent::Publisher().Notify(event);
}

QWidget* TfraDevice::OpenDialog() const
{
    QWidget* modal = QApplication::activeModalWidget();
    // An open wizard lists the new device itself; the request changes nothing there.
    if (!modal || qobject_cast<TfrmTransferWizard*>(modal))
        return nullptr;
    return modal;
}

void TfraDevice::WaitFor(QWidget* dialog)
{
    if (m_waitingOn == dialog)
        return;
    if (m_waitingOn)
        m_waitingOn->removeEventFilter(this);
    m_waitingOn = dialog;
    dialog->installEventFilter(this);
    connect(dialog, &QObject::destroyed, this, &TfraDevice::WaitOver, Qt::UniqueConnection);
}

void TfraDevice::WaitOver()
{
    if (m_waitingOn) {
        m_waitingOn->removeEventFilter(this);
        disconnect(m_waitingOn, &QObject::destroyed, this, &TfraDevice::WaitOver);
    }
    m_waitingOn = nullptr;
    // Once the closing dialog has left the modal stack: another one still
    // open makes the wizard wait for that one.
    QTimer::singleShot(0, this, [this] {
        if (m_wizardWaiting && !m_waitingOn)
            ShowWizard();
    });
}

bool TfraDevice::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_waitingOn && event->type() == QEvent::Hide)
        WaitOver();
    return TfraBaseFrame::eventFilter(watched, event);
}

DeviceItem* TfraDevice::CurrentDevice() const
{
    const QModelIndex current = tree->GetTreeList()->currentIndex();
    const TTreeData* data = current.isValid() ? tree->NodeData(current) : nullptr;
    return data ? DeviceKey(*data) : nullptr;
}

void TfraDevice::Refill(int status)
{
    // The device being looked at (or edited) stays selected while it is listed.
    DeviceItem* kept = CurrentDevice();
    tree->BeginUpdate();
    tree->Clear();
    m_nodeCounter = FirstDeviceNodeId;
    const std::vector<IDeviceController::device> devices = m_controller ? m_controller->getDevices()
                                                                        : std::vector<IDeviceController::device>{};
    for (const IDeviceController::device& device : devices) {
        // Every node carries its device's key, so that a drop elsewhere names the device.
        const auto extra = reinterpret_cast<std::intptr_t>(device.key);
        int deviceNode = m_nodeCounter;
        int image = device.name.find("Belt") != std::string::npos ? BeltImage : WatchImage;
        tree->AddItem(deviceNode, DeviceNodeType, -1, device.name, 0.0, image, extra);
        ++m_nodeCounter;
        for (int index = static_cast<int>(device.logs.size()) - 1; index >= 0; --index) {
            const IDeviceController::logHeader& log = device.logs[static_cast<std::size_t>(index)];
            std::string caption = NodeCaption(log);
            if (InDiary && log.duration.Ticks() != 0 && InDiary(log.start))
                caption += " (in the diary)";
            tree->AddItem(index, LogNodeType, deviceNode, caption,
                          Training::LogDownload::dayNumber(log.start), LogImage, extra);
            ++m_nodeCounter;
        }
    }
    // The batch ends before anything else happens: the wizard asked for
    // below runs modally, and the tree must be whole meanwhile.
    tree->EndUpdate();

    if (!devices.empty()) {
        const bool keep = std::any_of(devices.begin(), devices.end(),
                                      [&](const IDeviceController::device& d) { return kept && d.key == kept; });
        QTreeView* list = tree->GetTreeList();
        QAbstractItemModel* model = list->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QModelIndex node = model->index(row, 0);
            const TTreeData* data = tree->NodeData(node);
            if (!data || data->Type != DeviceNodeType)
                continue;
            if (keep ? DeviceKey(*data) == kept : data->ID == FirstDeviceNodeId) {
                list->setCurrentIndex(node);
                break;
            }
        }
    } else {
        if (m_settingsFrame) {
            m_settingsFrame->ClearDevice();
            m_settingsFrame->lower();
        }
        m_logSelected = false;
        UpdateButtons();
    }

    // A device back from the restart its settings write caused brings
    // nothing new: the wizard stays armed for the next one.
    const bool back = !devices.empty() && devices.back().back;
    if (status == IDeviceController::DeviceAdded && !back) {
        if (m_wizardArmed) {
            ShowWizard();
        } else {
            m_wizardArmed = true;
        }
    }
}

void TfraDevice::SelectionChanged(const TTreeDataList& selection)
{
    m_logSelected = std::any_of(selection.begin(), selection.end(),
                                [](const TTreeData* node) { return node && node->Type == LogNodeType; });
    if (m_logSelected)
        TakeNavigatorsItem();
    for (const TTreeData* node : selection) {
        if (!node || node->Type != DeviceNodeType || !m_settingsFrame)
            continue;
        m_settingsFrame->SelectDevice(DeviceKey(*node));
        m_settingsFrame->raise();
    }
    UpdateButtons();
}

void TfraDevice::TakeNavigatorsItem()
{
    std::vector<ValueEvents::SelectedTreeItem> selection;
    ValueEvents::GetSelectedItemsFromTreeEvent::Publisher().Notify(
        ValueEvents::GetSelectedItemsFromTreeEvent(ValueEvents::GetSelectedItemsFromTree{&selection}));
    // No navigator, or several items chosen there: the item it last
    // reported stays the target.
    if (selection.size() != 1)
        return;
    const ValueEvents::SelectedTreeItem item = selection.front();
    // Its owner: the athlete at or above it, else the user at or above it.
    int athlete = -1;
    int user = -1;
    ValueEvents::SelectedTreeItem at = item;
    for (int depth = 0; depth < MaxTreeDepth; ++depth) {
        if (at.Type == 2 && athlete < 0)
            athlete = at.ID;
        if (at.Type == 0 && user < 0)
            user = at.ID;
        bool found = false;
        ValueEvents::GetSelectedItemsByIdFromTreeEvent::Publisher().Notify(ValueEvents::GetSelectedItemsByIdFromTreeEvent(
            ValueEvents::GetSelectedItemsByIdFromTree{at.ParentId, &at, &found}));
        if (!found)
            break;
    }
    m_targetAllowed = item.Type == 0 || item.Type == 2 || item.Type == 4;
    m_targetType = item.Type;
    m_targetOwnerId = athlete >= 0 ? athlete : user;
    m_targetItemId = item.ID;
}

void TfraDevice::ItemChanged(const ValueEvents::OnItemChangeEvent& event)
{
    const ValueEvents::OnItemChange& item = event.Value();
    m_targetAllowed = item.Type == 0 || item.Type == 2 || item.Type == 4;
    m_targetType = item.Type;
    m_targetOwnerId = item.OwnerId;
    m_targetItemId = item.ID;
    UpdateButtons();
}

void TfraDevice::UpdateButtons()
{
    btnDeleteLog->setEnabled(m_logSelected);
    btnDownloadSelected->setEnabled(m_logSelected && m_targetAllowed);
    // A grey button says what it waits for.
    btnDeleteLog->setToolTip(m_logSelected ? QStringLiteral("Delete selected log(s)")
                                           : QStringLiteral("Delete selected log(s): first select logs of the device"));
    btnDownloadSelected->setToolTip(
        !m_logSelected     ? QStringLiteral("Transfer selected log(s): first select logs of the device")
        : !m_targetAllowed ? QStringLiteral("Transfer selected log(s): first select a person or a folder "
                                            "in the diary to receive them")
                           : QStringLiteral("Transfer selected log(s)"));
    mnuDelete->setVisible(btnDeleteLog->isEnabled());
    mnuDownload->setVisible(btnDownloadSelected->isEnabled());
}

void TfraDevice::btnDownloadSelectedClick()
{
    Ui::ShowErrors("TfraDevice::btnDownloadSelectedClick: ", [this] {
        ValueEvents::DeviceGetData request;
        for (const TTreeData* node : tree->GetSelection()) {
            // Only logs: a device node's id is no log index.
            if (!node || node->Type != LogNodeType)
                continue;
            request.LogIndices.push_back(node->ID);
            request.Captions.push_back(node->Title);
            request.DeviceKeys.push_back(DeviceKey(*node));
        }
        if (request.LogIndices.empty())
            return;
        request.TargetItemId = m_targetItemId;
        request.TargetOwnerId = m_targetOwnerId;
        ValueEvents::DeviceGetDataEvent event(request);
        ValueEvents::DeviceGetDataEvent::Publisher().Notify(event);
    });
}

void TfraDevice::btnDeleteLogClick()
{
    Ui::ShowErrors("TfraDevice::btnDeleteLogClick: ", [this] {
        std::vector<IDeviceController::logRef> selection;
        for (const TTreeData* node : tree->GetSelection())
            if (node && node->Type == LogNodeType)
                selection.push_back({DeviceKey(*node), node->ID});
        if (selection.empty() || !m_controller)
            return;
        // The refresh that follows a delete must not open the wizard; a
        // declined delete brings no refresh, so it leaves the wizard armed.
        bool armed = m_wizardArmed;
        m_wizardArmed = false;
        if (m_controller->deleteLogs(selection) == 0)
            m_wizardArmed = armed;
    });
}

bool TfraDevice::ConfirmLogDelete(const std::vector<group>& groups)
{
    int count = 0;
    std::string names;
    for (const group& each : groups) {
        count += static_cast<int>(each.logIndices.size());
        names += (names.empty() ? "" : ", ") + each.deviceName;
    }
    std::string question = SwToolkit::FormatResString(TextConfirmDelete, count, names);
    return Ui::MessageDlg(question, Ui::mtConfirmation, Ui::mbYesNo) == Ui::mrYes;
}

void TfraDevice::SelectionChanged(QObject*, TTreeDataList& selection, unsigned char)
{
    SelectionChanged(static_cast<const TTreeDataList&>(selection));
}

void TfraDevice::CanSelect(QObject*, int type, bool& allow)
{
    if (type == -1)
        allow = false;
}

void TfraDevice::ItemEdited(QObject*, TTreeData*) {}

void TfraDevice::CanDrag(TTreeDataList& selection, bool& allow)
{
    allow = std::all_of(selection.begin(), selection.end(),
                        [](const TTreeData* node) { return node && node->Type == LogNodeType; });
}

void TfraDevice::DragOver(QObject*, TTreeDataList&, TTreeData*, bool& accept) { accept = false; }

void TfraDevice::DragDrop(QObject*, QObject*, TTreeDataList&, TTreeData*) {}

void TfraDevice::DeleteRequest(QObject*, TTreeDataList&, bool&, unsigned char) {}

void TfraDevice::ItemsDeleted(QObject*, TTreeDataList&) {}

} // namespace Vaskel::Devices
