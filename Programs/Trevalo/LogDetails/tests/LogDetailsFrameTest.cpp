// The log details frame on the offscreen platform over a real training
// database: its pages, the marks list and mark deletion into the log file,
// the samples list and its pop-up, and cutting samples off through a
// stand-in split manager.
#include "Analysis/Worker/thrAnalyze.h"
#include "Common/Ui/MessageBox.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Data/LogEvents.h"
#include "Data/LogInterfaces.h"
#include "Data/LogManager.h"
#include "Programs/Trevalo/LogDetails/LogDetailsFrame.h"
#include "Programs/Trevalo/LogDetails/LogDetailsViewAdapter.h"
#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"
#include "Programs/Trevalo/LogDetails/Model/ItemController.h"
#include "Programs/Trevalo/LogDetails/Model/SampleCutter.h"
#include "Programs/Trevalo/LogDetails/SampleListModel.h"
#include "Programs/Trevalo/LogDetails/tests/FrameFixture.h"
#include "testing/FormCheck/FormCheck.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLabel>
#include <QHeaderView>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace Vaskel;
using namespace Vaskel::Testing;
using Training::TrainingLog;

// Records what the frame asks of the split manager, with the events between.
class StandInCutter : public Training::ISampleCutter {
public:
    // Cuts nothing and hands back the prepared ids. The seconds are truncated to whole numbers for
    // the record, so 20.0 and 202.0 read "Split 20 202".
    Parts Split(double start, double end) override
    {
        calls.push_back("Split " + std::to_string(static_cast<int>(start)) + " " + std::to_string(static_cast<int>(end)));
        return parts;
    }
    void DeleteLog(int logId) override { calls.push_back("Delete " + std::to_string(logId)); }
    void OnSelect(const ValueEvents::SelectItemFromTreeEvent& event)
    {
        calls.push_back("Select " + std::to_string(event.Value().ItemId));
    }

    // The ids of the first and second part that a split reports; a test may change them between
    // two cuts.
    Parts parts{501, 502};
    std::vector<std::string> calls;
    // Selections land in the same list as splits and deletions, so a test can check the order
    // among all three. Declared after calls, so the list exists before the first event can arrive
    // and outlives the subscription.
    SwToolkit::TValueEventObserverProxy<StandInCutter, ValueEvents::SelectItemFromTreeEvent> select{
        this, &StandInCutter::OnSelect};
};

class LogDetailsFrame : public FrameFixture {
protected:
    // The frame is made after the database and the login, and before any log is selected, so a
    // test sees it filled by the selection and not by its constructor.
    void SetUp() override
    {
        FrameFixture::SetUp();
        frame = std::make_unique<Training::TfraLogDetails>(nullptr);
        frame->resize(900, 360);
        frame->show();
    }

    void TearDown() override
    {
        // The frame goes before the base fixture discards the stored logs and takes down the
        // database behind them.
        frame.reset();
        FrameFixture::TearDown();
    }

