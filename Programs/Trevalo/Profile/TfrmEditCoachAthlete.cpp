/*
 * Edits one person's profile on three pages: settings, personal values and heart-rate zones.
 * BindModels ties the controls to shared models through adapters. Typing a weight or height
 * converts it into the boxes of the other unit and commits those at once, while OK commits the
 * whole of group 0 and publishes the store event only if no control was refused. Closing without a
 * store publishes a retrieve event instead, to take back what reached the models. Activities go
 * another way: adding, renaming and deleting publish their events immediately.
 */
#include "Programs/Trevalo/Profile/TfrmEditCoachAthlete.h"

#include "Common/SWToolkit/K2smath.h"
#include "Common/Ui/ChangeLangFrame.h"
#include "Common/Ui/CommittingAdapters.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/RadioGroup.h"
#include "Common/Ui/ResCaption.h"
#include "Common/Ui/ViewAdapters.h"
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/PasswordHash.h"
#include "Data/ValueEvents.h"
#include "Programs/Trevalo/Common/AskForm.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/Navigator/ActivityLevels.h"
#include "Programs/Trevalo/Navigator/LoginForm.h"
#include "Programs/Trevalo/Navigator/LoginServices.h"
#include "Programs/Trevalo/Navigator/Model/AthleteRanges.h"
#include "Programs/Trevalo/Navigator/Model/CoachAthleteModel.h"
#include "Programs/Trevalo/Navigator/Model/CoachAthleteModelImpl.h"
#include "Programs/Trevalo/Profile/ProfileConversions.h"
#include "Programs/Trevalo/Profile/ProfileTexts.h"
#include "Programs/Trevalo/Profile/ProfileWidgets.h"
#include "Programs/Trevalo/Profile/TfraZkEpocLevels.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace Vaskel::Profile {
namespace {

using namespace BuilderToolkit;
using Edit = TCommittingEditAdapter<QLineEdit>;
// The committing adapters made in this form carry this group, so one PublishCommitData call in
// btnOkClick writes and checks them together.
constexpr int EditorCommitGroup = 0;
constexpr int ZoneHighest = 240;   // the highest limit the zone models take
// Both bounds steer the cascade in OnHRZoneChange and are quoted in the message ShowRefused gives
// for a zone box.
constexpr int ZoneLowest = 30;
constexpr int StoredNameRole = Qt::UserRole + 1;   // an activity row's name as the database holds it

Navigator::TCoachAthleteModel& CoachAthleteModel()
{
    return Navigator::TCoachAthleteModel::Instance();
}

// Tells an empty box from a wrong one. Blank text gives no value, so callers leave the other boxes
// alone; text that is no number gives 0; a fraction is cut, so "72.9" gives 72.
std::optional<int> Whole(const QLineEdit* edit)
{
    bool ok = false;
    const double value = edit->text().trimmed().toDouble(&ok);
    if (edit->text().trimmed().isEmpty())
        return std::nullopt;
    return ok ? static_cast<int>(value) : 0;
}

// Writes the text without emitting the box's signals, so no connected handler or adapter hears of
// it. A caller that wants the model to follow must call Pass on the box afterwards.
void SetSilently(QLineEdit* edit, const QString& text)
{
    const QSignalBlocker blocker(edit);
    edit->setText(text);
}

} // namespace

// The adapters, in the order in which OK writes and checks them.
struct TfrmEditCoachAthlete::Adapters {
    std::vector<std::unique_ptr<TCommittingGroupAdapter<Ui::TRadioGroup>>> units;
    // Keyed by box so that Pass can find a single adapter. The map sorts by pointer value, so
    // walking it does not give the order in which BindModels made the adapters.
    std::map<QWidget*, std::unique_ptr<Edit>> edits;
    std::vector<std::unique_ptr<TTextAdapter<QLabel>>> labels;
    // Held apart from the plain label views because btnCalcTrainingLevelsClick commits exactly
    // these.
    std::vector<std::unique_ptr<TCommittingLabelAdapter<QLabel>>> epocLevels;
    // The index is the zone, 0 to 5, as in panColor; panColorClick relies on it.
    std::vector<std::unique_ptr<TCommittingColorAdapter<QWidget>>> colours;
    std::vector<std::unique_ptr<TCommittingSelectionAdapter<QComboBox>>> combos;
    std::vector<std::unique_ptr<TCommittingBooleanAdapter<QCheckBox>>> checks;

    // Destroyed in the reverse order of construction.
    ~Adapters()
    {
        checks.clear();
        combos.clear();
        colours.clear();
        epocLevels.clear();
        labels.clear();
        edits.clear();
        units.clear();
    }
};

