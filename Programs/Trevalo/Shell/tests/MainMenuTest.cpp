// The main menu's enabling rules, and the menus on a real menu bar.
#include "Programs/Trevalo/Shell/MainMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace Vaskel::Shell;
using Vaskel::ValueEvents::ChangeMainMenuVisibility;
using Vaskel::ValueEvents::SelectedTreeItem;

namespace {

// Tests the menu without a form. Every command is first made available, so whatever is disabled
// afterwards was disabled by the rules alone. The bar is declared before the menu because the menu
// is built on it.
class MainMenuTest : public ::testing::Test {
protected:
    MainMenuTest() : menu(&bar) { MakeAllAvailable(bar, menu); }

    // Takes bar and menu as parameters so that tests with a fresh pair can use it too.
    // findChildren also searches the nested menus.
    static void MakeAllAvailable(QMenuBar& bar, TMainMenu& menu)
    {
        for (QAction* item : bar.findChildren<QAction*>())
            menu.SetAvailable(item, true);
    }

    // The items of the list that are enabled, by name.
    static std::set<std::string> Enabled(const std::vector<QAction*>& items)
    {
        // A set makes the comparison independent of the order in the list, and a failure prints
        // the names.
        std::set<std::string> names;
        for (QAction* item : items)
            if (item->isEnabled())
                names.insert(item->objectName().toStdString());
        return names;
    }

    static std::vector<SelectedTreeItem> Selection(int type, int count)
    {
        // The result is count equal items, and a count of 0 gives the empty selection. Only type
        // and number matter to the rules tested here.
        return std::vector<SelectedTreeItem>(count, SelectedTreeItem {1, 0, type});
    }

    // The items the tree-view rule decides on by the selection.
    static std::vector<QAction*> Ruled(const TMainMenu& menu)
    {
        // flExportToFile is a submenu, so its menuAction stands for it in the list.
        return {menu.mnuPrintSummary, menu.mnuSummaryPreview, menu.mnuTeamManagement, menu.mnuCreateTeam,
                menu.mnuDeleteTeam, menu.mnuCreatenewathlete, menu.mnuDeleteAthlete, menu.flImportFromFile,
                menu.flExportToFile->menuAction(), menu.mnuSplitlog, menu.Reanalyze1, menu.ExporttoVaskelFile1,
                menu.mnuExportToCSV};
    }

