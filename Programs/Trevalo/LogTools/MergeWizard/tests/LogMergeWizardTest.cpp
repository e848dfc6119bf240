/*
 * Drives the merge wizard through its buttons and trees as a user would, and checks the pages,
 * labels, messages and stored items that result. The pages run from the introduction (0) over the
 * watch log (1), the belt log (2) and the question about different starts (3) to the result (4);
 * equal starts skip page 3. The fixture stores the source logs, records which ids are queued for
 * analysis and answers message boxes itself, so no dialog waits and the tests publish the analysis
 * events by hand. The merged log is already stored when page 4 appears, so item counts and lookups
 * by id show whether leaving the wizard kept or deleted it.
 */
#include "Programs/Trevalo/LogTools/MergeWizard/LogMergeWizard.h"

#include "Analysis/Worker/AnalysisEvents.h"
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Common/Ui/MessageBox.h"
#include "Common/SWToolkit/K2sdatetime.h"
#include "Programs/Trevalo/Graphs/ChartComponent.h"
#include "Programs/Trevalo/LogDetails/LapEditAdapter.h"
#include "Programs/Trevalo/LogTools/MergeWizard/DataTreeCopy.h"
#include "Programs/Trevalo/LogTools/MergeWizard/LogMergeWizardAdapter.h"
#include "Programs/Trevalo/LogTools/MergeWizard/MergeWizardAdapters.h"
#include "Programs/Trevalo/LogTools/Model/tests/LogMergeFixture.h"
#include "Programs/Trevalo/Navigator/tests/LocalDataFixture.h"
#include "testing/FormCheck/FormCheck.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Training {
namespace {

using Ui::mrCancel;
using Ui::mrOk;

// A stretch both devices recorded: the watch saw 2000 ms where the belt saw
// 1000 + 1000, and 3000 where it saw 1500 + 1500.
const std::vector<int> WatchBeats {2000, 1010, 1020, 1030, 1040, 1050, 1060, 1070, 1080, 1090,
                                   3000, 1110, 1120, 1130, 1140, 1150, 1160, 1170, 1180, 1190};
// The two leading beats have no partner in WatchBeats. They add up to 640 + 650 = 1290 ms, which
// is how far the belt's recording reaches back before the watch's first beat.
const std::vector<int> BeltBeats {640, 650, 1000, 1000, 1010, 1020, 1030, 1040, 1050, 1060, 1070, 1080, 1090,
                                  1500, 1500, 1110, 1120, 1130, 1140, 1150, 1160, 1170, 1180, 1190};
constexpr double WatchStart = 39000.5;   // 2006-10-10 12:00:00
// Date-time values count days, so seconds are divided by the 86400 of a day.
constexpr double FortySeconds = 40.0 / 86400;

std::string Label(const QLabel* label)
{
    return label->text().toStdString();
}

// The subtree as "caption(child, child)".
std::string Dump(const QTreeWidgetItem* node)
{
    // A missing node gives a readable text, so a failed lookup shows up as a wrong string in the
    // comparison and not as a crash.
    if (node == nullptr)
        return "none";
    std::string text = node->text(0).toStdString();
    if (node->childCount() > 0) {
        text += "(";
        for (int i = 0; i < node->childCount(); ++i)
            text += (i > 0 ? ", " : "") + Dump(node->child(i));
        text += ")";
    }
    return text;
}

// Shared ground for the wizard tests: a data tree with the athlete "Anna", helpers that store logs
// and click through the pages, and recorders for queued analyses, messages and page changes. The
// recorders are not cleared by Open, so a test that opens several wizards must clear what it wants
// to count afresh.
class LogMergeWizardTest : public Navigator::Testing::LocalDataFixture {
protected:
    void SetUp() override
    {
        LocalDataFixture::SetUp();
        Testing::PlugCommunicator(m_data.get());
        m_athlete = NewTestAthlete("Anna");
    }
    void TearDown() override
    {
        // The wizard goes first, while the data and the communicator it works with are still in
        // place. The communicator is unplugged before the base class tears down, as it was given a
        // raw pointer to m_data.
        m_wizard.reset();
        Testing::PlugCommunicator(nullptr);
        LocalDataFixture::TearDown();
    }

