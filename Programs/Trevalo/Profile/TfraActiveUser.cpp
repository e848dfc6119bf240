/*
 * Shows the current user or athlete on four pages: items, settings, personal values and heart-rate
 * zones. The constructor builds the pages, then Bindings, whose adapters tie the controls to the
 * settings model; the frame stays disabled until an AthleteHolderEvent brings a person. That event
 * asks for the person's data, and ShowPerson then resets page, title, activities and visible
 * fields. Unit changes come through two watches that only switch labels, as metric and imperial
 * values have labels and models of their own. Changes are made in the TfrmEditCoachAthlete dialog,
 * opened by the Edit button or an EditCoachAthleteEvent.
 */
#include "Programs/Trevalo/Profile/TfraActiveUser.h"

#include "Common/SWToolkit/MeasurementUnits.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/SWToolkit/ValueTextModel.h"
#include "Common/Ui/ChangeLangFrame.h"
#include "Common/Ui/CommittingAdapters.h"
#include "Common/Ui/Form.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/RadioGroup.h"
#include "Common/Ui/ResCaption.h"
#include "Common/Ui/ViewAdapters.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/ValueEvents.h"
#include "Programs/Trevalo/Common/ShellHolders.h"
#include "Programs/Trevalo/Common/TreeEvents.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/Navigator/ActivityLevels.h"
#include "Programs/Trevalo/Navigator/Model/CoachAthleteModel.h"
#include "Programs/Trevalo/Navigator/Model/CoachAthleteModelImpl.h"
#include "Programs/Trevalo/Profile/ProfileTexts.h"
#include "Programs/Trevalo/Profile/ProfileWidgets.h"
#include "Programs/Trevalo/Profile/TfraZkEpocLevels.h"
#include "Programs/Trevalo/Profile/TfrmEditCoachAthlete.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace Vaskel::Profile {
namespace {

using namespace BuilderToolkit;
using Units::TAltitudeUnit;
using Units::TWeightUnit;
constexpr int Group = 0;

// Tells its owner of every change of one unit while it lives.
template <class Unit>
class UnitWatch : private ModelToolkit::Detail::TUnitObserver<Unit> {
public:
    // What the callback captures must outlive the watch. The frame's callbacks capture the frame,
    // and its destructor drops the watches with m_bindings while its controls still exist.
    explicit UnitWatch(std::function<void()> changed) : m_changed(std::move(changed)) {}

private:
    void OnUnitChanged() override { m_changed(); }
    std::function<void()> m_changed;
};

// Body height follows the altitude unit, so switching altitudes to or from feet also switches the
// height labels.
bool HeightInFeet()
{
    return TAltitudeUnit<>::Current() == TAltitudeUnit<>::Foot;
}

// Every value other than 0 counts as pounds.
bool WeightInPounds()
{
    return TWeightUnit<>::Current() != 0;
}

} // namespace

// The observers and adapters, in the order they are made; they go in the
// reverse order.
struct TfraActiveUser::Bindings {
    explicit Bindings(TfraActiveUser* frame) : frame(frame) {}

    // The request for the person's data goes out before ShowPerson, because ShowPerson reads the
    // current athlete for the title and lists the activities.
    void OnAthleteHolder(const ValueEvents::AthleteHolderEvent& event)
    {
        PublishEvent<RetrieveCoachAthleteEvent>(RetrieveCoachAthlete {});
        frame->ShowPerson(event.Value().Type);
        // The grid is shared and may have moved to another parent meanwhile, so it is fetched
        // again for each person. setParent hides a widget, hence the show() at the end; with no
        // grid registered the step is skipped.
        if (QWidget* grid = Shell::GridControlHolder::Instance().control) {
            grid->setParent(frame->pnlGridCanvas);
            frame->pnlGridCanvas->layout()->addWidget(grid);
            grid->show();
        }
    }
    void OnEditCoachAthlete(const ValueEvents::EditCoachAthleteEvent&) { frame->btnEdit1Click(); }

