// The training-data tree's popup menus and the commands behind them:
// creating, renaming, deleting, sorting and the Edit commands that hand the
// selected item to its own editor.
#include "Common/SWToolkit/FormatResString.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/TrData.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/Navigator/LocalDataFrame.h"

#include <QCursor>
#include <QMenu>
#include <QToolButton>
#include <QTreeView>

namespace Vaskel::Navigator {
namespace {

using ValueEvents::Publish;

// The one answer from YesNo that ConfirmDelete takes as agreement; with every other value the
// items stay.
constexpr int Yes = 6;
// Resource string numbers for the delete questions, which ConfirmDelete pairs into a title and a
// message. Two titles are shared: 211 heads the questions for logs and folders, 400 those for
// plans and programs.
constexpr int IdSeveral = 320;
constexpr int IdDeleteItem = 200;
constexpr int IdDeleteSelectedItem = 211;
constexpr int IdDeleteCoach = 1700;
constexpr int IdDeleteUser = 1371;
constexpr int IdCannotUndo = 1372;
constexpr int IdDeleteTeam = 1694;
constexpr int IdDeleteAthleteTitle = 1693;
constexpr int IdDeleteAthlete = 1702;
constexpr int IdDeleteLog = 430;
constexpr int IdDeleteFolder = 610;
constexpr int IdPlanTitle = 400;
constexpr int IdDeletePlan = 420;
constexpr int IdDeleteProgram = 410;

std::string Text(int id)
{
    return SwToolkit::FormatResString(id);
}

// A new plan under the item, in the program given (-1: none), shown selected.
void AddPlan(TTrData& data, TfraDBTree& tree, int parentId, int programId)
{
    // Refresh stands between the two other calls so that the tree can have a row for the new ID by
    // the time SelectById looks for it.
    const int id = data.AddTrainingPlan(parentId, programId);
    tree.Refresh();
    tree.SelectById(id);
}

// The menu owns the action, so callers keep the pointer but must not delete it. The object name
// makes the action reachable through Qt's findChild.
QAction* Item(QMenu* menu, const char* name, const char* caption)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    return item;
}

// The owner becomes the Qt parent and deletes the menu together with itself.
QMenu* Menu(QWidget* owner, const char* name)
{
    auto* menu = new QMenu(owner);
    menu->setObjectName(name);
    return menu;
}

} // namespace

