// The plan and program editors over a real database: the zone minutes, the
// OK of the plan editors, the view modes, the program list and the EPOC
// calculator, on the offscreen platform.
#include "Common/SWToolkit/LocaleSettings.h"
#include "Common/Ui/Form.h"
#include "Common/Ui/MessageBox.h"
#include "Data/CalendarItems.h"
#include "Data/ItemModels.h"
#include "Programs/Trevalo/Calendar/Model/PlanHolder.h"
#include "Programs/Trevalo/Calendar/Model/ProgramModelShop.h"
#include "Programs/Trevalo/Calendar/Model/tests/PlanModelsFixture.h"
#include "Programs/Trevalo/Calendar/PlanDetailsBody.h"
#include "Programs/Trevalo/Calendar/TfraEventDetails.h"
#include "Programs/Trevalo/Calendar/TfraTrainingPlan.h"
#include "Programs/Trevalo/Calendar/TfraZones.h"
#include "Programs/Trevalo/Calendar/TfrmEditEventDetails.h"
#include "Programs/Trevalo/Calendar/TfrmEpocCalculator.h"
#include "Programs/Trevalo/Calendar/TfrmSend.h"
#include "Programs/Trevalo/Common/TreeEvents.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "testing/FormCheck/FormCheck.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Calendar {
namespace {

// What the plan editors publish, in order.
class Trace {
public:
    // One string for the three kinds of event, each entry closed by a bar, so a single comparison
    // checks both what was published and in which order.
    std::string text;

private:
    void OnCommit(const BuilderToolkit::CommitDataEvent& event)
    {
        text += "CommitData " + std::to_string(event.Value().group) + "|";
    }
    void OnCheck(const ValueEvents::CheckDurationSumEvent&) { text += "CheckDurationSum|"; }
    void OnLoad(const ValueEvents::LoadCalendarContentEvent&) { text += "LoadCalendarContent|"; }

