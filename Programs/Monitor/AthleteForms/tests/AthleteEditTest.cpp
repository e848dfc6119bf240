// The athlete editor, the belt assignment and the heart-rate settings on a
// real athlete manager and coach file (offscreen).
#include "Programs/Monitor/AthleteForms/AssignBeltForm.h"
#include "Programs/Monitor/AthleteForms/AthleteEditForm.h"
#include "Programs/Monitor/AthleteForms/HrSettingsForm.h"
#include "Programs/Monitor/AthleteManager/tests/AthleteTestSupport.h"
#include "Programs/Monitor/WindowManager/WindowManagerImp.h"
#include "testing/FormCheck/FormCheck.h"

#include <QCoreApplication>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace AthleteTest;
namespace Model = Vaskel::ModelToolkit;
using Strings = std::vector<std::string>;

// Replaces the field's text by key events, so input limits and handlers of typed text act as they
// do for a user, which setText would partly bypass. An empty text sends no key and leaves the
// field as it was.
void Type(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

QStringList Texts(const std::array<QLineEdit*, 5>& edits)
{
    QStringList texts;
    for (QLineEdit* edit : edits)
        texts << edit->text();
    return texts;
}

// Gives each test its own coach and athlete manager. A test makes an athlete current by publishing
// an event, opens an editor on Models(), and then reads the models by athlete id to see what Save
// stored.
class EditorTest : public testing::Test {
protected:
    AthleteEditModels Models() { return ModelsOf(manager); }
    // The id -1 stands for the current athlete: after AthleteChangedData{1}, an editor on these
    // models writes to NameModel(1). The colours belong to no single athlete and come straight
    // from the coach's application part.
    AthleteEditModels ModelsOf(AthleteManagerImp& manager)
    {
        AthleteEditModels m;
        m.Name = &manager.NameModel(-1);
        m.MaxHr = &manager.MaxHrModel(-1);
        m.BeltId = &manager.BeltIdModel(-1);
        for (int zone = 1; zone <= 5; ++zone)
            m.Zones[std::size_t(zone - 1)] = &manager.ZoneModel(zone, -1);
        m.EditExisting = &manager.EditExistingModel();
        m.ManagerEditEnabled = &manager.ManagerEditEnabledModel();
        for (std::size_t band = 0; band < 6; ++band)
            m.Colors[band] = &coach.application.individualColors[band];
        return m;
    }
    void SetZones(int athleteId, std::array<int, 5> limits)
    {
        // From zone 5 down, so that raising the limits does not put one above its neighbour on the
        // way: going from 100, 110 to 120, 130 passes through 100, 130 and not 120, 110.
        for (int zone = 5; zone >= 1; --zone)
            manager.ZoneModel(zone, athleteId).SetValue(limits[std::size_t(zone - 1)]);
    }

    // Declared before the manager, which is built from its Surroundings() and is destroyed first.
    Coach coach;
    AthleteManagerImp manager{coach.Surroundings()};
};

TEST_F(EditorTest, ALowerLimitTypedHigherPushesTheLimitsAbove)
{
    Publish(AthleteChangedData{1});
    SetZones(1, {100, 110, 120, 130, 140});
    TfrmAthleteEdit editor(Models());
    // The keys arrive one at a time: 1 and 12 lie below zone 2 and push nothing, then 125 passes
    // 110 and sets zone 2 to 125 + 10 = 135. That passes 120, and so on up to zone 5 at 165.
    Type(editor.txtHrZone[0], "125");
    EXPECT_EQ(Texts(editor.txtHrZone), (QStringList{"125", "135", "145", "155", "165"}));
    EXPECT_EQ(editor.lblOverValue->text(), "165");
    EXPECT_EQ(manager.ZoneModel(2, 1).GetValue(), 110);   // nothing written before Save
    Type(editor.txtMaxHr, "1x");
    EXPECT_EQ(editor.txtMaxHr->text(), "1");
}

TEST_F(EditorTest, TheOverRowFollowsLimitsThatARefusedSaveSetsBack)
{
    Publish(AthleteChangedData{1});
    SetZones(1, {100, 110, 120, 140, 160});
    TfrmAthleteEdit editor(Models());
    EXPECT_EQ(editor.lblOverValue->text(), "160");
    Type(editor.txtHrZone[3], "999");   // pushes zone 5 to 1009
    EXPECT_EQ(editor.txtHrZone[4]->text(), "1009");
    EXPECT_EQ(editor.lblOverValue->text(), "1009");
    editor.btnSaveClick();   // both above 240: refused, and shown as stored again
    // Zone 4 was typed, but the check starts at zone 5, so the pushed 1009 is the first fault it
    // meets.
    EXPECT_EQ(editor.RejectedControl(), editor.txtHrZone[4]);
    EXPECT_EQ(Texts(editor.txtHrZone), (QStringList{"100", "110", "120", "140", "160"}));
    EXPECT_EQ(editor.lblOverValue->text(), "160");
}

TEST_F(EditorTest, ASaveThatFailsWritesNothingAndFocusesTheTopmostFailure)
{
    Publish(AthleteChangedData{1});
    SetZones(1, {100, 120, 140, 160, 180});
    TfrmAthleteEdit editor(Models());
    Type(editor.txtName, "Annabel");
    // 90 is below zone 1's 100, but a push only goes upwards, so zone 3 stays at 140 and the wrong
    // order is left for Save to catch. The valid new name must then stay unwritten too.
    Type(editor.txtHrZone[1], "90");
    EXPECT_EQ(editor.txtHrZone[2]->text(), "140");
    editor.btnSaveClick();
    EXPECT_EQ(editor.RejectedControl(), editor.txtHrZone[1]);
    EXPECT_EQ(Model::ReadText(manager.NameModel(1)), "Ann");
    EXPECT_EQ(manager.ZoneModel(2, 1).GetValue(), 120);
    EXPECT_TRUE(coach.trace.events.empty());

    // Zone 2 has not been retyped, so two limits can fail now; zone 4 is nearer the top and is the
    // one reported. The single message is about the range, since a limit out of order is refused
    // without one.
    Type(editor.txtHrZone[3], "20");   // below 30: the model refuses it
    coach.trace.messages.clear();
    editor.btnSaveClick();
    EXPECT_EQ(editor.RejectedControl(), editor.txtHrZone[3]);
    EXPECT_EQ(coach.trace.messages, Strings{"HR value should be between 30 - 240"});

    Type(editor.txtHrZone[3], "170");
    Type(editor.txtHrZone[1], "110");
    Type(editor.txtMaxHr, "0190");   // a leading zero is still 190
    editor.btnSaveClick();
    EXPECT_EQ(editor.RejectedControl(), nullptr);
    EXPECT_EQ(Model::ReadText(manager.NameModel(1)), "Annabel");
    EXPECT_EQ(manager.ZoneModel(2, 1).GetValue(), 110);
    EXPECT_EQ(manager.MaxHrModel(1).GetValue(), 190);
    // One exact entry: the two refused saves left no event, and the accepted one stored name,
    // zones and heart rate as a single save.
    EXPECT_EQ(coach.trace.events, Strings{"save 1"});
}

TEST_F(EditorTest, CaptionBeltAndColoursOfANewAthlete)
{
    Publish(AthleteChangedData{1});
    {
        TfrmAthleteEdit existing(Models());
        EXPECT_EQ(existing.windowTitle(), "Edit Athlete");
    }
    Publish(CreateMonitorAthleteData{});
    int picked = 0x123456;
    TfrmAthleteEdit editor(Models(), nullptr, [&](int, QWidget*) { return std::optional<int>(picked); });
    EXPECT_EQ(editor.windowTitle(), "Add new athlete");
    editor.txtBeltId->setText("12");   // as the main form fills it from the assignment dialog
    Type(editor.txtName, "Dan");
    Type(editor.txtMaxHr, "185");
    // The stub above answers with 0x123456. The colour stays in the dialog until a save passes, so
    // the refused belt 12 holds it back as well.
    QTest::mouseClick(editor.pnlZoneColor[2], Qt::LeftButton);
    const int colourBefore = coach.application.individualColors[2].GetValue();
    editor.btnSaveClick();
    EXPECT_EQ(editor.RejectedControl(), editor.txtBeltId);   // 12 is Ann's
    EXPECT_EQ(coach.application.individualColors[2].GetValue(), colourBefore);
    editor.txtBeltId->setText("21");
    editor.btnSaveClick();
    ASSERT_EQ(editor.RejectedControl(), nullptr);
    ASSERT_EQ(coach.trace.added.size(), 1u);
    EXPECT_EQ(coach.trace.added[0].BeltId, 21);
    EXPECT_EQ(coach.application.individualColors[2].GetValue(), picked);

    // The saved athlete is now the edit target: an emptied belt saves 0.
    TfrmAthleteEdit again(Models());
    EXPECT_EQ(again.windowTitle(), "Edit Athlete");
    again.txtBeltId->clear();
    again.btnSaveClick();
    EXPECT_EQ(manager.BeltIdModel(4).GetValue(), 0);

    // A colour picked and cancelled leaves the model.
    TfrmAthleteEdit cancelled(Models(), nullptr, [](int, QWidget*) { return std::optional<int>(0x00FF00); });
    QTest::mouseClick(cancelled.pnlZoneColor[0], Qt::LeftButton);
    // Read after the click, so the last check shows that picking alone wrote nothing, and the one
    // before it that Cancel wrote nothing either.
    const int under = coach.application.individualColors[0].GetValue();
    cancelled.btnCancelClick();
    EXPECT_EQ(coach.application.individualColors[0].GetValue(), under);
    EXPECT_NE(under, 0x00FF00);
}

TEST_F(EditorTest, ASaveOfANewAthleteNamesEveryWrongFieldNameFirstAndStartsAtTheFirst)
{
    // A new athlete starts with the name " " and a maximum heart rate of 0.
    const std::string noName = "Athlete Name missing!";
    const std::string badHr = "HR value should be between 30 - 240";
    struct Case {
        const char* name;
        QString typedName;   // empty: left as it starts
        QString maxHr;
        int zone;             // -1: none typed
        QString zoneText;
        Strings messages;
        int rejected;         // 0 name, 1 maximum heart rate, 2 + k zone k + 1
    };
    // In the third row index 3 is zone 4, whose 20 is under 30: both messages appear, yet the
    // focus goes to the name because it comes first. The last row puts zone 2 at 70, below zone 1,
    // which brings no message; its rejected 3 is 2 + 1, the edit at index 1.
    const Case cases[] = {
        {"as a new athlete starts", "", "", -1, "", {noName, badHr}, 0},
        {"a name, no heart rate", "Eve", "", -1, "", {badHr}, 1},
        {"no name, a zone below 30", "", "185", 3, "20", {noName, badHr}, 0},
        {"a name, zone 2 under zone 1", "Eve", "185", 1, "70", {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Publish(CreateMonitorAthleteData{});
        TfrmAthleteEdit editor(Models());
        editor.show();
        if (!c.typedName.isEmpty())
            Type(editor.txtName, c.typedName);
        if (!c.maxHr.isEmpty())
            Type(editor.txtMaxHr, c.maxHr);
        if (c.zone >= 0)
            Type(editor.txtHrZone[std::size_t(c.zone)], c.zoneText);
        // Focus is parked on a field that no case expects, so the check below holds only if Save
        // moved it.
        editor.txtBeltId->setFocus();
        coach.trace.messages.clear();
        editor.btnSaveClick();
        QWidget* expected = c.rejected == 0   ? static_cast<QWidget*>(editor.txtName)
                            : c.rejected == 1 ? static_cast<QWidget*>(editor.txtMaxHr)
                                              : static_cast<QWidget*>(editor.txtHrZone[std::size_t(c.rejected - 2)]);
        EXPECT_EQ(coach.trace.messages, c.messages);
        EXPECT_EQ(editor.RejectedControl(), expected);
        EXPECT_EQ(editor.focusWidget(), expected);
        EXPECT_TRUE(coach.trace.added.empty());
    }
}

TEST_F(EditorTest, ADiaryAthleteGetsABeltEvenWithUnusableStoredZones)
{
    AthleteData unusable = Athlete("Dee", 0);
    unusable.HrZone1 = unusable.HrZone2 = unusable.HrZone3 = unusable.HrZone4 = unusable.HrZone5 = 0;
    Publish(AddNewAthleteData{unusable});
    Publish(SetAthleteToManagerData{4, 501});
    // Created after both events, so it can know Dee only from what the coach holds. It must exist
    // before the next event, which makes Dee current in it.
    AthleteManagerImp reloaded(coach.Surroundings());
    Publish(AthleteChangedData{4});
    TfrmAthleteEdit editor(ModelsOf(reloaded));
    // For an athlete linked to the diary the name and zones are locked and the belt stays open.
    // The stored zones of 0 lie outside 30 to 240, yet Save must pass without a message.
    EXPECT_FALSE(editor.txtName->isEnabled());
    EXPECT_FALSE(editor.txtHrZone[0]->isEnabled());
    EXPECT_TRUE(editor.txtBeltId->isEnabled());
    editor.txtBeltId->setText("44");
    coach.trace.messages.clear();
    editor.btnSaveClick();
    EXPECT_EQ(editor.RejectedControl(), nullptr);
    EXPECT_TRUE(coach.trace.messages.empty());
    EXPECT_EQ(coach.application.managerAthletes.GetValue().back().BeltId, 44);
}

// The settings window's values, limits at 15, 30, 45, 60 and 75.
struct HrSettingsValues {
    // The models point into this object's own arrays, so it must not be copied or moved and has to
    // outlive the dialog built on it. Limit i is 15 + 15 * i, so i = 4 gives 75.
    HrSettingsValues()
    {
        for (std::size_t i = 0; i < 5; ++i) {
            limits[i].SetValue(int(15 + 15 * i));
            models.Limits[i] = &limits[i];
        }
        for (std::size_t i = 0; i < 6; ++i) {
            models.GeneralColors[i] = &general[i];
            models.IndividualColors[i] = &individual[i];
        }
    }
    std::array<Model::TValueModel<int>, 5> limits;
    std::array<Model::TValueModel<int>, 6> general;
    std::array<Model::TValueModel<int>, 6> individual;
    HrSettingsModels models;
};

TEST(HrSettings, TheLimitsPushUpAndSaveWhenTheyRise)
{
    HrSettingsValues values;
    auto& limits = values.limits;
    TfrmHrSettings settings(values.models);
    // 40 passes zone 2's 30 and sets it to 50, which passes 45 and sets zone 3 to 60. That equals
    // zone 4's 60, and a tie is pushed too, to 70. Zone 5 keeps 75 because it is already higher,
    // even if by less than 10.
    Type(settings.txtZone[0], "40");
    EXPECT_EQ(Texts(settings.txtZone), (QStringList{"40", "50", "60", "70", "75"}));
    settings.btnSaveClick();
    EXPECT_EQ(settings.RejectedControl(), nullptr);
    EXPECT_EQ(limits[3].GetValue(), 70);

    // Zone 3 now falls below zone 2's 50. Nothing is pushed down, so Save refuses it and the model
    // keeps the 60 from the first save.
    Type(settings.txtZone[2], "20");
    settings.btnSaveClick();
    EXPECT_EQ(settings.RejectedControl(), settings.txtZone[2]);
    EXPECT_EQ(limits[2].GetValue(), 60);
}

// The zone push and Save of the settings window over models that take 0 to
// 100 %, as the program's do; limits at 15, 30, 45, 60 and 75.
TEST(HrSettings, PushedLimitsAreShownWholeAndRefusedOnesGoBack)
{
    struct Typing {
        int zone;   // 1 to 5
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<Typing> typed;
        QStringList afterTyping;
        int rejectedZone;   // 0: Save passes
        QStringList afterSave;
        std::array<int, 5> stored;
    };
    // A limit out of order keeps its typed text after Save, as 20 does in the first row, while one
    // the model refuses goes back to the stored value. In the 999 row the second 9 makes 99, which
    // passes 75 and puts zone 5 at 109; the third passes 109 and makes it 1009. In the last row
    // the 4 is dropped and 123 pushes zone 5 to 163, the first one refused.
    const Case cases[] = {
        {"a lower limit above the next is left to Save", {{3, "20"}}, {"15", "30", "20", "60", "75"}, 3,
         {"15", "30", "20", "60", "75"}, {15, 30, 45, 60, 75}},
        {"a raised limit pushes the ones above it", {{1, "40"}}, {"40", "50", "60", "70", "75"}, 0,
         {"40", "50", "60", "70", "75"}, {40, 50, 60, 70, 75}},
        {"a push may write four digits; both refused values go back", {{4, "999"}},
         {"15", "30", "45", "999", "1009"}, 5, {"15", "30", "45", "60", "75"}, {15, 30, 45, 60, 75}},
        {"100 over 95 is taken", {{5, "100"}, {4, "95"}}, {"15", "30", "45", "95", "100"}, 0,
         {"15", "30", "45", "95", "100"}, {15, 30, 45, 95, 100}},
        {"101 is refused", {{5, "101"}}, {"15", "30", "45", "60", "101"}, 5, {"15", "30", "45", "60", "75"},
         {15, 30, 45, 60, 75}},
        {"no more than three characters are typed", {{1, "1234"}}, {"123", "133", "143", "153", "163"}, 5,
         {"15", "30", "45", "60", "75"}, {15, 30, 45, 60, 75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HrSettingsValues values;
        Vaskel::SwToolkit::TStaticFunction1<bool, int> percentage(+[](int value) { return value >= 0 && value <= 100; });
        for (auto& limit : values.limits)
            limit.SetAcceptor(&percentage);
        TfrmHrSettings settings(values.models);
        for (const Typing& typing : c.typed)
            Type(settings.txtZone[std::size_t(typing.zone - 1)], typing.text);
        EXPECT_EQ(Texts(settings.txtZone), c.afterTyping);
        settings.btnSaveClick();
        QWidget* rejected = c.rejectedZone == 0 ? nullptr : settings.txtZone[std::size_t(c.rejectedZone - 1)];
        EXPECT_EQ(settings.RejectedControl(), rejected);
        EXPECT_EQ(Texts(settings.txtZone), c.afterSave);
        std::array<int, 5> stored{};
        for (std::size_t i = 0; i < 5; ++i)
            stored[i] = values.limits[i].GetValue();
        EXPECT_EQ(stored, c.stored);
    }
}

// Publishing ShowAssignWindow makes the window manager build the dialog through the factory;
// whileShown then works the dialog from inside its event loop, before the publish returns. Each
// test must set whileShown before publishing, since calling an empty std::function throws.
class AssignTest : public EditorTest {
protected:
    AssignTest()
    {
        WindowManagerImp::Factories factories;
        factories.AssignBelt = [this](int belt) {
            auto dialog = std::make_unique<TfrmAssignBelt>(belt, &coach.application.assignAthleteSelection);
            // The zero timer waits for the event loop that runs the dialog. The dialog is also the
            // timer's context object, so the call is dropped if the dialog goes first. The lambda
            // holds a raw pointer because ownership leaves with the return.
            QTimer::singleShot(0, dialog.get(), [this, d = dialog.get()] { whileShown(d); });
            return dialog;
        };
        windows.SetFactories(std::move(factories));
    }
    // The main form's part: the editor for ShowAthleteEdit, with its belt.
    void OnShowEdit(const ShowAthleteEditEvent& event)
    {
        // The editor is not shown: its fields are filled and Save or Cancel is called directly, so
        // the edit is over by the time the dialog's btnAddClick returns.
        TfrmAthleteEdit editor(Models());
        editorBelt = editor.txtBeltId->text();
        editor.txtBeltId->setText(QString::number(event.Value().BeltId));
        Type(editor.txtName, "Eve");
        Type(editor.txtMaxHr, "180");
        if (saveInEditor)
            editor.btnSaveClick();
        else
            editor.btnCancelClick();
    }
    void OnPair(const PairBeltToAthleteEvent&) { ++pairs; }

    WindowManagerImp windows{{}, nullptr};
    std::function<void(TfrmAssignBelt*)> whileShown;
    bool saveInEditor = true;
    QString editorBelt;
    int pairs = 0;
    // Declared last, so the observers go before the members their handlers touch.
    TValueEventObserverProxy<AssignTest, ShowAthleteEditEvent> p1{this, &AssignTest::OnShowEdit};
    TValueEventObserverProxy<AssignTest, PairBeltToAthleteEvent> p2{this, &AssignTest::OnPair};
};

TEST_F(AssignTest, OkNeedsAnAthleteAndAddCreatesOneThatClosesTheDialog)
{
    bool stillOpen = false;
    whileShown = [&](TfrmAssignBelt* dialog) {
        EXPECT_EQ(dialog->lblBeltId->text(), "301");
        coach.application.chosenAthleteId.SetValue(0);   // nobody chosen
        EXPECT_FALSE(dialog->btnOk->isEnabled());
        coach.application.assignAthleteSelection.SetSelection(0);
        EXPECT_TRUE(dialog->btnOk->isEnabled());
        saveInEditor = false;
        dialog->btnAddClick();
        // A cancelled editor leaves the dialog open for another try. This is read before the
        // second Add, whose saved athlete closes it.
        stillOpen = dialog->isVisible();
        saveInEditor = true;
        dialog->btnAddClick();   // saved: the dialog ends as cancelled
    };
    Publish(ShowAssignWindow{301});
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(pairs, 0);
    ASSERT_FALSE(coach.trace.added.empty());
    EXPECT_EQ(coach.trace.added.back().BeltId, 301);

    // click() does nothing on a disabled button, so the pair counted here also shows that Ok was
    // enabled without a new choice.
    whileShown = [](TfrmAssignBelt* dialog) { dialog->btnOk->click(); };
    Publish(ShowAssignWindow{302});
    EXPECT_EQ(pairs, 1);
}

TEST(BeltFrame, CollapsingReportsItsHeightAndTheAssignBoxSpringsBack)
{
    std::vector<int> heights;
    struct Heights {
        void On(const SetBeltWindowSizeEvent& e) { out->push_back(e.Value().Height); }
        std::vector<int>* out;
        TValueEventObserverProxy<Heights, SetBeltWindowSizeEvent> p{this, &Heights::On};
    } listener{&heights};
    Model::TValueModel<int> limit{999};
    TTreeListAdapterCB::Sources sources;
    sources.MaxMonitored = &limit;
    TreeListDataModelVector rows;
    TfraBelts belts(nullptr, sources, &rows);
    EXPECT_EQ(heights, (std::vector<int>{20, 300}));
    belts.resize(belts.width(), 240);
    heights.clear();
    belts.lblTitleClick();
    // The test does the owner's part and follows the reported 20. The second click must then give
    // 240, the height before the collapse, and not the 300 from the start.
    belts.resize(belts.width(), 20);
    belts.lblTitleClick();
    EXPECT_EQ(heights, (std::vector<int>{20, 240}));

    auto row = std::make_shared<TreeListData>();
    row->Kind = -1;
    row->BeltId = 77;
    // The event carries a pointer to data, which in turn points to the row, so both have to live
    // through the publish.
    TLData data{row.get(), false};
    PublishEvent<TLData*>(&data);
    ASSERT_EQ(belts.dxTreeList1->topLevelItemCount(), 1);
    belts.dxTreeList1->topLevelItem(0)->setCheckState(2, Qt::Checked);
    QCoreApplication::processEvents();   // the box acts once the tree is done with the row
    EXPECT_EQ(belts.dxTreeList1->topLevelItem(0)->checkState(2), Qt::Unchecked);
}

TEST_F(EditorTest, EditorSettingsAndBeltDialogShowEachTextWholeAtTwoFontSizes)
{
    HrSettingsValues hr;
    // Functions rather than finished forms, since a form has to be built after the font scale is
    // set for its sizes to follow it.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> forms{
        {"athlete editor", [this] { return std::make_unique<TfrmAthleteEdit>(Models()); }},
        {"heart-rate settings", [&hr] { return std::make_unique<TfrmHrSettings>(hr.models); }},
        {"belt assignment",
         [this] { return std::make_unique<TfrmAssignBelt>(301, &coach.application.assignAthleteSelection); }},
    };
    for (const double scale : {1.0, 1.5}) {
        Vaskel::Testing::ScopedFontScale font(scale);
        for (const auto& [name, make] : forms) {
            std::unique_ptr<QWidget> form = make();
            form->show();
            EXPECT_EQ(Vaskel::Testing::FormFaults(*form), Strings{}) << name << " at " << scale;
            // The title bar holds the title and the program name after it.
            QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
            titleFont.setBold(true);
            const QString bar = form->windowTitle() + " - " + QGuiApplication::applicationDisplayName();
            EXPECT_GT(form->width(), QFontMetrics(titleFont).horizontalAdvance(bar)) << name << " at " << scale;
        }
    }
}

} // namespace
