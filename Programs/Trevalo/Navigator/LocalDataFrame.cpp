/*
 * Hosts the training-data tree and turns what happens in it into events for the rest of the
 * program. The constructor builds the controls, menus, dialogs and tree in that order, and the
 * first report with a logged user loads that user's data. After that a selection goes through
 * SelectionChanged to SelectOne or SelectSeveral, which publish the models and rows to show.
 * Drags, in-place edits and deletions arrive as calls from the tree, while other parts reach it
 * through the On... handlers. Tree records may vanish while an event is handled, so IDs and titles
 * are copied before publishing.
 */
#include "Programs/Trevalo/Navigator/LocalDataFrame.h"

#include "Common/BoundModels/ConfigureEpocLevels.h"
#include "Common/SWToolkit/FormatResString.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Common/Ui/ViewAdapters.h"
#include "Community/KvTreeEvents.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/ItemModels.h"
#include "Data/SessionManager.h"
#include "Data/TrData.h"
#include "Data/ValueEvents.h"
#include "Programs/Trevalo/Calendar/Model/PlanEvents.h"
#include "Programs/Trevalo/Common/AskForm.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"
#include "Programs/Trevalo/LogDetails/Model/ItemController.h"
#include "Programs/Trevalo/LogDetails/Model/LogDetailsEvents.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"
#include "Programs/Trevalo/Navigator/LocalDataDialogs.h"
#include "Programs/Trevalo/Navigator/LoginServices.h"
#include "Programs/Trevalo/Navigator/UserTreeTop.h"
#include "SDK/DevicePolicy/DeviceEvents.h"

#include <QApplication>
#include <QMenu>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <utility>

namespace Vaskel::Navigator {

// The single definition of which item types count as logs; menus, selection, dragging and deleting
// all ask here. Some callers then narrow it to fewer types, so a new log type has to be checked
// there as well.
bool ItemType::IsLog(int type)
{
    return type == 3 || type == 5 || type == 6 || type == 10 || type == 11 || type == 12;
}

namespace {

using ValueEvents::Publish;

// The action value of a report that no user action caused; SelectionChanged ignores such reports
// once the initial load is done.
constexpr int MouseNotYetUsed = 0;
constexpr int IdDropNotCompleted = 30106;


TCoachAthleteHandler& Handler()
{
    return SwToolkit::TSingleton<TCoachAthleteHandler>::Instance();
}

int LoggedUserId()
{
    return Handler().GetLoggedUser().ID;
}

void SetEmptyFrame(bool empty)
{
    Training::ApplicationLogic::Instance().ShowEmptyFrame.SetValue(empty);
}

// Places a button at a fixed spot in the panel. The buttons are 23 wide and the callers step by 24
// (4, 28, 52), which leaves a gap of one pixel.
QToolButton* SpeedButton(QWidget* parent, const char* name, const char* hint, QStyle::StandardPixmap glyph, int left)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setGeometry(left, 18, 23, 22);
    return button;
}

} // namespace

// Replaces the listed characters with an apostrophe and leaves other bytes as they are, so "Run
// 5/6: hills" becomes "Run 5'6' hills". A dot is replaced too, so an extension has to be added
// afterwards. The result is never longer than the text.
std::string SafeFileName(const std::string& text)
{
    static const std::string replaced = "*<>[]=+\"/,.:;#%&?";
    std::string safe;
    safe.reserve(text.size());
    // Goes by bytes, not characters. The casts to unsigned char matter where char is signed: there
    // the byte C2 would be negative and never equal 0xC2.
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The currency sign, as UTF-8 (C2 A4), is one character.
        if (static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size()
            && static_cast<unsigned char>(text[i + 1]) == 0xA4) {
            safe += '\'';
            ++i;
            continue;
        }
        safe += replaced.find(text[i]) != std::string::npos ? '\'' : text[i];
    }
    return safe;
}

