// Adding and renaming marks from the log details frame on the offscreen
// platform over a real training database: the mark dialog, its lap editor
// and the file afterwards.
#include "Data/HeartRateGaps.h"
#include "Data/LogManager.h"
#include "Data/TrainingLog.h"
#include "Programs/Trevalo/LogDetails/LogDetailsFrame.h"
#include "Programs/Trevalo/LogDetails/SampleDialogs.h"
#include "Programs/Trevalo/LogDetails/tests/FrameFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace Vaskel;
using namespace Vaskel::Testing;
using Training::k7LapData;
using Training::TrainingLog;

// Adds and renames marks from the frame's marks list and checks both the list rows and the laps
// read back from the file. The fixture stores a log of 600 samples with two laps, selects it and
// opens the marks. Tests fill the dialog in a ModalAnswers lambda that is set up before the button
// or menu command is triggered. A new mark splits the lap it falls in, so both the new lap and the
// shortened one after it are checked. The expected figures follow from the sample formulas in
// SetUp and change with them.
k7LapData NamedLap(double split, double lapTime, int splitDistance, int distance, const char* name)
{
    k7LapData lap;
    lap.SplitTime = split;
    lap.LapTime = lapTime;
    lap.SplitDistance = splitDistance;
    lap.Distance = distance;
    // strncpy pads a short name with zeros; the size less one leaves the last byte for the
    // terminator, so a longer name is cut.
    std::strncpy(lap.Name, name, sizeof lap.Name - 1);
    return lap;
}

class MarkDialog : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        frame = std::make_unique<Training::TfraLogDetails>(nullptr);
        // 20 minutes sampled every 2 s: heart rate 100 + i % 50, altitude
        // rising 1 m a sample, 10 m a sample.
        m_id = Store([](TrainingLog& log) {
            std::vector<int> hr, altitude;
            std::vector<double> distance;
            // Sample i belongs to second 2 * i, so a time is turned into a sample by halving it:
            // 750 s is sample 375, with heart rate 100 + 25 = 125.
            for (int i = 0; i < 600; ++i) {
                hr.push_back(100 + i % 50);
                altitude.push_back(300 + i);
                distance.push_back(10.0 * i);
            }
            log.GetStoreInterval().SetValue(2);
            log.GetDuration().SetValue(1200);
            log.GetHrSamples().SetValue(hr);
            log.GetAltitudeSamples().SetValue(altitude);
            log.GetDistanceSamples().SetValue(distance);
            // The last sample is number 599, at 5990 m, so the final lap covers 5990 - 3000 = 2990
            // m.
            log.GetLaps().SetValue({NamedLap(600, 600, 3000, 3000, "first"), NamedLap(1200, 600, 5990, 2990, "final")});
        });
        Select(m_id);
        frame->btnMarks->click();
    }

    void TearDown() override
    {
        // The frame is released before the base fixture takes down what it works on.
        frame.reset();
        FrameFixture::TearDown();
    }

    // Opens the file anew on each call, so laps changed only in memory or in the list are not
    // taken for stored ones.
    std::vector<k7LapData> StoredLaps()
    {
        return TrainingLog(m_data->Logs().GetLog(m_id)->GetFileName()).GetLaps().GetValue();
    }

    // Overwrites the whole field; insert keeps to the field's input rules, which matters for the
    // time field.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        edit->insert(text);
    }

    int m_id = 0;
    std::unique_ptr<Training::TfraLogDetails> frame;
};

