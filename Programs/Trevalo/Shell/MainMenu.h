#pragma once
// TMainMenu: the main form's menu tree, its items named as on the form, and
// the rules that enable, check and show them by the left column's view and
// the data tree's selection.
//
// Every item has two states: what the rules want (enabled, as set by the
// last rule that touched it) and whether its command is available at all.
// A command whose part of the program is not built yet is unavailable and
// stays disabled whatever the rules say; when the part arrives, the main
// form marks it available and connects its handler.
//
// The menus belong to the owner widget given at construction; the object
// must not outlive it. The menu bar is put under them later (a menu bar's
// first making reads the style's images, which the login need not wait
// for). Main thread.
#include "Programs/Trevalo/Common/MainFormEvents.h"

#include <map>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace Vaskel::Shell {

class TMainMenu {
public:
    // Builds the menu tree, owned by the owner. Every item starts wanted
    // enabled and unavailable; menus and submenus are available.
    explicit TMainMenu(QWidget* owner);
    TMainMenu(const TMainMenu&) = delete;
    TMainMenu& operator=(const TMainMenu&) = delete;

    // Marks the item's command built (or not) and shows the effect at once.
    void SetAvailable(QAction* item, bool available);
    bool IsAvailable(QAction* item) const;
    // What the rules want; the item is enabled when it is also available.
    void SetEnabled(QAction* item, bool enabled);
    bool WantsEnabled(QAction* item) const;

    // The rules for a change of the left column's view, given the data
    // tree's selection (asked only for the tree view).
    void ChangeVisibility(const ValueEvents::ChangeMainMenuVisibility& view,
                          const std::vector<ValueEvents::SelectedTreeItem>& selection);
    // Print and Print preview follow the navigator's selected item type.
    void ItemChanged(int itemType);

    // Shows the menus on the bar, in their order; the bar becomes MainMenu.
    void PutOnBar(QMenuBar* bar);

    QMenuBar* MainMenu = nullptr;
    QMenu* mnuFile;
    QAction* flChangeUser;
    QAction* flPrint;
    QAction* flPrintpreview;
    QAction* mnuPrintSummary;
    QAction* mnuSummaryPreview;
    QMenu* flExportToFile;
    QAction* ExporttoVaskelFile1;
    QAction* ExportToXML1;
    QAction* mnuExportToCSV;
    QAction* flImportFromFile;
    QAction* N3;
    QAction* flExit;
    QMenu* mnuView;
    QAction* VwTreeView;
    QAction* VwCalendarView;
    QAction* N1;
    QAction* mnuDayView;
    QAction* mnuWeekView;
    QAction* mnuMonthView;
    QAction* mnuYearView;
    QMenu* mnuShow;
    QAction* mnuOneDay;
    QAction* muTwoDays;
    QAction* mnuThreeDays;
    QAction* mnuFourDays;
    QMenu* mnuTeam;
    QAction* mnuCreateTeam;
    QAction* mnuDeleteTeam;
    QAction* mnuCreatenewathlete;
    QAction* mnuDeleteAthlete;
    QAction* mnuTeamManagement;
    QMenu* mnuActions;
    QAction* mnuSplitlog;
    QAction* mnuLogAnalyze;
    QAction* mnuMergeLogs;
    QAction* Reanalyze1;
    QAction* N2;
    QAction* acConnectToDevice;
    QAction* mnuTrainingCalc;
    QAction* N4;
    QAction* mnuLaunchMonitor;
    QAction* mnuSelectSession;
    QMenu* mnuHelp;
    QAction* hlpVaskelHelp;
    QAction* hlpAbout;

private:
    struct State {
        bool wanted = true;
        bool available = false;
    };
    QAction* Item(QMenu* menu, const char* name, const char* caption);
    QMenu* Menu(QMenu* parent, const char* name, const char* caption);
    void Apply(QAction* item);
    void CheckOnly(QAction* item, const std::vector<QAction*>& group);

    QWidget* m_owner;
    std::vector<QMenu*> m_topMenus;
    std::map<QAction*, State> m_states;
};

} // namespace Vaskel::Shell