TfraLocalData::TfraLocalData(QWidget* owner, TTrData& data, Training::IAnalyzeLog* analyzer)
    : Ui::TfraBaseFrame(owner), m_data(&data)
{
    setObjectName("fraLocalData");
    // The dialogs are function members, and the commands go through them instead of opening a
    // dialog themselves, so they can be replaced. The shared question form is used when it exists;
    // otherwise one is made for this question.
    YesNo = [this](const std::string& caption, const std::string& question) {
        if (Shell::frmAsk != nullptr)
            return Shell::frmAsk->YesNo(caption, question);
        Shell::TfrmAsk ask(this);
        return ask.YesNo(caption, question);
    };
    OpenFile = [this](const std::string& filter) -> std::optional<ChosenFile> {
        auto chosen = ChooseFileToOpen(this, filter);
        if (!chosen)
            return std::nullopt;
        return ChosenFile{chosen->first, chosen->second};
    };
    SaveFile = [this](const std::string& filter, const std::string& defaultExt, const std::string& proposed,
                      const std::string& folder) { return ChooseFileToSave(this, filter, defaultExt, proposed, folder); };
    SaveVdfFile = [this](const std::string& title, const std::string& proposed, const std::string& filter,
                         const std::filesystem::path& folder) {
        return ChooseFileToSave(this, filter, "vdf", proposed, folder.string(), title);
    };
    // Filed at the selected item (beside it when that is an athlete).
    RunNewAthlete = [this](QWidget* owner) {
        // The tree is created further down and is null again during destruction, so it is checked
        // before use; without a focused item the parent is 0.
        const TTreeData* focused = m_tree != nullptr ? m_tree->GetFocusedData() : nullptr;
        return RunNewAthleteDialog(owner, focused != nullptr ? focused->ID : 0);
    };

    // The order counts: the tree needs panMain from CreateControls, and the adapters below need
    // the actions from CreateMenus.
    CreateControls();
    CreateMenus();
    m_createTeamVisible = std::make_unique<BuilderToolkit::TControlVisibleAdapter<QAction>>(
        mnuCoachCreateTeam, &ZkTools::CommonModels::Instance().EditionFlag());
    m_createAthleteVisible = std::make_unique<BuilderToolkit::TControlVisibleAdapter<QAction>>(
        mnuCoachCreateAthlete, &ZkTools::CommonModels::Instance().EditionFlag());
    // The lambda looks up SaveVdfFile at each call instead of copying it now, so a replacement set
    // later is used here too.
    m_vdfImportExport = std::make_unique<Formats::TVdfImportExport>(
        [this](const std::string& title, const std::string& proposed, const std::string& filter,
               const std::filesystem::path& folder) { return SaveVdfFile(title, proposed, filter, folder); },
        ProgramIniFile(), &m_data->Logs(), analyzer);

    // Names the columns the tree reads from ItemTable. Type serves both as the item's kind and as
    // the index of its state image.
    m_treeSettings.ParentFieldName = "ParentId";
    m_treeSettings.KeyFieldName = "ID";
    m_treeSettings.StateIndexFieldName = "Type";
    m_treeSettings.TypeFieldName = "Type";
    m_treeSettings.ShortcutFieldName = "OwnerId";
    m_treeSettings.TitleFieldName = "Name";
    m_treeSettings.DateFieldName = "Date";
    m_treeSettings.IbiFieldName = "IbiFile";
    // The sequence in which the types are ranked, not their numbers: type 4, for example, comes
    // before 3. It covers 0 to 12 without 9.
    const std::vector<int> typeOrder{0, 1, 2, 4, 3, 6, 10, 11, 5, 12, 8, 7};

    m_tree = new TfraDBTree(panMain, m_treeSettings, this);
    m_tree->SetSortOrder(6, &typeOrder);
    // The same text that DragOver and DropItems compare with a drag source's object name to
    // recognise a move within this tree.
    m_tree->SetTreeName("LocalData");
    m_tree->SetAutoDragDrop(false);
    panMain->layout()->addWidget(m_tree);
    // The popup is chosen by what is selected when it opens.
    m_tree->GetTreeList()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree->GetTreeList(), &QWidget::customContextMenuRequested, this, [this] { mnuPopupPopup(); });

    // Set before the data source is attached, since filling the tree can already report a
    // selection, and SelectionChanged reads this flag first.
    m_initialLoadPending = true;
    titleColor = 0x000000;
    // A large diary shows the user and what is right under him first.
    m_tree->SetStagedFill([this] { return UserTreeTop(*m_data); });
    // Attached after the settings, the sort order and the staged fill, so the first fill already
    // works with them.
    m_tree->SetDataSource(&m_data->ItemTable);
    m_sessionSelected = false;
}

