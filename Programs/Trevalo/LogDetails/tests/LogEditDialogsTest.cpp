// The log edit, hand-entered log and sample dialogs on the offscreen
// platform over a real training database, opened the way the log details
// frame opens them.
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Data/CalendarItems.h"
#include "Data/LogManager.h"
#include "Data/TrainingLog.h"
#include "Programs/Trevalo/LogDetails/LogDetailsFrame.h"
#include "Programs/Trevalo/LogDetails/LogEditForm.h"
#include "Programs/Trevalo/LogDetails/ManualLogForm.h"
#include "Programs/Trevalo/LogDetails/ReanalyzeForm.h"
#include "Programs/Trevalo/LogDetails/SampleDialogs.h"
#include "Programs/Trevalo/LogDetails/tests/FrameFixture.h"
#include "testing/FormCheck/FormCheck.h"

#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <gmock/gmock.h>
#include <fstream>
#include <filesystem>
#include <string>
#include <gtest/gtest.h>

namespace {

using namespace Vaskel;
using namespace Vaskel::Testing;
using Training::TrainingLog;

// Drives the log edit, hand-entered log and sample dialogs through their real widgets, then checks
// the database rows, the log files and the frame's own labels. The fixture builds a log details
// frame and hooks its edit callback, which records the log id and stores the summary. A test that
// needs a modal dialog first sets up a ModalAnswers lambda to fill the form, then clicks the
// button or calls ShowModal; the lambda has to be in place before that. Results are mostly read
// back with FromFile, so that a value held only in memory does not pass.
void Type(QLineEdit* edit, const QString& text)
{
    // Selecting everything first lets insert replace the old text. Unlike setText, insert goes
    // through the field's validator and leaves the field marked as modified, as typing would.
    edit->selectAll();
    edit->insert(text);
}

// Counts the requests to load the calendar. The proxy is declared after count, so it is built last
// and destroyed first, and the counter exists for as long as the proxy does.
struct CalendarReloads {
    void OnLoad(const ValueEvents::LoadCalendarContentEvent&) { ++count; }
    int count = 0;
    SwToolkit::TValueEventObserverProxy<CalendarReloads, ValueEvents::LoadCalendarContentEvent> proxy{
        this, &CalendarReloads::OnLoad};
};

class LogEditDialogs : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        frame = std::make_unique<Training::TfraLogDetails>(nullptr);
        // The frame only reports the id of the edited log; storing the summary is left to this
        // handler. The recorded ids let a test tell one report from none, as after a cancel.
        frame->OnLogEdited = [this](int logId) {
            edited.push_back(logId);
            m_data->StoreLogSummary(logId);
        };
    }

    void TearDown() override
    {
        // The frame goes before the base fixture is torn down, because its handler uses m_data.
        frame.reset();
        FrameFixture::TearDown();
    }

    // Gives the known starting point of the edit tests: a name of "Old" and a resting heart rate
    // of 60 are what must still be there after a refused or cancelled edit.
    int StoreRecorded()
    {
        return Store([](TrainingLog& log) {
            log.GetLogName().SetValue("Old");
            log.GetDistance().SetValue(5000);
            log.GetDuration().SetValue(1250);
            log.GetRestingHr().SetValue(60);
        });
    }

    // Builds a new object from the log's path instead of using the one the manager hands out, so
    // the checks see what was really written.
    std::unique_ptr<TrainingLog> FromFile(int id) { return std::make_unique<TrainingLog>(m_data->Logs().GetLog(id)->GetFileName()); }

    std::unique_ptr<Training::TfraLogDetails> frame;
    std::vector<int> edited;
};