// Builds one menu per kind of item, then wires the actions through a single table. The constructor
// calls this once, before it binds visibility adapters to mnuCoachCreateTeam and
// mnuCoachCreateAthlete and before the tree can ask for a popup. The menus are then reused:
// PreparePopup only switches items on and off.
void TfraLocalData::CreateMenus()
{
    CoachPopUp = Menu(this, "CoachPopUp");
    mnuCoachRename = Item(CoachPopUp, "mnuCoachRename", "Rename");
    mnuCoachAddFolder = Item(CoachPopUp, "mnuCoachAddFolder", "Add Folder");
    mnuCoachAddManualLog = Item(CoachPopUp, "mnuCoachAddManualLog", "Add manual log");
    mnuCoachEdit = Item(CoachPopUp, "mnuCoachEdit", "Edit");
    mnuCoachCreateTeam = Item(CoachPopUp, "mnuCoachCreateTeam", "Create team");
    mnuCoachCreateAthlete = Item(CoachPopUp, "mnuCoachCreateAthlete", "Create athlete");
    mnuCoachImportFromFile = Item(CoachPopUp, "mnuCoachImportFromFile", "Import from file");
    mnuCoachDelete = Item(CoachPopUp, "mnuCoachDelete", "Delete");

    TeamPopUp = Menu(this, "TeamPopUp");
    mnuTeamAddFolder = Item(TeamPopUp, "mnuTeamAddFolder", "Add Folder");
    mnuTeamRename = Item(TeamPopUp, "mnuTeamRename", "Rename");
    mnuTeamCreateAthlete = Item(TeamPopUp, "mnuTeamCreateAthlete", "Create athlete");
    mnuTeamDelete = Item(TeamPopUp, "mnuTeamDelete", "Delete");

    AthletePopUp = Menu(this, "AthletePopUp");
    mnuAthleteAddFolder = Item(AthletePopUp, "mnuAthleteAddFolder", "Add Folder");
    mnuAthleteRename = Item(AthletePopUp, "mnuAthleteRename", "Rename");
    mnuAthleteEdit = Item(AthletePopUp, "mnuAthleteEdit", "Edit");
    mnuAthleteAddManualLog = Item(AthletePopUp, "mnuAthleteAddManualLog", "Add manual log");
    mnuAthleteImportFromFile = Item(AthletePopUp, "mnuAthleteImportFromFile", "Import from file");
    mnuAthleteTeamManagement = Item(AthletePopUp, "mnuAthleteTeamManagement", "Team management");
    mnuAthleteDelete = Item(AthletePopUp, "mnuAthleteDelete", "Delete");

    FolderPopUp = Menu(this, "FolderPopUp");
    mnuFolderAddFolder = Item(FolderPopUp, "mnuFolderAddFolder", "Add Folder");
    mnuFolderRename = Item(FolderPopUp, "mnuFolderRename", "Rename");
    mnuFolderAddPlan = Item(FolderPopUp, "mnuFolderAddPlan", "Add new plan");
    mnuFolderAddTrainingProg = Item(FolderPopUp, "mnuFolderAddTrainingProg", "Add new training program");
    mnuFolderAddManualLog = Item(FolderPopUp, "mnuFolderAddManualLog", "Add manual log");
    mnuFolderImportFromFile = Item(FolderPopUp, "mnuFolderImportFromFile", "Import from file");
    mnuFolderDelete = Item(FolderPopUp, "mnuFolderDelete", "Delete");

    PlanPopup = Menu(this, "PlanPopup");
    mnuTPEdit = Item(PlanPopup, "mnuTPEdit", "Edit");
    mnuPlanRename = Item(PlanPopup, "mnuPlanRename", "Rename");
    mnuSendCalendar = Item(PlanPopup, "mnuSendCalendar", "Send to calendar");
    mnuPlanDelete = Item(PlanPopup, "mnuPlanDelete", "Delete");

    ProgramPopup = Menu(this, "ProgramPopup");
    MenuItem1 = Item(ProgramPopup, "MenuItem1", "Rename");
    MenuItem2 = Item(ProgramPopup, "MenuItem2", "Send to calendar");
    ProgramAddNewPlan = Item(ProgramPopup, "ProgramAddNewPlan", "Add new plan");
    mnuProgramExportToFile = Item(ProgramPopup, "mnuProgramExportToFile", "Export to file");
    mnuProgramDelete = Item(ProgramPopup, "mnuProgramDelete", "Delete");

    LogPopUp = Menu(this, "LogPopUp");
    mnuLogGraph = Item(LogPopUp, "mnuLogGraph", "Graph");
    mnuLogRename = Item(LogPopUp, "mnuLogRename", "Rename");
    t = Item(LogPopUp, "t", "Edit");
    // A submenu rather than an action: it only opens its three children, so they have rows in the
    // table below and it has none.
    mnuLogExportToFile = LogPopUp->addMenu("Export to file");
    mnuLogExportToFile->setObjectName("mnuLogExportToFile");
    mnuExportVDF = Item(mnuLogExportToFile, "mnuExportVDF", "Export to Vaskel File");
    mnuExportXML = Item(mnuLogExportToFile, "mnuExportXML", "Export to compressed XML");
    mnuExportToCVS = Item(mnuLogExportToFile, "mnuExportToCVS", "Export to CSV");
    mnuLogPrint = Item(LogPopUp, "mnuLogPrint", "Print");
    mnuLogDelete = Item(LogPopUp, "mnuLogDelete", "Delete");

    // Pairs an action with the method it runs. Several menus share one method, for example the
    // Rename items, because the methods look at the tree's current item or selection and not at
    // the menu that was clicked. A new action needs a row here as well, or clicking it does
    // nothing.
    const std::pair<QAction*, void (TfraLocalData::*)()> handlers[] = {
        {mnuCoachRename, &TfraLocalData::mnuPopupMnuRenameClick},
        {mnuCoachAddFolder, &TfraLocalData::mnuCreateFolderClick},
        {mnuCoachAddManualLog, &TfraLocalData::mnuAthleteAddManualLogClick},
        {mnuCoachEdit, &TfraLocalData::mnuCoachEditClick},
        {mnuCoachCreateTeam, &TfraLocalData::mnuCoachCreateTeamClick},
        {mnuCoachCreateAthlete, &TfraLocalData::mnuCoachCreateAthleteClick},
        {mnuCoachImportFromFile, &TfraLocalData::mnuImportFromFileClick},
        {mnuCoachDelete, &TfraLocalData::mnuPopupMnuDeleteClick},
        {mnuTeamAddFolder, &TfraLocalData::mnuCreateFolderClick},
        {mnuTeamRename, &TfraLocalData::mnuPopupMnuRenameClick},
        {mnuTeamCreateAthlete, &TfraLocalData::mnuCoachCreateAthleteClick},
        {mnuTeamDelete, &TfraLocalData::mnuPopupMnuDeleteClick},
        {mnuAthleteAddFolder, &TfraLocalData::mnuCreateFolderClick},
        {mnuAthleteRename, &TfraLocalData::mnuPopupMnuRenameClick},
        {mnuAthleteEdit, &TfraLocalData::mnuAthleteEditClick},
        {mnuAthleteAddManualLog, &TfraLocalData::mnuAthleteAddManualLogClick},
        {mnuAthleteImportFromFile, &TfraLocalData::mnuImportFromFileClick},
        {mnuAthleteTeamManagement, &TfraLocalData::mnuAthleteTeamManagementClick},
        {mnuAthleteDelete, &TfraLocalData::mnuPopupMnuDeleteClick},
        {mnuFolderAddFolder, &TfraLocalData::mnuCreateFolderClick},
        {mnuFolderRename, &TfraLocalData::mnuPopupMnuRenameClick},
        {mnuFolderAddPlan, &TfraLocalData::mnuFolderAddPlanClick},
        {mnuFolderAddTrainingProg, &TfraLocalData::mnuFolderAddTrainingProgClick},
        {mnuFolderAddManualLog, &TfraLocalData::mnuAthleteAddManualLogClick},
        {mnuFolderImportFromFile, &TfraLocalData::mnuImportFromFileClick},
        {mnuFolderDelete, &TfraLocalData::mnuPopupMnuDeleteClick},
        {mnuTPEdit, &TfraLocalData::mnuTPEditClick},
        {mnuPlanRename, &TfraLocalData::mnuPopupMnuRenameClick},
        {mnuSendCalendar, &TfraLocalData::mnuSendCalendarClick},
        {mnuPlanDelete, &TfraLocalData::mnuPopupMnuDeleteClick},
        {MenuItem1, &TfraLocalData::mnuPopupMnuRenameClick},
        {MenuItem2, &TfraLocalData::mnuSendCalendarClick},
        {ProgramAddNewPlan, &TfraLocalData::ProgramAddNewPlanClick},
        {mnuProgramExportToFile, &TfraLocalData::mnuProgramExportToFileClick},
        {mnuProgramDelete, &TfraLocalData::mnuPopupMnuDeleteClick},
        {mnuLogRename, &TfraLocalData::mnuPopupMnuRenameClick},
        {t, &TfraLocalData::tClick},
        {mnuExportVDF, &TfraLocalData::mnuExportVDFClick},
        {mnuExportXML, &TfraLocalData::mnuExportXMLClick},
        {mnuExportToCVS, &TfraLocalData::mnuExportToCVSClick},
        {mnuLogPrint, &TfraLocalData::mnuLogPrintClick},
        {mnuLogDelete, &TfraLocalData::mnuPopupMnuDeleteClick},
    };
    // The handler is copied into the lambda under its own name because a structured binding cannot
    // be captured directly before C++20. Passing this as context ends the connection when the
    // frame is destroyed.
    for (const auto& [item, handler] : handlers)
        connect(item, &QAction::triggered, this, [this, handler = handler] { (this->*handler)(); });
}

