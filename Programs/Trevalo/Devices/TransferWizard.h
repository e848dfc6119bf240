#pragma once
// TfrmTransferWizard: the modal dialog that leads the user through a
// download: connect the device (page 0), pick logs (1), pick the folder or
// athlete they go to (2), watch the transfer (3), optionally delete the
// transferred logs from the device (4), start again for more logs (5), done
// (6). It keeps no device state: it reads the device controller's list, asks
// for the transfer by publishing DeviceGetData and follows the controller's
// status and progress publishers, which call it synchronously, also from
// inside its own calls.
//
// Made once at start-up, set up once after login (SetUp), shown modally any
// number of times; every showing starts at page 0. The controller and the
// data module are not owned and must outlive the form's subscriptions; the
// form unsubscribes when it is destroyed. Main thread only.
#include "Common/Db/ADOQuery.h"
#include "Common/SWToolkit/MemberObserverProxy.h"
#include "Common/SWToolkit/Observer.h"
#include "Common/Ui/Form.h"
#include "SDK/DevicePolicy/IDeviceController.h"

#include <QIcon>
#include <QList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace Vaskel {
class TTrData;
}

namespace Vaskel::Devices {

class TfrmTransferWizard : public Ui::TForm, public SwToolkit::IObserver<int> {
    Q_OBJECT

public:
    // The images of the Item types (index = type), drawn in the folder tree.
    using ImageList = QList<QIcon>;
    // Runs the new-athlete dialog under the given item; answers the new
    // athlete's ID, or -1 when none was made. The main form plugs in the
    // navigator's dialog.
    using NewAthleteDialog = std::function<int(QWidget* owner, const std::string& caption, int parentId)>;

    enum Page { pgWelcome, pgAvailableLogs, pgFolders, pgTransfer, pgRemoveLogs, pgMoreLogs, pgSucceeded };

    // The data of one row of lstLogs.
    struct ItemData {
        DeviceItem* deviceKey = nullptr;
        int logIndex = 0;
    };

    explicit TfrmTransferWizard(QWidget* owner = nullptr, bool coachEdition = false);
    ~TfrmTransferWizard() override;

    // Once, after login: keeps the three (not owned), opens the folder data
    // set, subscribes to the controller's publishers and fills the device list.
    void SetUp(const ImageList* images, IDeviceController* controller, TTrData* dataModule);
    // Unsubscribes from the controller; the main form calls it before it
    // deletes the controller when the form outlives it.
    void ReleaseController();
    void SetNewAthleteDialog(NewAthleteDialog dialog) { m_newAthleteDialog = std::move(dialog); }

    // The device controller's status codes (and once from SetUp).
    void Notify(int status) override;
    void OnDeviceStatus(int status);
    // The number of downloads still queued.
    void OnProgress(int queued);

    // "Vaskel" while no device is chosen, else the chosen device's name.
    std::string DeviceName() const;
    // The athlete or user an Item of the folder set belongs to; 0 when unknown.
    int FindOwner(int itemId);
    void FillLogList();
    void UpdateNextButton();

    int ActivePage() const;
    // Makes the page active: the old page's hide handler, then the new one's
    // show handler, as a page control does.
    void SetActivePage(int page);

    // Controls, named as on the form.
    QStackedWidget* pcWizard;
    QWidget* tabWelcome;
    QWidget* tabAvailableLogs;
    QWidget* tabFolders;
    QWidget* tabTransfer;
    QWidget* tabRemoveLogs;
    QWidget* tabTransferMoreLogs;
    QWidget* tabTransferSucceeded;
    QLabel* lblWizardIntro;
    QLabel* lblWizardRestart;
    QCheckBox* chkNoTransferWizard;
    QLabel* lConnection;
    QListWidget* lstLogs;
    QPushButton* btnSelectAll;
    QPushButton* btnClearAll;
    QComboBox* cmbDeviceSelection;
    QPushButton* btnCreateAthlete;
    QPushButton* btnCreateFolder;
    QTreeWidget* trLocalData;
    QGroupBox* GroupBox9;
    QProgressBar* ProgressBar1;
    QLabel* lblDeleteLogsInfo;
    QRadioButton* rdoDeleteLogs;
    QRadioButton* rdoNoDelete;
    QLabel* lblMoreLogsInfo;
    QRadioButton* rdbYesMoreDownload;
    QRadioButton* rdbNoMoreDownload;
    QLabel* lblTransferReady;
    QPushButton* btnBack;
    QPushButton* btnNext;
    QPushButton* btnCancel;

    // The folder set: users, teams, athletes and folders of the logged-in user.
    Db::TADODataSet ContainerSet;

public slots:
    void btnBackClick();
    void btnNextClick();
    void btnCancelClick();
    void SelectionClick();
    void lstLogsChange();
    void lstLogsDeletion();
    void cmbDeviceSelectionChange();
    void trLocalDataChangeNode();
    void btnCreateFolderClick();
    void btnCreateAthleteClick();
    void chkNoTransferWizardClick();

    void tabWelcomeShow();
    void tabWelcomeHide();
    void tabAvailableLogsShow();
    void tabFoldersShow();
    void tabTransferShow();
    // "Yes" on the remove-logs page only while every download of the pass went.
    void OfferDeletion();
    void tabTransferHide();
    void tabRemoveLogsShow();
    void tabDownloadMoreLogsShow();
    void tabTransferSucceededShow();

protected:
    void FormShow() override;

private:
    void BuildControls();
    void ConnectEvents();
    // Every "%s" of the pattern replaced by DeviceName().
    QString FromPattern(const std::string& pattern) const;
    // Rebuilds trLocalData from ContainerSet and focuses the set's current row.
    void FillFolderTree();
    void ReopenContainerSet();
    // The current coach row of the data module, located; false without one.
    bool LocateCoachRow();
    void PublishTransferRequest();
    void DeleteTransferredLogs();
    void ClearLogList();
    std::vector<const ItemData*> CheckedRows() const;
    static const ItemData* RowData(const QListWidgetItem* row);

    const ImageList* m_images = nullptr;
    IDeviceController* m_controller = nullptr;
    TTrData* m_dataModule = nullptr;
    NewAthleteDialog m_newAthleteDialog;
    std::string m_deleteLogsInfoPattern;
    std::string m_moreLogsInfoPattern;
    std::string m_transferReadyPattern;
    std::string m_wizardRestartPattern;
    std::string m_transferGroupPattern;
    SwToolkit::TMemberObserverProxy<TfrmTransferWizard, int> m_progressObserver{this, &TfrmTransferWizard::OnProgress};
    int m_progressMaximum = 0;
    // A download of this pass failed: the chosen logs are not all in the
    // diary, so none of them is offered for deletion from the device.
    bool m_transferFailed = false;
    std::string m_failureText;   // what became of the chosen logs, after a failure
    std::vector<std::shared_ptr<ItemData>> m_rowData;
};

} // namespace Vaskel::Devices