    // A log of the item type under the parent, filled as a download fills it.
    int StoreLog(int parent, int type, const Testing::StoredLogSpec& spec, int interval = 1)
    {
        TrainingLog* log = m_data->InstantiateLog(m_athlete, parent, type, "2006-10-10 12:00:00");
        Testing::FillLog(*log, spec);
        // These values are the same for each stored log, and the result page test expects them
        // back: 171 as the maximum heart rate, "Running" as the activity and 3.25 m/s as 11.7
        // km/h.
        log->GetStoreInterval().SetValue(interval);
        log->GetMaxHr().SetValue(171);
        log->GetAvgSpeed().SetValue(3.25);
        log->GetActivityName().SetValue("Running");
        m_data->CommitLog(log);
        // The id comes from the row ItemTable stands on right after the commit, so nothing that
        // moves the table may be put between the two lines.
        return m_data->ItemTable.FieldByName("ID").AsInteger();
    }
    int WatchLog(const std::string& name = "Morning run")
    {
        // An hour of recording with a heart-rate sample every 5 s. The result page test builds on
        // both numbers: its merged log lasts 3600 + 5 s and its samples lie 5 s apart.
        return StoreLog(m_athlete, WatchLogType, {name, WatchStart, 3600, WatchBeats, {120, 130, 140}}, 5);
    }
    int BeltLog(double start, const std::vector<int>& beats = BeltBeats, const std::string& name = "Belt")
    {
        // The interval stays at the default of 1 s, unlike the watch log's 5 s, so a merged curve
        // drawn with the belt's interval would show wrong x values.
        return StoreLog(m_athlete, BeltLogType, {name, start, 30, beats, {100}});
    }

    // The wizard over the training-data tree, with the node of `focused` focused there.
    TfrmLogMergeWizard& Open(int focused)
    {
        // The focus is set before the wizard is built, because the wizard picks up the log focused
        // in the data tree. When a test opens a second wizard, the new one is built before the
        // assignment destroys the old one.
        Frame().Tree()->SelectById(focused);
        m_wizard = std::make_unique<TfrmLogMergeWizard>(nullptr, &Frame(), nullptr, &m_queue);
        // Connected only after construction, so the list holds page changes and not the page the
        // wizard opens on.
        QObject::connect(m_wizard->wizardPages, &QStackedWidget::currentChanged,
                         [this](int page) { pages.push_back(page); });
        return *m_wizard;
    }
    // Needs an earlier Open; without one there is no wizard to dereference.
    TfrmLogMergeWizard& W() { return *m_wizard; }
    int Page() { return W().wizardPages->currentIndex(); }
    int Step() { return W().Adapter().Step(); }
    void Next() { W().btnNext->click(); }
    void Back() { W().btnBack->click(); }
    void Cancel() { W().btnCancel->click(); }
    // Focuses the copied node of the item in the tree, as a click does.
    void Focus(QTreeWidget* tree, int itemId)
    {
        QTreeWidgetItem* node = FindItemNode(tree, itemId);
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
        // the old focus. The id is printed to tell which item was missing.
        ASSERT_NE(node, nullptr) << itemId;
        tree->setCurrentItem(node);
    }
    // Through the belt page to the next page, picking the belt log there.
    void ToBeltAndNext(int belt)
    {
        // Works only from the introduction, with a watch log focused in the data tree; otherwise
        // Next is disabled on the watch page and the clicks do nothing. The last click lands on
        // page 4 for equal starts and on page 3 for different ones, or stays on page 2 when the
        // merge can't be stored.
        Next();   // the introduction
        Next();   // the watch log focused in the data tree
        Focus(W().brevantTree, belt);
        Next();
    }
    void AnalysisReported(int logId)
    {
        // The tests read the labels right after this call without running the event loop, so they
        // rely on the wizard handling the event inside Notify.
        ValueEvents::LogMergeEvent::Publisher().Notify(ValueEvents::LogMergeEvent(ValueEvents::LogMerge {logId}));
    }
    void NotAnalysed(int logId)
    {
        ValueEvents::LogNotAnalyzedEvent::Publisher().Notify(
            ValueEvents::LogNotAnalyzedEvent(ValueEvents::LogNotAnalyzed {logId}));
    }
    // The condition holds for every row, so this counts all items. Comparing it before and after a
    // run shows whether anything was stored or deleted.
    int Items() { return Rows("1 = 1"); }

