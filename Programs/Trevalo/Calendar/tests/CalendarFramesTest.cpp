/*
 * Drives the calendar frame and the two filter dialogs through real widgets and simulated clicks.
 * CalendarFramesTest swaps the frame's menu opener for a recorder, so a test reads which menu was
 * chosen, and ModalScript answers modal forms through a static hook. FilterDialogsTest fills the
 * team and activity models when a search is requested, and local Recorder structs catch what the
 * dialogs publish.
 */
#include "Programs/Trevalo/Calendar/TfraTrainingCalendar.h"

#include "Common/Ui/Form.h"
#include "Common/Ui/MessageBox.h"
#include "Programs/Trevalo/Calendar/CalendarTree.h"
#include "Programs/Trevalo/Calendar/Model/TSelectionHolder.h"
#include "Programs/Trevalo/Calendar/TfraCalendarStrategy.h"
#include "Programs/Trevalo/Calendar/TfrmActivities.h"
#include "Programs/Trevalo/Calendar/TfrmAthletes.h"
#include "Programs/Trevalo/Calendar/tests/CalendarViewFixture.h"
#include "Programs/Trevalo/Common/AskForm.h"
#include "testing/FormCheck/FormCheck.h"

#include <QMenu>
#include <QTreeWidgetItemIterator>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace Vaskel::Calendar {
namespace {

using SwToolkit::EncodeDate;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// The type fills two constructor arguments and the id stays 1 unless given, so the items of a case
// differ in nothing but their type.
std::shared_ptr<CalendarItemAbs> Item(int type, int id = 1)
{
    return std::make_shared<TCalendarItem>("Item", "Anna", 0, 0, type, id, type, 2, 1);
}

// Answers the shared ask form, or closes a dialog, from inside its modal loop.
class ModalScript {
public:
    // The hook captures this object, so the script has to stay where it was made. The hook found
    // at the start is put back at the end; nested scripts must therefore end in reverse order.
    explicit ModalScript(std::function<void(Ui::TForm&)> script)
        : m_previous(Ui::TForm::SetShowModalHook([this, script](Ui::TForm& form) {
              ++Shown;
              script(form);
          }))
    {
    }
    ~ModalScript() { Ui::TForm::SetShowModalHook(std::move(m_previous)); }
    int Shown = 0;

private:
    Ui::TForm::ShowModalHook m_previous;
};

class CalendarFramesTest : public Testing::CalendarViewFixture {
protected:
    void SetUp() override
    {
        CalendarViewFixture::SetUp();
        // The frame makes its own controller; the fixture's would answer twice.
        m_calendar.reset();
        m_frame = std::make_unique<TfraTrainingCalendar>(nullptr, Shell::CalendarImageHolder::Instance().images);
        m_frame->OpenMenu = [this](QMenu* menu) { m_opened.push_back(menu->objectName().toStdString()); };
        m_frame->resize(700, 600);
        m_frame->show();
    }
    void TearDown() override
    {
        // The frame goes first: it may hold a bare pointer to the fixture's data module, set in
        // DeletingAPlanAsksFirst, and must not outlive it.
        m_frame.reset();
        CalendarViewFixture::TearDown();
    }

    std::vector<std::string> Opened()
    {
        // Hands out the names and leaves the list empty, so each check sees only the menus opened
        // since the last one.
        return std::exchange(m_opened, {});
    }