// No person is passed in: the handler's current person is edited, or the logged user where there
// is none. The handlers are connected last, after the controls are bound and the first state is
// shown, so filling the form sets off no conversion and no zone cascade.
TfrmEditCoachAthlete::TfrmEditCoachAthlete(QWidget* owner) : Ui::TForm(owner), m_adapters(std::make_unique<Adapters>())
{
    setObjectName(QStringLiteral("frmEditCoachAthlete"));
    CoachAthleteModel().UseBodyRanges();
    // A replaceable function, so colours can be chosen without the dialog. A cancelled dialog
    // returns an invalid colour, which becomes an empty optional and leaves the panel as it is.
    ChooseColor = [this](QColor current) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(current, this);
        return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
    };

    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    auto* pageButtons = new QButtonGroup(this);
    const char* const names[3] {"btnSettings", "btnPersonal1", "btnHRZones"};
    const char* const texts[3] {"Settings", "Personal", "HR Zones"};
    QToolButton** const buttons[3] {&btnSettings, &btnPersonal1, &btnHRZones};
    for (int i = 0; i < 3; ++i) {
        *buttons[i] = new QToolButton(bar);
        (*buttons[i])->setObjectName(QString::fromLatin1(names[i]));
        (*buttons[i])->setText(QString::fromLatin1(texts[i]));
        (*buttons[i])->setCheckable(true);
        // The button's id is its page index, which idClicked hands to ShowPage. The buttons, the
        // pages and the array in ShowPage must therefore keep one order.
        pageButtons->addButton(*buttons[i], i);
        barLayout->addWidget(*buttons[i]);
    }
    barLayout->addStretch(1);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControlAthlete"));
    const char* const pageNames[3] {"tabSettings", "tabPersonal1", "tabHRZones"};
    QWidget* pages[3];
    for (int i = 0; i < 3; ++i) {
        pages[i] = new QWidget(m_pages);
        pages[i]->setObjectName(QString::fromLatin1(pageNames[i]));
        m_pages->addWidget(pages[i]);
    }
    BuildSettingsPage(pages[0]);
    BuildPersonalPage(pages[1]);
    BuildZonesPage(pages[2]);

    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(m_pages, 1);
    layout->addLayout(bottom);

    const TCoachAthleteData* current = TCoachAthleteHandler::Instance().GetCurrent();
    const TCoachAthleteData& logged = TCoachAthleteHandler::Instance().GetLoggedUser();
    m_personType = current ? current->Type : logged.Type;
    // Decides what ApplyVisibility shows and whether OK checks a password. The comparison is by
    // ID, so a current person who is the logged user counts as the own profile.
    m_ownProfile = current == nullptr || current->ID == logged.ID;

    BindModels();
    // OnHRZoneChange and OnHeightFeetInches return early while this is set. UpdateUnitControls,
    // ShowActivityLevelText and CheckZoneLimits below work from what binding has put into the
    // controls, so they must stay after BindModels.
    m_loading = false;
    ShowActivityLevelText(comboActivity->currentIndex());
    FillActivityList();
    ApplyVisibility();
    ShowPage(0);
    UpdateUnitControls();
    CheckZoneLimits();

    const bool teamEdition = ZkTools::CommonModels::Instance().EditionFlag().GetValue();
    // Another person's profile is titled as athlete in either edition; the own profile reads coach
    // in the team edition and user otherwise.
    const int role = !m_ownProfile ? StrAthlete : teamEdition ? StrCoach : StrUser;
    const std::string name = current ? current->Name : logged.Name;
    setWindowTitle(QStringLiteral(" ") + Ui::ResCaption(role) + QStringLiteral(": ") + Ui::ToQString(name));

    connect(pageButtons, &QButtonGroup::idClicked, this, &TfrmEditCoachAthlete::ShowPage);
    connect(btnOk, &QPushButton::clicked, this, &TfrmEditCoachAthlete::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmEditCoachAthlete::btnCancelClick);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmEditCoachAthlete::btnAddClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmEditCoachAthlete::btnDeleteClick);
    connect(btnCalcPersonalPar, &QPushButton::clicked, this, &TfrmEditCoachAthlete::btnCalcPersonalParClick);
    connect(btnCalcTrainingLevels, &QPushButton::clicked, this, &TfrmEditCoachAthlete::btnCalcTrainingLevelsClick);
    // A language picked here waits for OK; the shared ask dialog asks
    // whether the program may shut down for it.
    fraChangeLang1->SetAskOnChange(true);
    fraChangeLang1->AskShutDown = [this](const std::string& caption, const std::string& question) {
        Shell::TfrmAsk ask(this);
        return ask.YesNo(caption, question);
    };
    // Cuts the frame's own reaction to its combo box, so a pick does not act at once. The next
    // connection only notes it in PendingChange, and btnOkClick calls cmbLangChange once the
    // profile is stored.
    QObject::disconnect(fraChangeLang1->cmbLang, nullptr, fraChangeLang1, nullptr);
    connect(fraChangeLang1->cmbLang, &QComboBox::activated, this, [this] { fraChangeLang1->PendingChange = true; });
    // Picking another unit swaps the visible boxes before OK. The altitude group also governs the
    // unit of body height.
    connect(grpWeight, &Ui::TRadioGroup::itemIndexChanged, this, [this] { UpdateUnitControls(); });
    connect(grpAltitude, &Ui::TRadioGroup::itemIndexChanged, this, [this] { UpdateUnitControls(); });
    // textEdited fires for the user's input and not for setText, so a value written into the other
    // unit's box cannot start a conversion back.
    connect(editWeight_Kg, &QLineEdit::textEdited, this, [this] { OnWeightKg(); });
    connect(editWeight_Lbs, &QLineEdit::textEdited, this, [this] { OnWeightLbs(); });
    connect(editHeight_Cm, &QLineEdit::textEdited, this, [this] { OnHeightCm(); });
    connect(editHeight_Ft, &QLineEdit::textEdited, this, [this] { OnHeightFeetInches(); });
    connect(editHeight_Inch, &QLineEdit::textEdited, this, [this] { OnHeightFeetInches(); });
    // Here textChanged is needed, because setText must count too: each limit that OnHRZoneChange
    // writes has to run the handler of the next box.
    for (int k = 0; k < 5; ++k)
        connect(txtDrawCustom[static_cast<std::size_t>(k)], &QLineEdit::textChanged, this, [this, k] { OnHRZoneChange(k); });
    connect(comboActivity, &QComboBox::activated, this, [this](int index) { ShowActivityLevelText(index); });
    // Every row keeps the name stored for it: the editor opens on a
    // double-click, F2 or a typed key alike, and a blank entry takes the
    // stored name back whichever opened it.
    connect(lstActivity, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row) {
        const QString name = row->text(0);
        // Without the blocker the setText and setData calls below would raise itemChanged again
        // and run this handler inside itself.
        const QSignalBlocker blocker(lstActivity);
        if (name.trimmed().isEmpty()) {
            row->setText(0, row->data(0, StoredNameRole).toString());
            return;
        }
        // The rename is published without waiting for OK. The stored name is updated after it, so
        // a later blank entry returns to this name and the delete question quotes it.
        PublishEvent<ValueEvents::RenameActivityNameEvent>(
            ValueEvents::RenameActivityName {row->data(0, Qt::UserRole).toInt(), Ui::FromQString(name)});
        row->setData(0, StoredNameRole, name);
        PublishCoachHolder();
    });
    connect(lstActivity, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* row) { btnDelete->setEnabled(row != nullptr); });
    // Set by hand for the start, because the list was filled before this connection existed and
    // with its signals blocked.
    btnDelete->setEnabled(lstActivity->currentItem() != nullptr);
}