TEST_F(MarkDialog, AMarkAtATypedTimeGoesInOrderIntoTheFile)
{
    QString maxText;
    ModalAnswers answers(Ui::mrOk, [&](Ui::TForm& form) {
        auto& dialog = static_cast<Training::TfrmAddMark&>(form);
        maxText = dialog.lblMaxTime->text();
        // Read as hh:mm.ss: 12 * 60 + 30 = 750 s, which falls inside the final lap from 600 s to
        // 1200 s.
        Type(dialog.medtDuration, "00:12.30");
        dialog.memMarkNotes->setPlainText("Bridge");
        dialog.btnAdd->click();
    });
    frame->btnAddMark->click();

    EXPECT_EQ(maxText, "Max: ( 00:20:00,0 )");
    ASSERT_EQ(frame->listMarks->topLevelItemCount(), 3);
    // Row 1 lies between the two old laps. Its split time is 750 s and its lap time 750 - 600 =
    // 150 s, shown as 2:30.
    QTreeWidgetItem* row = frame->listMarks->topLevelItem(1);
    EXPECT_EQ(row->text(1), "00:12:30,0");
    EXPECT_EQ(row->text(2), "00:02:30,0");
    EXPECT_EQ(row->text(13), "Bridge");
    const std::vector<k7LapData> laps = StoredLaps();
    ASSERT_EQ(laps.size(), 3u);
    EXPECT_EQ(laps[1].SplitTime, 750.0);
    EXPECT_EQ(laps[1].LapTime, 150.0);
    EXPECT_EQ(laps[1].HR, 100 + 375 % 50);          // the sample at 750 s
    // The distance comes from the sample before the mark, unlike the heart rate, which is the
    // sample at the mark itself. The lap distance is then 3740 - 3000 = 740 m.
    EXPECT_EQ(laps[1].SplitDistance, 3740);          // sample 374
    EXPECT_EQ(laps[1].Distance, 740);
    EXPECT_GT(laps[1].Ascent, 0);
    EXPECT_STREQ(laps[1].Name, "Bridge");
    // The final lap now starts at the mark.
    EXPECT_EQ(laps[2].LapTime, 450.0);
    // The final lap's end stays where it was; only its start moves, so the two laps together still
    // cover 2990 m.
    EXPECT_EQ(laps[2].Distance, 5990 - 3740);
    EXPECT_STREQ(laps[2].Name, "final");
}

// The log notes that its device heard nothing from 610 s to 700 s: the new
// mark's average leaves those seconds out, the lap after it has no gap.
TEST_F(MarkDialog, AMarksAverageOverAGapTakesTheSecondsHeard)
{
    {
        std::shared_ptr<TrainingLog> log = m_data->Logs().GetLog(m_id);
        // The block ends the lock and the shared pointer before the click, so neither is still
        // held while the frame adds the mark.
        auto lock = log->Lock();
        Training::WriteHeartRateGaps(*log, {{610, 700}});
    }
    ModalAnswers answers(Ui::mrOk, [&](Ui::TForm& form) {
        auto& dialog = static_cast<Training::TfrmAddMark&>(form);
        Type(dialog.medtDuration, "00:12.30");
        dialog.btnAdd->click();
    });
    frame->btnAddMark->click();

    const std::vector<k7LapData> laps = StoredLaps();
    ASSERT_EQ(laps.size(), 3u);
    // 600-750 s: samples 300 to 373, of which 305 to 349 lie in the gap;
    // heard 300-304 (100 to 104) and 350-373 (100 to 123):
    // (2900 + 10 + 276) / 29 = 109.9.
    EXPECT_EQ(laps[1].AvgHR, 109);
    // 750 s to 4 s before the end: samples 375 to 596,
    // (22200 + 925 + 3 x 1225 + 1081) / 222 = 125.6.
    EXPECT_EQ(laps[2].AvgHR, 125);
}

TEST_F(MarkDialog, ARefusedTimeKeepsTheDialogAndWhatWasTyped)
{
    // 15:00.00 meant as a quarter of an hour reads as fifteen hours; the
    // time at the very end is refused too. Both leave the dialog open.
    for (const char* typed : {"15:00.00", "00:20.00"}) {
        SCOPED_TRACE(typed);
        int result = -1;
        QString notesAfter, timeAfter, caption;
        ModalAnswers answers(Ui::mrOk, [&](Ui::TForm& form) {
            auto& dialog = static_cast<Training::TfrmAddMark&>(form);
            Type(dialog.medtDuration, typed);
            dialog.memMarkNotes->setPlainText("Bridge after the long climb");
            dialog.btnAdd->click();
            // Read before Cancel is pressed, since Cancel sets a result of its own.
            result = dialog.ModalResult();
            notesAfter = dialog.memMarkNotes->toPlainText();
            timeAfter = dialog.medtDuration->text();
            // The label is found by its object name, so renaming it in the form breaks this line.
            caption = dialog.findChild<QLabel*>("lblSplitTime")->text();
            dialog.btnCancel->click();
        });
        frame->btnAddMark->click();
        EXPECT_EQ(result, Ui::mrNone);
        EXPECT_EQ(notesAfter, "Bridge after the long climb");
        EXPECT_EQ(timeAfter, typed);
        EXPECT_EQ(caption, "Split time (hh:mm.ss)");
        // The answers object is new in each pass, so this is one message for one refused time.
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_NE(answers.asked[0].find("| The added mark must be before end time"), std::string::npos);
        // The refusal must leave both the file and the list with the two laps of the fixture.
        EXPECT_EQ(StoredLaps().size(), 2u);
        EXPECT_EQ(frame->listMarks->topLevelItemCount(), 2);
    }
}