    std::unique_ptr<TfraTrainingCalendar> m_frame;
    std::vector<std::string> m_opened;
};

// Type 9 alone gets popPlans and 3 with 9 gets popLogsPlans, while type 4 and an empty list open
// no menu. In popLogs, printing is shown for types 3, 10 and 11 and hidden for 5 and 6.
TEST_F(CalendarFramesTest, ItemMenusFollowTheItemTypes)
{
    struct Case {
        std::vector<int> types;
        const char* menu;
        bool print;
    };
    const Case cases[] = {{{3}, "popLogs", true},        {{10}, "popLogs", true},   {{11}, "popLogs", true},
                          {{5}, "popLogs", false},       {{6}, "popLogs", false},   {{9}, "popPlans", false},
                          {{3, 3}, "popLogs", true},     {{3, 9}, "popLogsPlans", false}, {{4}, nullptr, false},
                          {{}, nullptr, false}};
    for (const Case& c : cases) {
        CalendarItems items;
        for (int type : c.types)
            items.push_back(Item(type));
        m_frame->PopupItemMenu(items);
        SCOPED_TRACE(c.types.empty() ? -1 : c.types.back());
        if (c.menu == nullptr) {
            EXPECT_TRUE(Opened().empty());
            continue;
        }
        EXPECT_THAT(Opened(), ElementsAre(c.menu));
        if (std::string(c.menu) == "popLogs") {
            EXPECT_EQ(m_frame->plPrint->isVisible(), c.print);
            EXPECT_FALSE(m_frame->plGraph->isVisible());
            EXPECT_FALSE(m_frame->plPreview->isVisible());
        }
    }
}

// Unlike the item menu, this one opens even for no items, and its actions are disabled instead.
// With {3, 9} the one item of type 9 is enough to switch printing off, while deleting stays on.
TEST_F(CalendarFramesTest, ActionMenuEnablesByType)
{
    struct Case {
        std::vector<int> types;
        bool print;
        bool remove;
    };
    const Case cases[] = {{{3}, true, true}, {{5}, false, true}, {{9}, false, true}, {{3, 9}, false, true}, {{}, false, false}};
    for (const Case& c : cases) {
        CalendarItems items;
        for (int type : c.types)
            items.push_back(Item(type));
        m_frame->PopupActionMenuForItems(items);
        EXPECT_THAT(Opened(), ElementsAre("popAction"));
        EXPECT_EQ(m_frame->paPrint->isEnabled(), c.print);
        EXPECT_EQ(m_frame->paDelete->isEnabled(), c.remove);
        EXPECT_FALSE(m_frame->paGraph->isEnabled());
        EXPECT_FALSE(m_frame->paPreview->isEnabled());
    }
    // The popup requests of the selection holder reach the same operations.
    CommonModels::Instance().PopupModel.SetValue(PopupData(1, {}, 0, false));
    CommonModels::Instance().PopupModel.SetValue(PopupData(4, {}, 0, false));
    CommonModels::Instance().PopupModel.SetValue(PopupData(3, {Item(9)}, 0, false));
    CommonModels::Instance().PopupModel.SetValue(PopupData(0, {}, 0, true));
    // The first number of each request picks the menu, in the order sent: 1 gives popDay, 4
    // popShow, 3 the item menu (popPlans for a type 9 item) and 0 popAction.
    EXPECT_THAT(Opened(), ElementsAre("popDay", "popShow", "popPlans", "popAction"));
}

// The submenu texts follow the period of the current view, so in view mode 2 entry 0 reads One
// Month. Entry 2 stands for three periods: triggering it in one submenu gives three views and must
// tick the same entry in all three submenus.
TEST_F(CalendarFramesTest, ShowEntriesSetThePeriodsAndCheckEverySubmenu)
{
    m_frame->SetViewMode(2);
    EXPECT_EQ(m_frame->psShow->actions()[0]->text(), "One Month");
    EXPECT_EQ(m_frame->paShow->actions()[3]->text(), "Four Months");
    m_frame->pdShow->actions()[2]->trigger();
    EXPECT_EQ(m_frame->Strategy()->ViewCount(), 3);
    for (QMenu* show : {m_frame->paShow, m_frame->pdShow, m_frame->psShow})
        EXPECT_TRUE(show->actions()[2]->isChecked());
    // The count survives a change of view.
    m_frame->SetViewMode(3);
    EXPECT_EQ(m_frame->Strategy()->ViewCount(), 3);
    EXPECT_TRUE(m_frame->btnYearView->isChecked());
}

// The plan is selected through the view: the strategy goes to its date and the shown range is
// selected, which has to give that one plan. Answering No must keep the row and the selection, as
// the last step deletes again without selecting anew.
TEST_F(CalendarFramesTest, DeletingAPlanAsksFirst)
{
    PlanAt("Intervals", EncodeDate(2026, 3, 3) + 0.5);
    m_data->PlanTable.Requery();   // as when the plan was stored through the data module
    m_frame->Reload(true);
    m_frame->SetViewMode(2);
    m_frame->Strategy()->SetDate(EncodeDate(2026, 3, 3));
    m_frame->Strategy()->SelectShownRange();
    ASSERT_EQ(m_frame->Calendar()->Selected().size(), 1u);
    const auto answer = [](const char* button) {
        return [button](Ui::TForm& form) { form.findChild<QPushButton*>(button)->click(); };
    };

    // Without the data module nothing is asked.
    {
        ModalScript script(answer("btnYes"));
        m_frame->DeleteItems();
        EXPECT_EQ(script.Shown, 0);
    }
    m_frame->m_dataModule = m_data.get();
    {
        ModalScript script(answer("btnNo"));
        m_frame->DeleteItems();
        EXPECT_EQ(script.Shown, 1);
        EXPECT_EQ(CountRows("Plan"), 1);
    }
    {
        ModalScript script(answer("btnYes"));
        m_frame->DeleteItems();
        EXPECT_EQ(CountRows("Plan"), 0);
        // The test calls no Reload here, so DeleteItems has to bring the frame's list up to date
        // itself.
        EXPECT_TRUE(m_frame->Calendar()->Items().empty());
    }
}

// The month view of March 2026 selects three logs; printing then drops the type 5 one and hands on
// two ids. The fourth log, 40 days after 3 March, falls on 12 April and must not be selected.
TEST_F(CalendarFramesTest, PrintingHandsOnTheCalendarsSelectedLogs)
{
    const double day = EncodeDate(2026, 3, 3);
    const int run = Log(3, "Run", day + 10 / 24.0);
    const int ride = Log(3, "Ride", day + 12 / 24.0);
    Log(5, "Manual", day + 14 / 24.0);   // no printed report for a hand-entered log
    Log(3, "Elsewhere", day + 40);   // another month
    m_frame->Reload(true);
    m_frame->SetViewMode(2);
    m_frame->Strategy()->SetDate(day);
    m_frame->Strategy()->SelectShownRange();
    ASSERT_EQ(m_frame->Calendar()->Selected().size(), 3u);

    std::vector<std::pair<std::vector<int>, bool>> requests;
    QObject::connect(m_frame.get(), &TfraTrainingCalendar::PrintRequested,
                     [&](const std::vector<int>& ids, bool preview) { requests.emplace_back(ids, preview); });
    m_frame->PrintLog();
    m_frame->PrintPreview();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_THAT(requests[0].first, UnorderedElementsAre(run, ride));
    EXPECT_FALSE(requests[0].second);
    EXPECT_THAT(requests[1].first, UnorderedElementsAre(run, ride));
    EXPECT_TRUE(requests[1].second);
}

// Each double click goes one view finer: 3 (year) to 2 (month), then 1 (week), then 0 (day), and
// the fourth stays at 0. The date comes from the SetDateEvent, as the click data is left at its
// defaults.
TEST_F(CalendarFramesTest, DoubleClickZoomsIntoTheClickedDate)
{
    m_frame->SetViewMode(3);
    PublishEvent<SetDateEvent>(EncodeDate(2008, 5, 1));
    PublishEvent<CalendarDblClickEvent>(DblClickData {});
    EXPECT_EQ(m_frame->ViewMode(), 2);
    EXPECT_EQ(m_frame->Strategy()->Date(), EncodeDate(2008, 5, 1));
    EXPECT_TRUE(m_frame->btnMonthView->isChecked());
    PublishEvent<CalendarDblClickEvent>(DblClickData {});
    EXPECT_EQ(m_frame->ViewMode(), 1);
    PublishEvent<CalendarDblClickEvent>(DblClickData {});
    PublishEvent<CalendarDblClickEvent>(DblClickData {});
    EXPECT_EQ(m_frame->ViewMode(), 0);
}

// A step in the month view lands on the first of a month, whatever the day was: from 17 March,
// next gives 1 April, then two steps back pass 1 March and end on 1 February.
TEST_F(CalendarFramesTest, StepsMoveTheViewAndStoreTheDate)
{
    m_frame->SetViewMode(2);
    m_frame->Strategy()->SetDate(EncodeDate(2008, 3, 17));
    QTest::mouseClick(m_frame->btnNext, Qt::LeftButton);
    EXPECT_EQ(m_frame->ShowDate(), EncodeDate(2008, 4, 1));
    QTest::mouseClick(m_frame->btnPrev, Qt::LeftButton);
    QTest::mouseClick(m_frame->btnPrev, Qt::LeftButton);
    EXPECT_EQ(m_frame->ShowDate(), EncodeDate(2008, 2, 1));
    EXPECT_EQ(TSelectionHolder::Instance().Kind(), 0);
    // Week and day buttons build their view on the stored date.
    QTest::mouseClick(m_frame->btnWeekView, Qt::LeftButton);
    EXPECT_EQ(m_frame->ViewMode(), 1);
    EXPECT_EQ(m_frame->Strategy()->Date(), EncodeDate(2008, 2, 1));
}

class FilterDialogsTest : public Testing::CalendarViewFixture {
protected:
    // The main form's answer to the controller's search requests.
    void OnSearch(const GetCalendarSearchItems& event)
    {
        auto& models = CommonModels::Instance();
        // A request for anything but teams gets the activities. The tests expect the ids given
        // here back: 100 for Team A with 5 and 7, 9 for Ivo, 3 and 4 for the activities.
        if (event.Value() == search_teams) {
            models.TeamModel.SetValue(
                {std::make_shared<TeamItem>("", -1, 1,
                                            std::vector {std::make_shared<TeamAthlete>("Coach", 1, -1, 0),
                                                         std::make_shared<TeamAthlete>("Ivo", 9, -1, 2)}),
                 std::make_shared<TeamItem>("Team A", 100, 1,
                                            std::vector {std::make_shared<TeamAthlete>("Eva", 5, 100, 2),
                                                         std::make_shared<TeamAthlete>("Jan", 7, 100, 2)})});
        } else {
            models.ActivityModel.SetValue({std::make_shared<ActivityItem>("Run", 3), std::make_shared<ActivityItem>("Swim", 4)});
        }
    }