    // Records the ids it is given, so a merged log gets its result only when a test calls
    // AnalysisReported or NotAnalysed.
    Testing::RecordingAnalyzer m_queue;
    std::vector<Ui::MessageRequest> messages;
    // Stands in for the message box: each request is kept for the test to read and answered with
    // OK, so no modal dialog blocks the run.
    Ui::ScopedMessageAnswer m_answer {[this](const Ui::MessageRequest& request) {
        messages.push_back(request);
        return int(mrOk);
    }};
    std::vector<int> pages;
    int m_athlete = -1;
    std::unique_ptr<TfrmLogMergeWizard> m_wizard;
};

TEST_F(LogMergeWizardTest, OpensOnTheIntroductionWithNoStep)
{
    const int watch = WatchLog();
    Open(watch);
    EXPECT_EQ(W().objectName(), "frmLogMergeWizard");
    EXPECT_EQ(W().windowTitle(), "Log merge");
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(Label(W().lblInfo), "");
    // The introduction has no page before it, and Next is free because nothing has to be picked
    // yet.
    EXPECT_FALSE(W().btnBack->isEnabled());
    EXPECT_TRUE(W().btnNext->isEnabled());
    EXPECT_EQ(W().btnNext->text(), "Next");
    EXPECT_EQ(W().btnCancel->text(), "Cancel");
    EXPECT_EQ(Label(W().lblLog1), "Log 1.");
    EXPECT_EQ(Label(W().lblLog2), "Log 2.");
    EXPECT_TRUE(W().newLogLabel->isHidden());
    EXPECT_EQ(W().Adapter().Controller().GetSelectedLogId().GetValue(), 0);
    // Step panels: index as tag, only the selected one large and bold.
    EXPECT_EQ(W().pnlThree->property("Tag").toInt(), 3);
    EXPECT_FALSE(W().pnlOne->font().bold());
    EXPECT_EQ(W().pnlOne->font().pointSize(), 8);
}

TEST_F(LogMergeWizardTest, EqualStartsGoFromStepTwoStraightToTheResult)
{
    const int watch = WatchLog();
    const int belt = BeltLog(WatchStart);
    Open(watch);
    Next();
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Label(W().lblInfo), "Step 1: Select the k7 log");
    EXPECT_TRUE(W().btnNext->isEnabled());   // the focused watch log is picked
    EXPECT_EQ(W().Adapter().Controller().GetSelectedLogId().GetValue(), watch);
    // The wizard shows a copy of the data tree, so the current node is the copy that carries the
    // same item id.
    EXPECT_EQ(W().trLocalData->currentItem(), FindItemNode(W().trLocalData, watch));
    EXPECT_TRUE(W().pnlOne->font().bold());
    EXPECT_EQ(W().pnlOne->font().pointSize(), 12);
    Next();
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(W().Adapter().Controller().GetWatchLogName(), "Morning run");
    EXPECT_FALSE(W().btnNext->isEnabled());   // a watch log is focused, not a belt log
    Focus(W().brevantTree, belt);
    EXPECT_TRUE(W().btnNext->isEnabled());
    Next();

