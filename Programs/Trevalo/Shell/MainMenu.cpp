/*
 * Builds the main window's menus and decides which commands can be used for the current view and
 * tree selection. The constructor makes the menus without a bar, and PutOnBar hangs them on one
 * later. Each action has two switches in m_states, wanted and available, and Apply enables the
 * action only when both are on. ChangeVisibility and ItemChanged set the wanted switch through
 * SetEnabled, while SetAvailable works the other one, so neither side undoes the other's decision.
 */
#include "Programs/Trevalo/Shell/MainMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace Vaskel::Shell {
namespace {

// Item type codes of the data tree.
enum ItemType { itUser = 0, itTeam = 1, itAthlete = 2, itLog = 3, itFolder = 4, itProgram = 8, itMergedLog = 10, itLastType = 12 };

// Types 5, 6, 11 and 12 are logs too, though the enum gives no log name to them; 7 and 9 are not.
bool IsLogType(int type)
{
    return type == 3 || type == 5 || type == 6 || type == 10 || type == 11 || type == 12;
}

} // namespace

// Needs only the owner widget, no menu bar. The top menus are made in the order in which they
// later stand on the bar.
TMainMenu::TMainMenu(QWidget* owner) : m_owner(owner)
{
    mnuFile = Menu(nullptr, "mnuFile", "&File");
    flChangeUser = Item(mnuFile, "flChangeUser", "Log out");
    flPrint = Item(mnuFile, "flPrint", "Print");
    flPrintpreview = Item(mnuFile, "flPrintpreview", "Print preview");
    mnuPrintSummary = Item(mnuFile, "mnuPrintSummary", "Print summary");
    mnuSummaryPreview = Item(mnuFile, "mnuSummaryPreview", "Summary preview");
    flExportToFile = Menu(mnuFile, "flExportToFile", "Export to file");
    ExporttoVaskelFile1 = Item(flExportToFile, "ExporttoVaskelFile1", "Export to Vaskel File");
    ExportToXML1 = Item(flExportToFile, "ExportToXML1", "Export to compressed XML");
    mnuExportToCSV = Item(flExportToFile, "mnuExportToCSV", "Export to CSV");
    flImportFromFile = Item(mnuFile, "flImportFromFile", "Import from file");
    N3 = mnuFile->addSeparator();
    N3->setObjectName("N3");
    flExit = Item(mnuFile, "flExit", "E&xit");

    mnuView = Menu(nullptr, "mnuView", "&View");
    VwTreeView = Item(mnuView, "VwTreeView", "Tree view");
    VwCalendarView = Item(mnuView, "VwCalendarView", "Calendar view");
    N1 = mnuView->addSeparator();
    N1->setObjectName("N1");
    mnuDayView = Item(mnuView, "mnuDayView", "Day view");
    mnuWeekView = Item(mnuView, "mnuWeekView", "Week view");
    mnuMonthView = Item(mnuView, "mnuMonthView", "Month view");
    mnuYearView = Item(mnuView, "mnuYearView", "Year view");
    mnuShow = Menu(mnuView, "mnuShow", "Show");
    mnuOneDay = Item(mnuShow, "mnuOneDay", "One day");
    muTwoDays = Item(mnuShow, "muTwoDays", "Two days");
    mnuThreeDays = Item(mnuShow, "mnuThreeDays", "Three days");
    mnuFourDays = Item(mnuShow, "mnuFourDays", "Four days");
    // Qt shows a tick only on checkable actions, so CheckOnly depends on this for the items it is
    // given.
    for (QAction* item : {VwTreeView, VwCalendarView, mnuDayView, mnuWeekView, mnuMonthView, mnuYearView, mnuOneDay,
                          muTwoDays, mnuThreeDays, mnuFourDays})
        item->setCheckable(true);

    mnuTeam = Menu(nullptr, "mnuTeam", "Team");
    mnuCreateTeam = Item(mnuTeam, "mnuCreateTeam", "Create team");
    mnuDeleteTeam = Item(mnuTeam, "mnuDeleteTeam", "Delete team");
    mnuCreatenewathlete = Item(mnuTeam, "mnuCreatenewathlete", "Create athlete");
    mnuDeleteAthlete = Item(mnuTeam, "mnuDeleteAthlete", "Delete Athlete");
    mnuTeamManagement = Item(mnuTeam, "mnuTeamManagement", "Team management");

    mnuActions = Menu(nullptr, "mnuActions", "&Actions");
    mnuSplitlog = Item(mnuActions, "mnuSplitlog", "Split log");
    mnuLogAnalyze = Item(mnuActions, "mnuLogAnalyze", "Log analyze");
    mnuMergeLogs = Item(mnuActions, "mnuMergeLogs", "Merge logs");
    Reanalyze1 = Item(mnuActions, "Reanalyze1", "Reanalyze");
    N2 = mnuActions->addSeparator();
    N2->setObjectName("N2");
    acConnectToDevice = Item(mnuActions, "acConnectToDevice", "Connect to my Vaskel device");
    mnuTrainingCalc = Item(mnuActions, "mnuTrainingCalc", "Training Effect Calculator");
    N4 = mnuActions->addSeparator();
    N4->setObjectName("N4");
    mnuLaunchMonitor = Item(mnuActions, "mnuLaunchMonitor", "Start Vaskel Monitor");
    mnuSelectSession = Item(mnuActions, "mnuSelectSession", "Select session");

    mnuHelp = Menu(nullptr, "mnuHelp", "&Help");
    hlpVaskelHelp = Item(mnuHelp, "hlpVaskelHelp", "Vaskel Help");
    hlpAbout = Item(mnuHelp, "hlpAbout", "About..");
}

