// The athletes window with its two lists and the sender dialog, on a real
// athlete manager and coach file (offscreen).
#include "Programs/Monitor/AthleteForms/AthleteSenderForm.h"
#include "Programs/Monitor/AthleteForms/AthletesForm.h"
#include "Programs/Monitor/AthleteManager/tests/AthleteTestSupport.h"
#include "testing/FormCheck/FormCheck.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace AthleteTest;
namespace Model = Vaskel::ModelToolkit;

// Keeps the athlete id of each change event in order of arrival, so a test can check the sequence
// as well as the last id. The vector is declared before the proxy, so it exists before an event
// can come in and is destroyed after the proxy.
struct Changes {
    void On(const AthleteChangedEvent& e) { ids.push_back(e.Value().AthleteId); }
    std::vector<int> ids;
    TValueEventObserverProxy<Changes, AthleteChangedEvent> p{this, &Changes::On};
};

// The manager is built from the coach's surroundings, so the coach must stay declared first:
// members are built in this order and destroyed in reverse.
class ListsTest : public testing::Test {
protected:
    // Hands out pointers into the fixture, so windows built from separate calls share one set of
    // models and must be destroyed before the fixture. Locals of a test body are.
    AthleteListModels Models()
    {
        AthleteListModels m;
        m.DiaryAthletes = &coach.application.managerAthletes;
        m.OwnAthletes = &coach.application.monitorAthletes;
        m.ManagerEditEnabled = &manager.ManagerEditEnabledModel();
        m.MonitorEditEnabled = &manager.MonitorEditEnabledModel();
        m.SelectedAthlete = &manager.SelectedAthleteModel();
        m.ManagerLink = &link;
        m.RemoveAthlete = &manager.RemoveAthleteFunction();
        // Answers yes without a dialog and counts the question, which lets a test tell a removal
        // that asked from a click that stopped earlier.
        m.ConfirmRemove = [this] {
            ++questions;
            return true;
        };
        m.SendToDiary = [this] { ++senders; };
        return m;
    }

    Coach coach;
    AthleteManagerImp manager{coach.Surroundings()};
    Model::TValueModel<bool> link{false};
    Changes changes;
    int questions = 0;
    int senders = 0;
};

TEST_F(ListsTest, TheWindowGivesTheRoomToTheOpenLists)
{
    // The link is still false here, so the window opens with the diary's list hidden.
    TfrmAthletes window(Models());
    window.show();
    EXPECT_EQ(window.height(), 322);
    EXPECT_TRUE(window.ManagerFrame()->listHidden);
    // With both lists hidden nothing is left to stretch: the height falls to 122, and the resize
    // to 500 below does not hold.
    window.MonitorFrame()->HideList();
    EXPECT_EQ(window.height(), 122);
    window.resize(740, 500);
    EXPECT_EQ(window.height(), 122);

    link.SetValue(true);
    // A second window is built because the first was opened without the link; this one starts with
    // both lists shown.
    TfrmAthletes linked(Models());
    linked.show();
    EXPECT_FALSE(linked.ManagerFrame()->listHidden);
    // 373 pixels in all. The 301 left beyond 39 and 33 is odd on purpose of the check: halved it
    // gives each panel 150, with one pixel over.
    linked.resize(740, 39 + 33 + 301);
    EXPECT_EQ(linked.pnlManagerAthletes->height(), 150);
    EXPECT_EQ(linked.pnlMonitorAthletes->height(), 150);
    EXPECT_EQ(linked.MonitorFrame()->height(), 150);
}