// Picks the menu by the type of the first selected item and adjusts it to the size of the
// selection. With three folders selected, for example, FolderPopUp comes back with only Delete
// visible, as its other items work on a single folder. The result is null when nothing is selected
// or the type has no menu.
QMenu* TfraLocalData::PreparePopup()
{
    const bool single = m_tree->GetSelectedCount() == 1;
    const TTreeDataList& selection = m_tree->GetSelection();
    if (selection.empty())
        return nullptr;
    const int type = selection.front()->Type;
    // Sets visibility in both directions: the menus live as long as the frame, so items hidden for
    // an earlier multiple selection have to be shown again for a single one.
    auto show = [single](std::initializer_list<QAction*> items) {
        for (QAction* item : items)
            item->setVisible(single);
    };
    switch (type) {
    // Nothing is switched here for a user. The create-team and create-athlete items of this menu
    // follow the edition flag through the adapters made in the constructor.
    case ItemType::User:
        return CoachPopUp;
    case ItemType::Team:
        show({mnuTeamCreateAthlete, mnuTeamRename, mnuTeamAddFolder});
        return TeamPopUp;
    case ItemType::Athlete:
        show({mnuAthleteAddFolder, mnuAthleteRename, mnuAthleteTeamManagement, mnuAthleteImportFromFile,
              mnuAthleteAddManualLog});
        return AthletePopUp;
    case ItemType::Folder:
        show({mnuFolderAddFolder, mnuFolderRename, mnuFolderAddTrainingProg, mnuFolderAddPlan, mnuFolderAddManualLog,
              mnuFolderImportFromFile});
        return FolderPopUp;
    case ItemType::Plan:
        show({mnuPlanRename});
        return PlanPopup;
    case ItemType::Program:
        show({MenuItem1, ProgramAddNewPlan});
        return ProgramPopup;
    default:
        // The log types are several numbers rather than one case label, so they are recognised
        // here, after the single-valued kinds.
        if (!ItemType::IsLog(type))
            return nullptr;
        show({mnuLogRename, mnuLogPrint});
        // These two exports are greyed rather than hidden, so the submenu keeps its shape. They
        // need a single log of a type other than 12.
        mnuExportVDF->setEnabled(single && type != 12);
        mnuExportToCVS->setEnabled(single && type != 12);
        return LogPopUp;
    }
}

