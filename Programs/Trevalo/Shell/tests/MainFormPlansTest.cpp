// The plan and program editors in the main form over the shell tests' real
// database: a plan is edited, sent to an athlete's calendar and shown there,
// a program of three plans is scheduled from a start date, and the EPOC
// calculator works for the selected athlete.
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Data/CalendarItems.h"
#include "Data/ItemModels.h"
#include "Programs/Trevalo/Calendar/Model/PlanHolder.h"
#include "Programs/Trevalo/Calendar/Model/ProgramModelShop.h"
#include "Programs/Trevalo/Calendar/PlanDetailsBody.h"
#include "Programs/Trevalo/Calendar/TPlanFrames.h"
#include "Programs/Trevalo/Calendar/TfraEventDetails.h"
#include "Programs/Trevalo/Calendar/TfraTrainingPlan.h"
#include "Programs/Trevalo/Calendar/TfraZones.h"
#include "Programs/Trevalo/Calendar/TfrmEditEventDetails.h"
#include "Programs/Trevalo/Calendar/TfrmEpocCalculator.h"
#include "Programs/Trevalo/Navigator/DBTreeFrame.h"
#include "Programs/Trevalo/Navigator/LocalDataFrame.h"
#include "Programs/Trevalo/Shell/CommonForm.h"
#include "Programs/Trevalo/Shell/tests/MainFormFixture.h"

#include <QDateEdit>
#include <QLayout>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace Vaskel::Shell {
namespace {

using Calendar::TfraEventDetails;

// Drives the editors through the events that the data tree and the menus publish, instead of
// calling the frames directly. Models are bound first, then the frame is shown, then an event
// opens a dialog that the test's modal hook fills in; the results are read back from the database
// with SQL.
class MainFormPlans : public Shell::Testing::MainFormFixture {
protected:
    // Wraps the record in its event and notifies the subscribers. Callers check the results on the
    // next line, so the handlers have to finish within this call.
    template <class Event, class Record>
    static void Publish(const Record& record)
    {
        Event::Instance();
        Event::Publisher().Notify(Event(record));
    }

    // Returns the first column of the first row, with the values bound to the question marks in
    // order. No row gives -999, which cannot be mistaken for a real count, duration or distance.
    static double Number(const std::string& sql, const std::vector<Db::Variant>& values)
    {
        Db::TADOQuery query(&Data().Cnn);
        query.SetSQL(sql);
        for (const Db::Variant& value : values)
            query.Parameters().Add(value);
        query.Open();
        return query.IsEmpty() ? -999 : query.Fields(0).AsFloat();
    }