// The adapters point to the form's controls, so they are dropped in the body while the controls
// still exist; Qt deletes the child widgets later, in the base class destructor.
TfrmEditCoachAthlete::~TfrmEditCoachAthlete()
{
    Ui::ReleaseControls(this);
    m_adapters.reset();
}

// Creates the same controls whoever is edited; ApplyVisibility later hides what does not apply.
// The handlers are connected in the constructor.
void TfrmEditCoachAthlete::BuildSettingsPage(QWidget* page)
{
    editName = MakeEdit(page, "editName", 50);
    txtCurrentPassword = MakeEdit(page, "txtCurrentPassword", Navigator::MaxPasswordLength);
    txtPassword = MakeEdit(page, "txtPassword", Navigator::MaxPasswordLength);
    txtConfirmPassword = MakeEdit(page, "txtConfirmPassword", Navigator::MaxPasswordLength);
    for (QLineEdit* secret : {txtCurrentPassword, txtPassword, txtConfirmPassword})
        secret->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    // Kept so that ApplyVisibility can find the caption of a hidden field; hiding the field alone
    // would leave its label standing.
    m_settingsForm = form;
    form->addRow(QStringLiteral("Name"), editName);
    form->addRow(QStringLiteral("Current password"), txtCurrentPassword);
    form->addRow(QStringLiteral("Password"), txtPassword);
    form->addRow(QStringLiteral("Confirm password"), txtConfirmPassword);

    panActivity = new QWidget(page);
    panActivity->setObjectName(QStringLiteral("panActivity"));
    lstActivity = new QTreeWidget(panActivity);
    lstActivity->setObjectName(QStringLiteral("lstActivity"));
    lstActivity->setHeaderLabels({QStringLiteral("Activities")});
    lstActivity->setRootIsDecorated(false);
    lstActivity->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    btnAdd = new QPushButton(QStringLiteral("Add"), panActivity);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnDelete = new QPushButton(QStringLiteral("Delete"), panActivity);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    auto* activityButtons = new QHBoxLayout;
    activityButtons->addWidget(btnAdd);
    activityButtons->addWidget(btnDelete);
    activityButtons->addStretch(1);
    auto* activities = new QVBoxLayout(panActivity);
    activities->setContentsMargins(0, 0, 0, 0);
    activities->addWidget(lstActivity, 1);
    activities->addLayout(activityButtons);

    fraChangeLang1 = new Ui::TfraChangeLang(page);
    fraChangeLang1->setObjectName(QStringLiteral("fraChangeLang1"));
    checkConfirmDeletions = MakeCheck(page, "checkConfirmDeletions", "Always confirm deletions");
    checkUseWizard = MakeCheck(page, "checkUseWizard", "Use log transfer wizard");
    // One container for the five unit groups, so hiding it hides them together.
    grpUnits = new QWidget(page);
    grpUnits->setObjectName(QStringLiteral("grpUnits"));
    grpWeight = MakeGroup(grpUnits, "grpWeight", "Weight");
    grpSpeed = MakeGroup(grpUnits, "grpSpeed", "Speed");
    grpDistance = MakeGroup(grpUnits, "grpDistance", "Distance");
    grpTemperature = MakeGroup(grpUnits, "grpTemperature", "Temperature");
    grpAltitude = MakeGroup(grpUnits, "grpAltitude", "Altitude");
    auto* units = new QVBoxLayout(grpUnits);
    units->setContentsMargins(0, 0, 0, 0);
    for (QWidget* group : {grpWeight, grpSpeed, grpDistance, grpTemperature, grpAltitude})
        units->addWidget(group);
    checkConfirmUpdates = MakeCheck(page, "checkConfirmUpdates", "Confirm automatic update of activity class");
    checkUpdateAC = MakeCheck(page, "checkUpdateAC", "Update activity class automatically");
    checkUpdatePP = MakeCheck(page, "checkUpdatePP", "Update personal parameters automatically");

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(panActivity, 1);
    left->addWidget(fraChangeLang1);
    auto* right = new QVBoxLayout;
    // The two update boxes lead: for an athlete they are all the page shows.
    right->addWidget(checkUpdateAC);
    right->addWidget(checkUpdatePP);
    right->addWidget(checkConfirmUpdates);
    right->addWidget(checkConfirmDeletions);
    right->addWidget(checkUseWizard);
    right->addWidget(grpUnits);
    right->addStretch(1);
    auto* columns = new QHBoxLayout(page);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
}