TEST_F(MarkDialog, ACorrectedTimeAfterARefusalIsAdded)
{
    int result = -1;
    ModalAnswers answers(Ui::mrOk, [&](Ui::TForm& form) {
        auto& dialog = static_cast<Training::TfrmAddMark&>(form);
        Type(dialog.medtDuration, "15:00.00");
        dialog.memMarkNotes->setPlainText("Quarter");
        dialog.btnAdd->click();
        // Only the time is typed again. The name "Quarter" in the stored lap therefore shows that
        // the notes outlived the refusal. 15 * 60 gives the 900 s expected.
        Type(dialog.medtDuration, "00:15.00");
        dialog.btnAdd->click();
        result = dialog.ModalResult();
    });
    frame->btnAddMark->click();
    EXPECT_EQ(result, Ui::mrOk);
    const std::vector<k7LapData> laps = StoredLaps();
    ASSERT_EQ(laps.size(), 3u);
    EXPECT_EQ(laps[1].SplitTime, 900.0);
    EXPECT_STREQ(laps[1].Name, "Quarter");
}

TEST_F(MarkDialog, ASelectedMarkProposesItsTime)
{
    // Only the text of the row is changed, not the lap, so this checks that the proposal is taken
    // from the list. The label keeps the tenths; the edit field has no place for them and gets
    // 00:12.34.
    frame->listMarks->topLevelItem(0)->setText(1, "00:12:34,5");   // as a lap at 754.5 s shows
    frame->listMarks->topLevelItem(0)->setSelected(true);
    QString proposed;
    ModalAnswers answers(Ui::mrOk, [&](Ui::TForm& form) {
        auto& dialog = static_cast<Training::TfrmAddMark&>(form);
        proposed = dialog.lblDuration->text() + " " + dialog.medtDuration->text();
    });
    frame->btnAddMark->click();
    EXPECT_EQ(proposed, "00:12:34,5 00:12.34");
}

TEST_F(MarkDialog, EditingALapChangesOnlyItsText)
{
    const std::vector<k7LapData> before = StoredLaps();
    // The edit command is expected to work on the current row, here lap 0, which ends at 600 s and
    // so shows 00:10.00.
    frame->listMarks->setCurrentItem(frame->listMarks->topLevelItem(0));
    bool timeEnabled = true;
    QString caption, shownTime;
    ModalAnswers answers(Ui::mrOk, [&](Ui::TForm& form) {
        auto& dialog = static_cast<Training::TfrmAddMark&>(form);
        // The form for adding marks also serves as the lap editor; then the time is locked and the
        // button reads "Save".
        timeEnabled = dialog.medtDuration->isEnabled();
        caption = dialog.btnAdd->text();
        shownTime = dialog.medtDuration->text();
        EXPECT_EQ(dialog.memMarkNotes->toPlainText(), "first");
        dialog.memMarkNotes->setPlainText("Warm-up");
        dialog.btnAdd->click();
        EXPECT_EQ(dialog.ModalResult(), Ui::mrOk);
    });
    frame->mnuEditSplitTime->trigger();

    EXPECT_FALSE(timeEnabled);
    EXPECT_EQ(caption, "Save");
    EXPECT_EQ(shownTime, "00:10.00");
    const std::vector<k7LapData> after = StoredLaps();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_STREQ(after[0].Name, "Warm-up");
    // With the old name copied back in, the whole records are compared byte by byte, so a change
    // to any other field of the lap is found without naming the fields.
    k7LapData renamed = after[0];
    std::memcpy(renamed.Name, before[0].Name, sizeof renamed.Name);
    EXPECT_EQ(std::memcmp(&renamed, &before[0], sizeof renamed), 0);
    EXPECT_EQ(frame->listMarks->topLevelItem(0)->text(13), "Warm-up");
}

TEST_F(MarkDialog, AnIndexThatIsNoLapStoresNothing)
{
    const std::vector<k7LapData> before = StoredLaps();
    // The log has laps 0 and 1, so 5 is out of range. The handler is called without showing the
    // dialog and must end it as cancelled, with the file unchanged.
    Training::TfrmAddMark dialog(nullptr, 5);
    dialog.memMarkNotes->setPlainText("Nowhere");
    dialog.btnAddClick();
    EXPECT_EQ(dialog.ModalResult(), Ui::mrCancel);
    const std::vector<k7LapData> after = StoredLaps();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(std::memcmp(&after[i], &before[i], sizeof after[i]), 0) << i;
}

} // namespace