    QMenuBar bar;
    TMainMenu menu;
};

TEST_F(MainMenuTest, TreeViewEnablesByTheFirstSelectedItemType)
{
    struct Case {
        int type;
        int count;
        std::set<std::string> enabled;
    };
    // ExporttoVaskelFile1 and mnuExportToCSV keep their state unless a log or
    // program is selected; they start enabled.
    const std::set<std::string> exports {"ExporttoVaskelFile1", "mnuExportToCSV"};
    // Takes the names by value, so each row gets its own copy with the two export commands added.
    auto with = [&exports](std::set<std::string> names) {
        names.insert(exports.begin(), exports.end());
        return names;
    };
    // Rows wrapped in with() leave the two export commands alone, while plain rows list the full
    // result. One item of type 3 gives five commands, among them both exports; two items switch
    // those exports off and enable the summary print and preview instead.
    const Case cases[] = {
        {-1, 0, with({})},
        {0, 1, with({"mnuCreateTeam", "mnuCreatenewathlete", "flImportFromFile"})},
        {0, 2, with({"mnuCreateTeam", "mnuCreatenewathlete"})},
        {1, 1, with({"mnuDeleteTeam", "mnuCreatenewathlete"})},
        {1, 3, with({"mnuDeleteTeam"})},
        {2, 1, with({"mnuDeleteAthlete", "mnuTeamManagement", "flImportFromFile"})},
        {2, 2, with({"mnuDeleteAthlete"})},
        {4, 1, with({"flImportFromFile"})},
        {4, 2, with({})},
        {7, 1, with({})},
        {9, 1, with({})},
        {8, 1, {"flExportToFile", "mnuExportToCSV"}},
        {3, 1, {"flExportToFile", "mnuSplitlog", "Reanalyze1", "ExporttoVaskelFile1", "mnuExportToCSV"}},
        {3, 2, {"flExportToFile", "mnuPrintSummary", "mnuSummaryPreview"}},
        {10, 1, {"flExportToFile", "mnuSplitlog", "Reanalyze1", "ExporttoVaskelFile1", "mnuExportToCSV"}},
        {10, 2, {"flExportToFile", "mnuSplitlog", "mnuPrintSummary", "mnuSummaryPreview"}},
        {5, 1, {"flExportToFile"}},
        {6, 2, {"flExportToFile"}},
        {11, 1, {"flExportToFile"}},
        {12, 1, {"flExportToFile"}},
        {13, 1, with({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " x" + std::to_string(c.count));
        // A new bar and menu for every case, because commands that keep their state would
        // otherwise carry the result of the row before.
        QMenuBar freshBar;
        TMainMenu fresh(&freshBar);
        MakeAllAvailable(freshBar, fresh);
        // This is how the tests ask for the tree view: no calendar, no calendar mode, tree on.
        fresh.ChangeVisibility({false, -1, true}, Selection(c.type, c.count));
        EXPECT_EQ(Enabled(Ruled(fresh)), c.enabled);
    }
}

TEST_F(MainMenuTest, TreeAndCalendarViewsSwitchTheMenus)
{
    const std::vector<QAction*> views {menu.mnuDayView, menu.mnuWeekView, menu.mnuMonthView, menu.mnuYearView};
    // The mode counts the views from 0 in the order day, week, month, year, so 2 checks the month
    // view and 0, further down, the day view.
    menu.ChangeVisibility({true, 2, false}, {});
    EXPECT_FALSE(menu.mnuActions->menuAction()->isEnabled());
    EXPECT_FALSE(menu.mnuTeam->menuAction()->isEnabled());
    EXPECT_EQ(Enabled(views), (std::set<std::string> {"mnuDayView", "mnuWeekView", "mnuMonthView", "mnuYearView"}));
    EXPECT_TRUE(menu.mnuShow->menuAction()->isVisible());
    EXPECT_TRUE(menu.VwCalendarView->isChecked());
    EXPECT_FALSE(menu.VwTreeView->isChecked());
    EXPECT_TRUE(menu.mnuMonthView->isChecked());

    // A mode of -1 leaves the checked view item as it is.
    menu.ChangeVisibility({true, -1, true}, {});
    EXPECT_TRUE(menu.mnuMonthView->isChecked());
    menu.ChangeVisibility({true, 0, false}, {});
    EXPECT_TRUE(menu.mnuDayView->isChecked());
    EXPECT_FALSE(menu.mnuMonthView->isChecked());

    // Going back to the tree view must undo everything the calendar view switched, so each check
    // from above appears here reversed.
    menu.ChangeVisibility({false, -1, true}, Selection(3, 1));
    EXPECT_TRUE(menu.mnuActions->menuAction()->isEnabled());
    EXPECT_TRUE(menu.mnuTeam->menuAction()->isEnabled());
    EXPECT_TRUE(Enabled(views).empty());
    EXPECT_FALSE(menu.mnuShow->menuAction()->isVisible());
    EXPECT_TRUE(menu.VwTreeView->isChecked());
    EXPECT_FALSE(menu.VwCalendarView->isChecked());
}

TEST_F(MainMenuTest, CommandsTheRulesNeverTouchStayAsTheyAre)
{
    const std::vector<QAction*> untouched {menu.ExportToXML1, menu.mnuLogAnalyze, menu.mnuMergeLogs,
                                           menu.mnuTrainingCalc, menu.acConnectToDevice, menu.mnuLaunchMonitor,
                                           menu.mnuSelectSession, menu.flPrint, menu.flPrintpreview};
    for (const ChangeMainMenuVisibility& view : {ChangeMainMenuVisibility {false, -1, true}, ChangeMainMenuVisibility {true, 1, false}}) {
        menu.ChangeVisibility(view, {});
        // Comparing sizes is enough: the set holds only enabled commands, so a single disabled one
        // makes it smaller.
        EXPECT_EQ(Enabled(untouched).size(), untouched.size());
    }
}

TEST_F(MainMenuTest, PrintFollowsTheSelectedItemTypeAlone)
{
    // Runs from -1, one below the lowest type, to 13, so types that must not print are covered as
    // well.
    for (int type = -1; type <= 13; ++type) {
        SCOPED_TRACE(type);
        menu.ItemChanged(type);
        // Printing is narrower than exporting: a program of type 8 enables the export menu in the
        // table above but is not printable.
        const bool log = type == 3 || type == 5 || type == 6 || type == 10 || type == 11 || type == 12;
        EXPECT_EQ(menu.flPrint->isEnabled(), log);
        EXPECT_EQ(menu.flPrintpreview->isEnabled(), log);
    }
}

TEST_F(MainMenuTest, UnavailableCommandStaysDisabledWhateverTheRulesSay)
{
    menu.SetAvailable(menu.mnuCreateTeam, false);
    // One selected item of type 0 is a case in which the rules enable this command, so only the
    // missing availability can hold it back.
    menu.ChangeVisibility({false, -1, true}, Selection(0, 1));
    // The menu keeps the wish of the rules apart from the state shown, so the command can catch up
    // later without the rules running again.
    EXPECT_TRUE(menu.WantsEnabled(menu.mnuCreateTeam));
    EXPECT_FALSE(menu.mnuCreateTeam->isEnabled());
    // When its part arrives, the command shows what the rules want.
    menu.SetAvailable(menu.mnuCreateTeam, true);
    EXPECT_TRUE(menu.mnuCreateTeam->isEnabled());

    // Without MakeAllAvailable a command starts disabled, while the menu that contains it is
    // enabled from the beginning.
    QMenuBar freshBar;
    TMainMenu fresh(&freshBar);
    EXPECT_FALSE(fresh.mnuSplitlog->isEnabled());
    EXPECT_TRUE(fresh.mnuActions->menuAction()->isEnabled());
}

TEST_F(MainMenuTest, MenusGoOnTheBarInTheirOrderWithTheirStates)
{
    // The states are set before the menus move to the other bar, so the test shows that they go
    // along.
    menu.ChangeVisibility({true, 2, false}, {});
    QMenuBar shown;
    menu.PutOnBar(&shown);
    EXPECT_EQ(menu.MainMenu, &shown);
    std::vector<std::string> titles;
    for (QAction* top : shown.actions())
        titles.push_back(top->text().toStdString());
    // The exact list proves the order and also that no further menu stands on the bar.
    EXPECT_EQ(titles, (std::vector<std::string> {"&File", "&View", "Team", "&Actions", "&Help"}));
    EXPECT_FALSE(shown.actions()[3]->isEnabled());   // Actions, off in the calendar view
    // The bar shows the very same menu object, not a copy, so later changes through the member
    // reach the bar.
    EXPECT_EQ(shown.actions()[1]->menu(), menu.mnuView);
}

} // namespace