// Weight and height get boxes for both unit systems side by side in one row. UpdateUnitControls
// shows one set, while the conversion handlers keep the hidden one in step, so hidden boxes can
// still be bound and read.
void TfrmEditCoachAthlete::BuildPersonalPage(QWidget* page)
{
    editBirth = MakeEdit(page, "editBirth", 4);
    editWeight_Kg = MakeEdit(page, "editWeight_Kg", 3);
    editWeight_Lbs = MakeEdit(page, "editWeight_Lbs", 3);
    editHeight_Cm = MakeEdit(page, "editHeight_Cm", 3);
    editHeight_Ft = MakeEdit(page, "editHeight_Ft", 3);
    editHeight_Inch = MakeEdit(page, "editHeight_Inch", 3);
    labelWeight = new QLabel(page);
    labelWeight->setObjectName(QStringLiteral("labelWeight"));
    labelHeight = new QLabel(page);
    labelHeight->setObjectName(QStringLiteral("labelHeight"));
    labelInch = new QLabel(page);
    labelInch->setObjectName(QStringLiteral("labelInch"));
    comboGender = new QComboBox(page);
    comboGender->setObjectName(QStringLiteral("comboGender"));
    checkSmoking = MakeCheck(page, "checkSmoking", "Smoking");
    comboActivity = new QComboBox(page);
    comboActivity->setObjectName(QStringLiteral("comboActivity"));
    memoActLevel = new QPlainTextEdit(page);
    memoActLevel->setObjectName(QStringLiteral("memoActLevel"));
    memoActLevel->setReadOnly(true);
    memoActLevel->setFocusPolicy(Qt::NoFocus);
    editRestHR = MakeEdit(page, "editRestHR", 3);
    editMaxHR = MakeEdit(page, "editMaxHR", 3);
    editMaxMETS = MakeEdit(page, "editMaxMETS", 5);
    // Shown, never typed into: a length limit would cut the value's text
    // ("41.0" read "41.").
    editMaxRespiration = MakeEdit(page, "editMaxRespiration", 0);
    editMaxRespiration->setEnabled(false);
    editMaxVentilation = MakeEdit(page, "editMaxVentilation", 0);
    editMaxVentilation->setEnabled(false);
    editVitalCap = MakeEdit(page, "editVitalCap", 4);
    fraZkEpocLevels1 = new TfraZkEpocLevels(page);
    btnCalcPersonalPar = new QPushButton(QStringLiteral("Calculate personal parameters"), page);
    btnCalcPersonalPar->setObjectName(QStringLiteral("btnCalcPersonalPar"));
    btnCalcTrainingLevels = new QPushButton(QStringLiteral("Calculate training effect levels"), page);
    btnCalcTrainingLevels->setObjectName(QStringLiteral("btnCalcTrainingLevels"));
    // Letters never reach the digit-only boxes.
    for (QLineEdit* digits : {editWeight_Lbs, editHeight_Ft, editHeight_Inch})
        digits->installEventFilter(this);

    const auto unit = [page](const char* text) { return new QLabel(QString::fromLatin1(text), page); };
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Year of birth *"), editBirth);
    form->addRow(QStringLiteral("Weight *"), Row({editWeight_Kg, editWeight_Lbs, labelWeight}));
    form->addRow(QStringLiteral("Height *"), Row({editHeight_Cm, editHeight_Ft, labelHeight, editHeight_Inch, labelInch}));
    form->addRow(QStringLiteral("Gender *"), comboGender);
    form->addRow(QString(), checkSmoking);
    form->addRow(QStringLiteral("Activity class *"), comboActivity);
    form->addRow(QString(), memoActLevel);
    form->addRow(QStringLiteral("Rest HR"), Row({editRestHR, unit("bpm")}));
    form->addRow(QStringLiteral("Max HR"), Row({editMaxHR, unit("bpm")}));
    form->addRow(QStringLiteral("Max performance capability"), Row({editMaxMETS, unit("METS")}));
    form->addRow(QStringLiteral("Max respiration rate"), Row({editMaxRespiration, unit("bpm")}));
    form->addRow(QStringLiteral("Max ventilation"), Row({editMaxVentilation, unit("l / min")}));
    form->addRow(QStringLiteral("Vital capacity"), Row({editVitalCap, unit("l")}));
    auto* right = new QVBoxLayout;
    right->addWidget(fraZkEpocLevels1);
    right->addWidget(btnCalcPersonalPar, 0, Qt::AlignLeft);
    right->addWidget(btnCalcTrainingLevels, 0, Qt::AlignLeft);
    right->addStretch(1);
    auto* columns = new QHBoxLayout(page);
    columns->addLayout(form, 1);
    columns->addLayout(right, 1);
}

// Takes over the widgets BuildZoneRows made. Two names change on the way: lowerBounds becomes
// lblHRZone, and overCaption becomes lblHRZoneEnd.
void TfrmEditCoachAthlete::BuildZonesPage(QWidget* page)
{
    ZoneRows rows = BuildZoneRows(page);
    txtDrawCustom = rows.limits;
    lblHRZone = rows.lowerBounds;
    lblOver = rows.over;
    lblHRZoneEnd = rows.overCaption;
    panColor = rows.colours;
    for (QLineEdit* edit : txtDrawCustom)
        edit->installEventFilter(this);
    for (QWidget* colour : panColor) {
        colour->setCursor(Qt::PointingHandCursor);
        // A plain QWidget has no click signal, so eventFilter turns a mouse press on the panel
        // into panColorClick.
        colour->installEventFilter(this);
    }
}

// Controls and models are paired by position: each array below must keep the order in which
// UnitModels, ValueModels or FlagModels returns its models. An entry moved on one side only would
// show and store another field's value. The adapters are made in the order in which OK works
// through them, so moving a block can change which refusal comes first.
void TfrmEditCoachAthlete::BindModels()
{
    Navigator::TCoachAthleteModel& model = CoachAthleteModel();
    Adapters& a = *m_adapters;
    Ui::TRadioGroup* const units[5] {grpDistance, grpTemperature, grpAltitude, grpSpeed, grpWeight};
    for (std::size_t i = 0; i < 5; ++i)
        a.units.push_back(std::make_unique<TCommittingGroupAdapter<Ui::TRadioGroup>>(units[i], UnitModels()[i], EditorCommitGroup, 4));
    QLineEdit* const values[13] {editWeight_Kg, editWeight_Lbs, editName,     editHeight_Cm,      editHeight_Ft,
                                 editHeight_Inch, editBirth,   editRestHR, editMaxHR,          editMaxMETS,
                                 editMaxRespiration, editMaxVentilation, editVitalCap};
    for (std::size_t i = 0; i < 13; ++i)
        a.edits[values[i]] = std::make_unique<Edit>(values[i], ValueModels()[i], EditorCommitGroup, true);
    // The zone limits from the highest down.
    for (std::size_t k = 5; k-- > 0;)
        a.edits[txtDrawCustom[k]] = std::make_unique<Edit>(txtDrawCustom[k], ZoneLimitModels()[k], EditorCommitGroup, true);
    const auto zones = ZoneLimitModels();
    // Each limit is shown a second time as the lower end of the zone above it: lblHRZone[0]
    // repeats the first limit, where zone 2 begins, and lblOver repeats the fifth.
    for (std::size_t k = 0; k < 4; ++k)
        a.labels.push_back(std::make_unique<TTextAdapter<QLabel>>(lblHRZone[k], zones[k]));
    a.labels.push_back(std::make_unique<TTextAdapter<QLabel>>(lblOver, zones[4]));
    const auto levels = EpocLevelModels();
    // Each level model feeds two labels, but only the lblLevel_1 label writes back. The lblLevel_2
    // labels below are mere views of the same models, so a limit is committed once.
    for (std::size_t n = 0; n < 4; ++n)
        a.epocLevels.push_back(
            std::make_unique<TCommittingLabelAdapter<QLabel>>(fraZkEpocLevels1->lblLevel_1[n], levels[n], EditorCommitGroup));
    for (std::size_t n = 0; n < 4; ++n)
        a.labels.push_back(std::make_unique<TTextAdapter<QLabel>>(fraZkEpocLevels1->lblLevel_2[n], levels[n]));
    for (std::size_t zone = 0; zone < 6; ++zone)
        a.colours.push_back(
            std::make_unique<TCommittingColorAdapter<QWidget>>(panColor[zone], ZoneColourModels()[zone], EditorCommitGroup));
    a.combos.push_back(std::make_unique<TCommittingSelectionAdapter<QComboBox>>(comboActivity, model.GetActivityClassModel(), EditorCommitGroup));
    a.combos.push_back(std::make_unique<TCommittingSelectionAdapter<QComboBox>>(comboGender, model.GetGenderModel(), EditorCommitGroup));
    QCheckBox* const checks[6] {checkConfirmDeletions, checkSmoking, checkUseWizard, checkConfirmUpdates, checkUpdateAC,
                                checkUpdatePP};
    for (std::size_t i = 0; i < 6; ++i)
        a.checks.push_back(std::make_unique<TCommittingBooleanAdapter<QCheckBox>>(checks[i], FlagModels()[i], EditorCommitGroup));
}