    static QTreeWidgetItem* Find(QTreeWidget* list, const char* text)
    {
        return list->findItems(QString::fromLatin1(text), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    }
    static void Click(QTreeWidget* list, const char* text, Qt::KeyboardModifiers modifiers = {})
    {
        QTreeWidgetItem* row = Find(list, text);
        // A row scrolled out of sight has its rectangle outside the viewport, and the click would
        // miss it. The click goes to the viewport because item views take their mouse events
        // there.
        list->scrollToItem(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(row).center());
    }
    static std::vector<std::string> Selected(QTreeWidget* list)
    {
        std::vector<std::string> names;
        // The iterator walks in tree order, not in the order of the clicks, so the results can be
        // compared with ElementsAre.
        for (QTreeWidgetItemIterator it(list, QTreeWidgetItemIterator::Selected); *it; ++it)
            names.push_back((*it)->text(0).toStdString());
        return names;
    }

    SwToolkit::TValueEventObserverProxy<FilterDialogsTest, GetCalendarSearchItems> m_mainForm {
        this, &FilterDialogsTest::OnSearch};
};

TEST_F(FilterDialogsTest, AthletesOfATeamAndOneMoreAreSelectedAndRestored)
{
    std::vector<SetSelectedData> published;
    // out is declared before proxy, so it is set by the time events can arrive. The proxy is given
    // the recorder's own address, so the recorder is built in place and must not be moved.
    struct Recorder {
        void On(const SelectedAthletesEvent& event) { out->push_back(event.Value()); }
        std::vector<SetSelectedData>* out;
        SwToolkit::TValueEventObserverProxy<Recorder, SelectedAthletesEvent> proxy {this, &Recorder::On};
    } recorder {&published};

    {
        TfrmAthletes dialog(nullptr);
        dialog.show();
        QTreeWidget* list = dialog.List();
        EXPECT_THAT(Selected(list), ElementsAre("All Athletes"));
        Click(list, "Team A");
        QTest::keyPress(list, Qt::Key_Control);   // as a platform sends it: the state before
        Click(list, "Ivo", Qt::ControlModifier);
        // All athletes cannot join a selection of others.
        Click(list, "All Athletes", Qt::ControlModifier);
        QTest::keyRelease(list, Qt::Key_Control, Qt::ControlModifier);
        // OK within the pause still publishes what is shown.
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        EXPECT_EQ(dialog.ModalResult(), Ui::mrOk);
    }
    // One event for the whole visit: the changes before OK were not published on their own. Team A
    // brings athletes 5 and 7 and the team id 100; Ivo adds 9 but no team.
    ASSERT_EQ(published.size(), 1u);
    EXPECT_THAT(published[0].Athletes, ElementsAre(5, 7, 9));
    EXPECT_THAT(published[0].Teams, ElementsAre(100));
    EXPECT_TRUE(CommonModels::Instance().AthleteFilterModel.GetValue());

    // The first dialog is gone by now, so the selection comes from state kept outside it. The team
    // returns as one row, without Eva and Jan selected as well.
    TfrmAthletes again(nullptr);
    EXPECT_THAT(Selected(again.List()), ElementsAre("Ivo", "Team A"));
}

TEST_F(FilterDialogsTest, TheCloseBoxPublishesNothing)
{
    int published = 0;
    struct Recorder {
        void OnOk(const SelectedAthletesEvent&) { ++*count; }
        void OnReset(const ResetAthleteSelectionEvent&) { ++*count; }
        int* count;
        SwToolkit::TValueEventObserverProxy<Recorder, SelectedAthletesEvent> ok {this, &Recorder::OnOk};
        SwToolkit::TValueEventObserverProxy<Recorder, ResetAthleteSelectionEvent> reset {this, &Recorder::OnReset};
    } recorder {&published};
    TfrmAthletes dialog(nullptr);
    const auto previous = Ui::TForm::SetShowModalHook([](Ui::TForm& form) { form.CloseForm(); });
    // EXPECT rather than ASSERT: a failed ASSERT would leave the test before the previous hook is
    // put back, and later tests would run with this one.
    EXPECT_EQ(dialog.ShowModal(), Ui::mrCancel);
    Ui::TForm::SetShowModalHook(previous);
    EXPECT_EQ(published, 0);
}

// Under Ctrl, All activities and single ones shut each other out in both directions: the Ctrl
// click on Run is ignored while All activities is selected, and so is the later one on All
// activities. A plain click on Run replaces the selection, after which Ctrl adds Swim.
TEST_F(FilterDialogsTest, ActivitiesExcludeAllActivitiesWhileCtrlIsHeld)
{
    std::vector<int> published;
    bool sent = false;
    struct Recorder {
        void On(const SetSelectedActivitiesEvent& event)
        {
            *out = event.Value().Activities;
            *sent = true;
        }
        std::vector<int>* out;
        bool* sent;
        SwToolkit::TValueEventObserverProxy<Recorder, SetSelectedActivitiesEvent> proxy {this, &Recorder::On};
    } recorder {&published, &sent};

    TfrmActivities dialog(nullptr);
    dialog.show();
    QTreeWidget* list = dialog.List();
    EXPECT_THAT(Selected(list), ElementsAre("All activities"));
    QTest::keyPress(list, Qt::Key_Control);   // as a platform sends it: the state before
    Click(list, "Run", Qt::ControlModifier);
    EXPECT_THAT(Selected(list), ElementsAre("All activities"));
    QTest::keyRelease(list, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_FALSE(dialog.MultiKey());
    Click(list, "Run");
    EXPECT_THAT(Selected(list), ElementsAre("Run"));
    QTest::keyPress(list, Qt::Key_Control);   // as a platform sends it: the state before
    Click(list, "Swim", Qt::ControlModifier);
    EXPECT_THAT(Selected(list), ElementsAre("Run", "Swim"));
    Click(list, "All activities", Qt::ControlModifier);
    EXPECT_THAT(Selected(list), ElementsAre("Run", "Swim"));
    dialog.btnOkClick();
    ASSERT_TRUE(sent);
    EXPECT_THAT(published, ElementsAre(3, 4));
}

TEST_F(FilterDialogsTest, EachTextIsWholeAtTwoFontSizes)
{
    for (const double scale : {1.0, 1.5}) {
        // Set before the dialogs are made, so they are built under the scaled font, and declared
        // ahead of them, so it ends after they are gone.
        Vaskel::Testing::ScopedFontScale font(scale);
        std::unique_ptr<TfrmCalendarFilter> dialogs[] {std::make_unique<TfrmAthletes>(nullptr),
                                                       std::make_unique<TfrmActivities>(nullptr)};
        for (auto& dialog : dialogs) {
            dialog->show();
            EXPECT_THAT(Vaskel::Testing::FormFaults(*dialog), ::testing::IsEmpty())
                << dialog->objectName().toStdString() << " at " << scale;
        }
    }
}

} // namespace
} // namespace Vaskel::Calendar