    // Page 3 never became current, not even for a moment: the recorder would have caught it
    // between 2 and 4.
    EXPECT_EQ(pages, (std::vector<int> {1, 2, 4}));
    EXPECT_EQ(Step(), 4);
    EXPECT_EQ(Label(W().lblInfo), "Step 4: Confirm log merge");
    EXPECT_TRUE(W().newLogLabel->isHidden());
    // The merged log is stored and queued by now, so the only ways on are to keep it or to delete
    // it, and both buttons change their texts to say so.
    EXPECT_FALSE(W().btnBack->isEnabled());
    EXPECT_EQ(W().btnNext->text(), "Accept");
    EXPECT_EQ(W().btnCancel->text(), "Discard");
    EXPECT_EQ(m_queue.queued.size(), 1u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(LogMergeWizardTest, DifferentStartsAskFirstAndBackRefillsTheBeltTree)
{
    const int watch = WatchLog();
    // Forty seconds before 12:00:00 is 11:59:20, the belt time expected on page 3. The difference
    // is what brings that page up.
    const int belt = BeltLog(WatchStart - FortySeconds);
    Open(watch);
    ToBeltAndNext(belt);
    EXPECT_EQ(Page(), 3);
    EXPECT_EQ(Step(), 3);
    EXPECT_EQ(Label(W().lblInfo), "Step 3: Merge logs?");
    EXPECT_EQ(Label(W().lblk7Time), DateTimeText(WatchStart));
    EXPECT_EQ(Label(W().lblbnTime), DateTimeText(SwToolkit::time_type {2006, 10, 10, 11, 59, 20, 0}));
    // On page 3 the user has not agreed yet, so no analysis may be queued.
    EXPECT_TRUE(m_queue.queued.empty());

    // Back shows the belt page with a fresh copy of the data tree.
    const int later = BeltLog(WatchStart, BeltBeats, "Another belt");
    // Puts the data tree's focus on the watch log again after another log was stored. The refilled
    // belt tree then comes up without a belt log picked, and Next must be off until one is.
    Frame().Tree()->SelectById(watch);
    Back();
    EXPECT_EQ(Page(), 2);
    EXPECT_EQ(Step(), 2);
    // This log was stored after the belt tree was first filled, so finding it proves that Back
    // copied the data tree anew.
    EXPECT_NE(FindItemNode(W().brevantTree, later), nullptr);
    EXPECT_FALSE(W().btnNext->isEnabled());
    Focus(W().brevantTree, belt);
    Next();
    EXPECT_EQ(Page(), 3);

    Next();
    EXPECT_EQ(Page(), 4);
    EXPECT_EQ(Step(), 4);
    EXPECT_FALSE(W().newLogLabel->isHidden());
    // An ASSERT, since the next line reads the first element and would go out of bounds on an
    // empty list.
    ASSERT_EQ(m_queue.queued.size(), 1u);
    EXPECT_EQ(m_queue.queued[0], W().Adapter().Controller().GetMergedLogId());
}

TEST_F(LogMergeWizardTest, BackToTheIntroductionClearsTheStep)
{
    const int watch = WatchLog();
    const int folder = Item(m_athlete, Navigator::ItemType::Folder, "Folder");
    // Follows the direct creation of the folder and comes before Open, which has to find the
    // folder's node in the data tree.
    Requery();
    Open(folder);
    Next();
    EXPECT_FALSE(W().btnNext->isEnabled());   // a folder is no log
    Back();
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(Step(), 0);
    // Next was off on the watch page for want of a log. Going back must not carry that state over
    // to the introduction.
    EXPECT_TRUE(W().btnNext->isEnabled());
    EXPECT_FALSE(W().btnBack->isEnabled());
    Next();
    Focus(W().trLocalData, watch);
    EXPECT_TRUE(W().btnNext->isEnabled());
}

TEST_F(LogMergeWizardTest, NextTakesOnlyALogOfTheTreesKind)
{
    const int watch = WatchLog();
    const int belt = BeltLog(WatchStart);
    const int folder = Item(m_athlete, Navigator::ItemType::Folder, "Folder");
    Requery();
    struct Case {
        const char* what;
        int focusedInDataTree;
        bool watchPageNext;
    };
    // The first value decides what is picked when the watch page opens. Only the watch log enables
    // Next at once; the other three need a click in the wizard's own tree.
    for (const Case& c : {Case {"watch log", watch, true}, Case {"belt log", belt, false},
                          Case {"folder", folder, false}, Case {"athlete", m_athlete, false}}) {
        SCOPED_TRACE(c.what);
        Open(c.focusedInDataTree);
        Next();
        EXPECT_EQ(W().btnNext->isEnabled(), c.watchPageNext);
        // The order matters: the watch log comes last, so Next is enabled and its id selected when
        // the loop ends and the wizard can move on.
        for (const auto& [item, enabled] : {std::pair {folder, false}, std::pair {watch, true}}) {
            Focus(W().trLocalData, item);
            EXPECT_EQ(W().btnNext->isEnabled(), enabled);
        }
        EXPECT_EQ(W().Adapter().Controller().GetSelectedLogId().GetValue(), watch);
        Next();
        // Here the folder comes last. It turns Next off, yet the selected id checked below is
        // still the belt log's: focusing something that is no log doesn't clear the earlier pick.
        for (const auto& [item, enabled] : {std::pair {belt, true}, std::pair {folder, false}}) {
            Focus(W().brevantTree, item);
            EXPECT_EQ(W().btnNext->isEnabled(), enabled);
        }
        EXPECT_EQ(W().Adapter().Controller().GetSelectedLogId().GetValue(), belt);
    }
}

TEST_F(LogMergeWizardTest, TreesKeepThePeopleAndFoldersAndOnlyLogsOfTheirKind)
{
    // Builds one example of each rule: people with nothing but an empty folder, logs of the right
    // kind below a plan and a program, a log inside a folder, and a log of a kind neither tree
    // takes.
    const int team = Item(m_user, Navigator::ItemType::Team, "Team");
    const int member = Item(team, Navigator::ItemType::Athlete, "Bert");
    Item(member, Navigator::ItemType::Folder, "Empty folder");
    const int plan = Item(m_athlete, Navigator::ItemType::Plan, "Plan");
    const int planned = Item(plan, WatchLogType, "Planned watch log");
    const int folder = Item(m_athlete, Navigator::ItemType::Folder, "Runs");
    const int program = Item(folder, Navigator::ItemType::Program, "Program");
    const int programmed = Item(program, BeltLogType, "Programmed belt log");
    Item(folder, WatchLogType, "Watch in folder");
    const int other = Item(folder, 6, "Merged log");
    Requery();
    const int watch = WatchLog();
    const int belt = BeltLog(WatchStart, BeltBeats, "Strap");
    Open(watch);
    Next();
    Next();
    QTreeWidget* watchTree = W().trLocalData;
    QTreeWidget* beltTree = W().brevantTree;

    for (QTreeWidget* tree : {watchTree, beltTree}) {
        SCOPED_TRACE(tree->objectName().toStdString());
        // Later lines read the first top-level node, so the test stops here if the tree is empty.
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        EXPECT_EQ(NodeItemId(tree->topLevelItem(0)), m_user);
        EXPECT_EQ(Dump(FindItemNode(tree, team)), "Team(Bert(Empty folder))");
        // The planned and programmed logs are of a kind one of the trees shows, but they go with
        // the plan and the program above them.
        for (int gone : {plan, planned, program, programmed, other})
            EXPECT_EQ(FindItemNode(tree, gone), nullptr) << gone;
        EXPECT_TRUE(FindItemNode(tree, member)->isExpanded());
    }
    // The same folder is copied to both trees. The belt tree keeps it although its only log is a
    // watch log, so folders are not dropped for being empty.
    EXPECT_EQ(Dump(FindItemNode(watchTree, folder)), "Runs(Watch in folder)");
    EXPECT_EQ(Dump(FindItemNode(beltTree, folder)), "Runs");
    EXPECT_EQ(NodeItemId(FindItemNode(watchTree, watch)->parent()), m_athlete);
    EXPECT_EQ(NodeItemType(FindItemNode(watchTree, watch)), WatchLogType);
    EXPECT_EQ(FindItemNode(watchTree, belt), nullptr);
    EXPECT_EQ(NodeItemId(FindItemNode(beltTree, belt)->parent()), m_athlete);
    EXPECT_EQ(FindItemNode(beltTree, watch), nullptr);
}

TEST_F(LogMergeWizardTest, TheResultPageFillsOnceTheAnalysisIsReported)
{
    // The units are shared by the whole program, so the test sets the ones its texts depend on and
    // doesn't rely on what ran before.
    Units::TSpeedUnit<>::Current() = Units::TSpeedUnit<>::KilometersPerHour;
    Units::TDistanceUnit<>::Current() = Units::TDistanceUnit<>::Meter;
    const int watch = WatchLog();
    const int belt = BeltLog(WatchStart);
    Open(watch);
    ToBeltAndNext(belt);
    ASSERT_EQ(Page(), 4);
    EXPECT_EQ(Label(W().dataLogName), "");
    EXPECT_EQ(Label(W().lblMaxSpeedUnit), "km/h");
    const int merged = W().Adapter().Controller().GetMergedLogId();

    // Reports reach the wizard for any log, so it has to compare the id with its merged log's. The
    // watch log's id must leave the page empty.
    AnalysisReported(watch);   // another log's analysis
    EXPECT_EQ(Label(W().dataLogName), "");
    AnalysisReported(merged);
    EXPECT_EQ(Label(W().dataLogName), "Morning run_merged");
    EXPECT_EQ(Label(W().dataActivity), "Running");
    EXPECT_EQ(Label(W().dataMaxHr), "171");
    // The logs hold no average or minimum heart rate: no value, not "0".
    EXPECT_EQ(Label(W().dataAvgHr), "");
    EXPECT_EQ(Label(W().dataMinHr), "");
    // The belt heard 1.29 s before the watch began: the merged log starts
    // one sample of 5 s earlier and runs to the watch's end.
    EXPECT_EQ(Label(W().dataTotalDuration), "01:00:05,0");
    EXPECT_EQ(Label(W().dataAverageSpeed), "11.7");   // 3.25 m/s
    // The merged log starts 5 s before noon, at 11:59:55, which is still the same date as the
    // watch log's.
    EXPECT_EQ(Label(W().dataLogDate), DateText(WatchStart));
    // Sample i lies at i times the log's interval of 5 s; the first lies in
    // the 3.71 s nobody heard, noted as the merged log's gap: no value.
    ASSERT_EQ(W().Series1->dataCount(), 4);
    EXPECT_TRUE(std::isnan(W().Series1->data()->at(0)->value));
    // The watch's first sample, 120, has moved from index 0 to 1 because the merged log begins one
    // sample earlier. Its last, 140, is now sample 3 and lies at 3 * 5 = 15 s.
    EXPECT_EQ(W().Series1->data()->at(1)->value, 120.0);
    EXPECT_EQ(W().Series1->data()->at(3)->key, 15.0);
    EXPECT_EQ(W().Series1->data()->at(3)->value, 140.0);
    Units::TSpeedUnit<>::Current() = Units::TSpeedUnit<>::MetersPerSecond;
}

// The worker could not analyse the merged log: the user is told once, the
// page stays with Accept and Discard, and Discard deletes the log.
TEST_F(LogMergeWizardTest, AMergedLogTheWorkerCannotAnalyseIsToldAndLeftToTheUser)
{
    const int watch = WatchLog();
    const int belt = BeltLog(WatchStart);
    Open(watch);
    ToBeltAndNext(belt);
    ASSERT_EQ(Page(), TfrmLogMergeWizardAdapter::ResultPage);
    const int merged = W().Adapter().Controller().GetMergedLogId();

    // A failure is matched by id just like a result: another log's must raise no message.
    NotAnalysed(watch);   // another log's pass
    EXPECT_TRUE(messages.empty());
    NotAnalysed(merged);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "The merged log could not be analysed, so it has no results to show. "
                                "Accept keeps it as it is; Discard deletes it.");
    EXPECT_TRUE(W().Adapter().Controller().GetAnalysisFailed());
    EXPECT_EQ(Page(), TfrmLogMergeWizardAdapter::ResultPage);
    // The message alone must not close the wizard; the merged log still exists and the choice is
    // the user's.
    EXPECT_EQ(W().ModalResult(), Ui::mrNone);
    EXPECT_TRUE(W().btnNext->isEnabled());
    EXPECT_TRUE(W().btnCancel->isEnabled());
    EXPECT_EQ(Label(W().dataLogName), "");   // no results
    AnalysisReported(merged);                // nothing more will come; a stray report shows nothing
    EXPECT_EQ(Label(W().dataLogName), "");

    Cancel();
    EXPECT_EQ(W().ModalResult(), mrCancel);
    EXPECT_EQ(Rows("ID = " + std::to_string(merged)), 0);
    NotAnalysed(merged);   // decided on: the user is not told again
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(LogMergeWizardTest, AcceptKeepsTheMergedLogAndDiscardDeletesIt)
{
    const int watch = WatchLog();
    const int belt = BeltLog(WatchStart);
    // Both passes merge the same two logs. That works because neither button touches the source
    // logs, and the last check in the loop holds the watch log to it.
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        Open(watch);
        ToBeltAndNext(belt);
        const int merged = W().Adapter().Controller().GetMergedLogId();
        // The log is in the table before the user decides, so Accept only has to leave it there
        // while Discard has to delete it.
        ASSERT_EQ(Rows("ID = " + std::to_string(merged)), 1);
        accept ? Next() : Cancel();
        EXPECT_EQ(W().ModalResult(), accept ? mrOk : mrCancel);
        EXPECT_EQ(Rows("ID = " + std::to_string(merged)), accept ? 1 : 0);
        EXPECT_EQ(Rows("ID = " + std::to_string(watch)), 1);
    }
}

TEST_F(LogMergeWizardTest, EscapeOrTheCloseBoxOnTheResultPageDeletesTheMergedLog)
{
    const int watch = WatchLog();
    const int belt = BeltLog(WatchStart);
    // The lambdas call W() when they run and not when they are made, so each acts on the wizard
    // opened in its own pass.
    const auto escape = [this] { QTest::keyClick(&W(), Qt::Key_Escape); };
    const auto closeBox = [this] { W().close(); };
    for (const auto& leave : {std::function<void()>(escape), std::function<void()>(closeBox)}) {
        Open(watch);
        // Shown first, or the check that the wizard is no longer visible would pass without
        // anything having been closed.
        W().show();
        ToBeltAndNext(belt);
        ASSERT_EQ(Page(), TfrmLogMergeWizardAdapter::ResultPage);
        const int merged = W().Adapter().Controller().GetMergedLogId();
        ASSERT_EQ(Rows("ID = " + std::to_string(merged)), 1);
        leave();
        EXPECT_FALSE(W().isVisible());
        EXPECT_EQ(Rows("ID = " + std::to_string(merged)), 0);
        EXPECT_EQ(Rows("ID = " + std::to_string(watch)), 1);
    }
    // Accepted with Next, the log outlives the wizard's closing.
    Open(watch);
    W().show();
    ToBeltAndNext(belt);
    const int merged = W().Adapter().Controller().GetMergedLogId();
    Next();
    // Closing deletes the merged log only while it is undecided. After Accept the same close must
    // leave it alone.
    W().CloseForm();
    EXPECT_EQ(Rows("ID = " + std::to_string(merged)), 1);
}

TEST_F(LogMergeWizardTest, AMergedLogThatCannotBeStoredKeepsTheWizardOnItsPage)
{
    const int watch = WatchLog();
    const int belt = BeltLog(WatchStart);
    const int items = Items();
    // Makes SQLite refuse every insert into Item, the way a failing disk would. The trigger comes
    // after both source logs are stored, since it would refuse those too.
    m_data->Cnn.Execute("CREATE TEMP TRIGGER refuse_items BEFORE INSERT ON Item "
                        "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
    Open(watch);
    ToBeltAndNext(belt);
    // Dropped before the checks, so the table takes inserts again whatever they find.
    m_data->Cnn.Execute("DROP TRIGGER refuse_items");
    EXPECT_EQ(Page(), TfrmLogMergeWizardAdapter::BeltPage);
    EXPECT_EQ(W().ModalResult(), Ui::mrNone);
    // A negative id means that there is no merged log, so Cancel has nothing to delete.
    EXPECT_LT(W().Adapter().Controller().GetMergedLogId(), 0);
    EXPECT_EQ(Items(), items);
    EXPECT_TRUE(m_queue.queued.empty());
    // Cancel then leaves the logs as they were.
    Cancel();
    EXPECT_EQ(W().ModalResult(), mrCancel);
    EXPECT_EQ(Items(), items);
}

TEST_F(LogMergeWizardTest, CancelBeforeTheResultStoresNothing)
{
    const int watch = WatchLog();
    // The different starts make page 3 part of the way, so the number of clicks equals the page
    // reached: 0, 1, 2 and 3.
    const int belt = BeltLog(WatchStart - FortySeconds);
    const int items = Items();
    for (int clicks = 0; clicks <= 3; ++clicks) {
        SCOPED_TRACE(clicks);
        Open(watch);
        for (int i = 0; i < clicks; ++i) {
            // The belt page lets Next through only with a belt log picked, so the third click
            // needs this focus first.
            if (Page() == 2)
                Focus(W().brevantTree, belt);
            Next();
        }
        EXPECT_EQ(Page(), clicks);
        Cancel();
        EXPECT_EQ(W().ModalResult(), mrCancel);
    }
    // Checked once after the loop: a single item left behind by any of the four passes would show
    // in the count.
    EXPECT_EQ(Items(), items);
    EXPECT_TRUE(m_queue.queued.empty());
}

TEST_F(LogMergeWizardTest, LogsWithoutACommonRunAreNamedInTheMessageAndNothingIsStored)
{
    const std::string longName(120, 'x');
    struct Case {
        std::string watchName;
        std::string beltName;
        std::string shownWatch;
        std::string shownBelt;
    };
    // The second case has percent signs, markup and a backslash in the names, which must come out
    // unchanged and not be read as a format or as HTML. The third has 120 characters, of which the
    // message shows the first 99.
    for (const Case& c : {Case {"Morning run", "Belt", "Morning run", "Belt"},
                          Case {"100% <b>%s</b>", "%d\\n", "100% <b>%s</b>", "%d\\n"},
                          Case {longName, "Belt", longName.substr(0, 99), "Belt"}}) {
        SCOPED_TRACE(c.watchName);
        const int watch = WatchLog(c.watchName);
        // None of these beats occurs in the watch log, so no common run can be found.
        const int belt = BeltLog(WatchStart, {700, 710, 720, 730}, c.beltName);
        // Counted after this pass has stored its own two logs, so only an item added by the wizard
        // would change the number.
        const int items = Items();
        messages.clear();
        Open(watch);
        ToBeltAndNext(belt);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "The selected logs' heart rate data didn't match.\nLog 1.\t" + c.shownWatch +
                                        "\nLog 2.\t" + c.shownBelt);
        // After the message the wizard ends itself with Cancel; the test has clicked nothing but
        // Next.
        EXPECT_EQ(W().ModalResult(), mrCancel);
        EXPECT_EQ(Items(), items);
        EXPECT_TRUE(m_queue.queued.empty());
    }
}

TEST_F(LogMergeWizardTest, AWatchLogHoldingEveryBeatOfTheBeltGivesAMergedLog)
{
    const int watch = WatchLog();
    // The belt holds the first 15 of the watch's 20 beats. It adds no beat of its own, yet the two
    // logs differ, so the merge must go ahead without a message.
    const int belt = BeltLog(WatchStart, std::vector<int>(WatchBeats.begin(), WatchBeats.begin() + 15));
    Open(watch);
    ToBeltAndNext(belt);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Page(), 4);
    EXPECT_EQ(m_queue.queued.size(), 1u);
}