// Hides the logged user's own settings when somebody else is edited; the name and the two
// automatic-update boxes remain. Hiding does not unbind a control from its model.
void TfrmEditCoachAthlete::ApplyVisibility()
{
    for (QWidget* own : {panActivity, grpUnits, static_cast<QWidget*>(fraChangeLang1),
                         static_cast<QWidget*>(checkConfirmDeletions),
                         static_cast<QWidget*>(checkUseWizard), static_cast<QWidget*>(checkConfirmUpdates),
                         static_cast<QWidget*>(txtCurrentPassword), static_cast<QWidget*>(txtPassword),
                         static_cast<QWidget*>(txtConfirmPassword)}) {
        own->setVisible(m_ownProfile);
        // labelForField answers null for a control that is no row of the form layout, such as
        // panActivity.
        if (QWidget* label = m_settingsForm->labelForField(own))
            label->setVisible(m_ownProfile);
    }
}

int TfrmEditCoachAthlete::Page() const
{
    return m_pages->currentIndex();
}

// The constructor and ShowRefused call this as well, without a click, so it checks the button
// itself; the exclusive button group then unchecks the others. page must be 0 to 2, since it
// indexes the array directly.
void TfrmEditCoachAthlete::ShowPage(int page)
{
    m_pages->setCurrentIndex(page);
    QToolButton* const buttons[3] {btnSettings, btnPersonal1, btnHRZones};
    buttons[page]->setChecked(true);
}

void TfrmEditCoachAthlete::UpdateUnitControls()
{
    bool metricHeight = false;
    bool metricWeight = false;
    // For type 0 the radio buttons count as they stand, so a unit that was picked but not yet
    // stored already shows. For other types the units in force count. Item 1 is the metric choice
    // in both groups.
    if (m_personType == 0) {
        metricHeight = grpAltitude->ItemIndex() == 1;
        metricWeight = grpWeight->ItemIndex() == 1;
    } else {
        metricHeight = Units::TAltitudeUnit<>::Current() != Units::TAltitudeUnit<>::Foot;
        metricWeight = Units::TWeightUnit<>::Current() == Units::TWeightUnit<>::Kilogram;
    }
    labelHeight->setText(metricHeight ? QStringLiteral("cm") : QStringLiteral("ft"));
    labelInch->setText(metricHeight ? QString() : QStringLiteral("inch"));
    labelWeight->setText(metricWeight ? QStringLiteral("kg") : QStringLiteral("lbs"));
    editWeight_Kg->setVisible(metricWeight);
    editWeight_Lbs->setVisible(!metricWeight);
    editHeight_Cm->setVisible(metricHeight);
    editHeight_Ft->setVisible(!metricHeight);
    editHeight_Inch->setVisible(!metricHeight);
}

void TfrmEditCoachAthlete::ShowActivityLevelText(int position)
{
    memoActLevel->setPlainText(Ui::ToQString(Navigator::ActivityLevelDescriptions::Instance().GetText(position)));
}

// Rebuilds the list from the answer to an event. Signals are blocked because texts and data set on
// a new row would otherwise reach the rename handler. Without an answer the list stays empty.
void TfrmEditCoachAthlete::FillActivityList()
{
    const QSignalBlocker blocker(lstActivity);
    lstActivity->clear();
    bool answered = false;
    std::vector<ValueEvents::ActivityData> activities;
    // The event carries pointers to these two locals, so a handler must fill them before
    // PublishEvent returns.
    PublishEvent<ValueEvents::GetActivitiesEvent>(ValueEvents::GetActivities {&answered, &activities});
    if (!answered)
        return;
    for (const ValueEvents::ActivityData& activity : activities) {
        auto* row = new QTreeWidgetItem(lstActivity, QStringList {Ui::ToQString(activity.Name)});
        row->setData(0, Qt::UserRole, activity.ID);
        // A second copy of the name beside the column text, which the user can overwrite.
        row->setData(0, StoredNameRole, Ui::ToQString(activity.Name));
        row->setFlags(row->flags() | Qt::ItemIsEditable);
    }
}

// Sent after an activity was added, renamed or deleted, with the logged user's ID and an empty
// text.
void TfrmEditCoachAthlete::PublishCoachHolder()
{
    PublishEvent<ValueEvents::CoachHolderEvent>(
        ValueEvents::CoachHolder {TCoachAthleteHandler::Instance().GetLoggedUser().ID, std::string()});
}

