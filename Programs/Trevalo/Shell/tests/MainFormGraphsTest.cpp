// The main form with the graph area: a selection of logs of two athletes
// through the real controllers shows them in the analysis grid, one node per
// athlete, and on the compare chart; the time axis' modes bring the points
// back; the chosen grid columns outlive a restart.
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Data/TrainingLog.h"
#include "Programs/Trevalo/Graphs/GraphHolderFrame.h"
#include "Programs/Trevalo/LogDetails/Model/ItemController.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"
#include "Programs/Trevalo/LogLists/TfraTreeGrid.h"
#include "Programs/Trevalo/Shell/tests/MainFormFixture.h"

#include <QRadioButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

using namespace Vaskel;
using namespace Vaskel::Shell;

namespace {

class MainFormGraphs : public Shell::Testing::MainFormFixture {
protected:
    // Stores a five-sample ride for one athlete and returns its id, which the test uses both to
    // select the log and to name its chart series.
    static int StoreLog(int athlete, const std::string& start)
    {
        Training::TrainingLog* log = Data().InstantiateLog(athlete, athlete, 6, start);
        log->GetLogName().SetValue("Ride");
        log->GetLogType().SetValue(6);
        // Five samples two seconds apart cover 0 to 8 s. This has to agree with the duration below
        // and gives the time axis 0, 2, 4, 6, 8 that the test expects.
        log->GetStoreInterval().SetValue(2);
        log->GetDuration().SetValue(8);
        log->GetHrSamples().SetValue({100, 120, 140, 130, 125});
        log->GetSpeedSamples().SetValue({3.0, 3.5, 4.0, 4.0, 3.0});
        // One distance for each heart rate sample; these become the x values once the chart runs
        // over distance.
        log->GetDistanceSamples().SetValue({0, 7, 15, 23, 29});
        Data().CommitLog(log);
        return log->GetLogId().GetValue();
    }
};

TEST_F(MainFormGraphs, LogsOfTwoAthletesAreAnalysedAndCompared)
{
    const int user = NewUser();
    AnswerLogin(user);
    ShowForm();
    Training::TfraGraphHolder& holder = *form->fraGraphHolder;
    const int anna = StoreLog(NewAthlete(user, "Anna"), "2009-03-01 10:00:00.000");
    const int bert = StoreLog(NewAthlete(user, "Bert"), "2009-03-02 11:00:00.000");
    SelectLogsAsTheTreeDoes({anna, bert}, 6);

    EXPECT_EQ(holder.pagViewControl->currentWidget(), holder.tabGrid);
    std::vector<std::string> nodes;
    for (const auto& row : holder.fraTreeGrid1->Rows())
        nodes.push_back(row->cells[0].text);
    // Sorted so that the check does not depend on the order in which the grid lists the athletes.
    std::sort(nodes.begin(), nodes.end());
    EXPECT_EQ(nodes, (std::vector<std::string>{"Anna", "Bert"}));

    holder.btnGraph->click();
    EXPECT_EQ(holder.pagViewControl->currentWidget(), holder.tabGraphHolder);
    TArea* hr = holder.GraphView().Area(0);
    // A series is found by "AREA_HR_" plus the log's id. Both lookups are asserted first, as the
    // reference below dereferences the result.
    ASSERT_NE(hr->GetSeries("AREA_HR_" + std::to_string(anna)), nullptr);
    ASSERT_NE(hr->GetSeries("AREA_HR_" + std::to_string(bert)), nullptr);
    // The reference is kept across the mode changes, so the chart has to refill this series in
    // place and not replace it.
    TArea::TSeries& series = *hr->GetSeries("AREA_HR_" + std::to_string(bert));
    const std::vector<double> first = series.XValues();
    EXPECT_EQ(first, (std::vector<double>{0, 2, 4, 6, 8}));
    // Time comes last on purpose: after date and distance have moved the points, they must return
    // to the values read at the start.
    for (QRadioButton* mode : {holder.rbnDate, holder.rbnDistance, holder.rbnTime}) {
        ASSERT_TRUE(mode->isEnabled());
        mode->click();
        if (mode == holder.rbnDistance) {
            EXPECT_EQ(series.XValues(), (std::vector<double>{0, 7, 15, 23, 29}));
        }
    }
    EXPECT_EQ(series.XValues(), first);
}

TEST_F(MainFormGraphs, ChosenGridColumnsComeBackAfterARestart)
{
    AnswerLogin(NewUser());
    ShowForm();
    // The columns are out of numeric order, so a save or load that sorted them would fail the
    // test.
    form->fraGraphHolder->fraTreeGrid1->visibleColumns = {11, 2};
    form->close();
    form.reset();
    // Checked between the two forms, so a failure in saving can be told from one in loading.
    EXPECT_EQ(Ini().ReadString("Settings", "VisibleAnalyzeColumns", ""), "11,2");
    ShowForm();
    EXPECT_EQ(form->fraGraphHolder->fraTreeGrid1->visibleColumns, (std::vector<int>{11, 2}));
}

} // namespace