// Takes things down in the reverse order of their making. The adapters refer to menu actions that
// are children of this frame, so they are released before QWidget's destructor deletes the
// actions.
TfraLocalData::~TfraLocalData()
{
    Ui::ReleaseControls(this);
    // The tree reports to this frame: it goes while the frame is whole.
    delete m_tree;
    m_tree = nullptr;
    m_vdfImportExport.reset();
    m_createAthleteVisible.reset();
    m_createTeamVisible.reset();
}

// Fills the title and command panel that come with the base frame and adds panMain, the area that
// holds the tree.
void TfraLocalData::CreateControls()
{
    lblTitle->setText(" My training");
    const QColor grey(0xE4, 0xE4, 0xE4);
    // The frame's own palette is changed in this loop, so it has to run before panMain copies that
    // palette below.
    for (QWidget* widget : {static_cast<QWidget*>(this), commandPanel}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, grey);
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    }
    btnGoTreeMode = SpeedButton(commandPanel, "btnGoTreeMode", "Tree view", QStyle::SP_FileDialogListView, 4);
    btnGoTreeMode->setCheckable(true);
    btnGoTreeMode->setChecked(true);
    btnGoCalendarMode =
        SpeedButton(commandPanel, "btnGoCalendarMode", "Calendar view", QStyle::SP_FileDialogDetailedView, 28);
    btnGoCalendarMode->setCheckable(true);
    // Both sort buttons sit at 52, one over the other, and only one is visible at a time. The Down
    // button shows first, matching the starting order 6.
    btnSortDown = SpeedButton(commandPanel, "btnSortDown", "Sort Down", QStyle::SP_ArrowDown, 52);
    btnSortUp = SpeedButton(commandPanel, "btnSortUp", "Sort Up", QStyle::SP_ArrowUp, 52);
    btnSortUp->hide();

    panMain = new QWidget(this);
    panMain->setObjectName("panMain");
    panMain->setAutoFillBackground(true);
    panMain->setPalette(palette());
    auto* layout = new QVBoxLayout(panMain);
    layout->setContentsMargins(0, 0, 0, 0);

    connect(btnGoCalendarMode, &QToolButton::clicked, this, [this] { btnGoCalendarModeClick(); });
    connect(btnSortDown, &QToolButton::clicked, this, [this] { btnSortDownClick(); });
    connect(btnSortUp, &QToolButton::clicked, this, [this] { btnSortUpClick(); });
}

// panMain is placed by hand below the command panel. With a panel bottom at 60 and a height of 40
// the difference is -20, and max turns it into 0.
void TfraLocalData::resizeEvent(QResizeEvent* event)
{
    TfraBaseFrame::resizeEvent(event);
    const int top = commandPanel->y() + commandPanel->height();
    panMain->setGeometry(0, top, width(), std::max(0, height() - top));
}

// Makes the first top-level row both current and the only selected one; an empty tree has no such
// row and is left alone.
void TfraLocalData::FocusFirstNode()
{
    QTreeView* list = m_tree->GetTreeList();
    const QModelIndex first = list->model()->index(0, 0);
    if (!first.isValid())
        return;
    list->selectionModel()->clearSelection();
    list->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
}

// While the calendar covers the tree, its reports are held back; passing false lets them through
// again.
void TfraLocalData::SetBehindCalendar(bool behind)
{
    m_tree->HoldReports(behind);
}

void TfraLocalData::SetImages(const TImageList* images)
{
    m_tree->SetStateImages(images);
}

// Hands out the tree's own record pointers, not copies, so the caller must not keep them past the
// next change of the tree.
void TfraLocalData::GetSelection(TTreeDataList& list)
{
    list.clear();
    for (TTreeData* data : m_tree->GetSelection())
        list.push_back(data);
}

// Shows the person's items before announcing the person to the rest of the program.
void TfraLocalData::SelectCoachAthlete(int type, int id)
{
    ShowChildItems({id});
    Publish<ValueEvents::AthleteHolderEvent>(ValueEvents::AthleteHolder{type, id});
}