TEST_F(LogEditDialogs, AnEditedLogIsSavedWithItsSummary)
{
    const int id = StoreRecorded();
    Select(id);
    // Announces the calendar view, on which the single reload expected below depends. The counter
    // is created only afterwards, so a reload set off by this switch itself is not counted.
    const ValueEvents::ChangeMainMenuVisibility calendar{true, 1, true};
    ValueEvents::ChangeMainMenuVisibilityEvent::Publisher().Notify(ValueEvents::ChangeMainMenuVisibilityEvent(calendar));
    CalendarReloads reloads;
    // Starts as true, the failing value, so that the check below also fails if the lambda never
    // runs.
    bool manualRowsShown = true;
    ModalAnswers answers(Ui::mrOk, [&](Ui::TForm& form) {
        // The cast is unchecked. It holds only because the edit button opens this very form.
        auto& dialog = static_cast<Training::TfrmEditLog&>(form);
        Training::TFraLogEdit* fields = dialog.FraLogEdit1;
        // The duration and average heart rate are typed in only for hand-entered logs, so a
        // recorded log must not offer them. isVisibleTo asks about the fields relative to the
        // dialog, whatever the state of the dialog itself.
        manualRowsShown = fields->medtDuration->isVisibleTo(&dialog) || fields->txtManualLogAvgHR->isVisibleTo(&dialog);
        Type(fields->txtLogname, "Lake loop");
        fields->dtpManualLogDate->setDate(QDate(2011, 7, 2));
        // Typed in kilometres and stored in metres: 7.5 becomes 7500.
        Type(fields->txtDistance, "7.5");
        Type(fields->txtRestingHR, "55");
        dialog.btnOk->click();
    });
    frame->btnEdit->click();

    EXPECT_FALSE(manualRowsShown);
    EXPECT_EQ(edited, std::vector<int>{id});
    EXPECT_EQ(reloads.count, 1);   // the calendar shows the new date
    EXPECT_FALSE(frame->btnEdit->isChecked());
    const auto stored = FromFile(id);
    EXPECT_EQ(stored->GetLogName().GetValue(), "Lake loop");
    EXPECT_EQ(stored->GetDistance().GetValue(), 7500.0);
    EXPECT_EQ(stored->GetRestingHr().GetValue(), 55);
    // The casts drop the fraction, so only the whole part is compared with that of midnight on the
    // chosen date.
    EXPECT_EQ(static_cast<int>(stored->GetStartTime().GetValue()), static_cast<int>(Ui::FromQDateTime(QDateTime(QDate(2011, 7, 2), QTime(0, 0)))));
    EXPECT_EQ(CountRows("Item", "ID = " + std::to_string(id) + " AND Name = 'Lake loop'"), 1);
    EXPECT_EQ(frame->dataLogName->text(), "Lake loop");
}

TEST_F(LogEditDialogs, ARefusedFieldKeepsTheDialogOpenAndCancelChangesNothing)
{
    const int id = StoreRecorded();
    Select(id);
    CalendarReloads reloads;   // the tree view is shown: no reload
    bool stayedOpen = false;
    ModalAnswers answers(Ui::mrOk, [&](Ui::TForm& form) {
        auto& dialog = static_cast<Training::TfrmEditLog&>(form);
        Type(dialog.FraLogEdit1->txtLogname, "Changed");
        // 15 lies below the lower limit of 20, so OK is refused with one message and the field
        // goes back to the stored 60.
        Type(dialog.FraLogEdit1->txtRestingHR, "15");
        dialog.btnOk->click();
        stayedOpen = dialog.ModalResult() == Ui::mrNone;
        EXPECT_EQ(dialog.FraLogEdit1->txtRestingHR->text(), "60");
        // The refused OK left the dialog open, so the lambda has to end it by Cancel.
        dialog.btnCancel->click();
    });
    frame->btnEdit->click();

    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_NE(answers.asked[0].find("| Rest heartrate value should be between 20 - 150 beat/min"), std::string::npos);
    EXPECT_TRUE(edited.empty());
    EXPECT_EQ(reloads.count, 0);
    // The new name was acceptable by itself, but it came with a refused value and was then
    // cancelled, so it may reach neither the manager's log nor the file.
    EXPECT_EQ(m_data->Logs().GetLog(id)->GetLogName().GetValue(), "Old");
    EXPECT_EQ(FromFile(id)->GetLogName().GetValue(), "Old");
    EXPECT_EQ(frame->dataLogName->text(), "Old");
}