// Only two logs of the same beats have nothing to merge.
TEST_F(LogMergeWizardTest, ABeltThatAddsNoBeatIsReportedAsHeldAndNamesReadAsShortDates)
{
    // A default-constructed QLocale is the current default, kept here to be set again at the end,
    // as the default is shared by the whole program.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        std::vector<int> beltBeats;
        std::string message;
    };
    // 10 October 2006 was a Tuesday; German short date and long time.
    const std::string names = "\nLog 1.\t10.10.06 12:00:00_merged\nLog 2.\t10.10.06 12:00:00_2";
    // Both messages name the logs in the same way: the date inside the stored name is rewritten
    // for the locale, and what follows it, "_merged" or "_2", is kept.
    for (const Case& c :
         {Case {WatchBeats, "The k7 log already holds the belt log's heart rate data: merging would add nothing." + names},
          Case {{700, 710, 720, 730}, "The selected logs' heart rate data didn't match." + names}}) {
        SCOPED_TRACE(c.message);
        const int watch = WatchLog("Tue Oct 10 12:00:00 2006_merged");
        const int belt = BeltLog(WatchStart, c.beltBeats, "Tue Oct 10 12:00:00 2006_2");
        const int items = Items();
        messages.clear();
        Open(watch);
        ToBeltAndNext(belt);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, c.message);
        EXPECT_EQ(W().ModalResult(), mrCancel);
        EXPECT_EQ(Items(), items);
        EXPECT_TRUE(m_queue.queued.empty());
    }
    QLocale::setDefault(previous);
}