TEST_F(ListsTest, ListsReportTheirFirstAthleteAndFollowTheirModels)
{
    // Building the frame is enough to report its first athlete, here 3. The own list built later
    // adds 1, hence the order {3, 1}.
    TfraManagerAthletes diary(Models());
    EXPECT_EQ(changes.ids, std::vector<int>{3});
    ASSERT_EQ(diary.dxManagerAthletes->topLevelItemCount(), 1);
    EXPECT_EQ(diary.dxManagerAthletes->topLevelItem(0)->text(7), "17");
    EXPECT_TRUE(diary.btnEditManager->isEnabled());

    TfraMonitorAthletes own(Models());
    EXPECT_EQ(changes.ids, (std::vector<int>{3, 1}));
    EXPECT_TRUE(own.btnEditMonitor->isEnabled());
    EXPECT_FALSE(own.btnSendToManager->isEnabled());   // no link to the diary
    // The frame already exists, so this checks that the button follows the link model and is not
    // just set up once.
    link.SetValue(true);
    EXPECT_TRUE(own.btnSendToManager->isEnabled());

    // Monitoring only: stored, refilled, the first athlete focused again.
    changes.ids.clear();
    diary.dxManagerAthletes->topLevelItem(0)->setCheckState(8, Qt::Checked);
    QCoreApplication::processEvents();   // the change refills the list once it is done with the row
    EXPECT_EQ(coach.application.managerAthletes.GetValue()[0].MonitoringOnly, 1);
    EXPECT_EQ(diary.dxManagerAthletes->topLevelItem(0)->checkState(8), Qt::Checked);
    ASSERT_FALSE(changes.ids.empty());   // once per notification of the list
    // Compares the number of 3s with the number of reports, so the test does not depend on how
    // many notifications come, only on each of them naming athlete 3. The cast matches the signed
    // result of std::count.
    EXPECT_EQ(std::count(changes.ids.begin(), changes.ids.end(), 3), std::ptrdiff_t(changes.ids.size()));
    EXPECT_EQ(diary.dxManagerAthletes->currentItem(), diary.dxManagerAthletes->topLevelItem(0));

    // Removing both own athletes: the last one leaving reports no athlete.
    Publish(AthleteChangedData{2});
    // The publish before each click selects the athlete to remove: first 2, then 1. Athlete 1 is
    // thus the last one to leave.
    own.btnRemoveClick();
    Publish(AthleteChangedData{1});
    // Cleared after the publish, which is itself recorded; what remains to compare is the report
    // caused by the removal.
    changes.ids.clear();
    own.btnRemoveClick();
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(own.dxMonitorAthletes->topLevelItemCount(), 0);
    EXPECT_EQ(changes.ids, std::vector<int>{0});
    // With id 0 selected the click must end before the confirmation, so the count of questions
    // stays at 2.
    manager.SelectedAthleteModel().SetValue(0);
    own.btnRemoveClick();
    EXPECT_EQ(questions, 2);
}