TEST_F(LogEditDialogs, AHandEnteredLogIsCreatedWithItsDurationAndAthlete)
{
    const int athlete = NewAthlete("Anna", m_user);
    Training::TfrmCreateManualLog dialog(nullptr, athlete, athlete, "Anna", m_data.get());
    // The constructor has already created the log, so the id, the row with the provisional name
    // and the file exist before ShowModal is called.
    const int id = dialog.LogId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(CountRows("Item", "Name = 'new_manual_log' AND Type = 5 AND ParentId = " + std::to_string(athlete)), 1);
    Training::TfraCreateManualLog* fields = dialog.fraCreateManualLog1;
    EXPECT_EQ(fields->dataEpocPeak->text(), "0");
    ModalAnswers answers(Ui::mrOk, [&](Ui::TForm&) {
        Type(fields->txtName, "Swim");
        // The field reads hh:mm.ss, with a dot before the seconds: 3600 + 300 + 30 = 3930 s.
        Type(fields->medtDuration, "01:05.30");
        Type(fields->txtManualLogAvgHR, "140");
        // 200 is above the upper limit of 150. The second click, with 50, goes through, which is
        // why exactly one message is expected.
        Type(fields->txtManualRestHr, "200");
        dialog.btnCreate->click();   // refused: the dialog stays open
        Type(fields->txtManualRestHr, "50");
        dialog.btnCreate->click();
    });
    EXPECT_EQ(dialog.ShowModal(), Ui::mrOk);

    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_NE(answers.asked[0].find("| Rest heartrate value should be between 20 - 150 beat/min"), std::string::npos);
    // The dialog made this log, not Store, so its id is added to the fixture's list by hand.
    m_stored.push_back(id);
    const auto stored = FromFile(id);
    EXPECT_EQ(stored->GetLogType().GetValue(), 5);
    EXPECT_EQ(stored->GetDuration().GetValue(), 3930.0);   // 1 h 5 min 30 s
    EXPECT_EQ(stored->GetAthleteId().GetValue(), athlete);
    EXPECT_EQ(stored->GetAthleteName().GetValue(), "Anna");
    EXPECT_EQ(stored->GetAvgHr().GetValue(), 140);
    EXPECT_EQ(stored->GetRestingHr().GetValue(), 50);
    EXPECT_EQ(CountRows("Item", "ID = " + std::to_string(id) + " AND Name = 'Swim'"), 1);
    // Creating renames the provisional row; none may be left under the old name.
    EXPECT_EQ(CountRows("Item", "Name = 'new_manual_log'"), 0);
}

// The notes in the data folder that hold the line.
int NotesNaming(const std::filesystem::path& folder, const std::string& line)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.path().filename().string().ends_with(".pending"))
            continue;
        std::ifstream note(entry.path());
        // Whole lines are compared, so the note for Log1.dat is not counted when Log12.dat is
        // asked for.
        for (std::string read; std::getline(note, read);)
            count += read == line ? 1 : 0;
    }
    return count;
}

// While the dialog is open the new log is an unfinished one, noted as every
// new log is on its way, so that a kill leaves it to the next start to
// remove; Create makes it the diary's for good.
TEST_F(LogEditDialogs, AHandEnteredLogIsUnfinishedUntilCreated)
{
    const int athlete = NewAthlete("Cara", m_user);
    Training::TfrmCreateManualLog dialog(nullptr, athlete, athlete, "Cara", m_data.get());
    const int id = dialog.LogId();
    ASSERT_GT(id, 0);
    const std::string line = "unfinished Log" + std::to_string(id) + ".dat";
    EXPECT_EQ(NotesNaming(m_folder / "Data", line), 1);
    ModalAnswers answers(Ui::mrOk, [&](Ui::TForm&) {
        Type(dialog.fraCreateManualLog1->txtName, "Row");
        Type(dialog.fraCreateManualLog1->medtDuration, "00:30.00");
        dialog.btnCreate->click();
    });
    EXPECT_EQ(dialog.ShowModal(), Ui::mrOk);
    m_stored.push_back(id);
    // Create has to take the note away again, while the rows in Item and Log stay.
    EXPECT_EQ(NotesNaming(m_folder / "Data", line), 0);
    EXPECT_EQ(CountRows("Item", "ID = " + std::to_string(id) + " AND Name = 'Row'"), 1);
    EXPECT_EQ(CountRows("Log", "ID = " + std::to_string(id)), 1);
}

TEST_F(LogEditDialogs, ACancelledOrClosedHandEnteredLogLeavesNothing)
{
    const int athlete = NewAthlete("Ben", m_user);
    enum Way { Cancel, CloseWindow, LeftOpen };
    for (Way way : {Cancel, CloseWindow, LeftOpen}) {
        // Declared outside the block, since the file is looked for after the dialog has been
        // destroyed. Its path has to be fetched while the log still exists.
        std::filesystem::path file;
        {
            Training::TfrmCreateManualLog dialog(nullptr, athlete, athlete, "Ben", m_data.get());
            ASSERT_GT(dialog.LogId(), 0) << way;
            file = m_data->Logs().GetLog(dialog.LogId())->GetFileName();
            ASSERT_TRUE(std::filesystem::exists(file)) << way;
            ModalAnswers answers(Ui::mrOk, [&](Ui::TForm&) {
                Type(dialog.fraCreateManualLog1->txtName, "Not kept");
                // For LeftOpen the lambda presses nothing, and ShowModal is still expected to
                // return mrCancel.
                if (way == Cancel)
                    dialog.btnCancel->click();
                else if (way == CloseWindow)
                    dialog.close();
            });
            EXPECT_EQ(dialog.ShowModal(), Ui::mrCancel) << way;
        }
        EXPECT_EQ(CountRows("Item", "Type = 5"), 0) << way;
        // The whole table can be expected to be empty because this test stores no other log.
        EXPECT_EQ(CountRows("Log"), 0) << way;
        EXPECT_FALSE(std::filesystem::exists(file)) << way;
    }
}

