// The main form with the log lists: the bottom log grid in the items frame,
// filled from a selection made as the data tree makes it, its check boxes
// asking the compare chart to show or hide a log, and the activity choices
// following the logged-in coach.
#include "Common/Db/ADOQuery.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/Ui/BaseFrame.h"
#include "Data/TrainingLog.h"
#include "Programs/Trevalo/Common/ShellHolders.h"
#include "Programs/Trevalo/LogDetails/Model/ActivityChoices.h"
#include "Programs/Trevalo/LogDetails/Model/ItemController.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"
#include "Programs/Trevalo/LogLists/TfraActiveBottomGrid.h"
#include "Programs/Trevalo/LogLists/TfraTreeGrid.h"
#include "Programs/Trevalo/LogLists/Model/LogListEvents.h"
#include "Programs/Trevalo/Profile/TfraActiveUser.h"
#include "Programs/Trevalo/Shell/tests/MainFormFixture.h"

#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace Vaskel;
using namespace Vaskel::Shell;

namespace {

struct SeriesRecorder {
    void On(const ValueEvents::ShowLogSeriesEvent& event) { events.push_back(event.Value()); }
    std::vector<ValueEvents::ShowLogSeries> events;
    SwToolkit::TValueEventObserverProxy<SeriesRecorder, ValueEvents::ShowLogSeriesEvent> observer{
        this, &SeriesRecorder::On};
};

class MainFormLogLists : public Shell::Testing::MainFormFixture {
protected:
    static int StoreLog(int userId, double start, const std::string& name)
    {
        Training::TrainingLog* log = Data().InstantiateLog(userId, userId, 6, "2009-03-01 10:00:00.000");
        log->GetLogName().SetValue(name);
        log->GetLogType().SetValue(6);
        log->GetStartTime().SetValue(start);
        Data().CommitLog(log);
        return log->GetLogId().GetValue();
    }
};

TEST_F(MainFormLogLists, SelectedLogsFillTheBottomListWhoseBoxesShowAndHideThem)
{
    const int user = NewUser();
    AnswerLogin(user);
    ShowForm();
    ASSERT_NE(form->fraBottomGrid, nullptr);
    EXPECT_EQ(GridControlHolder::Instance().control, form->fraBottomGrid);
    EXPECT_EQ(form->fraBottomGrid->parentWidget(), form->itemsFrame);
    // The tree's first report shows the user in the active-user frame, which
    // takes the grid; a selection of logs brings it back.
    ASSERT_TRUE(ProcessEventsUntil([&] { return form->fraActiveUser->isEnabled(); }));

    const int late = StoreLog(user, SwToolkit::EncodeDate(2009, 3, 2) + 0.4, "Late");
    const int early = StoreLog(user, SwToolkit::EncodeDate(2009, 3, 1) + 0.3, "Early");
    // The analysis worker takes the new logs (they become type 3) and has
    // the tree report the user again, which would move the grid and refill
    // it in the middle of what follows.
    const auto analysed = [&] {
        Db::TADOQuery query(&Data().Cnn);
        query.SetSQL("SELECT count(*) FROM Item WHERE Type = 3 AND ID IN (?, ?)");
        query.Parameters().Add(late);
        query.Parameters().Add(early);
        query.Open();
        return query.Fields(0).AsInteger() == 2;
    };
    ASSERT_TRUE(ProcessEventsUntil(analysed));
    SelectLogsAsTheTreeDoes({late, early}, 3);
    ZkTools::TfraTreeGrid& grid = *form->fraBottomGrid->fraTreeGrid1;
    ASSERT_EQ(grid.Rows().size(), 2u);
    EXPECT_EQ(grid.Rows()[0]->stateIndex, early);
    EXPECT_EQ(grid.Rows()[1]->stateIndex, late);
    EXPECT_EQ(grid.CellText(*grid.Rows()[0], 0), "Early");

    // The compare page of the graph area shows the boxes.
    ValueEvents::ShowBottomGridButtonsEvent::Instance();
    ValueEvents::ShowBottomGridButtonsEvent::Publisher().Notify(
        ValueEvents::ShowBottomGridButtonsEvent(ValueEvents::ShowBottomGridButtons{1}));
    SeriesRecorder recorder;
    const auto clickBox = [&](int row) {
        const QModelIndex index = grid.treeRep->model()->index(row, ZkTools::TfraTreeGrid::colCaption);
        const QRect cell = grid.treeRep->visualRect(index);
        QTest::mouseClick(grid.treeRep->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(cell.right() - 24, cell.top() + 8));
    };
    form->resize(1200, 900);
    QApplication::processEvents();
    clickBox(1);
    clickBox(1);
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0].id, late);
    EXPECT_FALSE(recorder.events[0].shown);
    EXPECT_EQ(recorder.events[1].id, late);
    EXPECT_TRUE(recorder.events[1].shown);
}

TEST_F(MainFormLogLists, TheActivityChoicesFollowTheLoggedInCoach)
{
    const int first = NewUser();
    const int second = NewUser();
    // Stored as the settings dialog stores them, each under its coach.
    for (const auto& [name, coach] : std::vector<std::pair<std::string, int>>{
             {"Rowing", first}, {"Skating", second}, {"Cycling", second}})
        Data().Cnn.Execute("INSERT INTO Activity (Name, CoachId) VALUES (?, ?)", {name, coach});
    AnswerLogin(first);
    ShowForm();
    const auto names = [] {
        std::vector<std::string> names;
        for (const auto& [id, name] : Training::ActivityChoices().GetValue())
            names.push_back(name);
        return names;
    };
    EXPECT_EQ(names(), std::vector<std::string>{"Rowing"});
    AnswerLogin(second);
    form->flChangeUser->trigger();
    EXPECT_EQ(names(), (std::vector<std::string>{"Skating", "Cycling"}));
}

} // namespace
