// The main form splitting a stored log: the graph's split command over a
// window marked in the chart, confirmed or cancelled in the split dialog,
// and the details' delete-section command cutting samples off the start.
#include "Common/Db/ADOQuery.h"
#include "Common/Ui/Form.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/TrainingLog.h"
#include "Programs/Trevalo/Common/AskForm.h"
#include "Programs/Trevalo/Graphs/GraphHolderFrame.h"
#include "Programs/Trevalo/Graphs/TArea.h"
#include "Programs/Trevalo/LogDetails/LogDetailsFrame.h"
#include "Programs/Trevalo/LogDetails/SplitLogFrame.h"
#include "Programs/Trevalo/Navigator/LocalDataFrame.h"
#include "Programs/Trevalo/Shell/tests/MainFormFixture.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

#include <qcustomplot.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Vaskel;
using namespace Vaskel::Shell;

namespace {

// The steps run in one order: Coach makes the user, StoreHour commits a ride for him, Start brings
// up the form with that ride focused, and only then is a modal hook set and the command given. The
// outcome is read from the tree, the Item table and the log files, since a split has to change
// them together.
class MainFormSplitTest : public Shell::Testing::MainFormFixture {
protected:
    // The hook set by AnswerSplit captures this fixture, so the earlier hook goes back before the
    // object is gone; this body runs ahead of the base fixture's destructor.
    ~MainFormSplitTest() override { Ui::TForm::SetShowModalHook(m_previous); }

    // The user's items are made as he would make them, logged in.
    static int Coach()
    {
        const int coach = NewUser();
        Data().SetCurrentCoach(coach);
        SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().SetLoggedUser(coach);
        return coach;
    }

    // An hour's ride at 1 s, heart rate 100 + the minute, under the user.
    static int StoreHour(int user)
    {
        Training::TrainingLog* log = Data().InstantiateLog(user, user, 3, "2009-03-01 10:00:00.000");
        log->GetLogName().SetValue("Ride");
        log->GetStoreInterval().SetValue(1);
        log->GetDuration().SetValue(3600);
        // One sample for each second. The integer division holds the rate for a whole minute:
        // samples 0 to 59 are 100, sample 600 is 110, sample 900 is 115 and the last, 3599, is
        // 159. The rates the tests expect rest on this ramp.
        std::vector<int> hr(3600);
        for (int i = 0; i < 3600; ++i)
            hr[static_cast<std::size_t>(i)] = 100 + i / 60;
        log->GetHrSamples().SetValue(hr);
        Data().CommitLog(log);
        return log->GetLogId().GetValue();
    }

    // Leaves the form shown with the log focused in the tree. It returns void because the ASSERT
    // macros need that; a failed one leaves this method only, not the calling test.
    void Start(int user, int log)
    {
        // The answer is prepared first because the login appears while ShowForm runs.
        AnswerLogin(user);
        ShowForm();
        ASSERT_FALSE(form->FirstShowPending());
        ASSERT_TRUE(ProcessEventsUntil([&] { return !Tree().btnSortUp->isHidden(); }));
        Tree().Tree()->SelectById(log);
        Tree().Tree()->NotifySelection();
        ASSERT_EQ(Tree().Tree()->GetFocusedData()->ID, log);
    }

    Navigator::TfraLocalData& Tree() { return *form->fraLocalData; }

    // The data folder's log files.
    std::set<std::string> LogFiles() const
    {
        // Id 0 serves only to get at the folder. The names are kept, not just their number, so
        // comparing two sets shows a file that came as well as one that went.
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(Data().LogFilePath(0).parent_path()))
            files.insert(entry.path().filename().string());
        return files;
    }

    // Names of the log items under the parent, by id.
    static std::map<int, std::string> Children(int parent)
    {
        // Reads the table directly, past the tree, and sees direct children only. Keying by id
        // keeps two parts of the same name apart.
        Db::TADOQuery query(&Data().Cnn);
        query.SetSQL("SELECT ID, Name FROM Item WHERE Type = 3 AND ParentId = " + std::to_string(parent));
        query.Open();
        std::map<int, std::string> items;
        for (; !query.Eof(); query.Next())
            items[query.FieldByName("ID").AsInteger()] = query.FieldByName("Name").AsString();
        return items;
    }