// Looks for an athlete first and for a user only if there is none, so an item for which both are
// found belongs to the athlete. The output is written only on success, because the search works on
// a local record.
bool TfraLocalData::FindUser(int id, TTreeData& found)
{
    TTreeData person;
    if (!m_tree->FindItem(id, ItemType::Athlete, person) && !m_tree->FindItem(id, ItemType::User, person))
        return false;
    found = person;
    return true;
}

bool TfraLocalData::FindFocusedUser(TTreeData& found)
{
    const TTreeData* focused = m_tree->GetFocusedData();
    return focused != nullptr && FindUser(focused->ID, found);
}

// The ID of the person an item belongs to, or -1 if there is none. Dragging and dropping use it to
// keep items with their owner.
int TfraLocalData::OwnerOf(int id)
{
    TTreeData person;
    return FindUser(id, person) ? person.ID : -1;
}

// Events other parts send.

void TfraLocalData::OnShowImportExport(const ValueEvents::ShowImportExportEvent& event)
{
    // Command 0 imports, 1 exports a package and 2 exports to VDF; other numbers are ignored.
    switch (event.Value().Command) {
    case 0:
        mnuImportFromFileClick();
        break;
    case 1:
        mnuExportXMLClick();
        break;
    case 2:
        mnuExportVDFClick();
        break;
    default:
        break;
    }
}

void TfraLocalData::OnGetSelectedItems(const ValueEvents::GetSelectedItemsFromTreeEvent& event)
{
    std::vector<ValueEvents::SelectedTreeItem>* items = event.Value().Items;
    // The sender supplies the vector and reads it after publishing. Its old content is dropped, so
    // an empty selection gives an empty list.
    if (items == nullptr)
        return;
    items->clear();
    for (const TTreeData* data : m_tree->GetSelection())
        items->push_back({data->ID, data->ParentId, data->Type});
}

void TfraLocalData::OnGetSelectedItemById(const ValueEvents::GetSelectedItemsByIdFromTreeEvent& event)
{
    const ValueEvents::GetSelectedItemsByIdFromTree& request = event.Value();
    const TTreeData* data = m_tree->GetItemData(request.ID);
    // Both answers are optional pointers. Item is written only when the ID was found, so the
    // sender should test Found before reading it.
    if (request.Found != nullptr)
        *request.Found = data != nullptr;
    if (data != nullptr && request.Item != nullptr)
        *request.Item = {data->ID, data->ParentId, data->Type};
}

void TfraLocalData::OnDeleteItem(const ValueEvents::DeleteItemEvent& event)
{
    // Not from the key, so deleting a user is allowed here, though still asked about.
    DeleteItems(event.Value().Confirmed, false);
}

// Does the same whichever mode the event names: the buttons return to the tree state, because they
// are seen only with the tree.
void TfraLocalData::OnSwitchTreeCalendar(const ValueEvents::SwitchTreeCalendarEvent&)
{
    btnSortDown->setEnabled(true);
    btnSortUp->setEnabled(true);
    btnGoTreeMode->setChecked(true);
    btnGoCalendarMode->setChecked(false);
}

void TfraLocalData::OnSelectItemFromTree(const ValueEvents::SelectItemFromTreeEvent& event)
{
    m_tree->SelectById(event.Value().ItemId);
}

void TfraLocalData::OnRefreshLocalData(const ValueEvents::RefreshLocalDataEvent&)
{
    m_tree->NotifySelection();
}

// What a selection sets going.

