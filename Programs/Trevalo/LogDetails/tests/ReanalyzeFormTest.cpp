// The re-analyse dialog over the shown log: commit groups, the calculate
// and re-analyse commands, and the new values in the log's file.
#include "Common/Ui/MessageBox.h"
#include "Programs/Trevalo/LogDetails/ReanalyzeForm.h"
#include "Programs/Trevalo/LogDetails/tests/FrameFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace Vaskel;
using namespace Vaskel::Testing;
using Training::TrainingLog;

// Checks the re-analyse dialog's fields, its two commands and its title over a stored log. SetUp
// stores known personal values and selects the log before it builds the form, because the form
// takes its texts from the shown log. RootStandIns counts the calculations and records the queued
// log ids, and the tests read the outcome of a command there.
class ReanalyzeForm : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        m_id = Store([](TrainingLog& log) {
            log.GetLogWeight().SetValue(70.0);
            log.GetLogNxLength().SetValue(180);
            log.GetLogNxAge().SetValue(30);
            log.GetLogNxMaxHr().SetValue(190);
        });
        Select(m_id);
        form = std::make_unique<Training::TfrmReanalyze>(nullptr);
    }
    void TearDown() override
    {
        // The form is destroyed while the fixture's data still exists.
        form.reset();
        FrameFixture::TearDown();
    }

    static void Type(QLineEdit* edit, const char* text)
    {
        edit->selectAll();
        edit->insert(text);
    }

    int m_id = 0;
    std::unique_ptr<Training::TfrmReanalyze> form;
};

TEST_F(ReanalyzeForm, ShowsTheLogsPersonalValues)
{
    EXPECT_EQ(form->txtAge->text(), "30");
    EXPECT_EQ(form->txtWeight->text(), "70.0");
    EXPECT_EQ(form->txtMaxHR->text(), "190");
    EXPECT_EQ(form->dbLevelOfActivity->count(), 14);
    EXPECT_EQ(form->lblWeightUnit->text(), "kg");
}

TEST_F(ReanalyzeForm, ANewWeightIsSavedAndTheLogQueuedOnce)
{
    Type(form->txtWeight, "81.5");
    form->btnReanalyze->click();
    EXPECT_EQ(form->ModalResult(), Ui::mrOk);
    // Comparing the whole list also rules out a second entry for the same log.
    EXPECT_EQ(RootStandIns::Instance().queued, (std::vector<int>{m_id}));
    TrainingLog stored(m_data->Logs().GetLog(m_id)->GetFileName());
    EXPECT_EQ(stored.GetLogWeight().GetValue(), 81.5);
}

TEST_F(ReanalyzeForm, ARefusedBasicValueBlocksBothCommands)
{
    Type(form->txtWeight, "20");   // below 30 kg
    form->btnCalculate->click();
    EXPECT_EQ(RootStandIns::Instance().calculations, 0);
    EXPECT_EQ(form->txtWeight->text(), "70.0");   // the stored value again
    // The refusal put 70.0 back, so the bad value has to be typed again; otherwise the second
    // command would find a valid weight.
    Type(form->txtWeight, "20");
    form->btnReanalyze->click();
    EXPECT_TRUE(RootStandIns::Instance().queued.empty());
    EXPECT_NE(form->ModalResult(), Ui::mrOk);
}

TEST_F(ReanalyzeForm, ARefusedAdditionalValueBlocksOnlyReanalyze)
{
    Type(form->txtLungVolume, "1");   // below 2 l
    form->btnCalculate->click();
    EXPECT_EQ(RootStandIns::Instance().calculations, 1);
    // The log was stored with 190, so 187 can only have come from the calculation.
    EXPECT_EQ(form->txtMaxHR->text(), "187");
    Type(form->txtLungVolume, "1");
    form->btnReanalyze->click();
    EXPECT_TRUE(RootStandIns::Instance().queued.empty());
}

TEST_F(ReanalyzeForm, AChoiceGoesIntoItsModelAtOnce)
{
    // Sends the signal that a user's choice sends; setCurrentIndex would not emit it.
    form->comboGender->activated(0);   // "Female"
    EXPECT_EQ(Training::ApplicationLogic::Instance().GetImp()->m_isMale.GetValue(), 0);
    form->cbxSmoker->click();
    EXPECT_TRUE(Training::ApplicationLogic::Instance().GetImp()->m_isSmoking.GetValue());
}

TEST_F(ReanalyzeForm, TheTitleNamesADownloadedLogByItsShortDate)
{
    // The default locale holds for the whole process, so it is kept here and put back at the end.
    // The checks in between use EXPECT, which does not leave the test early.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        const char* stored;
        const char* title;
    };
    // 14 December 2026 was a Monday; German short date and long time.
    for (const Case& c : {Case {"Mon Dec 14 09:05:00 2026_merged", "Reanalyze - Log: 14.12.26 09:05:00_merged"},
                          Case {"Mon Dec 14 09:05:00 2026_2", "Reanalyze - Log: 14.12.26 09:05:00_2"},
                          Case {"Evening run", "Reanalyze - Log: Evening run"}}) {
        const int id = Store([&c](TrainingLog& log) { log.GetLogName().SetValue(c.stored); });
        Select(id);
        // Built after Select, since the title comes from the shown log. A name that starts with a
        // date is rewritten with its ending kept, such as "_2"; another name stays as it is.
        Training::TfrmReanalyze titled(nullptr);
        EXPECT_EQ(titled.windowTitle().toStdString(), c.title);
    }
    QLocale::setDefault(previous);
}

} // namespace
