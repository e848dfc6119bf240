// The main form with the application logic root: a log selected as the
// data tree selects it is bound in the details, shown in the user's units
// and edited into its file; the empty frame follows the root; the help
// command without help pages says so.
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Common/Ui/MessageBox.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/TrainingLog.h"
#include "Programs/Trevalo/LogDetails/LogDetailsFrame.h"
#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"
#include "Programs/Trevalo/LogDetails/Model/ItemController.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"
#include "Programs/Trevalo/Shell/EmptyFrame.h"
#include "Programs/Trevalo/Shell/tests/MainFormFixture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QLabel>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Vaskel;
using namespace Vaskel::Shell;

namespace {

// Records the names of four kinds of log event in the order they arrive. All handlers append to
// the one list, so a test can check the order between different kinds, not just that each was
// sent.
struct HeardLogEvents {
    void OnRefresh(const Training::RefreshLogDetailsEvent&) { seen.push_back("RefreshLogDetails"); }
    void OnChanged(const ValueEvents::LogChangedEvent&) { seen.push_back("LogChanged"); }
    void OnShowLog(const ValueEvents::ShowLogEvent&) { seen.push_back("ShowLog"); }
    void OnSelected(const Training::SelectedLogsEvent&) { seen.push_back("SelectedLogs"); }
    // Declared before the observers, so it exists before the first of them can call a handler and
    // is destroyed after the last of them is gone.
    std::vector<std::string> seen;
    // The observers hold this object's address, so it has to stay where it was built for as long
    // as it listens.
    SwToolkit::TValueEventObserverProxy<HeardLogEvents, Training::RefreshLogDetailsEvent> a{this, &HeardLogEvents::OnRefresh};
    SwToolkit::TValueEventObserverProxy<HeardLogEvents, ValueEvents::LogChangedEvent> b{this, &HeardLogEvents::OnChanged};
    SwToolkit::TValueEventObserverProxy<HeardLogEvents, ValueEvents::ShowLogEvent> c{this, &HeardLogEvents::OnShowLog};
    SwToolkit::TValueEventObserverProxy<HeardLogEvents, Training::SelectedLogsEvent> d{this, &HeardLogEvents::OnSelected};
};

class MainFormLogDetails : public Shell::Testing::MainFormFixture {
protected:
    // The unit choices are shared by the whole process and one test changes them. Putting the
    // defaults back here, and not at the end of that test, also covers a test that leaves early at
    // a failed ASSERT.
    ~MainFormLogDetails() override { Units::ApplyUnitChoices(Units::UnitChoices{}); }

    // A log of the logged-in user, stored as a download stores it.
    static int StoreLog(int userId)
    {
        Training::TrainingLog* log = Data().InstantiateLog(userId, userId, 6, "2009-03-01 10:00:00.000");
        log->GetLogName().SetValue("Hills");
        // 5000 m in 1250 s is 4 m/s, or 250 s per km; the distance, pace and average speed
        // expected in the first test follow from these two values.
        log->GetDistance().SetValue(5000);
        log->GetDuration().SetValue(1250);
        Data().CommitLog(log);
        return log->GetLogId().GetValue();
    }
};

TEST_F(MainFormLogDetails, ASelectedLogIsShownInTheUsersUnitsAndEditedIntoItsFile)
{
    const int user = NewUser();
    AnswerLogin(user);
    ShowForm();
    ASSERT_FALSE(form->FirstShowPending());
    const int id = StoreLog(user);

    Training::ApplicationLogic& root = Training::ApplicationLogic::Instance();
    // Created after the log is stored, so the list holds just what the selection sends.
    HeardLogEvents heard;
    Training::ItemController().SelectLogs({id});
    EXPECT_EQ(heard.seen, (std::vector<std::string>{"RefreshLogDetails", "LogChanged", "ShowLog", "SelectedLogs"}));
    Training::LogDetailsFacade& facade = root.GetLogDetailsFacade();
    char text[100];
    facade.m_distanceText.GetText(text, sizeof text);
    EXPECT_STREQ(text, "5.00");
    // The distance text follows the new units without another selection: 5000 m / 1609.344 = 3.107
    // miles, shown as 3.11.
    Units::ApplyUnitChoices(Units::UnitChoices{false, true, true, true, true, 4});
    facade.m_distanceText.GetText(text, sizeof text);
    EXPECT_STREQ(text, "3.11");
    facade.m_avgSpeedText.GetText(text, sizeof text);
    EXPECT_STREQ(text, "0.0");   // the speed texts follow at the next binding

    facade.m_editLogNameText.SetText("Hills again");
    // The new name is only in the edit text until this call writes it to the log. The commit also
    // binds the log again, which is why the speed text read next is in the new units.
    ASSERT_TRUE(facade.CommitLogEdits(-1, ""));
    facade.m_avgSpeedText.GetText(text, sizeof text);
    // 250 s is 4 minutes and 10 seconds.
    EXPECT_STREQ(text, "4'10");   // 5000 m in 1250 s: 250 s per km
    // A second log object is built from the file, so the checks below see what was written and not
    // the log held in memory.
    Training::TrainingLog stored(Data().Logs().GetLog(id)->GetFileName());
    EXPECT_EQ(stored.GetLogName().GetValue(), "Hills again");
    // StoreLog sets no average speed; the value in the file is worked out from distance and
    // duration, 5000 / 1250, and does not depend on the units chosen for display.
    EXPECT_EQ(stored.GetAvgSpeed().GetValue(), 4.0);
}

TEST_F(MainFormLogDetails, TheEmptyFrameFollowsTheRoot)
{
    AnswerLogin(NewUser());
    ShowForm();
    // The root is one object for the whole process and may carry a value over from an earlier
    // test, so both states are set here and neither is assumed.
    ModelToolkit::TValueModel<bool>& empty = Training::ApplicationLogic::Instance().ShowEmptyFrame;
    QWidget* parent = form->fraEmpty1->parentWidget();
    empty.SetValue(true);
    // Qt draws later siblings over earlier ones, so the last child is the frame in front.
    EXPECT_EQ(parent->children().last(), form->fraEmpty1);
    empty.SetValue(false);
    EXPECT_NE(parent->children().last(), form->fraEmpty1);
}

TEST_F(MainFormLogDetails, HelpWithoutHelpPagesSaysSo)
{
    AnswerLogin(NewUser());
    ShowForm();
    std::vector<std::string> shown;
    // Answers the message in place of a box that would wait for a user, and keeps its text. It has
    // to be in place before the command is triggered.
    const Ui::ScopedMessageAnswer answer([&](const Ui::MessageRequest& request) {
        shown.push_back(request.text);
        return Ui::mrOk;
    });
    form->hlpVaskelHelp->trigger();
    EXPECT_EQ(shown, (std::vector<std::string>{"Help file not found"}));
}

} // namespace