void TfraLocalData::SelectionChanged(QObject*, TTreeDataList& selection, unsigned char action)
{
    // Without a logged user the flag stays set, so the load waits for a later report.
    if (m_initialLoadPending && LoggedUserId() != -1) {
        // Cleared before the work below, which changes the selection itself and would otherwise
        // start the initial load again from inside.
        m_initialLoadPending = false;
        // Switches from the constructor's order 6 to 7 and leaves the Sort Up button visible.
        btnSortDownClick();
        Handler().Reset();
        Handler().Load(m_data->CurrentCoachId(), ItemType::User);
        SelectCoachAthlete(ItemType::User, LoggedUserId());
        m_tree->ExpandRootsOnly();
        FocusFirstNode();
        return;
    }
    if (action == MouseNotYetUsed || selection.empty())
        return;
    m_multiSelection = m_tree->GetSelectedCount() > 1;
    Publish<ValueEvents::ChangeMainMenuVisibilityEvent>(ValueEvents::ChangeMainMenuVisibility{false, -1, true});
    Publish<ValueEvents::ShowTimeLineEvent>(ValueEvents::ShowTimeLine{false});
    if (selection.size() == 1)
        SelectOne(*selection.front());
    else
        SelectSeveral(selection);
    // The IDs of a chosen session apply to one handled report only; the next selection is judged
    // without them.
    m_sessionLogIds.clear();
}

void TfraLocalData::SelectSessionLogs(const std::vector<int>& ids)
{
    // Stored before selecting, because the report that SelectIds causes has to find them in
    // EndSession.
    m_sessionLogIds = ids;
    m_tree->SelectIds(ids);
}

void TfraLocalData::EndSession(int selectedId)
{
    // The one log of a chosen session is the session's own selection.
    if (!m_sessionSelected || m_sessionLogIds == std::vector<int>{selectedId})
        return;
    Training::SessionManager::Instance().SetSessionSelected(false);
    m_sessionSelected = false;
}

// Publishes what belongs to one item according to its type, then ends a session if needed and
// announces the change. An unknown type returns early and does neither.
void TfraLocalData::SelectOne(const TTreeData& chosen)
{
    const TTreeData item = chosen;   // the record may go with a rebuild the events cause
    const int type = item.Type;
    const int id = item.ID;
    if (ItemType::IsLog(type)) {
        Training::ItemController().SelectLogs({id});
        Training::SelectedItems selected;
        selected.rows.AddItem(type, id);
        Publish<Training::SelectedItemsEvent>(std::move(selected));
        // A log of type 5 shows the empty frame; the other log types show their details.
        SetEmptyFrame(type == 5);
    } else if (type == ItemType::User || type == ItemType::Athlete) {
        Handler().Reset();
        Handler().Load(id, type);
        SelectCoachAthlete(type, id);
    } else if (type == ItemType::Plan) {
        SelectPlan(id);
    } else if (type == ItemType::Program) {
        SelectProgram(id);
    } else if (type == ItemType::Team || type == ItemType::Folder) {
        THourGlass wait;
        ShowChildItems({id});
    } else {
        return;
    }
    // Comes after the type's own events, so the listeners to OnItemChange find the models already
    // built.
    EndSession(id);
    Publish<ValueEvents::OnItemChangeEvent>(ValueEvents::OnItemChange{type, OwnerOf(id), id});
}

// Without an athlete above the plan the logged user stands in for one, and without a team the ID
// is -1. The models are published before ShowPlan, since the view needs them when it appears.
void TfraLocalData::SelectPlan(int id)
{
    TTreeData found;
    const int athlete = m_tree->FindItem(id, ItemType::Athlete, found) ? found.ID : LoggedUserId();
    const int team = m_tree->FindItem(id, ItemType::Team, found) ? found.ID : -1;
    Publish<ValueEvents::CreatePlanModelsEvent>(ValueEvents::CreatePlanModels{
        &m_data->PlanQuery, id, &m_data->PlanTemplateTable, &m_data->ItemQuery, LoggedUserId(), team, athlete});
    Publish<ValueEvents::CreateItemModelsEvent>(
        ValueEvents::CreateItemModels{id, &m_data->ItemTable, &m_data->ItemQuery, LoggedUserId()});
    Models::Athlete::ConfigureEpocLevels(&m_data->AthleteTable, athlete);
    Publish<ValueEvents::ShowPlanEvent>(ValueEvents::ShowPlan{id, true});
    SetEmptyFrame(true);
}