// Without a parent the menu is a top one: it belongs to the owner widget and is noted in
// m_topMenus for PutOnBar. The menu's action gets the name and a state as well, since a whole menu
// is switched through its action.
QMenu* TMainMenu::Menu(QMenu* parent, const char* name, const char* caption)
{
    QMenu* menu = nullptr;
    if (parent != nullptr) {
        menu = parent->addMenu(caption);
    } else {
        menu = new QMenu(caption, m_owner);
        m_topMenus.push_back(menu);
    }
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    // Apply is not needed here: a new Qt action is already enabled, which agrees with both
    // switches being on.
    m_states[menu->menuAction()] = State {true, true};
    return menu;
}

// The bar does not take ownership of the menus; they stay with the owner widget.
void TMainMenu::PutOnBar(QMenuBar* bar)
{
    MainMenu = bar;
    MainMenu->setObjectName("MainMenu");
    for (QMenu* menu : m_topMenus)
        MainMenu->addMenu(menu);
}

QAction* TMainMenu::Item(QMenu* menu, const char* name, const char* caption)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    m_states[item] = State {};
    Apply(item);
    return item;
}

// Takes an item out of use, or puts it back, whatever the selection asks for. With available off,
// a later SetEnabled(item, true) is remembered but the item stays grey until available is on
// again.
void TMainMenu::SetAvailable(QAction* item, bool available)
{
    m_states[item].available = available;
    Apply(item);
}

// An action that was never registered counts as not available, whereas WantsEnabled answers true
// for one.
bool TMainMenu::IsAvailable(QAction* item) const
{
    const auto found = m_states.find(item);
    return found != m_states.end() && found->second.available;
}

void TMainMenu::SetEnabled(QAction* item, bool enabled)
{
    m_states[item].wanted = enabled;
    Apply(item);
}

// Tells what was last asked for, which can differ from the action's own isEnabled while the item
// is unavailable.
bool TMainMenu::WantsEnabled(QAction* item) const
{
    const auto found = m_states.find(item);
    return found == m_states.end() || found->second.wanted;
}

void TMainMenu::Apply(QAction* item)
{
    const State& state = m_states[item];
    item->setEnabled(state.wanted && state.available);
}

// Ticks one member and clears the others; an item outside the group would leave the whole group
// unticked.
void TMainMenu::CheckOnly(QAction* item, const std::vector<QAction*>& group)
{
    for (QAction* member : group)
        member->setChecked(member == item);
}