// Creates the activity under the logged user's ID and then reads the whole list anew, because the
// new row's ID comes with the answer to GetActivities and not from this event. Cancel or an empty
// name changes nothing.
void TfrmEditCoachAthlete::btnAddClick()
{
    Shell::TfrmAsk ask(this);
    const int answer = ask.Message(Ui::FromQString(Ui::ResCaption(StrAddActivity)),
                                   Ui::FromQString(Ui::ResCaption(StrNewActivityName)), std::string());
    if (answer != Ui::mrOk || ask.ResultText().empty())
        return;
    PublishEvent<ValueEvents::CreateActivityEvent>(
        ValueEvents::CreateActivity {ask.ResultText(), TCoachAthleteHandler::Instance().GetLoggedUser().ID});
    FillActivityList();
    PublishCoachHolder();
}

void TfrmEditCoachAthlete::btnDeleteClick()
{
    QTreeWidgetItem* row = lstActivity->currentItem();
    // Needed although the button follows the selection: FillActivityList clears the tree with
    // signals blocked, so the handler that sets the button does not run then.
    if (row == nullptr)
        return;
    Shell::TfrmAsk ask(this);
    if (ask.YesNo(Ui::FromQString(Ui::ResCaption(StrDeleteActivity)),
                  Ui::FromQString(Ui::ResCaption(StrDeleteSelectedActivity) + QStringLiteral("\n\n") +
                                  row->data(0, StoredNameRole).toString())) != Ui::mrYes)
        return;
    // The ID must be read before FillActivityList, which destroys the row.
    PublishEvent<ValueEvents::DeleteActivityEvent>(ValueEvents::DeleteActivity {row->data(0, Qt::UserRole).toInt()});
    FillActivityList();
    PublishCoachHolder();
}

// zone is the index into panColor, 0 to 5. The panel's palette serves as the store of the shown
// colour: it gives the dialog its starting colour and takes the new one.
void TfrmEditCoachAthlete::panColorClick(int zone)
{
    QWidget* panel = panColor[static_cast<std::size_t>(zone)];
    const std::optional<QColor> chosen = ChooseColor(panel->palette().color(QPalette::Window));
    if (!chosen)
        return;
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, *chosen);
    panel->setPalette(palette);
    // Lets the panel paint its Window colour as its background.
    panel->setAutoFillBackground(true);
    // The colour reaches its model now, while the store waits for OK.
    m_adapters->colours[static_cast<std::size_t>(zone)]->Commit();
}

// Converts into the pound box and leaves the typed box untouched, so rounding cannot disturb the
// typing. SetSilently keeps the change from the adapter, hence the Pass, which runs even when an
// empty box left the pounds as they were.
void TfrmEditCoachAthlete::OnWeightKg()
{
    if (const std::optional<int> kilograms = Whole(editWeight_Kg))
        SetSilently(editWeight_Lbs, QString::number(KilogramsToPounds(*kilograms)));
    Pass(editWeight_Lbs);
}

// The mirror of OnWeightKg. The kilogram box must follow even while it is hidden, because
// btnCalcPersonalParClick reads it.
void TfrmEditCoachAthlete::OnWeightLbs()
{
    if (const std::optional<int> pounds = Whole(editWeight_Lbs))
        SetSilently(editWeight_Kg, QString::number(PoundsToKilograms(*pounds)));
    Pass(editWeight_Kg);
}

// One value fills two boxes, and each has its own adapter to pass. The conversion takes metres,
// hence the factor: 180 goes in as 1.8. An empty box leaves feet and inches as they were.
void TfrmEditCoachAthlete::OnHeightCm()
{
    if (const std::optional<int> centimetres = Whole(editHeight_Cm)) {
        const FeetInches height = MetresToFeetInches(*centimetres * 0.01);
        SetSilently(editHeight_Ft, QString::number(height.Feet));
        SetSilently(editHeight_Inch, QString::number(height.Inches));
    }
    Pass(editHeight_Ft);
    Pass(editHeight_Inch);
}

// Feet and inches form one height, so a change in either box reads both. A single empty box counts
// as 0, so 6 without inches is 6 ft 0 in; with both empty the centimetre box keeps its value.
void TfrmEditCoachAthlete::OnHeightFeetInches()
{
    if (m_loading)
        return;
    const std::optional<int> feet = Whole(editHeight_Ft);
    const std::optional<int> inches = Whole(editHeight_Inch);
    if (feet || inches)
        SetSilently(editHeight_Cm, QString::number(FeetInchesToCentimetres(feet.value_or(0), inches.value_or(0))));
    Pass(editHeight_Cm);
}

// limit is the index of the box, 0 to 4. Boxes 0 to 3 repeat their text in the label of the next
// zone and set the next box, whose change runs this again: 100 in the first box gives 120, 140,
// 160 and 180 above it. The last box ends the chain and only feeds lblOver.
void TfrmEditCoachAthlete::OnHRZoneChange(int limit)
{
    if (m_loading)
        return;
    QLineEdit* box = txtDrawCustom[static_cast<std::size_t>(limit)];
    if (limit < 4) {
        lblHRZone[static_cast<std::size_t>(limit)]->setText(box->text());
        // An empty box stops the chain. A value under ZoneLowest is raised to it first: after the
        // digit 1 of 100 the next limit is counted from 30 and shows 50 until more is typed.
        if (const std::optional<int> value = Whole(box)) {
            // Each higher limit 20 above, inside the range the zones take.
            txtDrawCustom[static_cast<std::size_t>(limit + 1)]->setText(
                QString::number(NextZoneLimit(std::max(*value, ZoneLowest), ZoneHighest)));
        }
        // Runs after the higher boxes have settled, since the setText above returns only when
        // their handlers are through.
        CheckZoneLimits();
    } else {
        lblOver->setText(box->text());
    }
}