// As SelectPlan, but the program models come first, and the same ID is then used for the plan and
// item models too.
void TfraLocalData::SelectProgram(int id)
{
    TTreeData found;
    const int athlete = m_tree->FindItem(id, ItemType::Athlete, found) ? found.ID : LoggedUserId();
    const int team = m_tree->FindItem(id, ItemType::Team, found) ? found.ID : -1;
    Publish<ValueEvents::CreateProgramModelsEvent>(ValueEvents::CreateProgramModels{
        &m_data->PlanQuery, id, &m_data->PlanTemplateTable, &m_data->ItemQuery});
    Publish<ValueEvents::CreatePlanModelsEvent>(ValueEvents::CreatePlanModels{
        &m_data->PlanQuery, id, &m_data->PlanTemplateTable, &m_data->ItemQuery, LoggedUserId(), team, athlete});
    Publish<ValueEvents::CreateItemModelsEvent>(
        ValueEvents::CreateItemModels{id, &m_data->ItemTable, &m_data->ItemQuery, LoggedUserId()});
    Publish<ValueEvents::ShowProgramEvent>(ValueEvents::ShowProgram{id, true});
    SetEmptyFrame(true);
}

// Sorts the selection into logs and parents, then lets the type of the last item decide which
// group is shown. With folder, log, log the two logs are shown and the folder is ignored; with a
// folder last, its children are shown and the logs are ignored. Other types at the end show
// nothing.
void TfraLocalData::SelectSeveral(const TTreeDataList& selection)
{
    std::vector<int> logIds;
    // A log's row is its type and ID until the grid controller completes it.
    Training::SelectedRows rows;
    rows.reserve(selection.size());
    std::vector<int> parents;
    for (const TTreeData* item : selection) {
        if (ItemType::IsLog(item->Type)) {
            logIds.push_back(item->ID);
            rows.AddItem(item->Type, item->ID);
        } else if (item->Type == ItemType::Folder || item->Type == ItemType::Athlete) {
            parents.push_back(item->ID);
        }
    }
    const int last = selection.back()->Type;
    if (ItemType::IsLog(last)) {
        Training::ItemController().SelectLogs(logIds);
        Publish<Training::SelectedItemsEvent>(Training::SelectedItems{std::move(rows)});
        Publish<ValueEvents::MultiselectedItemsEvent>(
            ValueEvents::MultiselectedItems{m_tree->GetSelectedCount(), logIds});
    } else if (last == ItemType::Folder || last == ItemType::Athlete) {
        ShowChildItems(parents);
    }
}

// Collects the items under the parents and shows them as rows: logs as bare type and ID, plans
// through a query of their own, and the rest with name and date from the tree.
void TfraLocalData::ShowChildItems(const std::vector<int>& parentIds)
{
    // The items right under the parents: those of a user shown first are
    // there before the rest of the tree is read.
    // Read in place: a folder's 20,000 records are not copied.
    std::vector<const TTreeData*> children;
    // These are pointers into the tree's records, so everything needed is taken from them before
    // the first event is published below.
    for (int id : parentIds)
        m_tree->CollectChildren(id, children);
    // The parents count as well: one folder with three children gives 4.
    const int count = static_cast<int>(parentIds.size() + children.size());
    // A log's row is its type and ID until the grid controller completes
    // it: a folder of 20,000 logs makes no 20,000 whole rows here.
    Training::SelectedRows rows;
    rows.reserve(children.size());
    std::vector<int> logIds;
    logIds.reserve(children.size());
    std::vector<int> planIds;
    bool logFound = false;
    for (const TTreeData* child : children) {
        const TTreeData& item = *child;
        if (ItemType::IsLog(item.Type)) {
            logIds.push_back(item.ID);
            rows.AddItem(item.Type, item.ID);
            logFound = true;
        } else if (item.Type == ItemType::Plan) {
            planIds.push_back(item.ID);
        } else {
            UpperGridData row;
            row.itemType = item.Type;
            row.itemId = item.ID;
            row.name = item.Title;
            row.start = item.Date;
            rows.push_back(std::move(row));
        }
    }
    // Plans are fetched together in one call and follow the other rows, whatever their place in
    // the tree.
    if (!planIds.empty()) {
        std::vector<UpperGridData> plans;
        m_data->GetPlans(planIds, plans, true);
        for (UpperGridData& plan : plans)
            rows.push_back(std::move(plan));
    }
    // The empty frame is shown when there is no log among the children, even if there are plans or
    // folders.
    SetEmptyFrame(!logFound);
    Training::ItemController().SelectLogs(logIds);
    Publish<Training::SelectedItemsEvent>(Training::SelectedItems{std::move(rows)});
    Publish<ValueEvents::MultiselectedItemsEvent>(ValueEvents::MultiselectedItems{count, logIds});
}