    // The split dialog is answered with the button; what it showed is kept.
    void AnswerSplit(const char* button)
    {
        // Must be called before the split command, since the hook runs inside the click that opens
        // the dialog. Other forms go on to the fixture's Answer.
        m_previous = Ui::TForm::SetShowModalHook([this, button](Ui::TForm& shown) {
            auto* dialog = qobject_cast<Training::TfrmSplitLog*>(&shown);
            if (dialog == nullptr) {
                Answer(shown);
                return;
            }
            // The values are copied before the button is clicked, as the frame need not outlive
            // the dialog's end.
            Training::TfraSplitLog& frame = *dialog->fraSplitLog1;
            dialogName = frame.dataLogName->text().toStdString();
            dialogDuration = frame.dataTotalDuration->text().toStdString();
            dialogMaxHr = frame.dataMaxHr->text().toStdString();
            dialogPoints = frame.Series1->data()->size();
            dialogFirstHr = frame.Series1->data()->isEmpty() ? 0 : frame.Series1->data()->constBegin()->value;
            shown.findChild<QPushButton*>(button)->click();
        });
    }

    // Marks 10:00 to 20:00 in the graph and splits.
    void MarkAndSplit()
    {
        // The menu command comes first: the graph's own split button and the window zone are
        // checked only after it. The markers are seconds into the ride, and by the time the last
        // click returns the hook has answered the dialog.
        Training::TfraGraphHolder& graphs = *form->fraGraphHolder;
        ASSERT_TRUE(form->mnuSplitlog->isEnabled());
        form->mnuSplitlog->trigger();
        ASSERT_FALSE(graphs.btnSplitLog->isHidden());
        ASSERT_TRUE(graphs.btnSplitLog->isEnabled());
        ASSERT_NE(graphs.GraphView().WindowZone(), nullptr);
        graphs.GraphView().WindowZone()->SetMarkers(600, 1200);
        graphs.btnSplitLog->click();
    }

    std::vector<std::string> asked;   // the ask dialogs' messages
    Ui::TForm::ShowModalHook m_previousAsk;
    std::string dialogName, dialogDuration, dialogMaxHr;
    // Stays -1 if the split dialog was never shown, which 0, an empty curve, could not tell.
    int dialogPoints = -1;
    double dialogFirstHr = 0;

private:
    Ui::TForm::ShowModalHook m_previous;
};

TEST_F(MainFormSplitTest, OkLeavesThreePartsWithTheWindowSelectedAndTheSourceGone)
{
    const int user = Coach();
    const int source = StoreHour(user);
    Start(user, source);
    const std::set<std::string> filesBefore = LogFiles();
    AnswerSplit("btnOk");
    MarkAndSplit();

    // The dialog showed the window: its values and its curve.
    EXPECT_EQ(dialogName, "Ride_2");
    EXPECT_EQ(dialogDuration, "00:10:00,0");
    EXPECT_EQ(dialogMaxHr, "119");   // minutes 10 to 19
    // The window leaves out its end: samples 600 to 1199 make 600 points, and the highest is 100 +
    // 1199 / 60 = 119, not the 120 of sample 1200.
    EXPECT_EQ(dialogPoints, 600);
    EXPECT_EQ(dialogFirstHr, 110.0);

    const std::map<int, std::string> items = Children(user);
    ASSERT_EQ(items.size(), 3u);
    std::map<std::string, int> byName;
    for (const auto& [id, name] : items)
        byName[name] = id;
    ASSERT_EQ(byName.size(), 3u);
    // The marks cut 3600 s into 0 to 600, 600 to 1200 and 1200 to 3600; the order is that of the
    // names below.
    const double durations[] = {600, 600, 2400};
    int i = 0;
    for (const char* name : {"Ride_1", "Ride_2", "Ride_3"}) {
        ASSERT_EQ(byName.count(name), 1u) << name;
        const int id = byName[name];
        EXPECT_NE(Tree().Tree()->GetItemData(id), nullptr) << name;
        Training::TrainingLog stored(Data().LogFilePath(id).string());
        EXPECT_EQ(stored.GetDuration().GetValue(), durations[i++]) << name;
    }
    EXPECT_EQ(Tree().Tree()->GetFocusedData()->ID, byName["Ride_2"]);
    EXPECT_EQ(Tree().Tree()->GetItemData(source), nullptr);
    EXPECT_FALSE(std::filesystem::exists(Data().LogFilePath(source)));
    // Three part files come and the source's goes, a net gain of two.
    EXPECT_EQ(LogFiles().size(), filesBefore.size() + 2);
}