// The calendar view and the tree view are handled apart. In the tree, the selection's commands are
// first switched off and then switched on again by type, so nothing lingers from the previous
// selection. The type is taken from the first selected item alone.
void TMainMenu::ChangeVisibility(const ValueEvents::ChangeMainMenuVisibility& view,
                                 const std::vector<ValueEvents::SelectedTreeItem>& selection)
{
    const std::vector<QAction*> viewItems {mnuDayView, mnuWeekView, mnuMonthView, mnuYearView};
    if (view.calendarShown) {
        // Disabling the two menus as a whole is enough here; their items keep the state that the
        // last tree selection gave them.
        SetEnabled(mnuActions->menuAction(), false);
        SetEnabled(mnuTeam->menuAction(), false);
        for (QAction* item : viewItems)
            SetEnabled(item, true);
        mnuShow->menuAction()->setVisible(true);
        CheckOnly(VwCalendarView, {VwTreeView, VwCalendarView});
        // calendarMode is an index into viewItems: 0 is the day view and 3 the year view. A value
        // outside 0 to 3 leaves the ticks as they are.
        if (view.calendarMode >= 0 && view.calendarMode < static_cast<int>(viewItems.size()))
            CheckOnly(viewItems[view.calendarMode], viewItems);
        return;
    }

    SetEnabled(mnuActions->menuAction(), true);
    SetEnabled(mnuTeam->menuAction(), true);
    for (QAction* item : viewItems)
        SetEnabled(item, false);
    mnuShow->menuAction()->setVisible(false);
    CheckOnly(VwTreeView, {VwTreeView, VwCalendarView});
    SetEnabled(mnuSplitlog, false);
    SetEnabled(Reanalyze1, false);

    for (QAction* item : {mnuPrintSummary, mnuSummaryPreview, mnuTeamManagement, mnuCreateTeam, mnuDeleteTeam,
                          mnuCreatenewathlete, mnuDeleteAthlete, flImportFromFile, flExportToFile->menuAction()})
        SetEnabled(item, false);
    // With nothing selected, or a type outside 0 to 12, the items stay off as set above.
    if (selection.empty() || selection.front().Type > itLastType || selection.front().Type < 0)
        return;

    const bool several = selection.size() > 1;
    const int type = selection.front().Type;
    // Commands that work on one item also need several to be false. Two selected athletes can be
    // deleted, for example, but neither team management nor import is offered for them.
    switch (type) {
    case itUser:
        SetEnabled(mnuCreateTeam, true);
        SetEnabled(mnuCreatenewathlete, true);
        SetEnabled(flImportFromFile, !several);
        break;
    case itTeam:
        SetEnabled(mnuDeleteTeam, true);
        SetEnabled(mnuCreatenewathlete, !several);
        break;
    case itAthlete:
        SetEnabled(mnuDeleteAthlete, true);
        SetEnabled(mnuTeamManagement, !several);
        SetEnabled(flImportFromFile, !several);
        break;
    case itFolder:
        SetEnabled(flImportFromFile, !several);
        break;
    case itProgram:
        SetEnabled(flExportToFile->menuAction(), true);
        SetEnabled(ExporttoVaskelFile1, false);
        break;
    default:
        // Types without a case of their own, such as 7, end here with everything left off.
        if (!IsLogType(type))
            break;
        // Only logs of types 3 and 10 are analysed again and exported one by one.
        const bool singleKind = type == itMergedLog || type == itLog;
        SetEnabled(flExportToFile->menuAction(), true);
        // A merged log can be split even in a selection of several, a type 3 log only when it is
        // alone.
        SetEnabled(mnuSplitlog, type == itMergedLog || (type == itLog && !several));
        SetEnabled(Reanalyze1, !several && singleKind);
        SetEnabled(ExporttoVaskelFile1, !several && singleKind);
        SetEnabled(mnuExportToCSV, !several && singleKind);
        // Summaries need more than one log. Two logs of type 3 give the summary items and the
        // export menu, but no reanalysis, Vaskel file or CSV; a single one gives the reverse for
        // those items.
        SetEnabled(mnuPrintSummary, several && singleKind);
        SetEnabled(mnuSummaryPreview, several && singleKind);
        break;
    }
}

// Printing follows the type of the item passed in, not the tree's selection, so ChangeVisibility
// leaves these two items alone.
void TMainMenu::ItemChanged(int itemType)
{
    const bool log = IsLogType(itemType);
    SetEnabled(flPrint, log);
    SetEnabled(flPrintpreview, log);
}

} // namespace Vaskel::Shell