// Only widens what the tree allows: types 3 and 10 may be selected together, so a 10 can join a
// selection of type 3. A permission already given is left as it is.
void TfraLocalData::CanSelect(QObject*, int type, bool& allow)
{
    if (!allow && (type == 3 || type == 10))
        allow = m_tree->SelectionType() == 3 || m_tree->SelectionType() == 10;
}

// Can only withdraw the permission, never grant it. Users, teams and folders stay where they are,
// and the logs of one drag must share an owner; a log without a known owner is left out of the
// comparison.
void TfraLocalData::CanDrag(TTreeDataList& selection, bool& allow)
{
    int owner = -1;
    for (const TTreeData* item : selection) {
        if (item->Type == ItemType::User || item->Type == ItemType::Team || item->Type == ItemType::Folder) {
            allow = false;
            continue;
        }
        if (!ItemType::IsLog(item->Type))
            continue;
        const int itemOwner = OwnerOf(item->ID);
        if (itemOwner == -1)
            continue;
        // The first known owner sets the measure. Owners 5, 5, 7 end the drag at the third log.
        if (owner == -1) {
            owner = itemOwner;
        } else if (itemOwner != owner) {
            allow = false;
            return;
        }
    }
}

// Runs while the mouse moves and starts from a refusal, so each accepted combination has to be
// named below. The kind of drag is taken from the last dragged item.
void TfraLocalData::DragOver(QObject* source, TTreeDataList& dragged, TTreeData* target, bool& accept)
{
    accept = false;
    if (source == nullptr || target == nullptr)
        return;
    const int draggedType = dragged.empty() ? -1 : dragged.back()->Type;
    const QString name = source->objectName();
    if (name == "LocalData") {
        if (ItemType::IsLog(draggedType)) {
            if (target->Type != ItemType::Folder && target->Type != ItemType::Athlete)
                return;
            TTreeData athlete;
            // When the target is an athlete or lies under one, each dragged log must already
            // belong to that athlete; a single foreign log refuses the whole drop.
            if (m_tree->FindItem(target->ID, ItemType::Athlete, athlete)) {
                for (const TTreeData* log : dragged)
                    if (OwnerOf(log->ID) != athlete.ID)
                        return;
            }
            accept = true;
        } else if (draggedType == ItemType::Plan || draggedType == ItemType::Program) {
            accept = target->Type == ItemType::Folder || target->Type == ItemType::Plan;
        } else if (draggedType == ItemType::Team) {
            accept = target->Type == ItemType::User;
        } else if (draggedType == ItemType::Athlete) {
            accept = target->Type == ItemType::User || target->Type == ItemType::Team;
        }
    } else if (name == "KvTree" || name == "DeviceTree") {
        // Items from the other two trees need a person to belong to, so besides a fitting target
        // and type an owner must be found for the target.
        const bool targetFits =
            target->Type == ItemType::Athlete || target->Type == ItemType::User || target->Type == ItemType::Folder;
        const bool typeFits = draggedType == 3 || draggedType == 8 || draggedType == 10 || draggedType == 11
            || draggedType == 12;
        accept = targetFits && typeFits && OwnerOf(target->ID) != -1;
    }
}

void TfraLocalData::DragDrop(QObject* source, QObject*, TTreeDataList& dragged, TTreeData* target)
{
    if (source == nullptr || target == nullptr)
        return;
    // Copies: the records may go while the events rebuild the tree.
    std::vector<TTreeData> items;
    for (const TTreeData* item : dragged)
        items.push_back(*item);
    // The target's ID is copied for the same reason as the items, and DropItems works with copies
    // only.
    const int targetId = target->ID;
    const QString name = source->objectName();
    // A drop is one operation: whatever refuses it (the store, a file) is
    // told here and the program goes on; an error left to the window's
    // event loop would end it.
    try {
        DropItems(name, items, targetId);
    } catch (const std::exception& error) {
        // Lists the titles in quotes, separated by commas, so the message tells which items the
        // drop was about.
        std::string names;
        for (const TTreeData& item : items)
            names += (names.empty() ? "\"" : ", \"") + item.Title + "\"";
        Ui::ShowMessage(SwToolkit::FormatResString(IdDropNotCompleted, names, error.what()));
    }
}

