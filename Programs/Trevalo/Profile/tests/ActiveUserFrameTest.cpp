// The active-user frame over a real database: the person the tree names with
// its title and the settings a user or an athlete has, the height and
// weight in the chosen units, the shared grid on the items page, and the
// profile editor it opens (Cancel leaves all as it was; OK in imperial units
// reaches the database and the frame).
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Common/Ui/ChangeLangFrame.h"
#include "Common/Ui/RadioGroup.h"
#include "Data/ValueEvents.h"
#include "Programs/Trevalo/Common/ShellHolders.h"
#include "Programs/Trevalo/Common/TreeEvents.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/Profile/TfraActiveUser.h"
#include "Programs/Trevalo/Profile/TfrmEditCoachAthlete.h"
#include "Programs/Trevalo/Profile/tests/ProfileFixture.h"
#include "testing/FormCheck/FormCheck.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Profile {
namespace {

// Each test gets a new fixture, and with it a new frame. Show puts a person into the handler and
// announces it; the tests then read the frame's controls, and those that edit also read the stored
// record.
class ActiveUserFrameTest : public Testing::ProfileFixture {
protected:
    void TearDown() override
    {
        // The frame goes first, while everything the base class tears down is still there. Left to
        // the member's destructor, it would outlive ProfileFixture::TearDown.
        m_frame.reset();
        // The edition flag belongs to a singleton that outlasts the test, so the coach edition set
        // in one test would otherwise carry over to the next.
        ZkTools::CommonModels::Instance().EditionFlag().SetModel(nullptr, false);
        // The grid test deletes the widget it put here, so the holder must not keep it for the
        // next test.
        Shell::GridControlHolder::Instance().control = nullptr;
        ProfileFixture::TearDown();
    }

    // The tree names a person: it is loaded alone, then announced.
    void Show(int type, int id)
    {
        // The order matters: whoever reacts to the event finds the person already in the handler.
        // Load takes the id first while AthleteHolder takes the type first; swapping two ints
        // would compile unnoticed. The tests use type 0 for Ben and type 2 for an athlete.
        Handler().Reset();
        Handler().Load(id, type);
        ValueEvents::Publish<ValueEvents::AthleteHolderEvent>(ValueEvents::AthleteHolder {type, id});
    }

    std::vector<std::string> Activities() const
    {
        // Takes column 0 of the top-level items in display order, so comparing the result checks
        // number, order and names at once.
        std::vector<std::string> names;
        for (int i = 0; i < m_frame->lstActivity->topLevelItemCount(); ++i)
            names.push_back(m_frame->lstActivity->topLevelItem(i)->text(0).toStdString());
        return names;
    }