    // Selects the rows first to last, both included, in place of any earlier selection. The
    // indexes name column 0 alone; the Rows flag widens them to whole rows. The current row is not
    // moved, so a test that needs it sets it separately.
    void SelectRows(int first, int last)
    {
        QItemSelection selection(frame->lstData->model()->index(first, 0), frame->lstData->model()->index(last, 0));
        frame->lstData->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    std::unique_ptr<Training::TfraLogDetails> frame;
};

// Split time and split distance count from the start of the log, lap time and distance from the
// end of the lap before. Lap(1300, 700, 4100, 2100) thus follows a lap that ended at 600 s and
// 2000 m.
Training::k7LapData Lap(double split, double lapTime, int splitDistance, int distance)
{
    Training::k7LapData lap;
    lap.SplitTime = split;
    lap.LapTime = lapTime;
    lap.SplitDistance = splitDistance;
    lap.Distance = distance;
    return lap;
}

TEST_F(LogDetailsFrame, ASelectedLogIsShownOnItsPages)
{
    const int id = Store([](TrainingLog& log) {
        log.GetLogName().SetValue("Forest");
        log.GetMaxHr().SetValue(181);
        log.GetDistance().SetValue(12345);
        log.GetMaxAlt().SetValue(420);
        log.GetLogNotes().SetValue(std::string(200, 'n'));
    });
    EXPECT_FALSE(frame->btnMarks->isEnabled());   // nothing shown yet
    // The frame has been open since SetUp, so it is this selection that fills the labels and
    // enables the marks button.
    Select(id);
    EXPECT_EQ(frame->dataLogName->text(), "Forest");
    EXPECT_EQ(frame->dataMaxHr->text(), "181");
    // 12345 m is 12.345 km, shown with two decimals and rounded up.
    EXPECT_EQ(frame->dataDistance->text(), "12.35");
    EXPECT_EQ(frame->lblDistanceUnit->text(), "km");
    EXPECT_EQ(frame->dataMaxAltitudeVal->text(), "420");
    // Of the 200 characters stored, the notes box shows the first 127.
    EXPECT_EQ(frame->dataNotes1->toPlainText().size(), 127);
    EXPECT_TRUE(frame->btnMarks->isEnabled());
    EXPECT_EQ(frame->pcLogDetails->currentWidget(), frame->tsLogDetails);
    frame->btnDetails2->click();
    EXPECT_EQ(frame->pcLogDetails->currentWidget(), frame->tsLogDetails2);
}

// The bounds column of the zone table as it reads: "" for a hidden row.
std::vector<std::string> ZoneBounds(const Training::TfraLogDetails& f)
{
    std::vector<std::string> rows;
    // One label from each row, in table order from the lowest zone to the highest; its parent is
    // the row widget that gets hidden as a whole.
    for (const QLabel* inRow : {f.txtDrawCustom0, f.lblHRZone1, f.lblHRZone2, f.lblHRZone3, f.lblHRZone4, f.lblOver}) {
        const QWidget* row = inRow->parentWidget();
        std::string text;
        // Direct children only, so the fixed words and the limits of this row are joined with
        // single spaces, as in "110 - 130".
        for (const QLabel* label : row->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            text += (text.empty() ? "" : " ") + label->text().toStdString();
        // Asks whether the row would show if its page did. A plain isVisible would also be false
        // for a shown row while another page is in front.
        rows.push_back(row->isVisibleTo(f.tsLogDetails) ? text : "");
    }
    return rows;
}

TEST_F(LogDetailsFrame, TheZoneTableShowsTheLogsLimitsAndNoneForAHandEnteredLog)
{
    const int zoned = Store([](TrainingLog& log) {
        log.GetLogPersonalHrZone1().SetValue(110);
        log.GetLogPersonalHrZone2().SetValue(130);
        log.GetLogPersonalHrZone3().SetValue(150);
        log.GetLogPersonalHrZone4().SetValue(170);
        log.GetLogPersonalHrZone5().SetValue(190);
    });
    // As the hand-entered log dialog stores one: type 5, no zone limits.
    const int manual = Store([](TrainingLog& log) {
        log.GetLogType().SetValue(5);
        // All five have to be 0, since a single limit above 0 would bring all six rows back.
        for (auto* limit : {&log.GetLogPersonalHrZone1(), &log.GetLogPersonalHrZone2(), &log.GetLogPersonalHrZone3(),
                            &log.GetLogPersonalHrZone4(), &log.GetLogPersonalHrZone5()})
            limit->SetValue(0);
    });
    Select(zoned);
    EXPECT_EQ(ZoneBounds(*frame), (std::vector<std::string>{"under - 110", "110 - 130", "130 - 150", "150 - 170",
                                                            "170 - 190", "190 and over"}));
    Select(manual);
    EXPECT_EQ(ZoneBounds(*frame), (std::vector<std::string>(6, "")));
    // Going back to the first log checks that hidden rows return, which a one-way switch would
    // miss.
    Select(zoned);
    EXPECT_EQ(ZoneBounds(*frame)[5], "190 and over");
}

TEST_F(LogDetailsFrame, TheMarksAndSamplesListsShowTheirHeadingsAndValuesWholeAtTwoFontSizes)
{
    const int id = Store([](TrainingLog& log) {
        log.GetStoreInterval().SetValue(2);
        log.GetDuration().SetValue(7200);
        // Long times and distances, so that a column too narrow for its widest value is noticed.
        log.GetLaps().SetValue({Lap(3600, 3600, 42195, 42195), Lap(7200, 3600, 84390, 42195)});
        // Every samples column with a value, the distance long.
        log.GetHrSamples().SetValue(std::vector<int>(100, 130));
        log.GetEffortSamples().SetValue(std::vector<double>(100, 42.5));
        log.GetAltitudeSamples().SetValue(std::vector<int>(100, 1251));
        log.GetDistanceSamples().SetValue(std::vector<double>(100, 12345.6));
    });
    for (double factor : {1.0, 1.5}) {
        SCOPED_TRACE(factor);
        Testing::ScopedFontScale font(factor);
        // A new frame is made while the scaled font is in force, so its columns are measured with
        // that font and not with the one the fixture's frame was made under.
        frame = std::make_unique<Training::TfraLogDetails>(nullptr);
        frame->resize(900, 360);
        frame->show();
        Select(id);
        const std::pair<QToolButton*, std::string> pages[] = {{frame->btnMarks, "listMarks"}, {frame->btnData, "lstData"}};
        for (const auto& [button, view] : pages) {
            button->click();
            std::vector<std::string> cut;
            // The check covers the whole frame. Searching backwards from position 0 is a
            // starts-with test, which keeps the faults reported for the list on the open page and
            // drops those of other controls.
            for (const std::string& fault : Testing::FormFaults(*frame))
                if (fault.rfind(view, 0) == 0)
                    cut.push_back(fault);
            EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
        }
        // An empty list would have nothing to cut short and would pass the check above, so the
        // rows are counted too.
        ASSERT_EQ(frame->listMarks->topLevelItemCount(), 2);
        ASSERT_EQ(frame->lstData->model()->rowCount(), 100);
    }
}

TEST_F(LogDetailsFrame, DeletingAMarkMergesItIntoTheNextLapInTheFile)
{
    // With confirmation off the mark goes at once; this test installs no answer for a question.
    SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetLoggedUser().AlwaysConfirmDelete = false;
    const int id = Store([](TrainingLog& log) {
        log.GetLaps().SetValue({Lap(600, 600, 2000, 2000), Lap(1300, 700, 4100, 2100), Lap(1800, 500, 5600, 1500)});
    });
    Select(id);
    frame->btnMarks->click();
    ASSERT_EQ(frame->pcLogDetails->currentWidget(), frame->tsMarks);
    ASSERT_EQ(frame->listMarks->topLevelItemCount(), 3);
    // Row 1 is the middle mark, at 1300 s, so there is a lap on either side and it is the later
    // one that must grow.
    frame->listMarks->setCurrentItem(frame->listMarks->topLevelItem(1));
    frame->mnuDeleteSplitTime->trigger();
    EXPECT_EQ(frame->listMarks->topLevelItemCount(), 2);
    // The lap time of the merged row: 700 s of the deleted lap and 500 s of the next make 1200 s,
    // or 20 minutes.
    EXPECT_EQ(frame->listMarks->topLevelItem(1)->text(2), "00:20:00,0");

    // Reads the log's file into a new object, so what follows checks what was stored and not what
    // the frame or the open log holds in memory.
    TrainingLog stored(m_data->Logs().GetLog(id)->GetFileName());
    const auto laps = stored.GetLaps().GetValue();
    ASSERT_EQ(laps.size(), 2u);
    EXPECT_EQ(laps[1].LapTime, 1200.0);
    // The distances add up like the times: 2100 and 1500 make 3600.
    EXPECT_EQ(laps[1].Distance, 3600);
}

// A 300 s log, heart rate 120 to 74 s, 138 to 89 s, 141 to 149 s, then 150,
// with a mark at 90 s between the laps at 75 and 150 s. Deleted, the lap
// 75-150 s averages all its seconds by the rule a new mark uses (samples 75
// to 148: 15 of 138 and 59 of 141, 10389 / 74 = 140.4), no longer the 141 of
// 90-150 s.
TEST_F(LogDetailsFrame, DeletingAMarkRecomputesTheLapThatTakesItsTime)
{
    SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetLoggedUser().AlwaysConfirmDelete = false;
    const int id = Store([](TrainingLog& log) {
        std::vector<int> hr;
        // With a store interval of 1 s the index is also the second, so the limits 75, 90 and 150
        // are the lap times used below.
        for (int i = 0; i < 300; ++i)
            hr.push_back(i < 75 ? 120 : i < 90 ? 138 : i < 150 ? 141 : 150);
        log.GetHrSamples().SetValue(hr);
        log.GetStoreInterval().SetValue(1);
        log.GetDuration().SetValue(300.0);
        // Each lap carries the average over its own span and, in HR, the rate at its end: 141 at
        // 90 s for the mark, 150 at 150 s for the lap after it.
        Training::k7LapData mark = Lap(90, 15, 0, 0);
        mark.AvgHR = 138;
        mark.HR = 141;
        Training::k7LapData lap = Lap(150, 60, 0, 0);
        lap.AvgHR = 141;
        lap.HR = 150;
        log.GetLaps().SetValue({Lap(75, 75, 0, 0), mark, lap, Lap(225, 75, 0, 0), Lap(300, 75, 0, 0)});
    });
    Select(id);
    frame->btnMarks->click();
    ASSERT_EQ(frame->listMarks->topLevelItemCount(), 5);
    // The mark at 90 s. The lap before it, ending at 75 s, must stay as it is, so the merged lap
    // runs over 15 + 60 = 75 s.
    frame->listMarks->setCurrentItem(frame->listMarks->topLevelItem(1));
    frame->mnuDeleteSplitTime->trigger();

    TrainingLog stored(m_data->Logs().GetLog(id)->GetFileName());
    const auto laps = stored.GetLaps().GetValue();
    ASSERT_EQ(laps.size(), 4u);
    EXPECT_EQ(laps[1].SplitTime, 150.0);
    EXPECT_EQ(laps[1].LapTime, 75.0);
    // The mean of 140.4 is kept as a whole number. HR stays 150, because the merged lap still ends
    // at 150 s.
    EXPECT_EQ(laps[1].AvgHR, 140);
    EXPECT_EQ(laps[1].HR, 150);
}

TEST_F(LogDetailsFrame, TheSelectedMarkIsWhereASplitOpens)
{
    const int id = Store([](TrainingLog& log) {
        log.GetLaps().SetValue({Lap(600, 600, 2000, 2000), Lap(1300.5, 700.5, 4100, 2100)});
    });
    Select(id);
    frame->btnMarks->click();
    ASSERT_EQ(frame->listMarks->topLevelItemCount(), 2);
    Training::LogDetailsFacade& facade = Training::ApplicationLogic::Instance().GetLogDetailsFacade();
    // Selecting a log selects none of its marks. The answer is then empty and not 0, which would
    // itself be a time in the log.
    EXPECT_EQ(facade.SelectedMarkSeconds(), std::nullopt);
    frame->listMarks->setCurrentItem(frame->listMarks->topLevelItem(1));
    // The half second has to survive. 1300.5 is exact in a double, so plain equality will do.
    EXPECT_EQ(facade.SelectedMarkSeconds(), 1300.5);   // 00:21:40,5
    // This leaves the current item where it was, so the facade must go by the selection and not by
    // the current item.
    frame->listMarks->clearSelection();
    EXPECT_EQ(facade.SelectedMarkSeconds(), std::nullopt);
}

TEST_F(LogDetailsFrame, SamplesListAndItsPopup)
{
    const int id = Store([](TrainingLog& log) {
        log.GetStoreInterval().SetValue(2);
        log.GetDuration().SetValue(200);
        log.GetHrSamples().SetValue(std::vector<int>(100, 130));
    });
    Select(id);
    frame->btnData->click();
    ASSERT_EQ(frame->pcLogDetails->currentWidget(), frame->tsData);
    ASSERT_EQ(frame->lstData->model()->rowCount(), 100);
    // Rows count from 0, so the last of the 100 lies 99 × 2 = 198 s into the log.
    EXPECT_EQ(frame->lstData->model()->index(99, 1).data().toString(), "00:03:18,0");

    // A run of selected rows, both ends included, and whether the pop-up should offer to delete
    // it.
    struct Case {
        int first, last;
        bool remove;
    };
    StandInCutter cutter;
    frame->SetSampleCutter(&cutter);
    // Rows 0 to 9 touch the start and 90 to 99 the end, so what is left is one piece. Rows 3 to 5
    // lie inside and would leave a piece on each side, so Delete is off for them. Editing a sample
    // is off in all three cases.
    for (const Case& c : {Case{0, 9, true}, Case{3, 5, false}, Case{90, 99, true}}) {
        SelectRows(c.first, c.last);
        frame->popGridPopup();
        EXPECT_EQ(frame->mnuDelete->isEnabled(), c.remove) << c.first;
        EXPECT_FALSE(frame->mnuEditSample->isEnabled());
    }
    SelectRows(4, 4);
    // SelectRows moves just the selection, so the current row is put on the same sample before the
    // facade's sample index is read.
    frame->lstData->setCurrentIndex(frame->lstData->model()->index(4, 0));
    EXPECT_EQ(Training::ApplicationLogic::Instance().GetLogDetailsFacade().GetSampleIndexModel().GetValue(), 4);

    SelectRows(0, 1);
    frame->mnuCopy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().count('\n'), 2);
}

// The list's cells are drawn by a delegate of its own; after a jump into a
// long log the rows in view show the samples of that place, drawn as the
// toolkit's own delegate draws them (selected rows included). Texts too wide
// for their cell are shortened the toolkit's way.
TEST_F(LogDetailsFrame, SamplesInViewAfterAScrollAreDrawnAsTheToolkitDrawsThem)
{
    const int id = Store([](TrainingLog& log) {
        log.GetStoreInterval().SetValue(2);
        log.GetDuration().SetValue(20000);
        std::vector<int> rates(10000);
        // The rates run from 60 to 159 over and over, so neighbouring rows differ and a row drawn
        // with the sample next to it would be noticed.
        for (std::size_t k = 0; k < rates.size(); ++k)
            rates[k] = 60 + static_cast<int>(k % 100);
        log.GetHrSamples().SetValue(rates);
        log.GetSpeedSamples().SetValue(std::vector<double>(10000, 2.5));
        log.GetTempSamples().SetValue(std::vector<int>(10000, -3));
    });
    Select(id);
    frame->btnData->click();
    QTableView& list = *frame->lstData;
    ASSERT_EQ(list.model()->rowCount(), 10000);
    list.scrollTo(list.model()->index(6543, 0), QAbstractItemView::PositionAtTop);
    // Two rows inside the part now in view, so both selected and plain rows are in the pictures
    // compared below.
    SelectRows(6545, 6546);
    // Lets pending layout and scroll work finish before the top row is read.
    QCoreApplication::processEvents();

    const int top = list.rowAt(0);
    ASSERT_EQ(top, 6543);
    // Row 6543 lies 13,086 s into the log; its heart rate is 60 + 43.
    EXPECT_EQ(list.model()->index(top, 1).data().toString(), "03:38:06,0");
    EXPECT_EQ(list.model()->index(top, 2).data().toString(), "103 bpm");

    // One column narrow enough that its texts are shortened; the list's
    // font, one a little larger and one too tall for the rows.
    list.horizontalHeader()->resizeSection(static_cast<int>(Training::SampleColumn::LogTime), 30);
    QStyledItemDelegate toolkit;
    // A view does not own its delegate, so the list's own one stays alive while the other is in
    // place. It must be put back before the local toolkit delegate goes out of scope.
    QAbstractItemDelegate* own = list.itemDelegate();
    const QFont listFont = list.font();
    for (const double scale : {1.0, 1.2, 1.5}) {
        SCOPED_TRACE(scale);
        QFont font = listFont;
        // Each size is taken from the list's first font, not from the one set in the last round;
        // otherwise the third would be 1.2 × 1.5 = 1.8 times as large.
        font.setPointSizeF(listFont.pointSizeF() * scale);
        list.setFont(font);
        const QImage drawn = list.viewport()->grab().toImage();
        list.setItemDelegate(&toolkit);
        // Same viewport, font, selection and scroll position as in the first picture; the delegate
        // alone has changed, so a difference must come from the way it draws.
        const QImage expected = list.viewport()->grab().toImage();
        list.setItemDelegate(own);
        ASSERT_EQ(drawn.size(), expected.size());
        // The images are compared pixel by pixel, so a text shifted by a single pixel fails.
        EXPECT_TRUE(drawn == expected);
    }
}

TEST_F(LogDetailsFrame, CuttingSamplesSplitsAndDeletesByIds)
{
    const int id = Store([](TrainingLog& log) {
        log.GetStoreInterval().SetValue(2);
        log.GetDuration().SetValue(200);
        log.GetHrSamples().SetValue(std::vector<int>(100, 130));
    });
    Select(id);
    frame->btnData->click();
    StandInCutter cutter;
    frame->SetSampleCutter(&cutter);
    // Stays in force to the end of the test and says yes to the question of each cut.
    ModalAnswers yes(Ui::mrYes);
    const std::string source = std::to_string(id);

    SelectRows(0, 9);
    frame->mnuDeleteClick();
    // Ten rows of 2 s make the cut fall at 20 s; the end given is 202, one interval past the
    // duration of 200 s. The first part, 501, holds the unwanted rows and goes, then the source
    // log, which leaves 502. Each log is selected just before it is deleted.
    EXPECT_EQ(cutter.calls, (std::vector<std::string>{"Split 20 202", "Select 501", "Delete 501", "Select " + source,
                                                       "Delete " + source}));
    // One question covers both deletions, that of the unwanted part and that of the source.
    EXPECT_EQ(yes.asked, (std::vector<std::string>{"Delete item | Delete selected item?"}));
    cutter.calls.clear();
    SelectRows(90, 99);
    frame->mnuDeleteClick();
    // Row 90 starts at 90 × 2 = 180 s, so the log is kept from 0 up to there. This time the
    // unwanted rows are in the second part, so 502 goes and 501 stays.
    EXPECT_EQ(cutter.calls, (std::vector<std::string>{"Split 0 180", "Select 502", "Delete 502", "Select " + source,
                                                       "Delete " + source}));
    // A split that made no second part deletes nothing; all rows are refused.
    cutter.calls.clear();
    cutter.parts = {503, 0};
    frame->mnuDeleteClick();
    EXPECT_EQ(cutter.calls, (std::vector<std::string>{"Split 0 180"}));
    cutter.calls.clear();
    // With every row selected there would be nothing left to keep, so not even the split is asked
    // for.
    SelectRows(0, 99);
    frame->mnuDeleteClick();
    EXPECT_TRUE(cutter.calls.empty());
}

TEST_F(LogDetailsFrame, NoToTheQuestionCutsNothing)
{
    const int id = Store([](TrainingLog& log) {
        log.GetStoreInterval().SetValue(2);
        log.GetHrSamples().SetValue(std::vector<int>(100, 130));
    });
    Select(id);
    frame->btnData->click();
    StandInCutter cutter;
    frame->SetSampleCutter(&cutter);
    // The question is asked even when the user does not want deletions confirmed.
    SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetLoggedUser().AlwaysConfirmDelete = false;
    ModalAnswers no(Ui::mrNo);
    // These rows touch the start and could be cut off, so it is the answer, and not the choice of
    // rows, that stops the cut.
    SelectRows(0, 9);
    frame->mnuDeleteClick();
    // Asked exactly once, and the answer comes before the split: the record stays empty, with no
    // part made that would have to be removed again.
    EXPECT_EQ(no.asked.size(), 1u);
    EXPECT_TRUE(cutter.calls.empty());
}

TEST_F(LogDetailsFrame, DeletingAMarkAsksWhenTheUserWantsItConfirmed)
{
    const int id = Store([](TrainingLog& log) {
        log.GetLaps().SetValue({Lap(600, 600, 2000, 2000), Lap(1300, 700, 4100, 2100)});
    });
    Select(id);
    frame->btnMarks->click();
    frame->listMarks->setCurrentItem(frame->listMarks->topLevelItem(0));
    // Set to true here, so the question does not depend on what an earlier test left in the
    // logged-in user.
    SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetLoggedUser().AlwaysConfirmDelete = true;
    {
        // The inner block ends this answer before the next one is installed. Each ModalAnswers
        // puts back the hook it found, so they have to be undone in the reverse order of their
        // making.
        ModalAnswers no(Ui::mrNo);
        frame->mnuDeleteSplitTime->trigger();
        EXPECT_EQ(no.asked, (std::vector<std::string>{"Delete selected and all items in it? | Delete selected item?"}));
        // After No both marks are still listed, and the first is still selected for the second try
        // below.
        EXPECT_EQ(frame->listMarks->topLevelItemCount(), 2);
    }
    ModalAnswers yes(Ui::mrYes);
    frame->mnuDeleteSplitTime->trigger();
    EXPECT_EQ(frame->listMarks->topLevelItemCount(), 1);
    TrainingLog stored(m_data->Logs().GetLog(id)->GetFileName());
    ASSERT_EQ(stored.GetLaps().GetValue().size(), 1u);
    // With the first mark gone the remaining lap reaches back to the start: 600 + 700 = 1300 s.
    EXPECT_EQ(stored.GetLaps().GetValue()[0].LapTime, 1300.0);
}

TEST_F(LogDetailsFrame, TheMainFormsViewChoiceIsFollowed)
{
    using ValueEvents::ChangeMainMenuVisibility;
    // Both values are tried, so a frame that ignored the event and kept its first state would fail
    // one of them.
    for (bool calendar : {true, false}) {
        ValueEvents::ChangeMainMenuVisibilityEvent view(ChangeMainMenuVisibility{calendar, -1, true});
        // Sent straight through the publisher, so no main form is needed. The frame must have
        // taken the value by the time Notify returns, as it is read at once and no event loop runs
        // in between.
        ValueEvents::ChangeMainMenuVisibilityEvent::Publisher().Notify(view);
        EXPECT_EQ(frame->CalendarShown(), calendar);
    }
}

} // namespace