    SwToolkit::TValueEventObserverProxy<Trace, BuilderToolkit::CommitDataEvent> m_commit {this, &Trace::OnCommit};
    SwToolkit::TValueEventObserverProxy<Trace, ValueEvents::CheckDurationSumEvent> m_check {this, &Trace::OnCheck};
    SwToolkit::TValueEventObserverProxy<Trace, ValueEvents::LoadCalendarContentEvent> m_load {this, &Trace::OnLoad};
};

// Works on a program of three plans for days 1, 2 and 4, with the first one open. Modal dialogs do
// not wait for a user: the hook notes the form's name and runs the test's answer on it.
class PlanEditorsTest : public Testing::PlanModelsFixture {
protected:
    void SetUp() override
    {
        PlanModelsFixture::SetUp();
        m_plans = Program({1, 2, 4}, m_program);
        // Written in seconds, 45 minutes in all, past the open table; the Requery after it makes
        // the table see the value.
        m_data->Cnn.Execute("UPDATE PlanTemplate SET TotalDuration=2700 WHERE ID=?", {m_plans[0]});
        m_data->PlanTemplateTable.Requery();
        OpenPlan(m_plans[0]);
        // If the hook returns and nothing has closed the form, ShowModal gives mrCancel.
        m_previousHook = Ui::TForm::SetShowModalHook([this](Ui::TForm& form) {
            shown.push_back(form.objectName().toStdString());
            // A test may leave answer empty, and calling an empty std::function would throw.
            if (answer)
                answer(form);
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it must not outlive the test.
        Ui::TForm::SetShowModalHook(m_previousHook);
        PlanModelsFixture::TearDown();
    }

    void OpenPlan(int plan)
    {
        // The models listen from their first use on.
        Models::Plan::Holder::Instance();
        // Each of these holders has to exist before the events below are published, or it would
        // miss the one that opens the plan.
        Program::ModelShop::Instance();
        Item::Models::Instance();
        Publish<ValueEvents::CreatePlanModelsEvent>(ValueEvents::CreatePlanModels {
            &m_data->CommonDataSet, plan, &m_data->PlanTemplateTable, &m_data->ItemQuery, m_coach, -1, -1});
        Publish<ValueEvents::CreateItemModelsEvent>(
            ValueEvents::CreateItemModels {plan, &m_data->ItemTable, &m_data->ItemQuery, m_coach});
        Publish<ValueEvents::CreateProgramModelsEvent>(ValueEvents::CreateProgramModels {
            &m_data->PlanQuery, m_program, &m_data->PlanTemplateTable, &m_data->ItemQuery});
    }

    // The record type is deduced from the argument, so callers name only the event.
    template <class Event, class Record>
    static void Publish(const Record& record)
    {
        Event::Instance();
        Event::Publisher().Notify(Event(record));
    }

    // Sends real keys, so the edit's validation and key handlers run as they would for a user.
    // Selecting everything first makes the first key replace the old text.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Reads the model and not the edit, so text that was typed but not committed does not show up
    // here.
    std::string PlanName() { return ModelToolkit::ReadText(Item::Models::Instance().GetPlanNameModel()); }

    int m_program = -1;
    std::vector<int> m_plans;
    std::vector<std::string> shown;
    // Runs inside ShowModal while the dialog is open, so whatever it captures must live until that
    // call returns.
    std::function<void(Ui::TForm&)> answer;
    Ui::TForm::ShowModalHook m_previousHook;
};

TEST_F(PlanEditorsTest, ZoneMinutesAddUpInACommaLocale)
{
    // Set before the frame is built; the comma in the expected totals comes from this locale.
    SwToolkit::LocaleSettings locale("de_DE.UTF-8");
    QWidget owner;
    TfraZones zones(&owner, 8);
    Trace trace;
    Type(zones.editHRZoneDur[0], "10");
    Type(zones.editHRZoneDur[2], "20");
    // 10 and 20 minutes make half an hour, shown with tenths of a second after the decimal comma.
    EXPECT_EQ(zones.editDurationSum->text().toStdString(), "00:30:00,0");
    // Every key released in a zone edit asks for the check; the stored zones are untouched before a commit.
    EXPECT_NE(trace.text.find("CheckDurationSum|"), std::string::npos);
    EXPECT_EQ(Cell("HRZone1Duration", m_plans[0]), 0);

    // A key in the total validates it alone.
    trace.text.clear();
    // The End key changes no text, but its release still reaches the key handler of the total.
    QTest::keyClick(zones.editDurationSum, Qt::Key_End);
    EXPECT_EQ(trace.text, "");
    EXPECT_EQ(zones.editDurationSum->text().toStdString(), "00:30:00,0");

    // Minutes the model could not store (9 hours at most) are refused as they are typed.
    Type(zones.editHRZoneDur[1], "999");
    // 9 hours are 540 minutes, so 9 and 99 are accepted and the third digit, which would make 999,
    // is dropped.
    EXPECT_EQ(zones.editHRZoneDur[1]->text().toStdString(), "99");
}

TEST_F(PlanEditorsTest, OkCommitsTheDialogsGroupThenChecksTheTotal)
{
    Trace trace;
    answer = [&](Ui::TForm& form) {
        auto& dialog = static_cast<TfrmEditEventDetails&>(form);
        TPlanDetailsBody* body = dialog.fraEditEventDetailsNew1->body;
        Type(body->editName, "Intervals");
        Type(body->fraZones->editHRZoneDur[0], "10");
        Type(body->fraZones->editHRZoneDur[1], "20");
        Type(body->txtDistance, "5");
        // Typing into the zones has already published checks; clearing them leaves only what OK
        // causes.
        trace.text.clear();
        dialog.btnOk->click();
    };
    TfrmEditEventDetails dialog;
    EXPECT_EQ(dialog.ShowModal(), Ui::mrOk);
    // Both groups are committed before the sum is checked, so the check works on the new zone
    // values, and the calendar reloads last.
    EXPECT_EQ(trace.text, "CommitData 8|CommitData 9|CheckDurationSum|LoadCalendarContent|");
    EXPECT_EQ(PlanName(), "Intervals");
    // Minutes typed are stored as seconds: 20 * 60 = 1200.
    EXPECT_EQ(Cell("HRZone2Duration", m_plans[0]), 1200);
    EXPECT_EQ(Cell("TotalDuration", m_plans[0]), 1800);   // the zones' sum replaces the stored 2700
    // Kilometres typed are stored as metres.
    EXPECT_EQ(Cell("Distance", m_plans[0]), 5000);
}

TEST_F(PlanEditorsTest, ARefusedFieldKeepsTheDialogOpenAndCommitsNothing)
{
    Trace trace;
    bool focused = false;
    int result = -1;
    answer = [&](Ui::TForm& form) {
        auto& dialog = static_cast<TfrmEditEventDetails&>(form);
        TPlanDetailsBody* body = dialog.fraEditEventDetailsNew1->body;
        Type(body->editName, "Changed");
        {
            // A distance the model cannot store (20,000 km) that the edit never validated.
            const QSignalBlocker quiet(body->txtDistance);
            body->txtDistance->setText("20000");
        }
        trace.text.clear();
        dialog.btnOk->click();
        // Lets queued events run first, in case the focus is moved by one of them.
        QCoreApplication::processEvents();
        focused = body->txtDistance->hasFocus() || QApplication::focusWidget() == body->txtDistance;
        // Read while the dialog is still open, because ShowModal itself returns mrCancel once the
        // hook ends.
        result = dialog.ModalResult();
        EXPECT_TRUE(dialog.isVisible());
    };
    TfrmEditEventDetails dialog;
    EXPECT_EQ(dialog.ShowModal(), Ui::mrCancel);
    EXPECT_EQ(trace.text, "");
    EXPECT_EQ(result, Ui::mrNone);
    EXPECT_TRUE(focused);
    // The new name was valid by itself, yet it is not stored either: one refused field holds back
    // the whole commit.
    EXPECT_EQ(PlanName(), "Plan 1");
    EXPECT_EQ(Cell("Distance", m_plans[0]), 1000);
}

TEST_F(PlanEditorsTest, CancelLeavesThePlanAsItWas)
{
    answer = [](Ui::TForm& form) {
        auto& dialog = static_cast<TfrmEditEventDetails&>(form);
        Type(dialog.fraEditEventDetailsNew1->body->editName, "Never");
        dialog.btnCancel->click();
    };
    TfrmEditEventDetails dialog;
    EXPECT_EQ(dialog.ShowModal(), Ui::mrCancel);
    EXPECT_EQ(PlanName(), "Plan 1");
    // A later dialog shows the stored name.
    TfrmEditEventDetails again;
    EXPECT_EQ(again.fraEditEventDetailsNew1->body->editName->text().toStdString(), "Plan 1");
}

TEST_F(PlanEditorsTest, ViewModesShowAndEnableByModeAndTarget)
{
    ZkTools::CommonModels::Instance().EditionFlag().SetModel(std::make_unique<ModelToolkit::TValueModel<bool>>(true));
    QWidget owner;
    TfraEventDetails frame(0, &owner);
    owner.show();
    struct Case {
        int mode, target;
        bool edit, buttons, date, athletes, teams, nameEnabled, distanceReadOnly;
    };
    // In mode 3 the target decides the choices: 0 enables teams and athletes, 1 athletes only, 2
    // neither.
    const Case cases[] {
        {1, 2, true, false, false, false, false, false, true},   {2, 0, false, false, true, false, false, false, true},
        {3, 0, false, true, true, true, true, false, true},      {3, 1, false, true, true, true, false, false, true},
        {3, 2, false, true, true, false, false, false, true},    {4, 0, false, true, false, false, false, true, false},
        {7, 0, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.target));
        // The second pass sets the same mode again, which must change nothing.
        for (int twice = 0; twice < 2; ++twice) {
            frame.SetViewMode(c.mode, c.target);
            EXPECT_EQ(frame.btnEdit->isVisibleTo(&owner), c.edit);
            EXPECT_EQ(frame.panelBottom->isVisibleTo(&owner), c.buttons);
            EXPECT_EQ(frame.pnlDate->isVisibleTo(&owner), c.date);
            EXPECT_EQ(frame.comboAthletes->isEnabled(), c.athletes);
            EXPECT_EQ(frame.comboTeams->isEnabled(), c.teams);
            EXPECT_EQ(frame.editName->isEnabled(), c.nameEnabled);
            EXPECT_EQ(frame.txtDistance->isReadOnly(), c.distanceReadOnly);
            EXPECT_TRUE(frame.editName->isVisibleTo(&owner));
        }
    }
    // With the flag set to true the choices are at most disabled and stay visible, even after mode
    // 7.
    EXPECT_TRUE(frame.comboTeams->isVisibleTo(&owner));

    // In the training edition the team and athlete choices never show.
    ZkTools::CommonModels::Instance().EditionFlag().SetModel(std::make_unique<ModelToolkit::TValueModel<bool>>(false));
    // The flag changes while the frame exists, so each SetViewMode has to read it anew. Target 0
    // is the one that enabled both choices in mode 3 above.
    for (int mode = 1; mode <= 4; ++mode) {
        frame.SetViewMode(mode, 0);
        EXPECT_FALSE(frame.comboTeams->isVisibleTo(&owner));
        EXPECT_FALSE(frame.comboAthletes->isVisibleTo(&owner));
    }
}

TEST_F(PlanEditorsTest, EditTrainingPlanOpensTheDialogOnlyForGroupZeroFrames)
{
    QWidget owner;
    TfraEventDetails mainWindow(0, &owner);
    TfraEventDetails scheduling(0, &owner);
    TfrmSend send;   // its session frame is of group 10
    Publish<ValueEvents::EditTrainingPlanEvent>(ValueEvents::EditTrainingPlan {});
    // One event reaches both frames of group 0 and each opens a dialog, while the group 10 frame
    // adds none. With no answer set, each dialog ends as soon as it is noted.
    EXPECT_EQ(shown, (std::vector<std::string> {"frmEditEventDetails", "frmEditEventDetails"}));
}

TEST_F(PlanEditorsTest, SendDialogOkStaysOpenCancelCloses)
{
    TfrmSend send;
    // Stays at -1 if the hook never runs, which differs from 0 for a dialog that OK closed.
    int afterOk = -1;
    answer = [&](Ui::TForm&) {
        send.btnOK->click();
        // A close that was only queued by OK would take effect here, before the visibility is
        // read.
        QCoreApplication::processEvents();
        afterOk = send.isVisible() ? 1 : 0;
        send.btnCancel->click();
    };
    EXPECT_EQ(send.ShowModal(), Ui::mrCancel);
    EXPECT_EQ(afterOk, 1);
}

TEST_F(PlanEditorsTest, ProgramListShowsDurationsAsTimeAndKeepsTheSeconds)
{
    QWidget owner;
    TfraTrainingPlan frame(&owner);
    ASSERT_EQ(frame.treeListItems->topLevelItemCount(), 3);
    // The second pass would fail if setting the mode wrote the formatted time back into the row
    // and then formatted it again.
    for (int twice = 0; twice < 2; ++twice) {
        frame.SetViewMode(1, 2);
        // The row keeps the plain seconds, 2700, and only the shown text turns them into 45
        // minutes.
        EXPECT_EQ(frame.treeListItems->topLevelItem(0)->text(TfraTrainingPlan::colDurationIndex).toStdString(), "2700");
        EXPECT_EQ(frame.ShownText(0, TfraTrainingPlan::colDurationIndex).toStdString(), "00:45:00,0");
    }
    EXPECT_EQ(frame.treeListItems->topLevelItem(1)->text(TfraTrainingPlan::colNameIndex).toStdString(), "Plan 2");

    // A new start date moves every date and nothing else.
    frame.SetViewMode(3, 2);
    frame.dtmTrainingPlanDate->setDate(QDate(2026, 3, 2));
    std::vector<QString> dates;
    for (int row = 0; row < 3; ++row) {
        dates.push_back(frame.treeListItems->topLevelItem(row)->text(TfraTrainingPlan::colDateIndex));
        EXPECT_NE(dates.back().toStdString(), "Date");
        // The program has nothing on day 3, so the third row carries day 4. The day numbers do not
        // depend on the start date.
        EXPECT_EQ(frame.treeListItems->topLevelItem(row)->text(TfraTrainingPlan::colDayIndex).toInt(),
                  row == 2 ? 4 : row + 1);
    }
    // One week later, so each row has to show another date than the one noted before.
    frame.dtmTrainingPlanDate->setDate(QDate(2026, 3, 9));
    for (int row = 0; row < 3; ++row)
        EXPECT_NE(frame.treeListItems->topLevelItem(row)->text(TfraTrainingPlan::colDateIndex), dates[row]);
    EXPECT_EQ(frame.treeListItems->topLevelItem(0)->text(TfraTrainingPlan::colDurationIndex).toStdString(), "2700");
    EXPECT_FALSE(frame.comboTeams->isEnabled());
    EXPECT_FALSE(frame.comboAthletes->isEnabled());
    EXPECT_TRUE(frame.editRepeatWeeks->isVisibleTo(&owner));
}

TEST_F(PlanEditorsTest, CalculatorComputesTheValueNeitherFixedNorMoved)
{
    TfrmEpocCalculator calculator;
    calculator.SetMaxHr(150);
    int hr = -1;
    std::string duration;
    answer = [&](Ui::TForm&) {
        EXPECT_EQ(calculator.trackHR->maximum(), 150);
        // Fixed duration (60 minutes), EPOC moved beyond reach: the maximum heart rate.
        calculator.rdbDuration->click();
        // Of duration, EPOC and heart rate, one is fixed and one is moved, and the calculator
        // works out the third. Here that is the heart rate, which stops at the maximum of 150.
        calculator.trackEpoc->setValue(800);
        hr = calculator.trackHR->value();
        // Fixed EPOC, a heart rate far too low for it.
        calculator.rdbMaxEpoc->click();
        calculator.trackEpoc->setEnabled(true);
        // 40 of 150 is about 27 % of the maximum; no duration reaches the fixed EPOC at that rate,
        // so the label shows a message in place of a time.
        calculator.trackHR->setValue(40);
        duration = calculator.lblDuration->text().toStdString();
    };
    calculator.ShowModal();
    EXPECT_EQ(hr, 150);
    EXPECT_EQ(duration, "HR too low");
}

TEST_F(PlanEditorsTest, CalculatorWithoutAMaximumHeartRateShowsPlaceholders)
{
    // 0 stands for no value at all, and 29 is a value still too low to be taken as a maximum.
    for (int maxHr : {0, 29}) {
        TfrmEpocCalculator calculator;
        calculator.SetMaxHr(maxHr);
        // Set anew in each pass, because it refers to the calculator of that pass.
        answer = [&](Ui::TForm&) {
            calculator.trackHR->setValue(100);   // EPOC fixed: the duration would be computed
        };
        calculator.ShowModal();
        EXPECT_EQ(calculator.lblDuration->text().toStdString(), "--:--,-");
        // The duration slider keeps its 60 because nothing was computed, and the heart rate slider
        // falls back to a range up to 230.
        EXPECT_EQ(calculator.trackDuration->value(), 60);
        EXPECT_EQ(calculator.trackHR->maximum(), 230);
    }
}

TEST_F(PlanEditorsTest, CalculatorEpocFromHeartRateAndDuration)
{
    TfrmEpocCalculator calculator;
    calculator.SetMaxHr(200);
    int epoc = -1;
    answer = [&](Ui::TForm&) {
        calculator.trackHR->setValue(170);   // 85 %
        // Chosen after the heart rate is set, so the rate of 170 is the fixed value when the
        // duration moves and the EPOC is the one computed.
        calculator.rdbAverageHR->click();
        calculator.trackDuration->setValue(30);
        epoc = calculator.trackEpoc->value();
    };
    calculator.ShowModal();
    // The EPOC model gives about 125 ml/kg for 30 minutes at 85 %.
    EXPECT_NEAR(epoc, 125, 1);
    EXPECT_EQ(calculator.lblEpoc->text().toStdString(), std::to_string(epoc) + " ml/kg");
}

} // namespace
} // namespace Vaskel::Calendar