// A press on a row as the user makes it.
void PressRow(QTreeWidget* list, QTreeWidgetItem* row)
{
    // visualItemRect answers in viewport coordinates, so the click has to go to the viewport; sent
    // to the tree itself, it would be off by the header and frame.
    const QRect cell = list->visualItemRect(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}

std::vector<bool> ShownSelected(QTreeWidget* diary, QTreeWidget* own)
{
    // A current row need not be selected, so both are asked for. A list without a current row
    // counts as false, and the null check keeps it from being dereferenced.
    return {diary->currentItem() && diary->currentItem()->isSelected(), own->currentItem() && own->currentItem()->isSelected()};
}

TEST_F(ListsTest, TheButtonsActOnTheRowShownSelectedInEitherList)
{
    link.SetValue(true);
    TfrmAthletes window(Models());
    window.show();
    window.activateWindow();
    // The steps below rely on focus moving between the lists, and focus events need an active
    // window. Without one the later checks would mean nothing, so the test stops here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTreeWidget* diary = window.ManagerFrame()->dxManagerAthletes;
    QTreeWidget* own = window.MonitorFrame()->dxMonitorAthletes;
    TfraMonitorAthletes* ownFrame = window.MonitorFrame();
    // Reads the buttons anew at each call, in the order edit, remove, send; the expected vectors
    // use the same order.
    const auto ownButtons = [&] {
        return std::vector<bool>{ownFrame->btnEditMonitor->isEnabled(), ownFrame->btnRemove->isEnabled(),
                                 ownFrame->btnSendToManager->isEnabled()};
    };
    const std::vector<bool> all{true, true, true}, none{false, false, false};
    // The own list was filled last: its first athlete, Ann, is the one acted on.
    EXPECT_EQ(manager.SelectedAthleteModel().GetValue(), 1);
    EXPECT_EQ(ShownSelected(diary, own), (std::vector<bool>{false, true}));

    // One user action and the state expected after it. The steps share one window and each starts
    // from what the one before left, so their order is part of the test.
    struct Step {
        const char* name;
        std::function<void()> act;
        int selected;
        std::vector<bool> shown;   // diary row, own row
        bool diaryEdit;
        std::vector<bool> own;
    };
    // The actions go back and forth between the lists, giving the selected ids 3, 1, 3, 1, 3, 2.
    // Each of the first five thus returns to a row that was already current in its list, where no
    // change of current row can be relied on to report it.
    const Step steps[] = {
        {"a press on the diary's row", [&] { PressRow(diary, diary->topLevelItem(0)); }, 3, {true, false}, true, none},
        {"a press on the own row that stayed current", [&] { PressRow(own, own->currentItem()); }, 1, {false, true},
         false, all},
        {"Monitoring Only ticked in the diary's list",
         [&] {
             // setCheckState moves no focus by itself, so the focus a real mouse press would bring
             // is set first.
             diary->setFocus(Qt::MouseFocusReason);
             diary->topLevelItem(0)->setCheckState(8, Qt::Checked);
             QCoreApplication::processEvents();
         },
         3, {true, false}, true, none},
        {"the own list entered from the keyboard", [&] { own->setFocus(Qt::TabFocusReason); }, 1, {false, true},
         false, all},
        {"the diary's list entered from the keyboard", [&] { diary->setFocus(Qt::BacktabFocusReason); }, 3,
         {true, false}, true, none},
        {"another own row pressed", [&] { PressRow(own, own->topLevelItem(1)); }, 2, {false, true}, false, all},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(manager.SelectedAthleteModel().GetValue(), step.selected);
        EXPECT_EQ(ShownSelected(diary, own), step.shown);
        EXPECT_EQ(window.ManagerFrame()->btnEditManager->isEnabled(), step.diaryEdit);
        EXPECT_EQ(ownButtons(), step.own);
    }
}

// A coach giving belts row after row: each save refills the list, and the
// row just saved stays the one selected and acted on.
TEST_F(ListsTest, ASavedAthleteKeepsItsRowSelected)
{
    link.SetValue(true);
    TfrmAthletes window(Models());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTreeWidget* own = window.MonitorFrame()->dxMonitorAthletes;
    ASSERT_EQ(own->topLevelItemCount(), 2);
    // The second row is pressed because a refill that fell back on the first row would otherwise
    // go unnoticed.
    PressRow(own, own->topLevelItem(1));
    ASSERT_EQ(manager.SelectedAthleteModel().GetValue(), 2);

    // A copy is edited and stored whole; it is SetValue that notifies the list, not the change to
    // the copy.
    std::vector<AthleteData> athletes = coach.application.monitorAthletes.GetValue();
    athletes[1].BeltId = 21;   // Bob gets a belt, as the editor's Save stores it
    changes.ids.clear();
    coach.application.monitorAthletes.SetValue(athletes);

    // The current item is asked for again after the refill, as a row pointer taken before it may
    // no longer be valid.
    ASSERT_NE(own->currentItem(), nullptr);
    EXPECT_EQ(own->currentItem()->text(0), "Bob");
    EXPECT_EQ(own->currentItem()->text(7), "21");
    EXPECT_TRUE(own->currentItem()->isSelected());
    EXPECT_EQ(manager.SelectedAthleteModel().GetValue(), 2);
    ASSERT_FALSE(changes.ids.empty());   // once per notification of the list
    // A brief jump to another athlete fails too: reports of 2, 1, 2 would count two against a size
    // of three.
    EXPECT_EQ(std::count(changes.ids.begin(), changes.ids.end(), 2), std::ptrdiff_t(changes.ids.size()));

    // The row's athlete gone: the list falls back on its first athlete.
    athletes.erase(athletes.begin() + 1);
    coach.application.monitorAthletes.SetValue(athletes);
    ASSERT_NE(own->currentItem(), nullptr);
    EXPECT_EQ(own->currentItem()->text(0), "Ann");
    EXPECT_EQ(manager.SelectedAthleteModel().GetValue(), 1);
}

class SenderTest : public ListsTest {
protected:
    // The fixture's base, with its manager, is complete before this body runs, so the manager is
    // there to receive the choice of athlete 1.
    SenderTest() { Publish(AthleteChangedData{1}); }
    AthleteSenderModels SenderModels()
    {
        AthleteSenderModels m;
        // The id -1 stands for the athlete being edited or created; the other models take no id.
        m.Name = &manager.NameModel(-1);
        m.Weight = &manager.WeightModel();
        m.Height = &manager.HeightModel();
        m.Smoker = &manager.SmokerModel();
        m.MetricUnits = &manager.MetricUnitsModel();
        m.YearOfBirth = &manager.YearOfBirthSelection();
        m.ActivityLevel = &manager.ActivityLevelSelection();
        m.Gender = &manager.GenderSelection();
        return m;
    }
    // Enters values without submitting them. The activity level is chosen here because
    // btnCreateClick refuses without one; index 4 is the fifth choice. Metric callers leave the
    // inches empty.
    void Fill(TfrmAthleteSender& sender, const QString& weight, const QString& height, const QString& inches = {})
    {
        sender.dbLevelOfActivity->setCurrentIndex(4);
        sender.dxWeight->setText(weight);
        sender.dxHeight->setText(height);
        sender.dxDbInchEdit->setText(inches);
    }
};

TEST_F(SenderTest, HeightsInFeetAndInchesAreTruncatedCentimetres)
{
    // 180 / 2.54 is 70.866 inches; five feet take 60 of them and leave 10.866.
    EXPECT_EQ(ToFeetInches(180).Feet, 5);
    EXPECT_NEAR(ToFeetInches(180).Inches, 10.8661417322835, 1e-12);
    manager.HeightModel().SetValue(180);
    TfrmAthleteSender sender(SenderModels());
    sender.SetMetric(false);
    EXPECT_EQ(sender.dxHeight->text(), "5");
    EXPECT_EQ(sender.dxDbInchEdit->text(), "10.8661417322835");
    EXPECT_EQ(sender.lblHeightUnit->text(), "ft");
    EXPECT_TRUE(sender.dxDbInchEdit->isVisibleTo(&sender));

    struct Case {
        const char* feet;
        const char* inches;
        int stored;   // 0: refused
    };
    // 5'11'' is 71 in or 180.34 cm, stored as 180. 6'0'' is 182.88 cm and gives 182, where
    // rounding would give 183. 3'3'' is 99.06 cm, cut to 99 and so under the minimum of 100.
    // 9'10'' is 299.72 cm, giving 299.
    const Case cases[] = {{"5", "11", 180}, {"6", "0", 182}, {"3", "3", 0}, {"9", "10", 299}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.feet) + " ft " + c.inches + " in");
        coach.trace.messages.clear();
        Fill(sender, "154.3", c.feet, c.inches);
        sender.btnCreateClick();
        if (c.stored == 0) {
            EXPECT_EQ(sender.RejectedControl(), sender.dxHeight);
            EXPECT_EQ(coach.trace.messages, std::vector<std::string>{"Height should be between 3'3'' - 9'10''"});
        } else {
            EXPECT_EQ(sender.RejectedControl(), nullptr);
            EXPECT_EQ(manager.HeightModel().GetValue(), c.stored);
            // The weight was typed in pounds but the model holds kilograms, about 69.99 here; the
            // tolerance allows for floating-point error.
            EXPECT_NEAR(manager.WeightModel().GetValue(), 154.3 / 2.2046, 1e-9);
        }
    }
}

