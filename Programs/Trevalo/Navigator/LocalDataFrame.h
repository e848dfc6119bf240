#pragma once
// TfraLocalData: the training-data tree of the main window's left column.
// It shows the logged-in user's rows of the Item table (himself, his teams,
// athletes, folders, plans, programs and logs) through a TfraDBTree named
// "LocalData" and turns what the user does there into the program's events:
// a selection drives the log views, the person views and the plan and
// program editors; drags move items or download device and service logs
// under the drop target; renames reach the person records and log files;
// the popup menus create, import, export, delete and edit items.
//
// Other parts reach it through events: ShowImportExport, DeleteItem,
// GetSelectedItemsFromTree, GetSelectedItemsByIdFromTree,
// SwitchTreeCalendar, SelectItemFromTree and RefreshLocalData.
//
// The questions, file choices and the new-athlete dialog go through the
// replaceable functions below (tests answer them). The data module and the
// analysis queue are not owned and must outlive the frame. Main thread only;
// owned by its Qt parent.
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/Ui/BaseFrame.h"
#include "Data/LogEvents.h"
#include "Formats/VdfImportExport.h"
#include "Programs/Trevalo/Common/TreeEvents.h"
#include "Programs/Trevalo/Navigator/DBTreeFrame.h"
#include "Analysis/Worker/AnalysisEvents.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QToolButton;

namespace Vaskel {
class TTrData;
namespace BuilderToolkit {
template <class Control>
class TControlVisibleAdapter;
}
} // namespace Vaskel

namespace Vaskel::Navigator {

// The item types of the Item table.
namespace ItemType {
constexpr int User = 0;
constexpr int Team = 1;
constexpr int Athlete = 2;
constexpr int Folder = 4;
constexpr int Plan = 7;
constexpr int Program = 8;
constexpr int Hidden = 9;
bool IsLog(int type);
} // namespace ItemType

// The text with each of * < > [ ] = + " / , . : ; # ¤ % & ? replaced by an
// apostrophe; every other character (backslash and blank too) stays.
std::string SafeFileName(const std::string& text);
// The package written for a chosen file: its name without the extension,
// cut to 25 characters and made safe, with ".vte", in the chosen folder.
std::filesystem::path PackagePath(const std::filesystem::path& chosen);

class TfraLocalData : public Ui::TfraBaseFrame, public MTreeNotifier {
    Q_OBJECT

public:
    // A file chosen in an open dialog and the filter it was chosen with (1 first).
    struct ChosenFile {
        std::string path;
        int filterIndex = 1;
    };
    using AskYesNo = std::function<int(const std::string& caption, const std::string& question)>;
    using OpenFileDialog = std::function<std::optional<ChosenFile>(const std::string& filter)>;
    // The proposed name (no folder) and the initial folder in; the chosen path out.
    using SaveFileDialog = std::function<std::optional<std::string>(
        const std::string& filter, const std::string& defaultExt, const std::string& proposedName,
        const std::string& initialFolder)>;
    // The new athlete's ID, or -1 when the dialog was cancelled.
    using NewAthleteDialog = std::function<int(QWidget* owner)>;

    // analyzer: where imported logs are queued for analysis (null: not queued).
    TfraLocalData(QWidget* owner, TTrData& data, Training::IAnalyzeLog* analyzer = nullptr);
    ~TfraLocalData() override;

    // The answers of 6 (Yes) and 7 (No); the shared ask dialog by default.
    AskYesNo YesNo;
    OpenFileDialog OpenFile;
    SaveFileDialog SaveFile;
    // The text-log exporter's own file choice.
    Formats::SaveDialog SaveVdfFile;
    NewAthleteDialog RunNewAthlete;
    // Prints the report of the log the views show (none: "Print" does nothing).
    std::function<void()> PrintLog;