// Shows the boxes up to the number the free function of the same name allows, hence the Profile::
// below. With ShownLimits 3, boxes 0 to 2 and labels 0 and 1 show, the others are hidden and box 3
// is emptied. The test for empty text is what ends the repeated runs.
void TfrmEditCoachAthlete::CheckZoneLimits()
{
    std::vector<std::optional<int>> limits;
    for (QLineEdit* box : txtDrawCustom)
        limits.push_back(Whole(box));
    const ZoneRun run = Profile::CheckZoneLimits(limits);
    // Starts at 1, so the first box is never hidden here. Label k - 1 goes with box k because it
    // shows the limit at which that box's zone begins.
    for (int k = 1; k < 5; ++k) {
        const bool shown = k < run.ShownLimits;
        txtDrawCustom[static_cast<std::size_t>(k)]->setVisible(shown);
        lblHRZone[static_cast<std::size_t>(k - 1)]->setVisible(shown && k < run.ShownLimits);
    }
    // The first hidden box is emptied; its own change runs this again.
    if (run.ShownLimits < 5 && !txtDrawCustom[static_cast<std::size_t>(run.ShownLimits)]->text().isEmpty())
        txtDrawCustom[static_cast<std::size_t>(run.ShownLimits)]->clear();
    // A negative TopLimit means there is no limit to show, so the row for values over the top
    // disappears. Otherwise lblOver takes this number in place of the text OnHRZoneChange copied.
    lblHRZoneEnd->setVisible(run.TopLimit >= 0);
    lblOver->setVisible(run.TopLimit >= 0);
    if (run.TopLimit >= 0)
        lblOver->setText(QString::number(run.TopLimit));
}

// Commits one box ahead of the rest of its group, for boxes SetSilently has written. A control
// without an edit adapter is ignored.
void TfrmEditCoachAthlete::Pass(QWidget* control)
{
    const auto adapter = m_adapters->edits.find(control);
    if (adapter != m_adapters->edits.end())
        adapter->second->Commit();
}

// Answers whether OK may go on. An empty new password passes whatever the other two boxes hold.
// Otherwise the confirmation must match first, and then the current password must fit the stored
// hash; where no password is stored, the current one is not asked for. Each failure shows its
// message and puts the focus where typing has to resume.
bool TfrmEditCoachAthlete::CheckPassword()
{
    // The boxes start empty (the stored password is a hash, never shown);
    // an empty new password keeps the stored one.
    const std::string stored = TCoachAthleteHandler::Instance().GetLoggedUser().Password;
    const std::string typed = Ui::FromQString(txtPassword->text());
    if (typed.empty())
        return true;
    if (txtConfirmPassword->text() != txtPassword->text()) {
        Ui::ShowMessage(Ui::FromQString(Ui::ResCaption(StrConfirmMismatch)));
        txtPassword->setFocus();
        txtPassword->selectAll();
        txtConfirmPassword->clear();
        return false;
    }
    // A new password is set only by who knows the current one.
    if (!stored.empty() && !Training::VerifyPassword(stored, Ui::FromQString(txtCurrentPassword->text()))) {
        Ui::ShowMessage(Ui::FromQString(Ui::ResCaption(StrWrongCurrentPassword)));
        txtCurrentPassword->clear();
        txtCurrentPassword->setFocus();
        return false;
    }
    // Written to the model directly, because the password boxes have no adapter; the store event
    // in btnOkClick comes later.
    CoachAthleteModel().GetPasswordTextModel()->SetText(typed.c_str());
    return true;
}

// The password is checked first, so a wrong one stops OK before group 0 is committed. A return
// before SetModalResult leaves the form open for another try.
void TfrmEditCoachAthlete::btnOkClick()
{
    if (m_ownProfile && !CheckPassword())
        return;
    // The call answers the refused control, or null when group 0 went through. Values accepted
    // before the refusal stay in the models until a later OK or FormClose.
    if (QWidget* refused = Ui::PublishCommitData<CommitData>(true, EditorCommitGroup)) {
        ShowRefused(refused);
        return;
    }
    Ui::PublishCommitData<CommitData>(true, 2);
    PublishEvent<StoreCoachAthleteEvent>(StoreCoachAthlete {});
    // Tells FormClose to leave the models as they are.
    m_stored = true;
    // The units are saved for the logged user, also when the edited person is someone else.
    PublishEvent<ValueEvents::SaveUnitsEvent>(ValueEvents::SaveUnits {TCoachAthleteHandler::Instance().GetLoggedUser().ID});
    SetModalResult(Ui::mrOk);
    // The language only changes with a profile that was stored.
    if (fraChangeLang1->PendingChange) {
        // Dropped before the call, so one pick leads to one change.
        fraChangeLang1->PendingChange = false;
        fraChangeLang1->cmbLangChange();
    }
}

// Calculates from the controls and not from the models or the stored person, so changes not yet
// confirmed by OK count. The centimetre and kilogram boxes are read even while feet or pounds are
// shown, which works because the conversion handlers keep them current.
void TfrmEditCoachAthlete::btnCalcPersonalParClick()
{
    const auto number = [](const QLineEdit* edit) { return SwToolkit::MakeDouble(Ui::FromQString(edit->text()), false); };
    TCoachAthleteData person;
    person.YearOfBirth = static_cast<int>(number(editBirth));
    person.Length = number(editHeight_Cm);
    person.Weight = static_cast<int>(number(editWeight_Kg));
    // Index 0 stands for female; every other index counts as male, including the -1 of an empty
    // selection.
    person.IsMale = comboGender->currentIndex() != 0;
    person.ActivityClass = Navigator::LevelToActivityClass(comboActivity->currentIndex());
    person.IsSmoking = checkSmoking->isChecked();
    Navigator::LoginServices().CalcPersonalParameters(person);
    // Setting the texts passes them to their adapters like typing would.
    editMaxHR->setText(QString::number(person.MaxHR));
    editMaxMETS->setText(Ui::ToQString(SwToolkit::FloatToStr(person.MaxMet)));
    editVitalCap->setText(Ui::ToQString(SwToolkit::FloatToStr(person.VitalCapacity)));
}