TEST_F(MainFormSplitTest, CancelLeavesOnlyTheSource)
{
    const int user = Coach();
    const int source = StoreHour(user);
    Start(user, source);
    const std::set<std::string> filesBefore = LogFiles();
    AnswerSplit("LMDButton1");
    MarkAndSplit();

    EXPECT_EQ(dialogName, "Ride_2");
    const std::map<int, std::string> items = Children(user);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.begin()->first, source);
    // The whole set of names is compared, so a part file left behind would show even if another
    // file went.
    EXPECT_EQ(LogFiles(), filesBefore);
    EXPECT_EQ(Tree().Tree()->GetFocusedData()->ID, source);
    EXPECT_EQ(Training::TrainingLog(Data().LogFilePath(source).string()).GetDuration().GetValue(), 3600);
}

TEST_F(MainFormSplitTest, DeletingTheFirstSamplesKeepsTheRestAsTheLog)
{
    const int user = Coach();
    const int source = StoreHour(user);
    Start(user, source);
    // Answers the confirmation with Yes and records it; other forms pass to Answer. The hook is
    // put back right after the trigger, so it covers this command alone.
    m_previousAsk = Ui::TForm::SetShowModalHook([this](Ui::TForm& shown) {
        if (auto* ask = qobject_cast<Shell::TfrmAsk*>(&shown)) {
            asked.push_back(ask->lblMessage->text().toStdString());
            ask->btnYes->click();
            return;
        }
        Answer(shown);
    });
    Training::TfraLogDetails& details = *form->fraLogDetails;
    details.btnData->click();
    ASSERT_EQ(details.lstData->model()->rowCount(), 3600);
    // The first 15 minutes.
    QItemSelectionModel* selection = details.lstData->selectionModel();
    // Rows 0 to 899 are 900 samples at 1 s; the Rows flag widens the one-column range to whole
    // rows.
    selection->select(QItemSelection(details.lstData->model()->index(0, 0), details.lstData->model()->index(899, 0)),
                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    details.popGridPopup();
    ASSERT_TRUE(details.mnuDelete->isEnabled());
    details.mnuDelete->trigger();
    Ui::TForm::SetShowModalHook(m_previousAsk);

    EXPECT_EQ(asked.size(), 1u);
    const std::map<int, std::string> items = Children(user);
    ASSERT_EQ(items.size(), 1u);
    const int kept = items.begin()->first;
    // The kept part is a new item with its own id and file; the source item is not shortened in
    // place.
    EXPECT_NE(kept, source);
    EXPECT_EQ(items.begin()->second, "Ride");   // the part keeps the plain name
    Training::TrainingLog stored(Data().LogFilePath(kept).string());
    // 3600 - 900 = 2700 s remain, and the new first sample is the old sample 900, 100 + 900 / 60 =
    // 115.
    EXPECT_EQ(stored.GetDuration().GetValue(), 2700);
    EXPECT_EQ(stored.GetHrSamples().GetValue().front(), 115);
    EXPECT_FALSE(std::filesystem::exists(Data().LogFilePath(source)));
    EXPECT_EQ(Tree().Tree()->GetItemData(source), nullptr);
}

} // namespace