TEST_F(SenderTest, MetricValuesAreCheckedBeforeAnyIsWritten)
{
    TfrmAthleteSender sender(SenderModels());
    struct Case {
        const char* weight;
        const char* height;
        bool passes;
        const char* message;
    };
    // The passing case must stay last: the refused ones check that the stored height is still 0,
    // which holds only until a height has been written. An empty message means the text is not
    // compared.
    const Case cases[] = {{"72.55", "180", false, ""},
                          {"", "180", false,
                           "The athlete cannot be sent to the diary yet. Missing:\nWeight: enter the athlete's weight"},
                          {"72.5", "99.9", false, "Height should be between 100 - 300 cm"},
                          {"72.5", "300.1", false, "Height should be between 100 - 300 cm"},
                          {"30", "180", false, "Weight should be between 40 - 250 kg"},
                          {"72.5", "100", true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.weight) + " kg " + c.height + " cm");
        coach.trace.messages.clear();
        coach.sent.clear();
        Fill(sender, c.weight, c.height);
        sender.btnCreateClick();
        EXPECT_EQ(sender.RejectedControl() == nullptr, c.passes);
        if (*c.message) {
            EXPECT_EQ(coach.trace.messages, std::vector<std::string>{c.message});
        }
        EXPECT_EQ(coach.sent.size(), c.passes ? 1u : 0u);
        if (!c.passes) {
            // Most of these heights or weights are valid on their own, so a height of 0 shows that
            // one bad field keeps the other from being stored.
            EXPECT_EQ(manager.HeightModel().GetValue(), 0);
        }
    }
    EXPECT_EQ(manager.WeightModel().GetValue(), 72.5);

    // No level of activity chosen: OK says so and sends nothing.
    coach.trace.messages.clear();
    coach.sent.clear();
    Fill(sender, "72.5", "180");
    // Must follow Fill, which chooses an activity level itself.
    sender.dbLevelOfActivity->setCurrentIndex(-1);
    sender.btnCreateClick();
    EXPECT_EQ(sender.RejectedControl(), sender.dbLevelOfActivity);
    EXPECT_EQ(coach.trace.messages, std::vector<std::string>{"The athlete cannot be sent to the diary yet. "
                                                             "Missing:\nLevel of activity: choose one"});
    EXPECT_TRUE(coach.sent.empty());
}