// Carries out the drop by source. A move within this tree sends one event per item, so items moved
// before an error stay moved; the other sources get a single request with all items.
void TfraLocalData::DropItems(const QString& name, const std::vector<TTreeData>& items, int targetId)
{
    if (name == "LocalData") {
        for (const TTreeData& item : items)
            Publish<ValueEvents::ChangeItemParentEvent>(ValueEvents::ChangeItemParent{item.ID, targetId});
        return;
    }
    // Looked up again at the drop, because the request cannot be filed without an owner.
    const int owner = OwnerOf(targetId);
    if (owner == -1 || items.empty())
        return;
    if (name == "KvTree") {
        Community::KvGetData request;
        // Ids and Names are filled in step: the same position in both describes one item. The type
        // of the last item stands for the whole request, as it does in DragOver.
        for (const TTreeData& item : items) {
            request.Ids.push_back(item.ID);
            request.Names.push_back(item.Title);
        }
        request.ItemType = items.back().Type;
        request.ParentId = targetId;
        request.OwnerId = owner;
        Publish<Community::KvGetDataEvent>(request);
    } else if (name == "DeviceTree") {
        ValueEvents::DeviceGetData request;
        for (const TTreeData& item : items) {
            request.LogIndices.push_back(item.ID);
            request.Captions.push_back(item.Title);
            // Extra holds the device item's address as set by the device tree. Copying the record
            // copies only that address, so the device item has to exist until the request is
            // handled.
            request.DeviceKeys.push_back(reinterpret_cast<DeviceItem*>(item.Extra));
        }
        request.TargetItemId = targetId;
        request.TargetOwnerId = owner;
        Publish<ValueEvents::DeviceGetDataEvent>(request);
    }
}

// Carries a caption edited in the tree over to the object behind it. Persons, logs and plans need
// this; for other types nothing further is done here.
void TfraLocalData::ItemEdited(QObject*, TTreeData* data)
{
    if (data == nullptr)
        return;
    const int type = data->Type;
    const int id = data->ID;
    // Copied first, because the record may be gone after the events published below.
    const std::string caption = data->Title;
    if (type == ItemType::User || type == ItemType::Athlete) {
        TCoachAthleteData* person = Handler().Find(id);
        if (person == nullptr)
            return;
        person->Name = caption;
        int personId = person->ID;
        // The event carries the address of a local, so a handler may use it only while Publish
        // runs.
        Publish<SaveCoachAthleteEvent>(SaveCoachAthlete{&personId, person});
        SelectCoachAthlete(type, id);
    } else if (ItemType::IsLog(type)) {
        std::shared_ptr<Training::TrainingLog> log = m_data->Logs().GetLog(id);
        if (!log)
            return;
        log->GetLogName().SetValue(caption);
        // The details are refreshed only after the file has been written; on failure the user gets
        // the message instead.
        if (!log->Save()) {
            Ui::ShowMessage("The log's file could not be written.");
            return;
        }
        Publish<Training::RefreshLogDetailsEvent>(Training::RefreshLogDetails{log->GetLogId().GetValue()});
    } else if (type == ItemType::Plan) {
        Publish<ValueEvents::CreateItemModelsEvent>(
            ValueEvents::CreateItemModels{id, &m_data->ItemTable, &m_data->ItemQuery, LoggedUserId()});
    }
}

void TfraLocalData::DeleteRequest(QObject*, TTreeDataList&, bool&, unsigned char)
{
    // The tree's delete key ends here. DeleteItems asks and deletes by itself, so the arguments
    // are not used, and the second true keeps the key from deleting a user.
    DeleteItems(false, true);
}

// Empty because DeleteItems does the clean-up and selects the parent once DeleteSelection has
// returned.
void TfraLocalData::ItemsDeleted(QObject*, TTreeDataList&) {}

} // namespace Vaskel::Navigator