// popup returns at once instead of waiting for a choice, so the chosen command runs later from its
// triggered signal. The menu must therefore outlive this call, which it does as a child of the
// frame.
void TfraLocalData::mnuPopupPopup()
{
    if (QMenu* menu = PreparePopup())
        menu->popup(QCursor::pos());
}

// Creates the folder under the focused item and opens its caption for editing in place, so the
// user can name it straight away. An ID of -1 means no folder was made, and the selection then
// stays as it was.
void TfraLocalData::mnuCreateFolderClick()
{
    const TTreeData* focused = m_tree->GetFocusedData();
    if (focused == nullptr)
        return;
    const int id = m_data->CreateFolder(focused->ID, std::string(), -1);
    if (id == -1)
        return;
    m_tree->SelectById(id);
    // The index is looked up by ID only now, because a model index taken before the folder was
    // added could not be relied on.
    m_tree->GetTreeList()->edit(m_tree->IndexOfId(id));
}

// Shared by the coach, athlete and folder menus: the focused item's ID tells the form where the
// log is to go.
void TfraLocalData::mnuAthleteAddManualLogClick()
{
    const TTreeData* focused = m_tree->GetFocusedData();
    if (focused != nullptr)
        Publish<ValueEvents::ShowCreateLogFormEvent>(ValueEvents::ShowCreateLogForm{focused->ID});
}

void TfraLocalData::mnuCoachCreateTeamClick()
{
    Publish<ValueEvents::ShowCreateTeamFormEvent>(ValueEvents::ShowCreateTeamForm{});
}

// The dialog is reached through the RunNewAthlete function member, which the constructor fills
// with one that passes the focused item's ID as the parent.
void TfraLocalData::mnuCoachCreateAthleteClick()
{
    const int id = RunNewAthlete(this);
    m_tree->SelectById(id);
    m_tree->NotifySelection();
}

// The button is checkable and has already toggled itself when this runs. OnSwitchTreeCalendar puts
// both mode buttons back to the tree state, so they are right when the tree is shown again.
void TfraLocalData::btnGoCalendarModeClick()
{
    Publish<ValueEvents::SwitchTreeCalendarEvent>(ValueEvents::SwitchTreeCalendar{0});
}