TEST_F(LogMergeWizardTest, TheResultPageNamesADownloadByItsShortDate)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // 10 October 2006 was a Tuesday.
    const int watch = WatchLog("Tue Oct 10 12:00:00 2006");
    const int belt = BeltLog(WatchStart);
    Open(watch);
    ToBeltAndNext(belt);
    ASSERT_EQ(Page(), 4);
    AnalysisReported(W().Adapter().Controller().GetMergedLogId());
    // The merged log's name is the watch log's with "_merged" added, and only its date part is
    // turned into the German short form.
    EXPECT_EQ(Label(W().dataLogName), "10.10.06 12:00:00_merged");
    QLocale::setDefault(previous);
}

TEST_F(LogMergeWizardTest, TheTimeAxisReadsHoursMinutesAndSeconds)
{
    // No log is needed: the label depends only on the axis and the value, so the user's node will
    // do.
    Open(m_user);
    QString text = "3725";
    // The handler changes the text in place. 3725 s are 3600 + 2 * 60 + 5, hence one hour, two
    // minutes and five seconds.
    W().ExerciseDataChartGetAxisLabel(W().ExerciseDataChart->BottomAxis(), text, 3725);
    EXPECT_EQ(text, "01:02:05");
    QString other = "3725";
    W().ExerciseDataChartGetAxisLabel(W().Series1->valueAxis(), other, 3725);
    EXPECT_EQ(other, "3725");   // the heart-rate axis keeps its numbers

    // The axis' own labels, also where the locale groups digits ("1,200").
    QVector<double> ticks;
    QVector<QString> labels;
    // The range reaches 7200 so that some ticks lie above 999, where English number texts would
    // get a comma. The null pointer leaves out the sub-ticks, which carry no labels.
    W().ExerciseDataChart->BottomAxis()->ticker()->generate(QCPRange(0, 7200), QLocale(QLocale::English), 'g', 6,
                                                            ticks, nullptr, &labels);
    // Without labels the loop below would read past the end of an empty list.
    ASSERT_FALSE(labels.isEmpty());
    for (int i = 0; i < ticks.size(); ++i)
        EXPECT_EQ(labels[i].toStdString(), SwToolkit::SecToTimeText(ticks[i], false, true)) << ticks[i];
}

