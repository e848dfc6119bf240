// The profile editor over a real database: live unit conversion, the zone
// cascade, a refused value's page and message, Cancel leaving nothing
// behind, OK storing the person, and a password change that needs the
// current password. The EPOC legend shows its limits.
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/Ui/ChangeLangFrame.h"
#include "Common/Ui/Form.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/RadioGroup.h"
#include "Common/Ui/TranslationRuntime.h"
#include "Common/Ui/tests/TranslationFakes.h"
#include "Data/ValueEvents.h"
#include "Programs/Trevalo/Common/AskForm.h"
#include "Programs/Trevalo/Navigator/LoginServices.h"
#include "Data/PasswordHash.h"
#include "Data/tests/TrDataFixture.h"
#include "Programs/Trevalo/Navigator/Model/CoachAthleteModel.h"
#include "Programs/Trevalo/Navigator/Model/CoachAthleteModelImpl.h"
#include "Programs/Trevalo/Profile/TfraZkEpocLevels.h"
#include "Programs/Trevalo/Profile/TfrmEditCoachAthlete.h"
#include "Programs/Trevalo/Profile/tests/ProfileFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

#include <gtest/gtest.h>

namespace Vaskel::Profile {
namespace {

// One limit is the end of one level and the start of the next, so the same number must appear at
// the same index in both label arrays.
TEST(EpocLevelsTest, LimitsShowAsUpperAndLowerEnds)
{
    TfraZkEpocLevels levels;
    // Until SetLevels is called the labels hold this placeholder instead of a number.
    EXPECT_EQ(levels.lblLevel_1[0]->text(), "xxx");
    levels.SetLevels({26, 41, 63, 98});
    const char* const expected[4] {"26", "41", "63", "98"};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(levels.lblLevel_1[n]->text(), expected[n]);
        EXPECT_EQ(levels.lblLevel_2[n]->text(), expected[n]);
    }
}

class ProfileEditorTest : public Testing::ProfileFixture {};

TEST_F(ProfileEditorTest, UnitsConvertWhileTyping)
{
    TfrmEditCoachAthlete editor(nullptr);
    EXPECT_EQ(editor.windowTitle(), " User: Ben");
    Type(editor.editWeight_Kg, "75");
    EXPECT_EQ(editor.editWeight_Lbs->text(), "165");
    Type(editor.editWeight_Lbs, "165");
    EXPECT_EQ(editor.editWeight_Kg->text(), "75");
    Type(editor.editHeight_Cm, "180");
    EXPECT_EQ(editor.editHeight_Ft->text(), "5");
    EXPECT_EQ(editor.editHeight_Inch->text(), "11");
    // The inches still read 11 while the feet change, so the centimetres settle only once the
    // inches are replaced too: 6 x 30.48 is 182.88, shown as 183.
    Type(editor.editHeight_Ft, "6");
    Type(editor.editHeight_Inch, "0");
    EXPECT_EQ(editor.editHeight_Cm->text(), "183");
    // Letters do not reach the digit-only boxes.
    Type(editor.editWeight_Lbs, "1a2");
    EXPECT_EQ(editor.editWeight_Lbs->text(), "12");
}

// The two boxes that only show a value show it whole, with its decimal.
TEST_F(ProfileEditorTest, ShownValuesReadWhole)
{
    // The model is one shared instance, so its values are set before the editor that shows them is
    // built.
    Navigator::TCoachAthleteModel& model = Navigator::TCoachAthleteModel::Instance();
    model.GetMaxRespirationRateTextModel()->SetText("41");
    model.GetMaxVentilationTextModel()->SetText("150");
    TfrmEditCoachAthlete editor(nullptr);
    EXPECT_EQ(editor.editMaxRespiration->text(), "41.0");
    // These five characters would not fit under the limit of three that the typed boxes checked
    // below have.
    EXPECT_EQ(editor.editMaxVentilation->text(), "150.0");
    EXPECT_FALSE(editor.editMaxRespiration->isEnabled());
    // Typed boxes keep their limits.
    EXPECT_EQ(editor.editMaxHR->maxLength(), 3);
    EXPECT_EQ(editor.txtDrawCustom[0]->maxLength(), 3);
}

TEST_F(ProfileEditorTest, AZoneLimitMovesTheHigherOnes)
{
    TfrmEditCoachAthlete editor(nullptr);
    // Each higher limit is 20 above the one before it, and the label for the zone over the last
    // limit follows to 190.
    Type(editor.txtDrawCustom[0], "110");
    EXPECT_EQ(editor.txtDrawCustom[1]->text(), "130");
    EXPECT_EQ(editor.txtDrawCustom[2]->text(), "150");
    EXPECT_EQ(editor.txtDrawCustom[3]->text(), "170");
    EXPECT_EQ(editor.txtDrawCustom[4]->text(), "190");
    EXPECT_EQ(editor.lblOver->text(), "190");
    // The cascade stops at the highest limit the zones take.
    Type(editor.txtDrawCustom[0], "200");
    // 200 gives 220 and then 240; the limits after that can go no higher, so the fifth is 240 as
    // well.
    EXPECT_EQ(editor.txtDrawCustom[4]->text(), "240");
}

// Each message names the range the value's model checks (the program's
// default input ranges: maximum heart rate 100 - 255, weight 30 - 200 kg,
// zone limits 30 - 240).
TEST_F(ProfileEditorTest, ARefusedValueShowsItsPageAndMessage)
{
    struct Case {
        const char* name;
        bool pounds;
        // A pointer to member lets the table name a box before any editor exists; each pass
        // applies it to the editor it has just built.
        QLineEdit* TfrmEditCoachAthlete::*box;
        const char* typed;
        int page;
        const char* message;
    } const cases[] = {
        {"max HR", false, &TfrmEditCoachAthlete::editMaxHR, "30", 1,
         "Maximum heart rate value should be between 100 - 255 beat/min"},
        {"weight in kg", false, &TfrmEditCoachAthlete::editWeight_Kg, "20", 1, "Weight should be between 30 - 200 kg"},
        // 65 lbs is 29.5 kg, taken as 30; 441 lbs is 200.5 kg, taken as 200.
        {"weight in lbs", true, &TfrmEditCoachAthlete::editWeight_Lbs, "20", 1,
         "Weight should be between 65 - 441 lbs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // m_shown belongs to the fixture and lives across the passes, so the previous case's
        // message has to go first.
        m_shown.clear();
        TfrmEditCoachAthlete editor(nullptr);
        editor.show();
        if (c.pounds)
            editor.grpWeight->Button(0)->click();
        Type(editor.*c.box, c.typed);
        editor.btnOkClick();
        // mrNone means that OK did not close the form: the user stays in it and can correct the
        // value.
        EXPECT_EQ(editor.ModalResult(), Ui::mrNone);
        EXPECT_EQ(editor.Page(), c.page);
        EXPECT_EQ(m_shown, std::vector<std::string> {c.message});
        // The focus lands in the box that was typed into, so a weight refused in pounds leads back
        // to the pounds box and not to the kilogram one.
        EXPECT_EQ(editor.focusWidget(), editor.*c.box);
        // The box shows the model's value again; a second OK stores that.
        editor.btnOkClick();
        EXPECT_EQ(editor.ModalResult(), Ui::mrOk);
        // 190 and 80 are the fixture's values for Ben, so the refused text reached neither the
        // box's next reading nor the database.
        EXPECT_EQ(Stored().MaxHR, 190);
        EXPECT_EQ(Stored().Weight, 80);
        editor.CloseForm();
    }
}

TEST_F(ProfileEditorTest, ARefusedZoneLimitShowsTheZonesPage)
{
    TfrmEditCoachAthlete editor(nullptr);
    editor.show();
    // The model of limit 1 refuses 20; the cascade above it stays in range.
    Type(editor.txtDrawCustom[0], "20");
    // 50 is 20 above the lowest accepted limit, 30; counting from the typed 20 would have given
    // 40.
    EXPECT_EQ(editor.txtDrawCustom[1]->text(), "50");
    editor.btnOkClick();
    EXPECT_EQ(editor.ModalResult(), Ui::mrNone);
    // The zone limits are on page 2, while the refused heart rate and weights above lead to page
    // 1.
    EXPECT_EQ(editor.Page(), 2);
    EXPECT_EQ(m_shown, std::vector<std::string> {"Heart rate zone limits should be between 30 - 240 beat/min"});
}

TEST_F(ProfileEditorTest, CancelLeavesNothingAndOkStores)
{
    {
        // The block ends this editor before the checks. The name has already gone into the shared
        // model when the heart rate is refused, so closing the form has to take it back.
        TfrmEditCoachAthlete editor(nullptr);
        Type(editor.editName, "Benjamin");
        Type(editor.editMaxHR, "30");
        editor.btnOkClick();   // the name is written, the heart rate refused
        editor.CloseForm();
    }
    // The model is checked as well as the database, because the next editor is filled from the
    // model and would otherwise open with the abandoned name.
    EXPECT_EQ(ModelToolkit::ReadText(*Navigator::TCoachAthleteModel::Instance().GetNameTextModel()), "Ben");
    EXPECT_EQ(Stored().Name, "Ben");

    TfrmEditCoachAthlete editor(nullptr);
    Type(editor.editWeight_Kg, "75");
    Type(editor.txtDrawCustom[0], "110");
    editor.btnOkClick();
    EXPECT_EQ(editor.ModalResult(), Ui::mrOk);
    EXPECT_EQ(Stored().Weight, 75);
    // Only limit 1 was typed. The fixture stored 180 for limit 5, so 190 shows that limits moved
    // by the cascade are saved like typed ones.
    EXPECT_EQ(Stored().HRZoneValue5, 190);
}

// The editor here is the first user of the settings model: it must still
// store onto Ben, whom the fixture retrieved before the model existed.
TEST_F(ProfileEditorTest, ChangingThePasswordNeedsTheCurrentOne)
{
    TfrmEditCoachAthlete editor(nullptr);
    Type(editor.txtPassword, "new-password");
    Type(editor.txtConfirmPassword, "new-password");
    // The new password and its confirmation agree, so the current password is the only reason left
    // to refuse.
    Type(editor.txtCurrentPassword, "wrong");
    editor.btnOkClick();
    EXPECT_EQ(editor.ModalResult(), Ui::mrNone);
    // This has to be an assertion that ends the test, since the next line reads the first message.
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_NE(m_shown[0].find("current password"), std::string::npos);

    // Only the current password is typed again: the other two boxes must have kept their text
    // through the refusal for this OK to succeed.
    Type(editor.txtCurrentPassword, "secret");
    editor.btnOkClick();
    EXPECT_EQ(editor.ModalResult(), Ui::mrOk);
    // The stored password goes through VerifyPassword rather than a text comparison, which would
    // tie the test to the form in which it is stored.
    EXPECT_TRUE(Training::VerifyPassword(Stored().Password, "new-password"));
    // One row means the save went onto Ben's own record instead of adding a second person.
    EXPECT_EQ(CountRows("Coach"), 1);
}

// The analysis worker's estimates, as the program plugs them in.
class Calculations {
public:
    // Both callbacks hold this object's address, so it must stay where it is and outlive every
    // calculation a test starts; the destructor takes them out again.
    Calculations()
    {
        Navigator::TLoginServices services;
        services.CalcPersonalParameters = [this](TCoachAthleteData& person) {
            // The person is copied before the results are written into it, so the list keeps
            // exactly what the editor handed over.
            given.push_back(person);
            person.MaxHR = 187;
            person.MaxMet = 13.25;
            person.VitalCapacity = 4.5;
        };
        services.CalcEpocLevels = [this](TCoachAthleteData& person) {
            given.push_back(person);
            person.EpocLevel1 = 26;
            person.EpocLevel2 = 41;
            person.EpocLevel3 = 63;
            person.EpocLevel4 = 98;
        };
        Navigator::SetLoginServices(services);
    }
    ~Calculations() { Navigator::SetLoginServices({}); }
    // One entry for each calculation, in call order, whichever of the two callbacks ran.
    std::vector<TCoachAthleteData> given;
};

// The first editor calculates and is cancelled, the second calculates and is accepted; only the
// second may change the database.
TEST_F(ProfileEditorTest, CalculationsUseTheTypedValuesAndAreStoredOnlyWithOk)
{
    // Declared ahead of the editors, so it is destroyed after them and the callbacks stay valid as
    // long as an editor can call them.
    Calculations calculations;
    {
        TfrmEditCoachAthlete editor(nullptr);
        Type(editor.editBirth, "1975");
        Type(editor.editWeight_Kg, "70");
        // The list position is not the activity class: position 8 arrives as 7.5, and position 13
        // further down as 10.
        editor.comboActivity->setCurrentIndex(8);
        editor.checkSmoking->setChecked(true);
        // The estimate leaves the respiration rate alone, so the text from before the calculation
        // must still be there afterwards.
        const QString respiration = editor.editMaxRespiration->text();
        editor.btnCalcPersonalParClick();
        ASSERT_EQ(calculations.given.size(), 1u);
        const TCoachAthleteData& given = calculations.given[0];
        EXPECT_EQ(given.YearOfBirth, 1975);
        EXPECT_EQ(given.Weight, 70);
        // The height was not typed. 180 is Ben's stored value, so the calculation gets the whole
        // person and not just the edited boxes.
        EXPECT_EQ(given.Length, 180);
        EXPECT_EQ(given.ActivityClass, 7.5);
        EXPECT_TRUE(given.IsSmoking);
        EXPECT_EQ(editor.editMaxHR->text(), "187");
        EXPECT_EQ(editor.editMaxMETS->text(), "13.25");
        EXPECT_EQ(editor.editVitalCap->text(), "4.5");
        EXPECT_EQ(editor.editMaxRespiration->text(), respiration);

        editor.comboActivity->setCurrentIndex(13);
        editor.btnCalcTrainingLevelsClick();
        ASSERT_EQ(calculations.given.size(), 2u);
        EXPECT_EQ(calculations.given[1].ActivityClass, 10);
        // 13.25 is the result of the first calculation, not yet stored anywhere: the second one
        // works from what the editor holds now.
        EXPECT_EQ(calculations.given[1].MaxMet, 13.25);
        EXPECT_EQ(editor.fraZkEpocLevels1->lblLevel_1[3]->text(), "98");
        editor.btnCancelClick();
        editor.CloseForm();
    }
    // The results were visible in the boxes, but Cancel keeps them out of the database: the heart
    // rate is still the fixture's 190 and the level still 0.
    EXPECT_EQ(Stored().MaxHR, 190);
    EXPECT_EQ(Stored().EpocLevel4, 0);

    // A new editor starts from Ben's stored values, so the figures checked below come from its own
    // two calculations and its OK.
    TfrmEditCoachAthlete editor(nullptr);
    editor.btnCalcPersonalParClick();
    editor.btnCalcTrainingLevelsClick();
    editor.btnOkClick();
    ASSERT_EQ(editor.ModalResult(), Ui::mrOk);
    EXPECT_EQ(Stored().MaxHR, 187);
    EXPECT_DOUBLE_EQ(Stored().MaxMet, 13.25);
    EXPECT_EQ(Stored().EpocLevel1, 26);
    EXPECT_EQ(Stored().EpocLevel4, 98);
}

// Collects the person ID of each units event. The proxy holds this object's address, so the object
// must not be copied or moved while in use; being declared last, the proxy is destroyed before the
// list it feeds.
struct SavedUnits {
    void On(const ValueEvents::SaveUnitsEvent& event) { ids.push_back(event.Value().ID); }
    std::vector<int> ids;
    SwToolkit::TValueEventObserverProxy<SavedUnits, ValueEvents::SaveUnitsEvent> proxy {this, &SavedUnits::On};
};

// The activity list's names against the database: a blanked name comes back
// as stored whether a double-click, F2 or a typed key opened the editor, a
// rename is what a later blank restores, and Delete names what it deletes.
TEST_F(ProfileEditorTest, TheActivityListShowsTheStoredNamesWhateverOpensItsEditor)
{
    m_data->CreateActivity("Swim", m_ben);
    // The spaces around this name are deliberate: a list that trimmed names would show or restore
    // "Run", and the exact comparisons below would fail.
    m_data->CreateActivity(" Run ", m_ben);
    const auto stored = [this] {
        std::vector<ValueEvents::ActivityData> activities;
        m_data->GetActivities(activities);
        std::vector<std::string> names;
        for (const auto& activity : activities)
            names.push_back(activity.Name);
        // Sorting keeps the comparison independent of the order in which rows are returned or
        // listed. A space sorts before letters, so " Run " comes first.
        std::sort(names.begin(), names.end());
        return names;
    };
    ASSERT_EQ(stored(), (std::vector<std::string> {" Run ", "Swim"}));
    TfrmEditCoachAthlete editor(nullptr);
    editor.show();
    QTreeWidget* list = editor.lstActivity;
    // Rows are looked up by their current text for each step, because a rename changes what a row
    // is called; no match gives null.
    const auto row = [list](const QString& name) {
        const QList<QTreeWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    };
    const auto shown = [list] {
        std::vector<std::string> names;
        for (int k = 0; k < list->topLevelItemCount(); ++k)
            names.push_back(list->topLevelItem(k)->text(0).toStdString());
        std::sort(names.begin(), names.end());
        return names;
    };
    enum Trigger { DoubleClick, F2, Typing };
    // Opens the row's editor as the user would and enters the text.
    const auto edit = [list](QTreeWidgetItem* item, Trigger trigger, const QString& text) {
        // The list needs the focus and a current row, since F2 and a typed key act on the current
        // item.
        list->setFocus();
        list->setCurrentItem(item);
        QCoreApplication::processEvents();   // the rows laid out where the mouse finds them
        switch (trigger) {
        case DoubleClick: {
            // Press, release, double-click, release: the order a mouse sends.
            const QPoint at = list->visualItemRect(item).center();
            const QPoint global = list->viewport()->mapToGlobal(at);
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                      QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
                // The buttons argument is the state after the event, hence no button for a
                // release. The events go to the viewport because that is where an item view
                // receives its mouse input.
                QMouseEvent event(type, at, global, Qt::LeftButton,
                                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(list->viewport(), &event);
            }
            break;
        }
        case F2: QTest::keyClick(list, Qt::Key_F2); break;
        case Typing: QTest::keyClick(list, Qt::Key_X); break;
        }
        // This name hides the profile editor outside the lambda; here it means the line edit the
        // list opens over a row.
        QLineEdit* editor = nullptr;
        // An editor closed in an earlier step can still be a child of the viewport until Qt
        // deletes it, so only a visible one counts.
        for (QLineEdit* candidate : list->viewport()->findChildren<QLineEdit*>())
            if (candidate->isVisible())
                editor = candidate;
        // Inside a lambda this ends only the lambda. The step's own comparisons still run after
        // it.
        ASSERT_NE(editor, nullptr);
        if (trigger == Typing) {
            // The key that opens the editor is also its first input and replaces the old name, so
            // the list must restore the name from somewhere other than this box.
            EXPECT_EQ(editor->text(), "x");
        }
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();   // the list takes the entry after the editor's own handling
    };
    struct Step {
        const char* name;
        const char* row;
        Trigger trigger;
        const char* text;
        std::vector<std::string> names;   // listed and stored afterwards
    };
    // The steps share one editor and one database, so their order matters: the fourth renames
    // "Swim", and the last two must find and restore "Swim 2".
    const Step steps[] = {
        {"double-click, blanks", " Run ", DoubleClick, "   ", {" Run ", "Swim"}},
        {"then F2 on the other row, emptied", "Swim", F2, "", {" Run ", "Swim"}},
        {"typing, blanks", "Swim", Typing, "  ", {" Run ", "Swim"}},
        {"F2, a new name", "Swim", F2, "Swim 2", {" Run ", "Swim 2"}},
        {"double-click on the renamed row, emptied", "Swim 2", DoubleClick, "", {" Run ", "Swim 2"}},
        {"typing on the other row, blanks", " Run ", Typing, " ", {" Run ", "Swim 2"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        QTreeWidgetItem* item = row(QString::fromLatin1(step.row));
        ASSERT_NE(item, nullptr);
        edit(item, step.trigger, QString::fromLatin1(step.text));
        // List and database are compared with the same names, so a blank shown but not stored, or
        // stored but not shown, fails either way.
        EXPECT_EQ(shown(), step.names);
        EXPECT_EQ(stored(), step.names);
    }

    std::vector<std::string> asked;
    // The hook stands in for the modal loop and answers Yes at once. The cast holds only while the
    // ask form is the one form shown modally before the hook is put back.
    Ui::TForm::ShowModalHook previousHook = Ui::TForm::SetShowModalHook([&asked](Ui::TForm& form) {
        auto& ask = static_cast<Shell::TfrmAsk&>(form);
        asked.push_back(ask.lblMessage->text().toStdString());
        ask.btnYes->click();
    });
    list->setCurrentItem(row(QStringLiteral(" Run ")));
    editor.btnDelete->click();
    // The lambda refers to the local list of questions, so it must be gone before the test
    // returns.
    Ui::TForm::SetShowModalHook(previousHook);
    EXPECT_EQ(asked, (std::vector<std::string> {"Delete selected activity?\n\n Run "}));
    EXPECT_EQ(stored(), (std::vector<std::string> {"Swim 2"}));
    EXPECT_EQ(shown(), (std::vector<std::string> {"Swim 2"}));
    editor.CloseForm();
}

// A language picked in the editor waits for a stored profile.
TEST_F(ProfileEditorTest, ALanguageChangeAndTheUnitsFollowOnlyAStoredProfile)
{
    // By the XDG convention configuration lives under this variable's folder; pointing it at the
    // test's folder keeps the picked language out of the user's own settings.
    Ui::Testing::SavedEnvironment environment {"XDG_CONFIG_HOME"};
    ::setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
    Ui::Testing::FakeTranslationSource source;
    source.locales = {"de", "en"};
    // The source is a local object known to the program by its address, so the previous one has to
    // be put back before the test ends.
    Ui::ITranslationSource* previous = Ui::SetTranslationSource(&source);
    std::vector<std::string> asked;
    Ui::TForm::ShowModalHook previousHook = Ui::TForm::SetShowModalHook([&asked](Ui::TForm& form) {
        auto& ask = static_cast<Shell::TfrmAsk&>(form);
        asked.push_back(ask.windowTitle().toStdString());
        // The answer is No, and the title is recorded so that the number of questions can be
        // checked at the end.
        ask.btnNo->click();
    });
    SavedUnits units;
    const auto pick = [](TfrmEditCoachAthlete& editor, const char* locale) {
        const int index = editor.fraChangeLang1->cmbLang->findData(QString::fromLatin1(locale));
        ASSERT_GE(index, 0);
        editor.fraChangeLang1->cmbLang->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only for a choice made by the
        // user, so the signal is sent by hand.
        emit editor.fraChangeLang1->cmbLang->activated(index);
    };
    {
        TfrmEditCoachAthlete editor(nullptr);
        // isVisibleTo asks whether the frame would appear if the editor did; isVisible would be
        // false here, as the editor is never shown.
        EXPECT_TRUE(editor.fraChangeLang1->isVisibleTo(&editor));
        pick(editor, "de");
        editor.btnCancelClick();
        editor.CloseForm();
    }
    EXPECT_TRUE(source.loaded.empty());
    {
        // Refused at OK: still nothing.
        TfrmEditCoachAthlete editor(nullptr);
        pick(editor, "de");
        Type(editor.editMaxHR, "30");
        editor.btnOkClick();
        EXPECT_TRUE(source.loaded.empty());
        EXPECT_TRUE(units.ids.empty());
        // 185 is inside 100 - 255, and the language is not picked again: the choice must survive
        // the refused OK.
        Type(editor.editMaxHR, "185");
        editor.btnOkClick();
        EXPECT_EQ(editor.ModalResult(), Ui::mrOk);
    }
    // A single entry covers all three attempts: the cancelled and the refused ones loaded nothing,
    // and the accepted one loaded German once.
    EXPECT_EQ(source.loaded, std::vector<std::string> {"de"});
    EXPECT_EQ(Ui::GetCurrentDefaultLocaleReg(), "de");
    EXPECT_EQ(asked, std::vector<std::string> {"Program will shut down."});
    // The units event is likewise sent once, for the accepted OK, and carries Ben's ID.
    EXPECT_EQ(units.ids, std::vector<int> {m_ben});

    Ui::TForm::SetShowModalHook(previousHook);
    Ui::SetTranslationSource(previous);
    // English is loaded again after the real source is back, because other tests compare English
    // messages.
    Ui::LoadNewResourceDll(Ui::EnglishLocale);
}

} // namespace
} // namespace Vaskel::Profile