void TfraLocalData::mnuFolderAddPlanClick()
{
    // A plan made from the folder menu belongs to no program, hence the -1.
    if (const TTreeData* focused = m_tree->GetFocusedData())
        AddPlan(*m_data, *m_tree, focused->ID, -1);
}

// Follows the same order as AddPlan: create, refresh, then select by the new ID.
void TfraLocalData::mnuFolderAddTrainingProgClick()
{
    const TTreeData* focused = m_tree->GetFocusedData();
    if (focused == nullptr)
        return;
    const int id = m_data->AddTrainingProgram(focused->ID);
    m_tree->Refresh();
    m_tree->SelectById(id);
}

void TfraLocalData::ProgramAddNewPlanClick()
{
    // The program is the item the plan goes under, named as such.
    if (const TTreeData* focused = m_tree->GetFocusedData())
        AddPlan(*m_data, *m_tree, focused->ID, focused->Type == ItemType::Program ? focused->ID : -1);
}

// Serves both plans and programs; the first field of the event tells them apart, being false for a
// program and true for anything else.
void TfraLocalData::mnuSendCalendarClick()
{
    const TTreeData* focused = m_tree->GetFocusedData();
    if (focused == nullptr)
        return;
    // Any team and athlete may be chosen for what the tree sends.
    Publish<ValueEvents::SendToCalendarEvent>(
        ValueEvents::SendToCalendar{focused->Type != ItemType::Program, focused->ID, focused->Title, 0});
}

// Sends the request as an event instead of calling DeleteItems, so the menu takes the same path as
// other senders of DeleteItem. It comes back through OnDeleteItem, and false means the user has
// not been asked yet.
void TfraLocalData::mnuPopupMnuDeleteClick()
{
    Publish<ValueEvents::DeleteItemEvent>(ValueEvents::DeleteItem{false});
}

// Only opens the in-place editor on the current row; what follows from the new caption is done in
// ItemEdited. An empty tree has no valid current index, and then nothing happens.
void TfraLocalData::mnuPopupMnuRenameClick()
{
    QTreeView* list = m_tree->GetTreeList();
    if (list->currentIndex().isValid())
        list->edit(list->currentIndex());
}

// The two sort buttons occupy the same spot, and the visible one offers the order not in force.
// Order 7 is set here, so the button leading back to 6 takes its place. Sort comes last, as it has
// to work with the new order.
void TfraLocalData::btnSortDownClick()
{
    m_tree->SetSortOrder(7);
    btnSortDown->hide();
    btnSortUp->show();
    m_tree->Sort();
}

// The reverse of btnSortDownClick: returns to order 6, the one the constructor starts with.
void TfraLocalData::btnSortUpClick()
{
    m_tree->SetSortOrder(6);
    btnSortDown->show();
    btnSortUp->hide();
    m_tree->Sort();
}

void TfraLocalData::tClick()
{
    Publish<ValueEvents::EditLogEvent>(ValueEvents::EditLog{});
}

void TfraLocalData::mnuAthleteEditClick()
{
    Publish<ValueEvents::EditCoachAthleteEvent>(ValueEvents::EditCoachAthlete{});
}

// Coaches and athletes share one edit event, so a change to the athlete command applies to both
// menus.
void TfraLocalData::mnuCoachEditClick()
{
    mnuAthleteEditClick();
}

void TfraLocalData::mnuTPEditClick()
{
    Publish<ValueEvents::EditTrainingPlanEvent>(ValueEvents::EditTrainingPlan{});
}

void TfraLocalData::mnuAthleteTeamManagementClick()
{
    Publish<ValueEvents::ShowTeamManagementEvent>(ValueEvents::ShowTeamManagement{});
}

// PrintLog is a function member that may be unset; the command then does nothing.
void TfraLocalData::mnuLogPrintClick()
{
    if (PrintLog)
        PrintLog();
}