    void FocusFirstNode();
    // The calendar view lies over the tree: the tree's delayed selection
    // report must not replace the calendar's selection (it is made when the
    // tree comes back to the front).
    void SetBehindCalendar(bool behind);
    void SetImages(const TImageList* images);
    void GetSelection(TTreeDataList& list);
    // Makes the user (0) or athlete (2) the subject of the log views.
    void SelectCoachAthlete(int type, int id);
    // The athlete at or above the item, else the user; false when neither.
    bool FindUser(int id, TTreeData& found);
    bool FindFocusedUser(TTreeData& found);
    // Publishes the items directly under the parents to the log views.
    void ShowChildItems(const std::vector<int>& parentIds);
    // Deletes the selection after the question its first item's type asks.
    // fromKey: the Delete key asked (the user is never deleted so).
    void DeleteItems(bool confirmed, bool fromKey);
    bool ConfirmDelete(int type, bool several);
    TfraDBTree* Tree() const { return m_tree; }

    // Popup and commands, named as on the form.
    void mnuPopupPopup();
    // The menu the selection calls for, its items trimmed; null for none.
    QMenu* PreparePopup();
    void mnuCreateFolderClick();
    void mnuAthleteAddManualLogClick();
    void mnuCoachCreateTeamClick();
    void mnuCoachCreateAthleteClick();
    void btnGoCalendarModeClick();
    void mnuFolderAddPlanClick();
    void mnuFolderAddTrainingProgClick();
    void mnuSendCalendarClick();
    void mnuPopupMnuDeleteClick();
    void mnuPopupMnuRenameClick();
    void btnSortDownClick();
    void btnSortUpClick();
    void tClick();
    void mnuAthleteEditClick();
    void mnuCoachEditClick();
    void mnuTPEditClick();
    void mnuAthleteTeamManagementClick();
    void mnuLogPrintClick();
    void ProgramAddNewPlanClick();
    void mnuImportFromFileClick();
    void mnuExportXMLClick();
    void mnuProgramExportToFileClick();
    void mnuExportVDFClick();
    void mnuExportToCVSClick();

    // MTreeNotifier
    void SelectionChanged(QObject* frame, TTreeDataList& selection, unsigned char action) override;
    void CanSelect(QObject* frame, int type, bool& allow) override;
    void ItemEdited(QObject* frame, TTreeData* data) override;
    void CanDrag(TTreeDataList& selection, bool& allow) override;
    void DragOver(QObject* source, TTreeDataList& dragged, TTreeData* target, bool& accept) override;
    void DragDrop(QObject* source, QObject* frame, TTreeDataList& dragged, TTreeData* target) override;
    void DeleteRequest(QObject* frame, TTreeDataList& items, bool& confirmed, unsigned char fromKey) override;
    void ItemsDeleted(QObject* frame, TTreeDataList& items) override;

    // Controls, named as on the form.
    QToolButton* btnGoTreeMode;
    QToolButton* btnGoCalendarMode;
    QToolButton* btnSortDown;
    QToolButton* btnSortUp;
    QWidget* panMain;
    QMenu* CoachPopUp;
    QAction* mnuCoachRename;
    QAction* mnuCoachAddFolder;
    QAction* mnuCoachAddManualLog;
    QAction* mnuCoachEdit;
    QAction* mnuCoachCreateTeam;
    QAction* mnuCoachCreateAthlete;
    QAction* mnuCoachImportFromFile;
    QAction* mnuCoachDelete;
    QMenu* TeamPopUp;
    QAction* mnuTeamAddFolder;
    QAction* mnuTeamRename;
    QAction* mnuTeamCreateAthlete;
    QAction* mnuTeamDelete;
    QMenu* AthletePopUp;
    QAction* mnuAthleteAddFolder;
    QAction* mnuAthleteRename;
    QAction* mnuAthleteEdit;
    QAction* mnuAthleteAddManualLog;
    QAction* mnuAthleteImportFromFile;
    QAction* mnuAthleteTeamManagement;
    QAction* mnuAthleteDelete;
    QMenu* FolderPopUp;
    QAction* mnuFolderAddFolder;
    QAction* mnuFolderRename;
    QAction* mnuFolderAddPlan;
    QAction* mnuFolderAddTrainingProg;
    QAction* mnuFolderAddManualLog;
    QAction* mnuFolderImportFromFile;
    QAction* mnuFolderDelete;
    QMenu* PlanPopup;
    QAction* mnuTPEdit;
    QAction* mnuPlanRename;
    QAction* mnuSendCalendar;
    QAction* mnuPlanDelete;
    QMenu* ProgramPopup;
    QAction* MenuItem1;
    QAction* MenuItem2;
    QAction* ProgramAddNewPlan;
    QAction* mnuProgramExportToFile;
    QAction* mnuProgramDelete;
    QMenu* LogPopUp;
    QAction* mnuLogGraph;
    QAction* mnuLogRename;
    QAction* t;
    QMenu* mnuLogExportToFile;
    QAction* mnuExportVDF;
    QAction* mnuExportXML;
    QAction* mnuExportToCVS;
    QAction* mnuLogPrint;
    QAction* mnuLogDelete;