TEST_F(LogEditDialogs, AnEditedAltitudeIsRoundedHalfAwayFromZero)
{
    // There are no speed samples, so the dialog must disable the speed field, and saving must not
    // create a speed series.
    const int id = Store([](TrainingLog& log) {
        log.GetStoreInterval().SetValue(2);
        log.GetHrSamples().SetValue(std::vector<int>{120, 121, 122});
        log.GetAltitudeSamples().SetValue(std::vector<int>{100, 200, 300});
    });
    Select(id);
    frame->btnData->click();
    struct Case {
        const char* typed;
        int stored;
    };
    // Cutting off the fraction would give 123 and -123, and floor(x + 0.5) would give -123 for the
    // second case; only rounding away from zero gives both values.
    for (const Case& c : {Case{"123.5", 124}, Case{"-123.5", -124}}) {
        // The middle row is edited so that a change spilling over to either neighbour would show.
        frame->lstData->setCurrentIndex(frame->lstData->model()->index(1, 0));
        frame->lstData->selectionModel()->select(frame->lstData->model()->index(1, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        frame->popGridPopup();
        ASSERT_TRUE(frame->mnuEditSample->isEnabled());
        bool speedEnabled = true;
        ModalAnswers answers(Ui::mrOk, [&](Ui::TForm& form) {
            auto& dialog = static_cast<Training::TfrmEditSample&>(form);
            EXPECT_EQ(dialog.txtAltitude->text(), "200.0");
            speedEnabled = dialog.textSpeed->isEnabled();
            Type(dialog.txtAltitude, c.typed);
            dialog.btnOk->click();
        });
        frame->mnuEditSample->trigger();
        EXPECT_FALSE(speedEnabled);
        EXPECT_EQ(FromFile(id)->GetAltitudeSamples().GetValue(), (std::vector<int>{100, c.stored, 300})) << c.typed;
        EXPECT_TRUE(FromFile(id)->GetSpeedSamples().GetValue().empty());
        EXPECT_EQ(frame->lstData->model()->index(1, 4).data().toString().toStdString(), std::to_string(c.stored) + " m");
        // The next edit reads the stored value again.
        auto log = m_data->Logs().GetLog(id);
        // The second pass also expects the dialog to open with 200.0, so the series is put back,
        // saved and selected again before it.
        log->GetAltitudeSamples().SetValue({100, 200, 300});
        log->Save();
        Select(id);
        frame->btnData->click();
    }
}

} // namespace

namespace {

// Every dialog of the log details with a shown log, at two font sizes.
TEST_F(LogEditDialogs, EveryDialogShowsEveryTextWholeAtTwoFontSizes)
{
    Select(StoreRecorded());
    const int athlete = NewAthlete("Anna", m_user);
    for (const double scale : {1.0, 1.5}) {
        // Set before the dialogs are built, so that they are laid out at this size, and destroyed
        // after them.
        ScopedFontScale font(scale);
        Training::TfrmEditLog edit(nullptr, "Edit log");
        Training::TfrmCreateManualLog manual(nullptr, athlete, athlete, "Anna", m_data.get());
        Training::TfrmReanalyze reanalyze(nullptr);
        Training::TfrmEditSample sample(nullptr);
        Training::TfrmAddMark mark(nullptr, -1);
        const std::pair<const char*, QWidget*> dialogs[] = {
            {"edit", &edit}, {"hand-entered", &manual}, {"reanalyse", &reanalyze}, {"sample", &sample}, {"mark", &mark}};
        for (const auto& [name, dialog] : dialogs) {
            dialog->show();
            // Checked while the dialog is shown, and with EXPECT, so that one faulty dialog does
            // not hide the faults of the next.
            EXPECT_THAT(FormFaults(*dialog), ::testing::IsEmpty()) << name << " at " << scale;
            dialog->hide();
        }
        // The constructor of the hand-entered dialog creates a log in each pass. As the dialog
        // never runs modally here, its cancel handler is called directly.
        manual.btnCancelClick();   // the new log goes again
    }
}

} // namespace
