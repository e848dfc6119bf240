/*
 * Leads the user through picking logs on a connected device, choosing a folder, downloading, and
 * optionally deleting the logs from the device. SetUp must supply the controller and the data
 * module first; page changes then go through SetActivePage, whose show handlers do the work:
 * entering the transfer page publishes the request, and entering the page after the deletion
 * question deletes. The controller answers through OnDeviceStatus and OnProgress, which can change
 * the page themselves. Check marks in the log list, the current record of ContainerSet and the
 * failure flag carry the choices and the outcome from page to page.
 */
#include "Programs/Trevalo/Devices/TransferWizard.h"

#include "Common/Ui/MessageBox.h"
#include "Common/Ui/ResCaption.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/TrData.h"
#include "Programs/Trevalo/Devices/DownloadFailureText.h"
#include "Programs/Trevalo/Devices/LogCaption.h"
#include "SDK/DevicePolicy/DeviceEvents.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <set>

namespace Vaskel::Devices {

using Ui::ToQString;

namespace {

constexpr int TextCancel = 20;
constexpr int TextFinish = 930;
constexpr int TextNoDevice = 555;
constexpr int TextAthlete = 1320;

// IdRole and DataRole share one number without a clash: the first is used on items of the folder
// tree, the second on rows of the log list.
constexpr int IdRole = Qt::UserRole;
constexpr int TypeRole = Qt::UserRole + 1;
constexpr int DataRole = Qt::UserRole;

const char* const IntroText =
    "This transfer wizard will help you download logs from one or more Vaskel devices. If you do NOT want to use "
    "this wizard to download logs in the future, please check the box below and press cancel at this stage. To "
    "re-enable the wizard later, go to user preferences page and check the 'Use log transfer wizard'.";
// FromPattern puts the device name in place of each %s in one go, so the three here need a single
// name. These are not printf formats.
const char* const RestartText =
    "The wizard is now ready to download logs from another %s device or download more logs from the same %s. Make "
    "sure the %s is connected to the PC interface cable and press Next to connect.";
const char* const DeleteInfoText = "Do you want to delete just downloaded logs from %s ?";
const char* const MoreLogsText = "Do you want to download more logs from this or another %s device ?";
const char* const TransferReadyText =
    "The transfer wizard has successfully downloaded the selected logs from the %s device onto your computer. You "
    "can view the logs by doubleclicking them in the data tree.";
const char* const TransferGroupText = "Log transfer from %s";

// A wizard page: a heading over the page's group box.
QWidget* MakePage(QStackedWidget* pages, const char* name, const char* heading, QGroupBox*& group, const char* title)
{
    // The page's index in the stack is the order in which MakePage was called. The group box comes
    // back through the reference parameter, already with a layout, which Add needs.
    auto* page = new QWidget(pages);
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(QString::fromUtf8(heading), page);
    label->setWordWrap(true);
    layout->addWidget(label);
    group = new QGroupBox(QString::fromUtf8(title), page);
    layout->addWidget(group, 1);
    new QVBoxLayout(group);
    pages->addWidget(page);
    return page;
}

// Returns the control in its own type, so the caller can store it straight in a typed member. The
// group must already have its layout.
template <class Control>
Control* Add(QGroupBox* group, Control* control, const char* name)
{
    control->setObjectName(name);
    group->layout()->addWidget(control);
    return control;
}

QLabel* WrappedLabel(const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The controls must exist before ConnectEvents wires them and before the size is taken from them.
TfrmTransferWizard::TfrmTransferWizard(QWidget* owner, bool coachEdition) : Ui::TForm(owner)
{
    setObjectName("frmTransferWizard");
    setWindowTitle("Transfer wizard");
    BuildControls();
    ConnectEvents();
    btnCreateAthlete->setVisible(coachEdition);
    // One size for every opening, whichever page or text shows: the largest
    // page's, wide enough for the wrapped texts to keep a few lines. Sized
    // once here, the window keeps it; Qt no longer fits it to the content
    // of the moment at each show.
    resize(sizeHint().expandedTo(QSize(fontMetrics().averageCharWidth() * 70, 0)));
    // The raw patterns are kept apart from the labels, because a label loses its %s once it is
    // filled. A second pass with another device starts from the pattern again.
    m_deleteLogsInfoPattern = DeleteInfoText;
    m_moreLogsInfoPattern = MoreLogsText;
    m_transferReadyPattern = TransferReadyText;
    m_wizardRestartPattern = RestartText;
    m_transferGroupPattern = TransferGroupText;
}

TfrmTransferWizard::~TfrmTransferWizard()
{
    Ui::ReleaseControls(this);
    ReleaseController();
}

// Ends both subscriptions, so the controller no longer calls this form after it is destroyed or
// given another controller. The controller itself is not deleted here. With none set the method
// does nothing, so a repeated call does no harm.
void TfrmTransferWizard::ReleaseController()
{
    if (!m_controller)
        return;
    m_controller->Unsubscribe(this);
    m_controller->progress().Unsubscribe(&m_progressObserver);
    m_controller = nullptr;
}

// The order of the MakePage calls fixes the page indexes. They must agree with the pg constants,
// and Back and Next step through them by one, so a page inserted here shifts the ones after it.
void TfrmTransferWizard::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    pcWizard = new QStackedWidget(this);
    pcWizard->setObjectName("pcWizard");
    layout->addWidget(pcWizard, 1);

    // Each MakePage call below that receives this pointer sets it to the new page's box; the Add
    // calls that follow fill that box until the next page is made.
    QGroupBox* group = nullptr;
    tabWelcome = MakePage(pcWizard, "tabWelcome", "Connect Vaskel Device and click Next to start the transfer process",
                          group, "LogTransfer wizard");
    lblWizardIntro = Add(group, WrappedLabel(IntroText, group), "lblWizardIntro");
    lblWizardRestart = Add(group, WrappedLabel(RestartText, group), "lblWizardRestart");
    lblWizardRestart->setVisible(false);
    chkNoTransferWizard = Add(group, new QCheckBox("Do not open transfer wizard in future", group), "chkNoTransferWizard");

    tabAvailableLogs = MakePage(pcWizard, "tabAvailableLogs", "", group, "Select the logs you want to download");
    // Stands under the group box and stays empty while a device is connected; OnDeviceStatus fills
    // it when there is none.
    lConnection = new QLabel(tabAvailableLogs);
    lConnection->setObjectName("lConnection");
    tabAvailableLogs->layout()->addWidget(lConnection);
    lstLogs = Add(group, new QListWidget(group), "lstLogs");
    lstLogs->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstLogs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* selectionRow = new QHBoxLayout;
    btnSelectAll = new QPushButton("Select all logs", group);
    btnSelectAll->setObjectName("btnSelectAll");
    btnClearAll = new QPushButton("Clear selections", group);
    btnClearAll->setObjectName("btnClearAll");
    selectionRow->addWidget(btnSelectAll);
    selectionRow->addWidget(btnClearAll);
    selectionRow->addWidget(new QLabel("Select device:", group));
    cmbDeviceSelection = new QComboBox(group);
    cmbDeviceSelection->setObjectName("cmbDeviceSelection");
    selectionRow->addWidget(cmbDeviceSelection, 1);
    static_cast<QVBoxLayout*>(group->layout())->addLayout(selectionRow);

    tabFolders = MakePage(pcWizard, "tabFolders", "Select folder and press next", group,
                          "Select which folder to download to");
    auto* folderButtons = new QHBoxLayout;
    btnCreateAthlete = new QPushButton("Create Athlete", group);
    btnCreateAthlete->setObjectName("btnCreateAthlete");
    btnCreateFolder = new QPushButton("Create Folder", group);
    btnCreateFolder->setObjectName("btnCreateFolder");
    folderButtons->addWidget(btnCreateAthlete);
    folderButtons->addWidget(btnCreateFolder);
    static_cast<QVBoxLayout*>(group->layout())->addLayout(folderButtons);
    trLocalData = Add(group, new QTreeWidget(group), "trLocalData");
    trLocalData->setHeaderLabels({"Name"});
    trLocalData->setHeaderHidden(true);
    trLocalData->setSortingEnabled(true);
    trLocalData->sortByColumn(0, Qt::AscendingOrder);

    // This box is a member, unlike the other pages' boxes, because tabTransferShow rewrites its
    // title with the device name.
    tabTransfer = MakePage(pcWizard, "tabTransfer", "Transferring logs", GroupBox9, TransferGroupText);
    GroupBox9->setObjectName("GroupBox9");
    GroupBox9->layout()->addWidget(new QLabel("Progress", GroupBox9));
    ProgressBar1 = Add(GroupBox9, new QProgressBar(GroupBox9), "ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);

    tabRemoveLogs = MakePage(pcWizard, "tabRemoveLogs", "Choose if you want to delete transferred logs", group,
                             "Transferred logs can now be removed from the device");
    lblDeleteLogsInfo = Add(group, WrappedLabel(DeleteInfoText, group), "lblDeleteLogsInfo");
    // Radio buttons with the same parent exclude each other in Qt, so checking No elsewhere in the
    // code also clears Yes. No is the starting choice: logs stay on the device unless the user
    // asks otherwise.
    rdoDeleteLogs = Add(group, new QRadioButton("Yes", group), "rdoDeleteLogs");
    rdoNoDelete = Add(group, new QRadioButton("No", group), "rdoNoDelete");
    rdoNoDelete->setChecked(true);

    tabTransferMoreLogs = MakePage(pcWizard, "tabTransferMoreLogs", "Transfer logs from other devices?", group,
                                   "Download more logs");
    lblMoreLogsInfo = Add(group, WrappedLabel(MoreLogsText, group), "lblMoreLogsInfo");
    rdbYesMoreDownload = Add(group, new QRadioButton("Yes", group), "rdbYesMoreDownload");
    rdbNoMoreDownload = Add(group, new QRadioButton("No", group), "rdbNoMoreDownload");
    // With No, Next stops at the last page; with Yes, btnNextClick goes on from there to the
    // welcome page.
    rdbNoMoreDownload->setChecked(true);

    tabTransferSucceeded = MakePage(pcWizard, "tabTransferSucceeded",
                                    "Log transfer is ready. Press Finish to close the wizard.", group,
                                    "Log transfer ready");
    lblTransferReady = Add(group, WrappedLabel(TransferReadyText, group), "lblTransferReady");

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnBack = new QPushButton("< Back", this);
    btnBack->setObjectName("btnBack");
    btnNext = new QPushButton("Next >", this);
    btnNext->setObjectName("btnNext");
    btnNext->setDefault(true);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    bottom->addWidget(btnBack);
    bottom->addWidget(btnNext);
    bottom->addWidget(btnCancel);
    layout->addLayout(bottom);
    pcWizard->setCurrentIndex(pgWelcome);
}

void TfrmTransferWizard::ConnectEvents()
{
    connect(btnBack, &QPushButton::clicked, this, &TfrmTransferWizard::btnBackClick);
    connect(btnNext, &QPushButton::clicked, this, &TfrmTransferWizard::btnNextClick);
    // Cancel has two effects: the modal result mrCancel for the dialog, and btnCancelClick, which
    // puts the pages back to the start.
    SetButtonModalResult(btnCancel, Ui::mrCancel);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmTransferWizard::btnCancelClick);
    // Both buttons share one slot, which tells them apart by the sender.
    connect(btnSelectAll, &QPushButton::clicked, this, &TfrmTransferWizard::SelectionClick);
    connect(btnClearAll, &QPushButton::clicked, this, &TfrmTransferWizard::SelectionClick);
    // Qt sends itemChanged for check marks set by code as well as by the user, so the slot looks
    // at the active page before it acts.
    connect(lstLogs, &QListWidget::itemChanged, this, &TfrmTransferWizard::lstLogsChange);
    // Only the user's choice: the form's own refills keep the list.
    connect(cmbDeviceSelection, &QComboBox::activated, this, &TfrmTransferWizard::cmbDeviceSelectionChange);
    connect(trLocalData, &QTreeWidget::currentItemChanged, this, &TfrmTransferWizard::trLocalDataChangeNode);
    connect(btnCreateFolder, &QPushButton::clicked, this, &TfrmTransferWizard::btnCreateFolderClick);
    connect(btnCreateAthlete, &QPushButton::clicked, this, &TfrmTransferWizard::btnCreateAthleteClick);
    connect(chkNoTransferWizard, &QCheckBox::clicked, this, &TfrmTransferWizard::chkNoTransferWizardClick);
}

// May be called again with another controller: the old one is released first, so the form is not
// subscribed to two. Either pointer may be null; without a data module the query is not opened and
// the folder tree stays empty.
void TfrmTransferWizard::SetUp(const ImageList* images, IDeviceController* controller, TTrData* dataModule)
{
    Ui::ShowErrors("TfrmTransferWizard::SetUp: ", [&] {
        ReleaseController();
        m_images = images;
        m_dataModule = dataModule;
        if (m_dataModule) {
            ContainerSet.SetConnection(&m_dataModule->Cnn);
            ContainerSet.SetCommandText("select * from Item where type < 5 and type <> 3");
            ContainerSet.Open();
        }
        m_controller = controller;
        if (m_controller) {
            m_controller->Subscribe(this);
            m_controller->progress().Subscribe(&m_progressObserver);
        }
        // Devices that were connected before the subscription are picked up by acting as if one
        // had just been added.
        OnDeviceStatus(IDeviceController::DeviceAdded);
    });
}

int TfrmTransferWizard::ActivePage() const { return pcWizard->currentIndex(); }

// The one way to change pages once the form is built. The same page or an index out of range is
// ignored, so Back on page 0, which asks for -1, does nothing. Leaving runs before the switch,
// showing after it, because show handlers and the slots they trigger ask for the active page. A
// show handler may itself move on: an empty transfer goes straight to the deletion page.
void TfrmTransferWizard::SetActivePage(int page)
{
    int old = ActivePage();
    if (page == old || page < 0 || page >= pcWizard->count())
        return;
    if (old == pgWelcome)
        tabWelcomeHide();
    else if (old == pgTransfer)
        tabTransferHide();
    pcWizard->setCurrentIndex(page);
    switch (page) {
    case pgWelcome: tabWelcomeShow(); break;
    case pgAvailableLogs: tabAvailableLogsShow(); break;
    case pgFolders: tabFoldersShow(); break;
    case pgTransfer: tabTransferShow(); break;
    case pgRemoveLogs: tabRemoveLogsShow(); break;
    case pgMoreLogs: tabDownloadMoreLogsShow(); break;
    case pgSucceeded: tabTransferSucceededShow(); break;
    default: break;
    }
}

// Without a selected device the texts still need a name to read properly, so a general one stands
// in.
std::string TfrmTransferWizard::DeviceName() const
{
    if (cmbDeviceSelection->currentIndex() < 0)
        return "Vaskel";
    return Ui::FromQString(cmbDeviceSelection->currentText());
}

QString TfrmTransferWizard::FromPattern(const std::string& pattern) const
{
    QString text = ToQString(pattern);
    text.replace("%s", ToQString(DeviceName()));
    return text;
}

// Besides answering, this moves CoachTable to the logged user's row, and callers read or edit that
// current row right after a true result. A user ID of -1 gives false without a search.
bool TfrmTransferWizard::LocateCoachRow()
{
    if (!m_dataModule || !m_dataModule->CoachTable.Active())
        return false;
    int user = SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetLoggedUser().ID;
    return user != -1 && m_dataModule->CoachTable.Locate("ID", user);
}

void TfrmTransferWizard::FormShow()
{
    Ui::ShowErrors("TfrmTransferWizard::FormShow: ", [this] {
        // The field holds the opposite of the box: wizard wanted means unchecked. It is read
        // before the page is shown, because tabWelcomeShow picks the Cancel caption from the box.
        if (LocateCoachRow())
            chkNoTransferWizard->setChecked(!m_dataModule->CoachTable.FieldByName("UseLogTransferWizard").AsBoolean());
        // SetActivePage does nothing if the welcome page is already active, so the show handler is
        // also called directly. After another page it runs twice, with the same result.
        SetActivePage(pgWelcome);
        tabWelcomeShow();
    });
}

void TfrmTransferWizard::btnBackClick() { SetActivePage(ActivePage() - 1); }

void TfrmTransferWizard::btnNextClick()
{
    // With seven pages, Next on page 5 shows page 6, the last one; if the user asked for more
    // logs, the wizard then goes on at once to page 0, now with the restart text in place of the
    // introduction. The last page disables Next, and tabWelcomeShow enables it again.
    SetActivePage(ActivePage() + 1);
    if (rdbYesMoreDownload->isChecked() && ActivePage() == pcWizard->count() - 1) {
        lblWizardRestart->setVisible(true);
        lblWizardIntro->setVisible(false);
        SetActivePage(pgWelcome);
    }
}

// Brings the form back to its first page and text, so the next opening does not start in the
// middle of an old pass.
void TfrmTransferWizard::btnCancelClick()
{
    lblWizardRestart->setVisible(false);
    lblWizardIntro->setVisible(true);
    SetActivePage(pgWelcome);
}

void TfrmTransferWizard::SelectionClick()
{
    // Depends on being called through a signal: called directly, there would be no such sender and
    // the rows would be unchecked.
    Qt::CheckState state = sender() == btnSelectAll ? Qt::Checked : Qt::Unchecked;
    for (int row = 0; row < lstLogs->count(); ++row)
        lstLogs->item(row)->setCheckState(state);
}

void TfrmTransferWizard::chkNoTransferWizardClick()
{
    Ui::ShowErrors("TfrmTransferWizard::chkNoTransferWizardClick: ", [this] {
        // The choice is stored at the click, not at the end of the wizard, so Cancel does not take
        // it back. Without a row for the user just the button caption changes.
        if (LocateCoachRow()) {
            Db::TADOTable& coach = m_dataModule->CoachTable;
            coach.Edit();
            coach.FieldByName("UseLogTransferWizard").SetValue(!chkNoTransferWizard->isChecked());
            coach.Post();
        }
        btnCancel->setText(Ui::ResCaption(chkNoTransferWizard->isChecked() ? TextFinish : TextCancel));
    });
}

void TfrmTransferWizard::cmbDeviceSelectionChange()
{
    int index = cmbDeviceSelection->currentIndex();
    if (index < 0 || !m_controller || index >= static_cast<int>(m_controller->getDevices().size()))
        return;
    // The list must be emptied first: FillLogList passes over as many logs as there are rows, so
    // rows left from the former device would hide logs of the new one.
    ClearLogList();
    FillLogList();
}

// Changes on other pages are ignored. Otherwise tabWelcomeShow, which unchecks the rows, would
// disable Next on the welcome page.
void TfrmTransferWizard::lstLogsChange()
{
    if (ActivePage() == pgAvailableLogs)
        UpdateNextButton();
}

void TfrmTransferWizard::lstLogsDeletion() { lstLogsChange(); }

void TfrmTransferWizard::ClearLogList()
{
    if (lstLogs->count() == 0)
        return;
    lstLogs->clear();
    // Clearing a QListWidget sends no itemChanged, so Next is brought up to date by hand.
    lstLogsDeletion();
}

void TfrmTransferWizard::UpdateNextButton() { btnNext->setEnabled(!CheckedRows().empty()); }

// Reads back the address that FillLogList stored in the row as a number. It is valid as long as
// m_rowData holds the structure.
const TfrmTransferWizard::ItemData* TfrmTransferWizard::RowData(const QListWidgetItem* row)
{
    return reinterpret_cast<const ItemData*>(row->data(DataRole).value<quintptr>());
}

// Gives the checked rows in list order. The pointers are borrowed from m_rowData and must not be
// deleted.
std::vector<const TfrmTransferWizard::ItemData*> TfrmTransferWizard::CheckedRows() const
{
    std::vector<const ItemData*> rows;
    for (int row = 0; row < lstLogs->count(); ++row)
        if (lstLogs->item(row)->checkState() == Qt::Checked)
            rows.push_back(RowData(lstLogs->item(row)));
    return rows;
}

void TfrmTransferWizard::Notify(int status) { OnDeviceStatus(status); }

void TfrmTransferWizard::OnDeviceStatus(int status)
{
    Ui::ShowErrors("TfrmTransferWizard::OnDeviceStatus: ", [&] {
        // The combo box is rebuilt at every status, so the selection is noted by position and put
        // back afterwards. With none before, the first device is taken.
        int remembered = cmbDeviceSelection->currentIndex();
        QSignalBlocker quiet(cmbDeviceSelection);
        cmbDeviceSelection->clear();
        std::vector<IDeviceController::device> devices;
        if (m_controller)
            devices = m_controller->getDevices();
        lConnection->setText(devices.empty() ? Ui::ResCaption(TextNoDevice) : QString());
        for (const IDeviceController::device& device : devices)
            cmbDeviceSelection->addItem(ToQString(device.name));
        if (remembered < 0 && cmbDeviceSelection->count() > 0)
            cmbDeviceSelection->setCurrentIndex(0);
        else if (remembered >= 0 && remembered < cmbDeviceSelection->count())
            cmbDeviceSelection->setCurrentIndex(remembered);

        // The failure comes after the emptied queue has moved the pass on.
        if (status == IDeviceController::DownloadFailed &&
            (ActivePage() == pgTransfer || ActivePage() == pgRemoveLogs)) {
            // The flag and the text must be set before OfferDeletion, which reads both.
            m_transferFailed = true;
            m_failureText = DownloadFailureText(m_controller->lastFailure(), LibraryLogFile());
            OfferDeletion();
        }
        // Up to the folder page nothing has been requested, so the user goes back to the log list.
        // From the transfer page on the dialog closes with mrCancel.
        if (status == IDeviceController::DeviceRemoved) {
            if (ActivePage() == pgFolders)
                SetActivePage(pgAvailableLogs);
            else if (ActivePage() > pgFolders)
                SetModalResult(Ui::mrCancel);
        }
        // Comes last, because it lists the logs of the device that the combo box has settled on.
        FillLogList();
    });
}

// Adds rows from the highest log position down and leaves existing rows alone, so check marks
// survive repeated status calls. It passes over as many positions as there are rows: with 3 rows
// and 5 logs, positions 4, 3 and 2 are skipped, 1 and 0 are added. This relies on the rows present
// belonging to the highest positions of the same device.
void TfrmTransferWizard::FillLogList()
{
    int index = cmbDeviceSelection->currentIndex();
    if (!m_controller || index < 0 || index >= static_cast<int>(m_controller->getDevices().size())) {
        ClearLogList();
        return;
    }
    const IDeviceController::device device = m_controller->getDevices()[static_cast<std::size_t>(index)];
    if (device.logs.empty()) {
        ClearLogList();
        return;
    }
    int skip = lstLogs->count();
    for (int position = static_cast<int>(device.logs.size()) - 1; position >= 0; --position) {
        if (skip > 0) {
            --skip;
            continue;
        }
        const IDeviceController::logHeader& header = device.logs[static_cast<std::size_t>(position)];
        // The position in the device's log list becomes logIndex, the number later sent in the
        // transfer request and to deleteLog. It must not be replaced by the row number, which runs
        // the other way.
        auto data = std::make_shared<ItemData>(ItemData{device.key, position});
        // The row stores a bare address; this shared pointer is what keeps the structure alive.
        m_rowData.push_back(data);
        auto* row = new QListWidgetItem(ToQString(LogCaption(header.start, header.duration)));
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // The row is completed before it joins the list, so no itemChanged is sent while it is
        // being set up.
        row->setCheckState(Qt::Unchecked);
        row->setData(DataRole, QVariant::fromValue(reinterpret_cast<quintptr>(data.get())));
        lstLogs->addItem(row);
    }
}

// Pages.

void TfrmTransferWizard::tabWelcomeShow()
{
    lblWizardRestart->setText(FromPattern(m_wizardRestartPattern));
    btnBack->setEnabled(false);
    btnNext->setEnabled(true);
    btnCancel->setText(Ui::ResCaption(chkNoTransferWizard->isChecked() ? TextFinish : TextCancel));
    // A new pass starts with nothing chosen; otherwise the logs just transferred would be
    // requested again. Going Back from the log list to this page clears the choice too.
    for (int row = 0; row < lstLogs->count(); ++row)
        lstLogs->item(row)->setCheckState(Qt::Unchecked);
}

void TfrmTransferWizard::tabWelcomeHide() { btnBack->setEnabled(true); }

void TfrmTransferWizard::tabAvailableLogsShow()
{
    btnCancel->setText(Ui::ResCaption(TextCancel));
    btnBack->setEnabled(true);
    // Next is enabled just when a row is checked. Check marks are kept on the way back from the
    // folder page, so it can be enabled at once.
    UpdateNextButton();
}

void TfrmTransferWizard::tabFoldersShow()
{
    Ui::ShowErrors("TfrmTransferWizard::tabFoldersShow: ", [this] {
        ReopenContainerSet();
        FillFolderTree();
    });
}

void TfrmTransferWizard::ReopenContainerSet()
{
    if (!m_dataModule)
        return;
    int user = SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetLoggedUser().ID;
    ContainerSet.Close();
    // Limits the set to items of the logged user. The set is closed for the change and reopened,
    // which also brings in folders and athletes created meanwhile.
    ContainerSet.SetFilter("OwnerId = " + std::to_string(user));
    ContainerSet.SetFiltered(true);
    ContainerSet.Open();
}

void TfrmTransferWizard::FillFolderTree()
{
    // Building the tree would otherwise send currentItemChanged, and the slot would move the
    // record of ContainerSet in the middle of the work.
    QSignalBlocker quiet(trLocalData);
    trLocalData->clear();
    if (!ContainerSet.Active() || ContainerSet.IsEmpty())
        return;
    // The loop below moves the record, so its ID is noted first. Callers choose the node to be
    // selected by locating its record before the call.
    int current = ContainerSet.FieldByName("ID").AsInteger();
    struct Row {
        int id;
        int type;
        bool hasParent;
        int parentId;
        QTreeWidgetItem* item;
    };
    // Two passes are needed, since a child may come before its parent in the set: first an item is
    // made for each record, then the items are hung under their parents.
    std::vector<Row> rows;
    std::map<int, QTreeWidgetItem*> items;
    for (ContainerSet.First(); !ContainerSet.Eof(); ContainerSet.Next()) {
        Row row{ContainerSet.FieldByName("ID").AsInteger(), ContainerSet.FieldByName("Type").AsInteger(),
                !ContainerSet.FieldByName("ParentId").IsNull(), ContainerSet.FieldByName("ParentId").AsInteger(),
                new QTreeWidgetItem(QStringList{ToQString(ContainerSet.FieldByName("Name").AsString())})};
        row.item->setData(0, IdRole, row.id);
        row.item->setData(0, TypeRole, row.type);
        // The item type serves as the index into the images; a type outside the list gets no icon.
        if (m_images && row.type >= 0 && row.type < m_images->size())
            row.item->setIcon(0, (*m_images)[row.type]);
        items[row.id] = row.item;
        rows.push_back(row);
    }
    for (const Row& row : rows) {
        auto parent = row.hasParent ? items.find(row.parentId) : items.end();
        // A parent outside the set, or a row that is its own parent, stands at the root.
        if (parent == items.end() || parent->second == row.item)
            trLocalData->addTopLevelItem(row.item);
        else
            parent->second->addChild(row.item);
    }
    // Rows whose parents form a loop hang nowhere yet: they go to the root too.
    for (const Row& row : rows)
        if (!row.item->parent() && trLocalData->indexOfTopLevelItem(row.item) < 0) {
            if (QTreeWidgetItem* parent = row.item->parent())
                parent->removeChild(row.item);
            trLocalData->addTopLevelItem(row.item);
        }
    trLocalData->expandAll();
    auto focused = items.find(current);
    if (focused != items.end())
        trLocalData->setCurrentItem(focused->second);
    // Reading the set left it at its end, so the noted record is made current again. The slot is
    // then called once by hand, as its signal was blocked.
    ContainerSet.Locate("ID", current);
    quiet.unblock();
    trLocalDataChangeNode();
}

void TfrmTransferWizard::trLocalDataChangeNode()
{
    QTreeWidgetItem* node = trLocalData->currentItem();
    if (!node)
        return;
    // Keeps the current record equal to the selected node. That record is the parent for a new
    // folder or athlete and the target of the download, so the tree and the set must not drift
    // apart.
    ContainerSet.Locate("ID", node->data(0, IdRole).toInt());
    int type = node->data(0, TypeRole).toInt();
    btnCreateAthlete->setVisible(type == 0 || type == 1);
}

void TfrmTransferWizard::btnCreateFolderClick()
{
    Ui::ShowErrors("TfrmTransferWizard::btnCreateFolderClick: ", [this] {
        if (!m_dataModule || !ContainerSet.Active() || ContainerSet.IsEmpty())
            return;
        int folder = m_dataModule->CreateFolder(ContainerSet.FieldByName("ID").AsInteger(), "", -1);
        // The set is reopened before the search, because the new folder is not in the old result.
        // The tree is then filled a second time, as FillFolderTree selects the node of the current
        // record; -1 means there is no new folder to select.
        tabFoldersShow();
        if (folder != -1) {
            ContainerSet.Locate("ID", folder);
            FillFolderTree();
        }
    });
}

void TfrmTransferWizard::btnCreateAthleteClick()
{
    Ui::ShowErrors("TfrmTransferWizard::btnCreateAthleteClick: ", [this] {
        // The dialog is a callback that may be unset; without it, or without a current record to
        // serve as parent, the button does nothing.
        if (!m_newAthleteDialog || !ContainerSet.Active() || ContainerSet.IsEmpty())
            return;
        const int athlete =
            m_newAthleteDialog(this, SwToolkit::LoadResString(TextAthlete), ContainerSet.FieldByName("ID").AsInteger());
        tabFoldersShow();
        // The new athlete is where the user will want the logs to go.
        if (athlete != -1 && ContainerSet.Locate("ID", athlete))
            FillFolderTree();
    });
}

void TfrmTransferWizard::tabTransferShow()
{
    // The three buttons stay disabled until the queue is empty. OnProgress then changes the page,
    // tabTransferHide gives Cancel back and tabRemoveLogsShow gives Next back.
    btnBack->setEnabled(false);
    btnNext->setEnabled(false);
    btnCancel->setEnabled(false);
    ProgressBar1->setValue(0);
    // A failure of an earlier pass is forgotten before the request goes out, so that one reported
    // for this request is not wiped. OfferDeletion then enables Yes again.
    m_transferFailed = false;
    OfferDeletion();
    GroupBox9->setTitle(FromPattern(m_transferGroupPattern));
    Ui::ShowErrors("TfrmTransferWizard::tabTransferShow: ", [this] { PublishTransferRequest(); });
    // Nothing was queued (no device took the request): there is nothing to
    // wait for, and the buttons would stay disabled for good.
    if (ActivePage() == pgTransfer && m_progressMaximum == 0)
        OnProgress(0);
}

void TfrmTransferWizard::tabTransferHide() { btnCancel->setEnabled(true); }

// Climbs from the item, itself included, to the nearest one of type 2 or 0 and returns its ID. If
// item 9 has type 1 and parent 4, and item 4 has type 2, the result is 4. A missing row, a top
// reached without a match or a loop gives 0.
int TfrmTransferWizard::FindOwner(int itemId)
{
    // The walk up the parents stops at a loop in the item tree as at a missing row.
    std::set<int> visited;
    while (ContainerSet.Active() && visited.insert(itemId).second) {
        Db::Variant type = ContainerSet.Lookup("ID", itemId, "Type");
        if (type.IsNull())
            return 0;
        if (type.AsInteger() == 2 || type.AsInteger() == 0)
            return itemId;
        Db::Variant parent = ContainerSet.Lookup("ID", itemId, "ParentId");
        if (parent.IsNull())
            return 0;
        itemId = parent.AsInteger();
    }
    return 0;
}

// Collects the checked rows and publishes them as one request. The wizard does not download by
// itself; it learns how things go through OnProgress and OnDeviceStatus.
void TfrmTransferWizard::PublishTransferRequest()
{
    ValueEvents::DeviceGetData request;
    for (int position = 0; position < lstLogs->count(); ++position) {
        const QListWidgetItem* row = lstLogs->item(position);
        if (row->checkState() != Qt::Checked)
            continue;
        const ItemData* data = RowData(row);
        // The three lists run in parallel: the same position in each describes the same log, so a
        // row must add to all of them or to none.
        request.LogIndices.push_back(data->logIndex);
        request.Captions.push_back(Ui::FromQString(row->text()));
        request.DeviceKeys.push_back(data->deviceKey);
    }
    // With no current folder the target is -1, and FindOwner finds no such row and gives 0.
    int target = ContainerSet.Active() && !ContainerSet.IsEmpty() ? ContainerSet.FieldByName("ID").AsInteger() : -1;
    request.TargetItemId = target;
    request.TargetOwnerId = FindOwner(target);
    request.Reserved1 = 0;
    request.Reserved2 = 0;
    ValueEvents::DeviceGetDataEvent event(request);
    ValueEvents::DeviceGetDataEvent::Publisher().Notify(event);
}

// Takes the number of logs still queued, not a percentage; the highest number seen is the bar's
// maximum. With 3 queued the bar stands at 0 of 3, then 1 and 2 as the queue shrinks; if it grows
// to 5, the maximum follows.
void TfrmTransferWizard::OnProgress(int queued)
{
    if (queued > m_progressMaximum) {
        m_progressMaximum = queued;
        ProgressBar1->setMaximum(queued);
    }
    if (queued != 0) {
        ProgressBar1->setValue(m_progressMaximum - queued);
        return;
    }
    // Reset for the next batch, which would otherwise be measured against this one.
    // tabTransferShow also reads 0 as nothing queued.
    m_progressMaximum = 0;
    // Only a running transfer moves on; downloads started elsewhere leave the pages alone.
    if (ActivePage() == pgTransfer)
        SetActivePage(pgRemoveLogs);
}

void TfrmTransferWizard::tabRemoveLogsShow()
{
    btnNext->setEnabled(true);
    // After a failure the page tells what became of each chosen log.
    lblDeleteLogsInfo->setText(m_transferFailed ? ToQString(m_failureText) : FromPattern(m_deleteLogsInfoPattern));
    btnCancel->setText(Ui::ResCaption(TextFinish));
    // The page behind is the transfer page, and entering it again would publish the same request a
    // second time.
    btnBack->setEnabled(false);
}

// Called when a transfer starts, to allow Yes again, and when a failure arrives, to rule it out. A
// disabled radio button can still be checked, so No is checked as well. The text is set here too,
// because the deletion page may already be showing and its show handler will not run again.
void TfrmTransferWizard::OfferDeletion()
{
    rdoDeleteLogs->setEnabled(!m_transferFailed);
    if (m_transferFailed) {
        rdoNoDelete->setChecked(true);
        lblDeleteLogsInfo->setText(ToQString(m_failureText));
    }
}

void TfrmTransferWizard::tabDownloadMoreLogsShow()
{
    lblMoreLogsInfo->setText(FromPattern(m_moreLogsInfoPattern));
    btnBack->setEnabled(false);
    btnNext->setEnabled(true);
    // Deletion happens on entering this page, not when Yes is clicked, so the user can change the
    // answer until Next. Back is disabled, so the page is not entered twice for one transfer. The
    // rows to delete are those still checked in the log list.
    if (rdoDeleteLogs->isChecked() && !m_transferFailed)
        DeleteTransferredLogs();
}

void TfrmTransferWizard::DeleteTransferredLogs()
{
    // The user chose Yes on the page before: that is the confirmation. A
    // selection is deleted device by device, so no log is deleted on a
    // device it does not come from.
    std::vector<std::pair<DeviceItem*, std::vector<int>>> groups;
    for (const ItemData* row : CheckedRows()) {
        // Groups keep the order in which their devices first appear: rows A2, B1, A0 become A with
        // 2 and 0, then B with 1.
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == row->deviceKey; });
        if (group == groups.end())
            group = groups.insert(groups.end(), {row->deviceKey, {}});
        group->second.push_back(row->logIndex);
    }
    if (!m_controller)
        return;
    Ui::ShowErrors("TfrmTransferWizard::DeleteTransferredLogs: ", [&] {
        // Each device gets one call with its indices together. The groups hold copies, so a refill
        // of the log list during a deletion does not disturb the loop. An exception ends it, and
        // the devices after that one keep their logs.
        for (auto& [key, indices] : groups)
            m_controller->deleteLog(key, indices);
    });
}

void TfrmTransferWizard::tabTransferSucceededShow()
{
    // The failure flag lasts until the next transfer starts, so the closing page does not report
    // success after a failed download.
    lblTransferReady->setText(m_transferFailed ? ToQString(m_failureText) : FromPattern(m_transferReadyPattern));
    btnNext->setEnabled(false);
}

} // namespace Vaskel::Devices