namespace Vaskel::Calendar {
namespace {

// A frame as its callers host it: filling a window's layout.
template <class Frame, class... Args>
std::unique_ptr<QWidget> Hosted(Args... args)
{
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    // The frame's constructor must take its parent last. The window owns the layout and the frame,
    // so releasing the window frees both.
    layout->addWidget(new Frame(args..., window.get()));
    return window;
}

TEST_F(PlanEditorsTest, EveryEditorShowsEachTextWholeAtTwoFontSizes)
{
    // Holds functions and not finished forms, so each form is built anew under the font scale of
    // its pass.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> forms {
        {"plan dialog", [] { return std::make_unique<TfrmEditEventDetails>(); }},
        {"plan frame", [] { return Hosted<TfraEventDetails>(0); }},
        {"editable plan frame", [] { return Hosted<TfraEditEventDetails>(0); }},
        {"program frame", [] { return Hosted<TfraTrainingPlan>(); }},
        {"zones", [] {
             // Built by hand because TfraZones takes its parent first, which Hosted cannot pass.
             auto window = std::make_unique<QWidget>();
             (new QVBoxLayout(window.get()))->addWidget(new TfraZones(window.get(), 8));
             return window;
         }},
        {"send", [] { return std::make_unique<TfrmSend>(); }},
        {"EPOC calculator", [] {
             auto calculator = std::make_unique<TfrmEpocCalculator>();
             // With a usable maximum the calculator shows real values, so their texts are measured
             // and not the placeholders.
             calculator->SetMaxHr(180);
             return calculator;
         }},
    };
    for (const double scale : {1.0, 1.5}) {
        // Lives for one pass of the outer loop, so it is set before the forms are made and gone
        // before the next scale applies.
        Vaskel::Testing::ScopedFontScale font(scale);
        for (const auto& [name, make] : forms) {
            std::unique_ptr<QWidget> form = make();
            form->show();
            // Compared with an empty list, so a failure prints the faults themselves along with
            // the form's name and the scale.
            EXPECT_EQ(Vaskel::Testing::FormFaults(*form), std::vector<std::string> {}) << name << " at " << scale;
        }
    }
}

} // namespace
} // namespace Vaskel::Calendar