// Returns true when the deletion may go ahead. Without the AlwaysConfirmDelete setting there is no
// question for ordinary items, but a user is asked about regardless of it.
bool TfraLocalData::ConfirmDelete(int type, bool several)
{
    const bool always = SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetLoggedUser().AlwaysConfirmDelete;
    if (!always && type != ItemType::User)
        return true;
    std::string title;
    std::string message;
    // Tested before the types: with several items one general text is used, whatever the first of
    // them is.
    if (several) {
        title = message = Text(IdSeveral);
    } else if (type == ItemType::User) {
        // The edition flag chooses between the coach and the user wording; the warning that it
        // cannot be undone is appended to either.
        const bool coach = ZkTools::CommonModels::Instance().EditionFlag().GetValue();
        title = Text(IdDeleteItem);
        message = Text(coach ? IdDeleteCoach : IdDeleteUser) + Text(IdCannotUndo);
    } else if (type == ItemType::Team) {
        title = message = Text(IdDeleteTeam);
    } else if (type == ItemType::Athlete) {
        title = Text(IdDeleteAthleteTitle);
        message = Text(IdDeleteAthlete);
    } else if (ItemType::IsLog(type)) {
        title = Text(IdDeleteSelectedItem);
        message = Text(IdDeleteLog);
    } else if (type == ItemType::Folder) {
        title = Text(IdDeleteSelectedItem);
        message = Text(IdDeleteFolder);
    } else if (type == ItemType::Plan) {
        title = Text(IdPlanTitle);
        message = Text(IdDeletePlan);
    } else if (type == ItemType::Program) {
        title = Text(IdPlanTitle);
        message = Text(IdDeleteProgram);
    } else {
        // There is no question for such a type, so it counts as a refusal.
        return false;
    }
    return YesNo(title, message) == Yes;
}

// All deletions end here, from the menu, the key or another sender's event. The order is ask,
// delete, clean up, then select the parent. A refusal or a failed delete returns early and leaves
// the selection alone. The argument confirmed skips the question except for a user; fromKey marks
// the keyboard.
void TfraLocalData::DeleteItems(bool confirmed, bool fromKey)
{
    const TTreeDataList& selection = m_tree->GetSelection();
    const int count = static_cast<int>(selection.size());
    const int type = count == 0 ? -1 : selection.front()->Type;
    // Type and parent are copied now because the records behind the selection go away with the
    // deletion, while the parent is still needed at the end.
    const int parentId = count == 0 ? -1 : selection.front()->ParentId;
    if (count > 0) {
        // A user cannot be deleted with the key, only by the menu or an event.
        if (type == ItemType::User && fromKey)
            return;
        if ((!confirmed || type == ItemType::User) && !ConfirmDelete(type, count > 1))
            return;
        if (type == ItemType::User) {
            DeleteUser();
            return;
        }
        // The numbers 1 to 8 and 10 to 12 can be deleted. For another type, such as 9, the tree is
        // not asked to delete anything, but the steps below still run.
        const bool deletable = (type >= 1 && type <= 8) || (type >= 10 && type <= 12);
        // A failed delete was shown by the tree; the selection stays where it is.
        if (deletable && !m_tree->DeleteSelection())
            return;
        m_data->RemoveDeletedLogFiles();
    }
    // Moves the table's cursor and the tree's selection to the same parent, so the two agree after
    // the deleted rows are gone.
    m_data->ItemTable.Locate("ID", parentId);
    m_tree->SelectById(parentId);
}

// Deletes the user with the main form hidden and then shows the login. The form is hidden before
// the delete starts, so both ways out must send HideMainForm with false, or the window would stay
// hidden.
void TfraLocalData::DeleteUser()
{
    Publish<ValueEvents::HideMainFormEvent>(ValueEvents::HideMainForm{true});
    if (!m_tree->DeleteSelection()) {
        // Nothing was deleted: the user stays logged in.
        Publish<ValueEvents::HideMainFormEvent>(ValueEvents::HideMainForm{false});
        return;
    }
    // The files go only after the delete has succeeded; on failure the user keeps the logs.
    m_data->RemoveDeletedLogFiles();
    Publish<ValueEvents::ShowLoginEvent>(ValueEvents::ShowLogin{});
    Publish<ValueEvents::HideMainFormEvent>(ValueEvents::HideMainForm{false});
}

} // namespace Vaskel::Navigator