    // Built without a parent, so this pointer is the sole owner. A test that puts the frame under
    // a local widget must take it out or reset it before that widget dies, or it would be deleted
    // twice.
    std::unique_ptr<TfraActiveUser> m_frame = std::make_unique<TfraActiveUser>();
};

TEST_F(ActiveUserFrameTest, TheTitleAndTheSettingsFollowThePersonAndTheEdition)
{
    // Nobody shown yet: disabled, with the values the model had.
    EXPECT_FALSE(m_frame->isEnabled());
    EXPECT_EQ(m_frame->dataName->text(), "Ben");

    Show(0, m_ben);
    EXPECT_TRUE(m_frame->isEnabled());
    EXPECT_EQ(m_frame->lblTitle->text(), " User: Ben");
    // The frame has not been shown in this test, so isVisible() would be false for every child.
    // isHidden() tells whether the control itself was hidden.
    for (QWidget* own : {static_cast<QWidget*>(m_frame->grpUnits), m_frame->panActivity,
                         static_cast<QWidget*>(m_frame->chkConfirmDelete), static_cast<QWidget*>(m_frame->chkTransferWizard),
                         static_cast<QWidget*>(m_frame->checkConfirmUpdates)})
        EXPECT_FALSE(own->isHidden()) << own->objectName().toStdString();
    // The frame as a whole is enabled by now, so these two are disabled in their own right: the
    // settings can be read here but not changed.
    EXPECT_FALSE(m_frame->checkUpdateAC->isEnabled());
    EXPECT_FALSE(m_frame->grpWeight->isEnabled());
    EXPECT_EQ(m_frame->dataMaxHr->text(), "190");
    EXPECT_EQ(m_frame->lblOver->text(), "180");

    ZkTools::CommonModels::Instance().EditionFlag().SetModel(std::make_unique<ModelToolkit::TValueModel<bool>>(true));
    // The same person is announced again after the flag has changed; the title is checked only
    // after that, so a change of the flag alone is not tested.
    Show(0, m_ben);
    EXPECT_EQ(m_frame->lblTitle->text(), " Coach: Ben");

    const int eva = NewAthlete("Eva", m_ben);
    Show(2, eva);
    EXPECT_EQ(m_frame->lblTitle->text(), " Athlete: Eva");
    EXPECT_EQ(m_frame->dataName->text(), "Eva");
    for (QWidget* own : {static_cast<QWidget*>(m_frame->grpUnits), m_frame->panActivity,
                         static_cast<QWidget*>(m_frame->chkConfirmDelete), static_cast<QWidget*>(m_frame->chkTransferWizard),
                         static_cast<QWidget*>(m_frame->checkConfirmUpdates), static_cast<QWidget*>(m_frame->fraChangeLang1),
                         static_cast<QWidget*>(m_frame->lblUserActivities)})
        EXPECT_TRUE(own->isHidden()) << own->objectName().toStdString();
    // Unlike the settings above, these two stay for an athlete.
    EXPECT_FALSE(m_frame->checkUpdateAC->isHidden());
    EXPECT_FALSE(m_frame->checkUpdatePP->isHidden());
}

// The bottom area of the main window is low: the settings page shows the
// five units whole (each group at least as high as its items need, every
// item inside it) and scrolls instead of squeezing them.
TEST_F(ActiveUserFrameTest, TheUnitsReadWholeInALowBottomArea)
{
    // Placed as the main window places it: held to the area's size.
    QWidget area;
    area.resize(1000, 200);
    // The frame is made a child before area.show(), which shows it too; a child added to a visible
    // widget would need its own show(). No layout is involved, so the height stays at 200.
    m_frame->setParent(&area);
    m_frame->setGeometry(0, 0, 1000, 200);
    area.show();
    Show(0, m_ben);   // metric units
    // The page is chosen after Show, because announcing a person can bring back page 0, as the
    // grid test expects.
    m_frame->btnClick(m_frame->btnSettings);
    // Lets the pending layout requests run; the sizes measured below could be out of date without
    // it.
    QCoreApplication::processEvents();
    struct Unit {
        Ui::TRadioGroup* group;
        QStringList items;
        QString current;
    };
    const Unit units[] = {{m_frame->grpWeight, {"Lbs", "Kg"}, "Kg"},
                          {m_frame->grpSpeed, {"mph", "min/mi", "km/h", "min/km"}, "km/h"},
                          {m_frame->grpDistance, {"mile", "km"}, "km"},
                          {m_frame->grpTemperature, {QString::fromUtf8("°F"), QString::fromUtf8("°C")},
                           QString::fromUtf8("°C")},
                          {m_frame->grpAltitude, {"ft", "m"}, "m"}};
    for (const Unit& unit : units) {
        SCOPED_TRACE(unit.group->objectName().toStdString());
        EXPECT_EQ(unit.group->Items(), unit.items);
        // With no button for the current index the text compared is empty, so the check fails with
        // a message instead of crashing.
        const QRadioButton* checked = unit.group->Button(unit.group->ItemIndex());
        EXPECT_EQ(checked ? checked->text() : QString(), unit.current);
        // isVisible() stays true for a widget scrolled out of sight, so this asks that the group
        // is shown, not that all five fit into the 200 pixels.
        EXPECT_TRUE(unit.group->isVisible());
        EXPECT_GE(unit.group->height(), unit.group->minimumSizeHint().height());
        for (int i = 0; i < unit.items.size(); ++i) {
            const QRadioButton* button = unit.group->Button(i);
            EXPECT_TRUE(button->isVisible());
            EXPECT_TRUE(unit.group->rect().contains(button->geometry())) << button->text().toStdString();
            EXPECT_GE(button->height(), button->sizeHint().height()) << button->text().toStdString();
        }
    }
    // The area is a local variable and would delete the frame as its child, though m_frame owns
    // it.
    m_frame->setParent(nullptr);
}

TEST_F(ActiveUserFrameTest, HeightAndWeightShowInTheCurrentUnits)
{
    Show(0, m_ben);   // his own units are metric: loading him applies them
    // The units are switched with no new Show, so the frame has to follow the change of unit by
    // itself.
    Units::Select<Units::TAltitudeUnit<>>(Units::TAltitudeUnit<>::Foot);
    Units::Select<Units::TWeightUnit<>>(Units::TWeightUnit<>::Pound);
    EXPECT_EQ(m_frame->lblHeightUnit->text(), "ft");
    EXPECT_FALSE(m_frame->dataHeight_Ft->isHidden());
    EXPECT_FALSE(m_frame->lblInchUnit->isHidden());
    EXPECT_TRUE(m_frame->dataHeight_Cm->isHidden());
    // 180 / 2.54 is 70.87 inches, rounded to 71, which is 5 x 12 + 11. Cutting off the fraction
    // would give 10 inches.
    EXPECT_EQ(m_frame->dataHeight_Ft->text(), "5");   // 180 cm
    EXPECT_EQ(m_frame->dataHeight_Inch->text(), "11");
    EXPECT_EQ(m_frame->lblWeightUnit->text(), "lbs");
    EXPECT_FALSE(m_frame->dataWeight_Lbs->isHidden());
    EXPECT_TRUE(m_frame->dataWeight_Kg->isHidden());
    EXPECT_EQ(m_frame->dataWeight_Lbs->text(), "176");   // 80 kg x 2.2

    // Back to metres and kilograms without another person shown.
    Units::Select<Units::TAltitudeUnit<>>(Units::TAltitudeUnit<>::Meter);
    Units::Select<Units::TWeightUnit<>>(Units::TWeightUnit<>::Kilogram);
    EXPECT_EQ(m_frame->lblHeightUnit->text(), "cm");
    EXPECT_FALSE(m_frame->dataHeight_Cm->isHidden());
    EXPECT_TRUE(m_frame->dataHeight_Ft->isHidden());
    EXPECT_TRUE(m_frame->lblInchUnit->isHidden());
    EXPECT_EQ(m_frame->dataHeight_Cm->text(), "180");
    EXPECT_EQ(m_frame->lblWeightUnit->text(), "kg");
    EXPECT_FALSE(m_frame->dataWeight_Kg->isHidden());
}

TEST_F(ActiveUserFrameTest, TheSharedGridMovesOntoTheItemsPage)
{
    QWidget holder;
    auto* grid = new QWidget(&holder);
    Shell::GridControlHolder::Instance().control = grid;
    Show(0, m_ben);
    // Leaves the items page first, so that the next Show has to bring it back; otherwise the check
    // for page 0 would prove nothing.
    m_frame->btnPersonal->click();
    EXPECT_EQ(m_frame->Page(), 2);
    Show(0, m_ben);
    EXPECT_EQ(grid->parentWidget(), m_frame->pnlGridCanvas);
    EXPECT_EQ(m_frame->Page(), 0);
    EXPECT_TRUE(m_frame->btnItems->isChecked());
    // The grid is the main form's: it outlives the frame.
    m_frame.reset();
    // The frame has to release the grid before it dies, since a Qt parent deletes its children.
    // With no parent left, the test deletes the grid itself.
    EXPECT_EQ(grid->parentWidget(), nullptr);
    delete grid;
}

TEST_F(ActiveUserFrameTest, TheTreesEditCommandOpensTheEditorAndCancelChangesNothing)
{
    ValueEvents::Publish<ValueEvents::CreateActivityEvent>(ValueEvents::CreateActivity {"Running", m_ben});
    Show(0, m_ben);
    m_frame->btnSettings->click();
    int opened = 0;
    // Takes the place of running the dialog: typing, Cancel and closing happen in direct calls,
    // and the frame gets the result back. The counter shows that the event opened exactly one
    // editor.
    m_frame->RunEditor = [&](TfrmEditCoachAthlete& editor) {
        ++opened;
        Type(editor.editName, "Benjamin");
        Type(editor.editWeight_Kg, "90");
        editor.btnCancelClick();
        editor.CloseForm();
        return editor.ModalResult();
    };
    ValueEvents::Publish<ValueEvents::EditCoachAthleteEvent>(ValueEvents::EditCoachAthlete {});
    EXPECT_EQ(opened, 1);
    // After the editor the page button chosen before is checked again, not the edit button.
    EXPECT_FALSE(m_frame->btnEdit->isChecked());
    EXPECT_TRUE(m_frame->btnSettings->isChecked());
    EXPECT_EQ(m_frame->lblTitle->text(), " User: Ben");
    // The frame and the database are both checked: a typed "Benjamin" or 90 could be missing from
    // the record and still linger in the models.
    EXPECT_EQ(m_frame->dataName->text(), "Ben");
    EXPECT_EQ(m_frame->dataWeight_Kg->text(), "80");
    EXPECT_EQ(Activities(), std::vector<std::string> {"Running"});
    EXPECT_EQ(Stored().Name, "Ben");
    EXPECT_EQ(Stored().Weight, 80);
}

TEST_F(ActiveUserFrameTest, OkInImperialUnitsReachesTheDatabaseAndTheFrame)
{
    ValueEvents::Publish<ValueEvents::CreateActivityEvent>(ValueEvents::CreateActivity {"Running", m_ben});
    Show(0, m_ben);
    m_frame->RunEditor = [&](TfrmEditCoachAthlete& editor) {
        // Item 0 is the imperial unit in both groups. The click must come before the typing, as it
        // brings up the pounds field.
        editor.grpWeight->Button(0)->click();     // pounds
        editor.grpAltitude->Button(0)->click();   // feet
        EXPECT_FALSE(editor.editWeight_Lbs->isHidden());
        Type(editor.editWeight_Lbs, "165");
        Type(editor.txtDrawCustom[0], "110");
        QTreeWidgetItem* running = editor.lstActivity->topLevelItem(0);
        // Renames the existing item in place, so the list read at the end must hold one activity
        // under its new name.
        running->setText(0, "Trail running");
        editor.btnOkClick();
        return editor.ModalResult();
    };
    // click() returns only after the hook has run, so the record can be read right away.
    m_frame->btnEdit->click();

    const TCoachAthleteData stored = Stored();
    EXPECT_EQ(stored.Weight, 75);   // 165 lbs / 2.2
    EXPECT_FALSE(stored.WeightIsMetric);
    EXPECT_FALSE(stored.AltitudeIsMetric);
    EXPECT_EQ(stored.HRZoneValue1, 110);
    // Only limit 1 was typed, yet limit 5 is checked too. The frame's lblOver must show the same
    // 190 below, where the first test reads 180 for Ben.
    EXPECT_EQ(stored.HRZoneValue5, 190);
    // The stored 75 kg turns back into the number typed: 75 x 2.2 = 165.
    EXPECT_EQ(m_frame->dataWeight_Lbs->text(), "165");
    EXPECT_EQ(m_frame->lblWeightUnit->text(), "lbs");
    EXPECT_EQ(m_frame->lblHeightUnit->text(), "ft");
    EXPECT_EQ(m_frame->lblOver->text(), "190");
    EXPECT_EQ(m_frame->grpWeight->ItemIndex(), 0);
    EXPECT_EQ(Activities(), std::vector<std::string> {"Trail running"});
}

TEST_F(ActiveUserFrameTest, TheFrameAndEachEditorPageShowEveryTextWholeAtTwoFontSizes)
{
    for (const double scale : {1.0, 1.5}) {
        Vaskel::Testing::ScopedFontScale font(scale);
        const std::string at = " at " + std::to_string(scale);
        // Drops the frame built before this font scale was set, so the one measured is created
        // under it.
        m_frame.reset();
        QWidget window;   // as the main form hosts it: filling its place
        m_frame = std::make_unique<TfraActiveUser>(&window);
        (new QVBoxLayout(&window))->addWidget(m_frame.get());
        Show(0, m_ben);
        window.show();
        EXPECT_EQ(Vaskel::Testing::FormFaults(window), std::vector<std::string> {}) << "active user" << at;
        // Must come before the window goes at the end of the pass, because the window is the
        // frame's parent and would delete it as well.
        m_frame.reset();

        TfrmEditCoachAthlete editor(nullptr);
        editor.show();
        for (int page = 0; page < 3; ++page) {
            // The pages are stacked and one shows at a time, so each is brought to the front
            // before it is measured.
            editor.ShowPage(page);
            EXPECT_EQ(Vaskel::Testing::FormFaults(editor), std::vector<std::string> {}) << "editor page " << page << at;
        }
    }
}

} // namespace
} // namespace Vaskel::Profile