TEST_F(LogMergeWizardTest, EveryPageShowsEachTextWholeAtTwoFontSizes)
{
    const int watch = WatchLog();
    for (const double scale : {1.0, 1.5}) {
        Vaskel::Testing::ScopedFontScale font(scale);
        Open(watch).show();
        for (int page = 0; page < W().wizardPages->count(); ++page) {
            // Sets the page directly and not with Next, so each page can be looked at without
            // picking logs or storing a merged one.
            W().wizardPages->setCurrentIndex(page);
            EXPECT_EQ(Vaskel::Testing::FormFaults(W()), std::vector<std::string> {})
                << "page " << page << " at " << scale;
        }
        // The wizard must go before the scaled font does at the end of the pass, so it lives under
        // one font size from start to end.
        m_wizard.reset();
    }
}

TEST(MergeWizardTexts, SpeedsDistancesAndDurations)
{
    using Speed = Units::TSpeedUnit<>;
    struct Case {
        Speed::unit_type unit;
        double metersPerSecond;
        const char* shown;
    };
    // 10 m/s times 3.6 gives 36.0 km/h. The two pace units are the edge case: minutes per distance
    // has no value at a standstill, and the text is "0.0" instead of an infinite number.
    for (const Case& c : {Case {Speed::KilometersPerHour, 10, "36.0"}, Case {Speed::MinutesPerKilometer, 0, "0.0"},
                          Case {Speed::MinutesPerMile, 0, "0.0"}, Case {Speed::MetersPerSecond, 2.5, "2.5"}}) {
        Speed::Current() = c.unit;
        EXPECT_EQ(MergeSpeedText(c.metersPerSecond), c.shown) << int(c.unit);
    }
    Speed::Current() = Speed::MetersPerSecond;
    Units::TDistanceUnit<>::Current() = Units::TDistanceUnit<>::Kilometer;
    // 12345 m are 12.345 km, cut to one decimal place as "12.3".
    EXPECT_EQ(MergeDistanceText(12345), "12.3");
    Units::TDistanceUnit<>::Current() = Units::TDistanceUnit<>::Meter;
    EXPECT_EQ(MergeDurationText(3725.5), "01:02:05,5");
    // Whole seconds still show their tenth, so durations keep the same width.
    EXPECT_EQ(MergeDurationText(59.0), "00:00:59,0");
    EXPECT_EQ(AxisTimeText(3725), "01:02:05");
    EXPECT_EQ(AxisTimeText(0), "00:00:00");
    // A default time stands for a log not read yet and gives an empty text, not a formatted zero
    // date.
    EXPECT_EQ(MergeStartText(SwToolkit::time_type {}), "");
}

} // namespace
} // namespace Vaskel::Training