// Reads the maximum MET from its box, so a value calculated by btnCalcPersonalParClick is used
// only if that button was pressed before.
void TfrmEditCoachAthlete::btnCalcTrainingLevelsClick()
{
    TCoachAthleteData person;
    person.MaxMet = SwToolkit::MakeDouble(Ui::FromQString(editMaxMETS->text()), false);
    person.IsMale = comboGender->currentIndex() != 0;
    person.ActivityClass = Navigator::LevelToActivityClass(comboActivity->currentIndex());
    Navigator::LoginServices().CalcEpocLevels(person);
    fraZkEpocLevels1->SetLevels({person.EpocLevel1, person.EpocLevel2, person.EpocLevel3, person.EpocLevel4});
    // A QLabel emits no signal when its text changes, so the new limits would not reach the models
    // without these commits.
    for (const auto& level : m_adapters->epocLevels)
        level->Commit();
}

// Leads the user to the refused control. The limits in feet and pounds are derived from the metric
// ones, so both unit systems state the same range. A control found neither in the table nor among
// the zone boxes changes nothing on the screen.
void TfrmEditCoachAthlete::ShowRefused(QWidget* control)
{
    const Navigator::AthleteRanges& ranges = Navigator::GetAthleteRanges();
    const Navigator::LimitPair<int> height = Navigator::Ordered(ranges.Height);
    const Navigator::LimitPair<int> weight = Navigator::Ordered(ranges.Weight);
    const Navigator::LimitPair<Navigator::FeetInches> feet = Navigator::FeetInchesLimits(height);
    const Navigator::LimitPair<int> pounds = Navigator::PoundsLimits(weight);
    const std::string heightCm = Ui::FromQString(Ui::ResCaption(StrHeightRange, height.Min, height.Max, "cm"));
    const std::string heightFt = Ui::FromQString(
        Ui::ResCaption(StrHeightFeetRange, feet.Min.Feet, feet.Min.Inches, feet.Max.Feet, feet.Max.Inches));
    const std::string weightKg = Ui::FromQString(Ui::ResCaption(StrWeightRange, weight.Min, weight.Max, "kg"));
    const std::string weightLbs = Ui::FromQString(Ui::ResCaption(StrWeightRange, pounds.Min, pounds.Max, "lbs"));
    // The twin is the box of the other unit system, which stands in when the refused one is
    // hidden. An entry with an empty message only gets the focus.
    struct Refusal {
        QWidget* control;
        int page;
        std::string message;
        QWidget* twin;
        std::string twinMessage;
    };
    const Refusal refusals[] = {
        {editName, 0, {}, nullptr, {}},
        {editBirth, 1, {}, nullptr, {}},
        {editRestHR, 1, Ui::FromQString(Ui::ResCaption(StrRestHRRange, ranges.RestHR.Min, ranges.RestHR.Max)), nullptr, {}},
        {editMaxHR, 1, Ui::FromQString(Ui::ResCaption(StrMaxHRRange, ranges.MaxHR.Min, ranges.MaxHR.Max)), nullptr, {}},
        {editHeight_Cm, 1, heightCm, editHeight_Ft, heightFt},
        {editHeight_Ft, 1, heightFt, editHeight_Cm, heightCm},
        {editHeight_Inch, 1, heightFt, editHeight_Cm, heightCm},
        {editWeight_Kg, 1, weightKg, editWeight_Lbs, weightLbs},
        {editWeight_Lbs, 1, weightLbs, editWeight_Kg, weightKg},
        {editMaxMETS, 1, {}, nullptr, {}},
        {editMaxRespiration, 1, {}, nullptr, {}},
        {editMaxVentilation, 1, {}, nullptr, {}},
        {editVitalCap, 1, {}, nullptr, {}},
    };
    std::optional<Refusal> found;
    for (const Refusal& refusal : refusals)
        if (refusal.control == control)
            found = refusal;
    for (QLineEdit* zone : txtDrawCustom)
        if (zone == control)
            found = Refusal {zone, 2, Ui::FromQString(Ui::ResCaption(StrZoneRange, ZoneLowest, ZoneHighest)), nullptr, {}};
    if (!found)
        return;
    // The page must be shown first: isVisibleTo also looks at the parents up to the form, so a
    // control on a page in the background would pass for hidden and its twin would be taken.
    ShowPage(found->page);
    QWidget* focus = found->control;
    std::string message = found->message;
    if (!focus->isVisibleTo(this) && found->twin != nullptr) {
        focus = found->twin;
        message = found->twinMessage;
    }
    focus->setFocus();
    if (!message.empty())
        Ui::ShowMessage(message);
}

// This also covers what Pass and panColorClick committed without any OK.
void TfrmEditCoachAthlete::RetrieveModels()
{
    // Values an OK attempt wrote before a refusal do not outlive the dialog.
    PublishEvent<RetrieveCoachAthleteEvent>(RetrieveCoachAthlete {});
}

void TfrmEditCoachAthlete::btnCancelClick()
{
    SetModalResult(Ui::mrCancel);
}

// The models are restored here and not in btnCancelClick, so it depends on whether a store took
// place and not on which button was pressed.
void TfrmEditCoachAthlete::FormClose(Ui::TCloseAction& action)
{
    if (!m_stored)
        RetrieveModels();
    Ui::TForm::FormClose(action);
}

// Serves the boxes and colour panels that the Build methods registered with installEventFilter.
// Returning true swallows the event; everything else goes on to the base class.
bool TfrmEditCoachAthlete::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Keys without printable text, such as Backspace or the arrows, pass through, so the boxes
        // can still be edited and left.
        if (!text.isEmpty() && text[0].isPrint() && !IsDigitKey(text[0].unicode()))
            return true;   // the digit-only boxes drop the key
    }
    if (event->type() == QEvent::MouseButtonPress) {
        for (std::size_t zone = 0; zone < panColor.size(); ++zone)
            if (watched == panColor[zone]) {
                // The position in panColor is the zone number panColorClick expects.
                panColorClick(static_cast<int>(zone));
                return true;
            }
    }
    return Ui::TForm::eventFilter(watched, event);
}

} // namespace Vaskel::Profile