    // Set by the main form before its select-session dialog shows.
    bool m_sessionSelected = false;
    // Selects the logs of the session the dialog chose. That selection keeps
    // the session selected, also for a session of one log; the selection
    // after it ends the session.
    void SelectSessionLogs(const std::vector<int>& ids);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    void CreateMenus();
    void OnShowImportExport(const ValueEvents::ShowImportExportEvent& event);
    void OnGetSelectedItems(const ValueEvents::GetSelectedItemsFromTreeEvent& event);
    void OnGetSelectedItemById(const ValueEvents::GetSelectedItemsByIdFromTreeEvent& event);
    void OnDeleteItem(const ValueEvents::DeleteItemEvent& event);
    void OnSwitchTreeCalendar(const ValueEvents::SwitchTreeCalendarEvent& event);
    void OnSelectItemFromTree(const ValueEvents::SelectItemFromTreeEvent& event);
    void OnRefreshLocalData(const ValueEvents::RefreshLocalDataEvent& event);

    void SelectOne(const TTreeData& item);
    void EndSession(int selectedId);
    void SelectSeveral(const TTreeDataList& selection);
    void SelectPlan(int id);
    void SelectProgram(int id);
    // The owner above an item: the athlete, else the user; -1 when neither.
    int OwnerOf(int id);
    void DeleteUser();
    // The focused item's person, else the logged-in user.
    int ImportOwner();
    // The drop's work: moves, or fetches from the service or a device.
    void DropItems(const QString& sourceName, const std::vector<TTreeData>& items, int targetId);
    // Each asks before it adds a copy of a log already in the diary and
    // ends with what was added and skipped; a file the store refuses is
    // told, with why, and ends nothing else.
    void ImportTextLog(const std::string& path, int parentId, int ownerId);
    void ImportPackage(const std::string& path, int parentId, int ownerId);

    template <class Event>
    using Observer = SwToolkit::TValueEventObserverProxy<TfraLocalData, Event>;

    Observer<ValueEvents::ShowImportExportEvent> m_showImportExport{this, &TfraLocalData::OnShowImportExport};
    TfraDBTree* m_tree = nullptr;   // a Qt child
    TTrData* m_data;                // not owned
    TTreeSettings m_treeSettings;
    Observer<ValueEvents::GetSelectedItemsFromTreeEvent> m_getSelectedItems{this, &TfraLocalData::OnGetSelectedItems};
    Observer<ValueEvents::GetSelectedItemsByIdFromTreeEvent> m_getSelectedItemById{
        this, &TfraLocalData::OnGetSelectedItemById};
    Observer<ValueEvents::DeleteItemEvent> m_deleteItem{this, &TfraLocalData::OnDeleteItem};
    Observer<ValueEvents::SwitchTreeCalendarEvent> m_switchTreeCalendar{this, &TfraLocalData::OnSwitchTreeCalendar};
    Observer<ValueEvents::SelectItemFromTreeEvent> m_selectItemFromTree{this, &TfraLocalData::OnSelectItemFromTree};
    Observer<ValueEvents::RefreshLocalDataEvent> m_refreshLocalData{this, &TfraLocalData::OnRefreshLocalData};
    std::unique_ptr<BuilderToolkit::TControlVisibleAdapter<QAction>> m_createTeamVisible;
    std::unique_ptr<BuilderToolkit::TControlVisibleAdapter<QAction>> m_createAthleteVisible;
    bool m_initialLoadPending = true;
    bool m_multiSelection = false;
    std::string m_packageName;   // the package name proposed last
    std::unique_ptr<Formats::TVdfImportExport> m_vdfImportExport;
    std::vector<int> m_sessionLogIds;   // asked for by SelectSessionLogs, not yet reported
};

} // namespace Vaskel::Navigator