    TfraActiveUser* frame;
    SwToolkit::TValueEventObserverProxy<Bindings, ValueEvents::AthleteHolderEvent> person {this, &Bindings::OnAthleteHolder};
    std::vector<std::unique_ptr<TCommittingGroupAdapter<Ui::TRadioGroup>>> units;
    std::vector<std::unique_ptr<TTextAdapter<QLabel>>> labels;
    std::vector<std::unique_ptr<TEditAdapter<QLineEdit>>> zones;
    std::vector<std::unique_ptr<TCommittingColorAdapter<QWidget>>> colours;
    std::unique_ptr<TSelectionAdapter<QComboBox>> activityClass;
    std::vector<std::unique_ptr<TBooleanAdapter<QCheckBox>>> flags;
    std::unique_ptr<SwToolkit::TValueEventObserverProxy<Bindings, ValueEvents::EditCoachAthleteEvent>> edit;
    std::unique_ptr<UnitWatch<TAltitudeUnit<>>> altitude;
    std::unique_ptr<UnitWatch<TWeightUnit<>>> weight;

    // The watches go first, so no unit change calls into the frame while the adapters are being
    // dropped. The person observer is not named here: as a member it goes after this body, once
    // the lists are empty.
    ~Bindings()
    {
        weight.reset();
        altitude.reset();
        edit.reset();
        flags.clear();
        activityClass.reset();
        colours.clear();
        zones.clear();
        labels.clear();
        units.clear();
    }
};

TfraActiveUser::TfraActiveUser(QWidget* owner) : Ui::TfraBaseFrame(owner)
{
    setObjectName(QStringLiteral("fraActiveUser"));
    lblTitle->setText(QStringLiteral(" User"));
    // btnEdit1Click opens the dialog through this member, so another function put here decides how
    // the editor runs and which result comes back.
    RunEditor = [](TfrmEditCoachAthlete& editor) { return editor.ShowModal(); };

    // The buttons sit in a row below the title, each as large as its
    // caption needs at the font in use.
    auto* pageButtons = new QButtonGroup(this);
    QHBoxLayout* row = CommandRow();
    const auto speedButton = [this, row](const char* name, const char* text) {
        auto* button = new QToolButton(commandPanel);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(QString::fromLatin1(text));
        button->setCheckable(true);
        button->setMinimumWidth(50);
        row->addWidget(button);
        return button;
    };
    btnItems = speedButton("btnItems", "Items");
    btnSettings = speedButton("btnSettings", "Settings");
    btnPersonal = speedButton("btnPersonal", "Personal");
    btnCustomSettings = speedButton("btnCustomSettings", "Custom");
    // A QButtonGroup is exclusive by default, so checking one page button releases the others.
    // btnEdit is made later and kept out of the group, since it opens a dialog and stands for no
    // page.
    for (QToolButton* button : {btnItems, btnSettings, btnPersonal, btnCustomSettings})
        pageButtons->addButton(button);
    row->addSpacing(8);
    btnEdit = speedButton("btnEdit", "Edit");
    row->addStretch();

    pagesAthlete = new QStackedWidget(this);
    pagesAthlete->setObjectName(QStringLiteral("pagesAthlete"));
    const char* const pageNames[4] {"tabItems", "tabSettings", "tabPersonal", "tabCustom"};
    QWidget* pages[4];
    // The index i is also the page number that ShowPage takes. Where a scroll area wraps the page,
    // the scroll area goes into the stack in its place, so the numbers stay 0 to 3.
    for (int i = 0; i < 4; ++i) {
        pages[i] = new QWidget(pagesAthlete);
        pages[i]->setObjectName(QString::fromLatin1(pageNames[i]));
        if (i == 0) {
            pagesAthlete->addWidget(pages[i]);
            continue;
        }
        // The bottom area is often lower than a page of settings: the page
        // scrolls rather than squeeze its boxes until their contents vanish.
        auto* scroll = new QScrollArea(pagesAthlete);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(pages[i]);
        pagesAthlete->addWidget(scroll);
    }
    panList = new QWidget(pages[0]);
    panList->setObjectName(QStringLiteral("panList"));
    pnlGridCanvas = new QWidget(panList);
    pnlGridCanvas->setObjectName(QStringLiteral("pnlGridCanvas"));
    // Nests panList in the first page and pnlGridCanvas in panList, without margins. pnlGridCanvas
    // gets an empty layout of its own below, because OnAthleteHolder adds the grid through
    // layout(), which would be null otherwise.
    for (auto [outer, inner] : {std::pair<QWidget*, QWidget*>(pages[0], panList), {panList, pnlGridCanvas}}) {
        auto* fill = new QVBoxLayout(outer);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(inner);
    }
    (new QVBoxLayout(pnlGridCanvas))->setContentsMargins(0, 0, 0, 0);
    // The pages come before Bind, which takes the control pointers these three functions set.
    BuildSettingsPage(pages[1]);
    BuildPersonalPage(pages[2]);
    BuildZonesPage(pages[3]);

    // Below the title bar and the command panel.
    auto* layout = new QVBoxLayout(this);
    // The height is read after the buttons are in the row, since the size hint depends on them. It
    // is a fixed margin from then on.
    layout->setContentsMargins(0, commandPanel->layout()->sizeHint().height(), 0, 0);
    layout->addWidget(pagesAthlete);

    m_bindings = std::make_unique<Bindings>(this);
    // activated reports only choices by the user. An index set from code does not arrive here,
    // which is why ShowPerson calls ShowActivityLevelText itself.
    connect(dbLevelOfActivity, &QComboBox::activated, this, [this](int index) { ShowActivityLevelText(index); });
    Bind();
    m_bindings->edit = std::make_unique<SwToolkit::TValueEventObserverProxy<Bindings, ValueEvents::EditCoachAthleteEvent>>(
        m_bindings.get(), &Bindings::OnEditCoachAthlete);
    CanResize(false);
    ShowPage(0);
    btnItems->setChecked(true);
    // Every weight text takes the current unit once.
    PublishEvent<SwToolkit::TValueEvent<TWeightUnit<>::unit_type>>(TWeightUnit<>::Current());
    // The watches are made after the publish above, so that event does not reach them; the two
    // direct calls below set the first state of the labels.
    m_bindings->altitude = std::make_unique<UnitWatch<TAltitudeUnit<>>>([this] { ShowHeight(); });
    m_bindings->weight = std::make_unique<UnitWatch<TWeightUnit<>>>([this] { ShowWeight(); });
    ShowHeight();
    ShowWeight();

    connect(btnItems, &QToolButton::clicked, this, &TfraActiveUser::btnItems1Click);
    for (QToolButton* button : {btnSettings, btnPersonal, btnCustomSettings})
        connect(button, &QToolButton::clicked, this, [this, button] { btnClick(button); });
    connect(btnEdit, &QToolButton::clicked, this, &TfraActiveUser::btnEdit1Click);
    // ShowPerson enables the frame again when the first person arrives.
    setEnabled(false);
}