    // Sends real key strokes, so the editor's own input handling runs. Selecting all first makes
    // the text replace the old value instead of being added to it.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // What the data tree publishes when it selects a plan or a program.
    void SelectAsTheTreeDoes(int id, bool program, int coach, int athlete)
    {
        // The models must be bound before the Show event at the end, which carries only the id and
        // a flag. For a program, its id goes to the program, plan and item models alike.
        if (program)
            Publish<ValueEvents::CreateProgramModelsEvent>(ValueEvents::CreateProgramModels {
                &Data().PlanQuery, id, &Data().PlanTemplateTable, &Data().ItemQuery});
        Publish<ValueEvents::CreatePlanModelsEvent>(ValueEvents::CreatePlanModels {
            &Data().PlanQuery, id, &Data().PlanTemplateTable, &Data().ItemQuery, coach, -1, athlete});
        Publish<ValueEvents::CreateItemModelsEvent>(
            ValueEvents::CreateItemModels {id, &Data().ItemTable, &Data().ItemQuery, coach});
        if (program)
            Publish<ValueEvents::ShowProgramEvent>(ValueEvents::ShowProgram {id, true});
        else
            Publish<ValueEvents::ShowPlanEvent>(ValueEvents::ShowPlan {id, true});
    }
};

// One long run, in which each stage needs the rows of the one before: the edited plan is sent to
// the calendar, then its whole program is scheduled, and the same athlete is used for the
// calculator.
TEST_F(MainFormPlans, PlansAreEditedSentScheduledAndTheCalculatorServesTheAthlete)
{
    const int coach = NewUser();
    AnswerLogin(coach);
    ShowForm();
    ASSERT_TRUE(ProcessEventsUntil([this] { return !form->FirstShowPending(); }));
    ASSERT_NE(form->PlanFrames(), nullptr);
    EXPECT_TRUE(form->mnuTrainingCalc->isEnabled());
    TCoachAthleteData person;
    person.Type = 2;
    person.Name = "Runner of plans";
    person.ParentId = coach;
    // The calculator depends on this value: its heart rate slider ends at 200, and 170 of 200
    // gives the 85 % used at the end.
    person.MaxHR = 200;
    int athlete = -1;
    Data().SaveCoachAthlete(athlete, person);
    const int program = Data().AddTrainingProgram(coach);
    // The program comes with a first plan of its own, so two more make the three asserted below.
    Data().AddTrainingPlan(program, program);
    Data().AddTrainingPlan(program, program);
    std::vector<int> plans;
    {
        Db::TADOQuery query(&Data().Cnn);
        query.SetSQL("SELECT ID FROM PlanTemplate WHERE TrainingProgramId=? ORDER BY ID");
        query.Parameters().Add(program);
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
            plans.push_back(query.Fields(0).AsInteger());
    }
    ASSERT_EQ(plans.size(), 3u);
    // Puts the plans on days 1, 3 and 5 of the program, which later become offsets of 0, 2 and 4
    // days from the start date.
    for (std::size_t i = 0; i < plans.size(); ++i)
        Data().Cnn.Execute("UPDATE PlanTemplate SET Day=? WHERE ID=?", {static_cast<int>(2 * i + 1), plans[i]});
    // The days were written by a direct SQL statement, so the table has to read its rows again to
    // show them.
    Data().PlanTemplateTable.Requery();
    ASSERT_EQ(Number("SELECT COUNT(*) FROM PlanTemplate WHERE TrainingProgramId=?", {program}), 3);

    // The plan is shown in the bottom area and edited through its dialog.
    SelectAsTheTreeDoes(plans[0], false, coach, athlete);
    EXPECT_EQ(form->PlanFrames()->EventDetails()->ViewMode(), 1);
    // In the place of the bottom list, in front of it (until the tree's next
    // selection of logs brings the list back).
    form->panBottom->layout()->activate();
    EXPECT_EQ(form->PlanFrames()->EventDetails()->geometry(), form->itemsFrame->geometry());
    // Qt keeps sibling widgets in stacking order, the last child on top, so a higher index means
    // in front.
    const QObjectList& stack = form->panBottom->children();
    EXPECT_GT(stack.indexOf(form->PlanFrames()->EventDetails()), stack.indexOf(form->itemsFrame));
    // Stands in for the user in every modal dialog of this test. The dialogs are told apart by
    // type, and the two that share TfrmCommon by the frame found inside. The hook of the fixture
    // is kept, to be put back at the end.
    const Ui::TForm::ShowModalHook fixtureHook = Ui::TForm::SetShowModalHook([&](Ui::TForm& shown) {
        if (auto* edit = qobject_cast<Calendar::TfrmEditEventDetails*>(&shown)) {
            Calendar::TPlanDetailsBody* body = edit->fraEditEventDetailsNew1->body;
            // Zone times are typed in minutes and the distance in kilometres, but stored in
            // seconds and metres: 30 gives 1800, 30 + 15 gives 2700 in total, and 8 gives 8000.
            Type(body->fraZones->editHRZoneDur[0], "30");
            Type(body->fraZones->editHRZoneDur[2], "15");
            Type(body->txtDistance, "8");
            edit->btnOk->click();
        } else if (auto* host = qobject_cast<TfrmCommon*>(&shown)) {
            if (auto* details = host->findChild<TfraEventDetails*>()) {
                EXPECT_EQ(host->windowTitle().toStdString(), "Send to Calendar");
                details->dtpEventDate->setDate(QDate(2026, 5, 4));
                // The athlete chosen in the plan models.
                Models::Plan::Holder::Instance().GetAthleteSelectionModel()->SetSelection(
                    details->comboAthletes->findText("Runner of plans"));
                details->btnOk->click();
            } else if (auto* plan = host->findChild<Calendar::TfraTrainingPlan*>()) {
                EXPECT_EQ(host->windowTitle().toStdString(), "Schedule Training Program to calendar");
                EXPECT_EQ(plan->treeListItems->topLevelItemCount(), 3);
                plan->Button1->click();
            }
        } else if (auto* calculator = qobject_cast<Calendar::TfrmEpocCalculator*>(&shown)) {
            EXPECT_EQ(calculator->windowTitle().toStdString(), "Calculate estimated training effect : Runner of plans");
            EXPECT_EQ(calculator->trackHR->maximum(), 200);
            calculator->trackHR->setValue(170);
            calculator->rdbAverageHR->click();
            calculator->trackDuration->setValue(30);
        }
    });
    // The dialog opens, is filled in and is accepted inside this call, so the row can be checked
    // at once.
    Publish<ValueEvents::EditTrainingPlanEvent>(ValueEvents::EditTrainingPlan {});
    EXPECT_EQ(Number("SELECT HRZone1Duration FROM PlanTemplate WHERE ID=?", {plans[0]}), 1800);
    EXPECT_EQ(Number("SELECT TotalDuration FROM PlanTemplate WHERE ID=?", {plans[0]}), 2700);
    EXPECT_EQ(Number("SELECT Distance FROM PlanTemplate WHERE ID=?", {plans[0]}), 8000);

    // Sent to the athlete's calendar: a placed plan that the calendar lists.
    Publish<ValueEvents::SendToCalendarEvent>(ValueEvents::SendToCalendar {true, plans[0], "Plan 1", 1});
    const double may4 = Ui::FromQDateTime(QDate(2026, 5, 4).startOfDay());
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Plan WHERE athleteId=? AND TrainingProgramId=?", {athlete, program}), 1);
    // Dates are stored as day numbers with the time as a fraction, so the tolerance of 1e-6 is
    // less than a tenth of a second.
    EXPECT_NEAR(Number("SELECT Date FROM Plan WHERE athleteId=?", {athlete}), may4, 1e-6);
    EXPECT_EQ(Number("SELECT TotalDuration FROM Plan WHERE athleteId=?", {athlete}), 2700);
    bool listed = false;
    // The calendar's own list must hold the plan too, as a stored row alone would not show that
    // the calendar was refreshed.
    for (const auto& item : Calendar::CommonModels::Instance().CalendarItemModel.GetValue())
        listed = listed || (item && item->Type == 9 && item->AthleteID == athlete);
    EXPECT_TRUE(listed);

    // The program of three plans, scheduled from 1 June 2026.
    SelectAsTheTreeDoes(program, true, coach, athlete);
    const double june1 = Ui::FromQDateTime(QDate(2026, 6, 1).startOfDay());
    Publish<ValueEvents::ScheduleDataEvent>(ValueEvents::ScheduleData {june1, false});
    std::vector<double> dates;
    {
        Db::TADOQuery query(&Data().Cnn);
        query.SetSQL("SELECT Date FROM Plan WHERE athleteId=? AND Date>=? ORDER BY Date");
        query.Parameters().Add(athlete);
        // Half a day of slack keeps a rounded midnight of 1 June in the result, while the plan
        // sent to 4 May stays out.
        query.Parameters().Add(june1 - 0.5);
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
            dates.push_back(query.Fields(0).AsFloat());
    }
    ASSERT_EQ(dates.size(), 3u);
    // A plan of day d lands on the start date + d - 1, so days 1, 3 and 5 fall on 1, 3 and 5 June.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(dates[i], june1 + (i == 0 ? 0 : i == 1 ? 2 : 4), 1e-6);

    // The calculator for the athlete selected in the tree.
    form->fraLocalData->Tree()->Refresh();
    // The athlete was saved straight to the database after the form was shown, so the tree is
    // refreshed before it can be selected by id.
    form->fraLocalData->Tree()->SelectIds({athlete});
    form->mnuTrainingCalc->trigger();
    // The EPOC model gives about 125 ml/kg for 30 minutes at 85 %.
    EXPECT_NEAR(form->PlanFrames()->EpocCalculator()->trackEpoc->value(), 125, 1);
    Ui::TForm::SetShowModalHook(fixtureHook);
}

} // namespace
} // namespace Vaskel::Shell