namespace {

TEST_F(MainFormLogDetails, TheDetailsFrameSitsInTheBottomAreaAndShowsTheSelectedLog)
{
    const int user = NewUser();
    AnswerLogin(user);
    ShowForm();
    ASSERT_NE(form->fraLogDetails, nullptr);
    // Holds at any depth, so the frame may sit inside further containers of the bottom area.
    EXPECT_TRUE(form->panBottom->isAncestorOf(form->fraLogDetails));
    const int id = StoreLog(user);
    Training::ItemController().SelectLogs({id});
    EXPECT_EQ(form->fraLogDetails->dataLogName->text(), "Hills");
    EXPECT_EQ(form->fraLogDetails->pcLogDetails->currentWidget(), form->fraLogDetails->tsLogDetails);
    // A confirmed edit's summary reaches the database through OnLogEdited.
    Data().Logs().GetLog(id)->GetLogName().SetValue("Renamed");
    form->fraLogDetails->OnLogEdited(id);
    // The rename above changed the log in memory. The table is read again so that the name checked
    // is the one in the database and not a row fetched earlier.
    Data().ItemTable.Requery();
    ASSERT_TRUE(Data().ItemTable.Locate("ID", id));
    EXPECT_EQ(Data().ItemTable.FieldByName("Name").AsString(), "Renamed");
}

TEST_F(MainFormLogDetails, AWholeDayLogShowsEveryPageAndADeletedMarkMergesIntoTheFile)
{
    const int user = NewUser();
    AnswerLogin(user);
    ShowForm();
    Training::TrainingLog* log = Data().InstantiateLog(user, user, 6, "2009-03-01 00:00:00.000");
    log->GetLogName().SetValue("Day");
    // One sample per second for 86400 s is a whole day, and the data page must show a row for
    // each.
    log->GetStoreInterval().SetValue(1);
    log->GetDuration().SetValue(86400);
    log->GetHrSamples().SetValue(std::vector<int>(86400, 90));
    Training::k7LapData laps[3];
    const double splits[] = {28800, 57600, 86400};
    for (int i = 0; i < 3; ++i) {
        // The split time counts from the start of the log, while the lap time covers one lap:
        // three laps of 28800 s end at 28800, 57600 and 86400. The distances follow the same
        // pattern, 1000, 2000 and 3000 against 1000 per lap.
        laps[i].SplitTime = splits[i];
        laps[i].LapTime = 28800;
        laps[i].SplitDistance = 1000 * (i + 1);
        laps[i].Distance = 1000;
    }
    log->GetLaps().SetValue({laps[0], laps[1], laps[2]});
    Data().CommitLog(log);
    const int id = log->GetLogId().GetValue();
    Training::ItemController().SelectLogs({id});

    Training::TfraLogDetails* details = form->fraLogDetails;
    // The first details page comes last because it is the one in front after a selection; clicked
    // first, its button could do nothing and still pass.
    const std::pair<QToolButton*, QWidget*> pages[] = {{details->btnDetails2, details->tsLogDetails2},
                                                       {details->btnMarks, details->tsMarks},
                                                       {details->btnData, details->tsData},
                                                       {details->btnDetails1, details->tsLogDetails}};
    for (const auto& [button, page] : pages) {
        button->click();
        EXPECT_EQ(details->pcLogDetails->currentWidget(), page) << button->text().toStdString();
    }
    EXPECT_EQ(details->lstData->model()->rowCount(), 86400);

    // With the confirmation switched off, the delete command below runs straight through without
    // asking.
    SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetLoggedUser().AlwaysConfirmDelete = false;
    details->btnMarks->click();
    ASSERT_EQ(details->listMarks->topLevelItemCount(), 3);
    // The middle mark, at 57600 s; deleting it leaves the marks at 28800 and 86400.
    details->listMarks->setCurrentItem(details->listMarks->topLevelItem(1));
    details->mnuDeleteSplitTime->trigger();
    EXPECT_EQ(details->listMarks->topLevelItemCount(), 2);
    // Read from the file again, which shows that the deletion was saved and not just taken out of
    // the list.
    const auto stored = Training::TrainingLog(Data().Logs().GetLog(id)->GetFileName()).GetLaps().GetValue();
    // Stops the test here if the count is wrong, as the lines below index the second lap.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].LapTime, 57600.0);   // 86400 - 28800
    // The last lap takes in the distance of the deleted one, 1000 + 1000.
    EXPECT_EQ(stored[1].Distance, 2000);
}

} // namespace