TEST_F(SenderTest, CancelPutsTheUnitsBackAndOkSendsTheRecord)
{
    {
        // The inner scope destroys the cancelled dialog before the next one is built on the same
        // models.
        TfrmAthleteSender sender(SenderModels());
        sender.rbImperial->click();
        EXPECT_FALSE(manager.MetricUnitsModel().GetValue());
        EXPECT_EQ(sender.lblWeightUnit->text(), "Lbs");
        sender.btnCancelClick();
        EXPECT_TRUE(manager.MetricUnitsModel().GetValue());
    }
    // Set before the record is made: with isCorvane true the team field carries the coach id 12,
    // otherwise it would be -1.
    coach.application.isCorvane.SetValue(true);
    coach.application.managerCoachId.SetValue(12);
    TfrmAthleteSender sender(SenderModels());
    EXPECT_EQ(sender.txtAthleteName->text(), "Ann");
    Fill(sender, "61.5", "172");
    // Index 1 is the second gender choice, whose value is false, so the IsMale byte checked below
    // is 0.
    sender.cmbGender->setCurrentIndex(1);
    sender.btnCreateClick();
    ASSERT_EQ(coach.sent.size(), 1u);
    EXPECT_EQ(coach.sent[0].Type, 7);
    // The offsets are spelled out instead of using the record type, so a field that moves in the
    // layout fails here. memcpy reads the numbers without needing the buffer to be aligned for
    // them.
    const unsigned char* bytes = coach.sent[0].Data;
    double weight = 0;
    std::int32_t height = 0, team = 0, id = 0;
    double level = 0;
    std::memcpy(&weight, bytes + 104, 8);
    std::memcpy(&height, bytes + 112, 4);
    std::memcpy(&level, bytes + 120, 8);
    std::memcpy(&team, bytes + 140, 4);
    std::memcpy(&id, bytes + 144, 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 4)), "Ann");
    EXPECT_EQ(weight, 61.5);
    EXPECT_EQ(height, 172);
    EXPECT_EQ(bytes[116], 0);   // female
    // Fill picked index 4, and the record carries that choice's value, 5.0, not its index.
    EXPECT_EQ(level, 5.0);
    EXPECT_EQ(team, 12);
    EXPECT_EQ(id, 1);
}

TEST_F(SenderTest, TheAthletesWindowAndTheSenderShowEachTextWholeAtTwoFontSizes)
{
    for (const double scale : {1.0, 1.5}) {
        // Declared ahead of the forms in the loop body, so they are built, shown and destroyed
        // while the scaled font is in force.
        Vaskel::Testing::ScopedFontScale font(scale);
        TfrmAthletes window(Models());
        window.show();
        // Comparing with an empty list, rather than testing for emptiness, makes a failure print
        // the faults found.
        EXPECT_EQ(Vaskel::Testing::FormFaults(window), std::vector<std::string>{}) << "athletes at " << scale;
        for (const bool metric : {true, false}) {
            // Set before the dialog is built, so it opens in that unit; the imperial layout also
            // shows the inch field.
            manager.MetricUnitsModel().SetValue(metric);
            TfrmAthleteSender sender(SenderModels());
            sender.show();
            EXPECT_EQ(Vaskel::Testing::FormFaults(sender), std::vector<std::string>{})
                << "sender " << (metric ? "metric" : "imperial") << " at " << scale;
        }
    }
}

} // namespace