// The adapters point at child controls, which the QWidget base deletes after this body, so
// m_bindings is dropped here. The grid is released only if it still sits inside this frame; if
// another parent has taken it, it is left alone.
TfraActiveUser::~TfraActiveUser()
{
    Ui::ReleaseControls(this);
    // The shared grid is the main form's: it does not go with this frame.
    if (QWidget* grid = Shell::GridControlHolder::Instance().control; grid != nullptr && isAncestorOf(grid))
        grid->setParent(nullptr);
    m_bindings.reset();
}

void TfraActiveUser::BuildSettingsPage(QWidget* page)
{
    lblUserName = MakeLabel(page, "lblUserName", "Name");
    dataName = MakeLabel(page, "dataName");
    chkConfirmDelete = MakeCheck(page, "chkConfirmDelete", "Always confirm deletions");
    lblUserActivities = MakeLabel(page, "lblUserActivities", "Activities");
    panActivity = new QWidget(page);
    panActivity->setObjectName(QStringLiteral("panActivity"));
    lstActivity = new QTreeWidget(panActivity);
    lstActivity->setObjectName(QStringLiteral("lstActivity"));
    lstActivity->setColumnCount(2);
    lstActivity->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Id")});
    // LoadActivities writes the activity's id as the second text; hiding the column keeps the id
    // with its row without showing it.
    lstActivity->setColumnHidden(1, true);
    lstActivity->setRootIsDecorated(false);
    (new QVBoxLayout(panActivity))->addWidget(lstActivity);
    panActivity->layout()->setContentsMargins(0, 0, 0, 0);
    fraChangeLang1 = new Ui::TfraChangeLang(page);
    fraChangeLang1->setObjectName(QStringLiteral("fraChangeLang1"));
    fraChangeLang1->cmbLang->setEnabled(false);
    // Stays hidden until ShowPerson gets type 0.
    fraChangeLang1->hide();
    chkTransferWizard = MakeCheck(page, "chkTransferWizard", "Use log transfer wizard");
    grpUnits = new QGroupBox(QStringLiteral(" Units: "), page);
    grpUnits->setObjectName(QStringLiteral("grpUnits"));
    grpWeight = MakeGroup(grpUnits, "grpWeight", "Weight");
    grpSpeed = MakeGroup(grpUnits, "grpSpeed", "Speed");
    grpDistance = MakeGroup(grpUnits, "grpDistance", "Distance");
    grpTemperature = MakeGroup(grpUnits, "grpTemperature", "Temperature");
    grpAltitude = MakeGroup(grpUnits, "grpAltitude", "Altitude");
    auto* units = new QGridLayout(grpUnits);
    // Order on the screen only, two groups to a row: temperature at i = 3 lands in row 1, column
    // 1, and altitude at i = 4 alone in row 2. The order that must match the models is the one in
    // Bind.
    const Ui::TRadioGroup* const order[] = {grpWeight, grpSpeed, grpDistance, grpTemperature, grpAltitude};
    for (int i = 0; i < 5; ++i)
        units->addWidget(const_cast<Ui::TRadioGroup*>(order[i]), i / 2, i % 2);
    checkConfirmUpdates = MakeCheck(page, "checkConfirmUpdates", "Confirm automatic update of activity class");
    checkUpdateAC = MakeCheck(page, "checkUpdateAC", "Update activity class automatically");
    checkUpdatePP = MakeCheck(page, "checkUpdatePP", "Update personal parameters automatically");
    // The frame only shows: changes are made in the profile editor.
    for (QWidget* setting : std::initializer_list<QWidget*> {chkConfirmDelete, chkTransferWizard, checkConfirmUpdates,
                                                             checkUpdateAC, checkUpdatePP, grpWeight, grpSpeed,
                                                             grpDistance, grpTemperature, grpAltitude})
        setting->setEnabled(false);

    auto* name = new QHBoxLayout;
    name->addWidget(lblUserName);
    name->addWidget(dataName, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(name);
    left->addWidget(lblUserActivities);
    left->addWidget(panActivity, 1);
    left->addWidget(fraChangeLang1);
    auto* right = new QVBoxLayout;
    // The two update boxes lead: for an athlete they are all the page shows.
    right->addWidget(checkUpdateAC);
    right->addWidget(checkUpdatePP);
    right->addWidget(checkConfirmUpdates);
    right->addWidget(chkConfirmDelete);
    right->addWidget(chkTransferWizard);
    right->addWidget(grpUnits);
    right->addStretch(1);
    auto* columns = new QHBoxLayout(page);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
}

// Height and weight get labels for both systems at once. ShowHeight and ShowWeight later hide the
// set not in use, so nothing is converted or rebuilt here when a unit changes.
void TfraActiveUser::BuildPersonalPage(QWidget* page)
{
    dataYearOfBirth = MakeLabel(page, "dataYearOfBirth");
    dataHeight_Cm = MakeLabel(page, "dataHeight_Cm");
    dataHeight_Ft = MakeLabel(page, "dataHeight_Ft");
    dataHeight_Inch = MakeLabel(page, "dataHeight_Inch");
    dataWeight_Kg = MakeLabel(page, "dataWeight_Kg");
    dataWeight_Lbs = MakeLabel(page, "dataWeight_Lbs");
    dataGender = MakeLabel(page, "dataGender");
    dataRestHR = MakeLabel(page, "dataRestHR");
    dataMaxHr = MakeLabel(page, "dataMaxHr");
    dataMaxMet = MakeLabel(page, "dataMaxMet");
    dataMaxRR = MakeLabel(page, "dataMaxRR");
    dataMaxVentilation = MakeLabel(page, "dataMaxVentilation");
    dataVitalCapacity = MakeLabel(page, "dataVitalCapacity");
    lblHeightUnit = MakeLabel(page, "lblHeightUnit");
    lblWeightUnit = MakeLabel(page, "lblWeightUnit");
    lblInchUnit = MakeLabel(page, "lblInchUnit", "inch");
    dbLevelOfActivity = new QComboBox(page);
    dbLevelOfActivity->setObjectName(QStringLiteral("dbLevelOfActivity"));
    memoActLevel = new QPlainTextEdit(page);
    memoActLevel->setObjectName(QStringLiteral("memoActLevel"));
    memoActLevel->setReadOnly(true);
    fraZkEpocLevels1 = new TfraZkEpocLevels(page);
    fraZkEpocLevels1->lblUserEpocLevels->setText(QStringLiteral("Training effect levels"));
    cbxSmoker = MakeCheck(page, "cbxSmoker", "Smoking");
    cbxSmoker->setEnabled(false);

    const auto unit = [page](const char* name, const char* text) { return MakeLabel(page, name, text); };
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Year of birth"), dataYearOfBirth);
    // lblHeightUnit serves centimetres and feet alike, so it stands after both labels; ShowHeight
    // sets its text.
    form->addRow(QStringLiteral("Height"),
                 Row({dataHeight_Cm, dataHeight_Ft, lblHeightUnit, dataHeight_Inch, lblInchUnit}));
    form->addRow(QStringLiteral("Weight"), Row({dataWeight_Kg, dataWeight_Lbs, lblWeightUnit}));
    form->addRow(QStringLiteral("Gender"), dataGender);
    form->addRow(QStringLiteral("Smoking"), cbxSmoker);
    form->addRow(QStringLiteral("Activity class"), dbLevelOfActivity);
    form->addRow(QString(), memoActLevel);
    form->addRow(QStringLiteral("Rest HR"), Row({dataRestHR, unit("lblMinHr", "bpm")}));
    form->addRow(QStringLiteral("Max HR"), Row({dataMaxHr, unit("lblMaxHr", "bpm")}));
    form->addRow(QStringLiteral("Max performance capability"), Row({dataMaxMet, unit("lblMaxOxygenUptake", "METS")}));
    form->addRow(QStringLiteral("Max respiration rate"), Row({dataMaxRR, unit("lblRR", "bpm")}));
    form->addRow(QStringLiteral("Max ventilation"), Row({dataMaxVentilation, unit("lblMaxVentilation", "l/min")}));
    form->addRow(QStringLiteral("Vital capacity"), Row({dataVitalCapacity, unit("lblVitalCapacity", "l")}));
    auto* columns = new QHBoxLayout(page);
    columns->addLayout(form, 1);
    columns->addWidget(fraZkEpocLevels1, 1, Qt::AlignTop);
}

void TfraActiveUser::BuildZonesPage(QWidget* page)
{
    panHRZones = new QWidget(page);
    panHRZones->setObjectName(QStringLiteral("panHRZones"));
    // Disabling the panel disables the boxes inside it too, so the zone limits can be read but not
    // typed over.
    panHRZones->setEnabled(false);
    (new QVBoxLayout(page))->addWidget(panHRZones);
    ZoneRows rows = BuildZoneRows(panHRZones);
    txtDrawCustom = rows.limits;
    lblHRZone = rows.lowerBounds;
    lblOver = rows.over;
    lblHRZoneEnd = rows.overCaption;
    panColor = rows.colours;
}

// Pairs controls with models by position, so each array here must keep the order of its function
// in ProfileWidgets. A swapped entry would still compile, because the pointers in an array share
// one type, and would show one value in another's place.
void TfraActiveUser::Bind()
{
    Navigator::TCoachAthleteModel& model = Navigator::TCoachAthleteModel::Instance();
    Bindings& b = *m_bindings;
    Ui::TRadioGroup* const units[5] {grpDistance, grpTemperature, grpAltitude, grpSpeed, grpWeight};
    for (std::size_t i = 0; i < 5; ++i)
        b.units.push_back(std::make_unique<TCommittingGroupAdapter<Ui::TRadioGroup>>(units[i], UnitModels()[i], Group, 4));
    QLabel* const values[13] {dataWeight_Kg, dataWeight_Lbs, dataName,   dataHeight_Cm, dataHeight_Ft,
                              dataHeight_Inch, dataYearOfBirth, dataRestHR, dataMaxHr, dataMaxMet,
                              dataMaxRR, dataMaxVentilation, dataVitalCapacity};
    for (std::size_t i = 0; i < 13; ++i)
        b.labels.push_back(std::make_unique<TTextAdapter<QLabel>>(values[i], ValueModels()[i]));
    const auto zones = ZoneLimitModels();
    for (std::size_t k = 0; k < 5; ++k)
        b.zones.push_back(std::make_unique<TEditAdapter<QLineEdit>>(txtDrawCustom[k], zones[k]));
    // Limit k + 1 is also the lower bound of the zone above it. With limit 1 at 120 and limit 2 at
    // 140, lblHRZone[0] shows 120 and the box beside it 140, so zone 2 reads 120 - 140.
    for (std::size_t k = 0; k < 4; ++k)
        b.labels.push_back(std::make_unique<TTextAdapter<QLabel>>(lblHRZone[k], zones[k]));
    b.labels.push_back(std::make_unique<TTextAdapter<QLabel>>(lblOver, zones[4]));
    // Each EPOC limit shows twice: as the upper end of its level and the lower end of the next.
    const auto levels = EpocLevelModels();
    for (const auto& row : {fraZkEpocLevels1->lblLevel_1, fraZkEpocLevels1->lblLevel_2})
        for (std::size_t n = 0; n < 4; ++n)
            b.labels.push_back(std::make_unique<TTextAdapter<QLabel>>(row[n], levels[n]));
    for (std::size_t zone = 0; zone < 6; ++zone)
        b.colours.push_back(std::make_unique<TCommittingColorAdapter<QWidget>>(panColor[zone], ZoneColourModels()[zone], Group));
    b.activityClass = std::make_unique<TSelectionAdapter<QComboBox>>(dbLevelOfActivity, model.GetActivityClassModel());
    b.labels.push_back(std::make_unique<TTextAdapter<QLabel>>(dataGender, model.GetGenderTextModel()));
    QCheckBox* const flags[6] {chkConfirmDelete, cbxSmoker, chkTransferWizard, checkConfirmUpdates, checkUpdateAC,
                               checkUpdatePP};
    for (std::size_t i = 0; i < 6; ++i)
        b.flags.push_back(std::make_unique<TBooleanAdapter<QCheckBox>>(flags[i], FlagModels()[i]));
}

int TfraActiveUser::Page() const
{
    return pagesAthlete->currentIndex();
}

// Does not touch the page buttons. After a click the button group has already set them; code that
// calls this directly must check the button itself, as ShowPerson does.
void TfraActiveUser::ShowPage(int page)
{
    pagesAthlete->setCurrentIndex(page);
}

// Type 0 is the user; any other value is treated as an athlete, for whom the units, the activities
// and three of the check boxes are hidden. checkUpdateAC and checkUpdatePP are not in the list and
// stay visible.
void TfraActiveUser::ShowPerson(int type)
{
    const bool user = type == 0;
    for (QWidget* own : {static_cast<QWidget*>(fraChangeLang1), static_cast<QWidget*>(grpUnits), panActivity,
                         static_cast<QWidget*>(chkTransferWizard), static_cast<QWidget*>(chkConfirmDelete),
                         static_cast<QWidget*>(lblUserActivities), static_cast<QWidget*>(checkConfirmUpdates)})
        own->setVisible(user);
    ShowHeight();
    ShowActivityLevelText(dbLevelOfActivity->currentIndex());
    dbLevelOfActivity->setEnabled(false);
    LoadActivities();
    setEnabled(true);
    raise();
    // setChecked does not emit clicked, so the page has to be switched by the next line as well.
    btnItems->setChecked(true);
    ShowPage(0);
    panList->raise();
    ShowTitle(type);
    ShowWeight();
}

// The kind depends on the type first and on the edition flag only for type 0: type 1 gives
// StrAthlete in both editions, type 0 gives StrCoach with the flag set and StrUser without.
void TfraActiveUser::ShowTitle(int type)
{
    const TCoachAthleteData* current = TCoachAthleteHandler::Instance().GetCurrent();
    // Nobody loaded (no tree reports so): the logged-in user.
    const std::string name = current ? current->Name : TCoachAthleteHandler::Instance().GetLoggedUser().Name;
    const bool teamEdition = ZkTools::CommonModels::Instance().EditionFlag().GetValue();
    const int kind = type != 0 ? StrAthlete : teamEdition ? StrCoach : StrUser;
    lblTitle->setText(QStringLiteral(" ") + Ui::ResCaption(kind) + QStringLiteral(": ") + Ui::ToQString(name));
}

void TfraActiveUser::ShowHeight()
{
    const bool feet = HeightInFeet();
    dataHeight_Ft->setVisible(feet);
    dataHeight_Inch->setVisible(feet);
    lblInchUnit->setVisible(feet);
    dataHeight_Cm->setVisible(!feet);
    lblHeightUnit->setText(feet ? QStringLiteral("ft") : QStringLiteral("cm"));
}

// The unit caption is shared by both labels, so it must change in the same step as their
// visibility, or the number would stand beside the wrong unit.
void TfraActiveUser::ShowWeight()
{
    const bool pounds = WeightInPounds();
    lblWeightUnit->setText(pounds ? QStringLiteral("lbs") : QStringLiteral("kg"));
    dataWeight_Kg->setVisible(!pounds);
    dataWeight_Lbs->setVisible(pounds);
}

// The position is the index in dbLevelOfActivity, so the descriptions must keep the same order as
// the entries of that box.
void TfraActiveUser::ShowActivityLevelText(int position)
{
    memoActLevel->setPlainText(Ui::ToQString(Navigator::ActivityLevelDescriptions::Instance().GetText(position)));
}

// The event carries the addresses of two locals, so they must be filled while PublishEvent runs
// and not be kept beyond it. If nobody sets found, the list stays empty; it is cleared first so
// that the last person's activities cannot remain.
void TfraActiveUser::LoadActivities()
{
    lstActivity->clear();
    bool found = false;
    std::vector<ValueEvents::ActivityData> activities;
    PublishEvent<ValueEvents::GetActivitiesEvent>(ValueEvents::GetActivities {&found, &activities});
    if (!found)
        return;
    for (const ValueEvents::ActivityData& activity : activities)
        new QTreeWidgetItem(lstActivity, QStringList {Ui::ToQString(activity.Name), QString::number(activity.ID)});
}

void TfraActiveUser::btnItems1Click()
{
    ShowPage(0);
}

void TfraActiveUser::btnClick(QToolButton* sender)
{
    if (sender == btnSettings)
        ShowPage(1);
    else if (sender == btnPersonal)
        ShowPage(2);
    else if (sender == btnCustomSettings)
        ShowPage(3);
}

void TfraActiveUser::btnEdit1Click()
{
    // The button is checkable, so a click leaves it pressed; it is released before the dialog
    // opens. A call through EditCoachAthleteEvent normally finds it released already.
    btnEdit->setChecked(false);
    {
        TfrmEditCoachAthlete editor(this);
        if (RunEditor(editor) == Ui::mrOk) {
            // The list and the title are filled by hand, not through adapters, so they must be
            // loaded again after an accepted edit; any other result leaves them alone.
            LoadActivities();
            const TCoachAthleteData* current = TCoachAthleteHandler::Instance().GetCurrent();
            // With nobody loaded ShowTitle falls back to the logged-in user's name, and type 0
            // goes with that.
            ShowTitle(current ? current->Type : 0);
        }
    }
    // The indexes follow the page numbers. The button of the page in view is checked again, so the
    // row agrees with the stack after the dialog.
    QToolButton* const buttons[4] {btnItems, btnSettings, btnPersonal, btnCustomSettings};
    const int page = Page();
    if (page >= 0 && page < 4)
        buttons[page]->setChecked(true);
}

} // namespace Vaskel::Profile
