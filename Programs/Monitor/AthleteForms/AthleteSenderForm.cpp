/*
 * Shows an athlete's stored values as editable text, turns that text back into kilograms and whole
 * centimetres, and publishes an event once everything has been accepted. The stored values live in
 * the models handed to the form; the Show methods read them and convert them for the current unit
 * setting. On OK the Checked methods parse and test the text, and the models are written only
 * after the last test has passed. The unit setting is the exception: it goes to its model as soon
 * as a radio button is clicked, so Cancel has to put it back.
 */
#include "Programs/Monitor/AthleteForms/AthleteSenderForm.h"

#include "Programs/Monitor/AthleteForms/FormParts.h"

#include "Programs/Monitor/ApplicationManager/StringManager.h"
#include "Programs/Monitor/AthleteManager/AthleteManager.h"
#include "Programs/Monitor/MonitorEvents.h"

#include "Common/SWToolkit/Conversions.h"
#include "Common/SWToolkit/LocaleSettings.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Common/Ui/ViewAdapters.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <sstream>

namespace Vaskel::Monitor {

namespace {

// Used for both showing and reading back a weight, so the two conversions cancel out; changing
// only one use would make CheckedWeight refuse good imperial entries.
constexpr double PoundsPerKilogram = 2.2046;
constexpr double CentimetresPerFoot = 30.48;
constexpr int MissingText = 6615;
constexpr int LevelOfActivityText = 6616;
constexpr int WeightText = 6617;
// Indexed by the row of the activity level list, so the order matters and is deliberately not
// ascending. The bound in OnLevelChanged has to match the length.
constexpr int DescriptionIds[13] = {1565, 1570, 1575, 1580, 1585, 1590, 1595, 1600, 1566, 1567, 1568, 1569, 1571};

// A new stream takes the global locale of the moment, so a locale changed at run time is followed
// on the next call.
char Separator()
{
    const std::ostringstream stream;
    return std::use_facet<std::numpunct<char>>(stream.getloc()).decimal_point();
}

// A number as the user writes it (the global locale's separator), up to 15 significant digits.
std::string GeneralText(double value)
{
    // The stream's default of six digits would show the inches of 180 cm as 10.8661, which reads
    // back as 179.9999 cm and is then cut to 179.
    std::ostringstream stream;
    stream.precision(15);
    stream << value;
    return stream.str();
}

// Gives nothing for text that is no finished number. A lone minus needs its own test because it
// may stand in an edit while the user is still typing but has no value.
std::optional<double> ParseNumber(const std::string& text)
{
    if (text.empty() || !SwToolkit::IsNumberText(text.c_str(), Separator()) || text == "-")
        return std::nullopt;
    return SwToolkit::FromString<double>(text, false);
}

void FillCombo(QComboBox* combo, ModelToolkit::ISelectionModel* model)
{
    BuilderToolkit::ShowModel(combo, *model, true);
}

} // namespace

FeetInches ToFeetInches(int centimetres)
{
    // The factor is the reciprocal of CentimetresPerFoot. For 180 cm it gives 5.9055 feet, so 5
    // whole feet, and the remaining 0.9055 times 12 is about 10.87 inches.
    const double feet = centimetres * 0.032808398950131233;
    const int whole = static_cast<int>(feet);
    return {whole, (feet - whole) * 12};
}

std::optional<int> HeightCentimetres(double feetOrCentimetres, std::optional<double> inches)
{
    // The presence of inches decides the unit of the first argument: with them it is feet, without
    // them centimetres. 5 feet 11 inches gives 5.9167 times 30.48, or 180.34, which is returned as
    // 180.
    const double centimetres = inches ? (feetOrCentimetres + *inches / 12) * CentimetresPerFoot : feetOrCentimetres;
    // Tested before the fraction is cut off, so 300.4 is refused and not lowered to 300.
    if (centimetres < 100 || centimetres > 300)
        return std::nullopt;
    return static_cast<int>(centimetres);
}

AthleteSenderModels AthleteSenderModels::Program()
{
    // The form only borrows these pointers; the models belong to the athlete manager and have to
    // outlive the form.
    AthleteManager& athletes = AthleteManager::Instance();
    AthleteSenderModels m;
    m.Name = &athletes.NameModel(-1);
    m.Weight = &athletes.WeightModel();
    m.Height = &athletes.HeightModel();
    m.Smoker = &athletes.SmokerModel();
    m.MetricUnits = &athletes.MetricUnitsModel();
    m.YearOfBirth = &athletes.YearOfBirthSelection();
    m.ActivityLevel = &athletes.ActivityLevelSelection();
    m.Gender = &athletes.GenderSelection();
    return m;
}

// Every pointer in the models must be set, since all of them are dereferenced while the form is
// built. The unit setting is remembered here, before a click can change it, for Cancel to restore.
TfrmAthleteSender::TfrmAthleteSender(AthleteSenderModels models, QWidget* owner)
    : TForm(owner), m_models(models), m_metricAtOpening(models.MetricUnits->GetValue())
{
    setObjectName("frmAthleteSender");
    setWindowTitle(tr("Send athlete to manager"));
    QWidget* panel = AddClientPanel(this, "panLogin", 15461355);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(12, 12, 12, 12);

    column->addWidget(new QLabel(tr("Athlete name"), panel));
    txtAthleteName = new QLineEdit(Ui::ToQString(ModelToolkit::ReadText(*models.Name)), panel);
    txtAthleteName->setObjectName("txtAthleteName");
    txtAthleteName->setReadOnly(true);
    column->addWidget(txtAthleteName);

    auto* units = new QGroupBox(tr("Measurement units"), panel);
    units->setObjectName("grpUnit");
    auto* unitRow = new QHBoxLayout(units);
    rbMetric = new QRadioButton(tr("Metric"), units);
    rbImperial = new QRadioButton(tr("Imperial"), units);
    unitRow->addWidget(rbMetric);
    unitRow->addWidget(rbImperial);
    auto* unitGroup = new QButtonGroup(units);
    unitGroup->addButton(rbMetric);
    unitGroup->addButton(rbImperial);
    column->addWidget(units);

    auto* details = new QLabel(tr("Athlete details:"), panel);
    QFont bold = details->font();
    bold.setBold(true);
    details->setFont(bold);
    column->addWidget(details);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    cbxYOB = new QComboBox(panel);
    cbxYOB->setObjectName("cbxYOB");
    dxWeight = new QLineEdit(panel);
    dxWeight->setObjectName("dxWeight");
    lblWeightUnit = new QLabel(panel);
    lblWeightUnit->setObjectName("lblWeightUnit");
    cmbGender = new QComboBox(panel);
    cmbGender->setObjectName("cmbGender");
    cbxSmoker = new QCheckBox(tr("Smoker"), panel);
    cbxSmoker->setObjectName("cbxSmoker");
    // Puts the caption to the left of the box, in line with the other captions.
    cbxSmoker->setLayoutDirection(Qt::RightToLeft);
    dxHeight = new QLineEdit(panel);
    dxHeight->setObjectName("dxHeight");
    lblHeightUnit = new QLabel(panel);
    lblHeightUnit->setObjectName("lblHeightUnit");
    dxDbInchEdit = new QLineEdit(panel);
    dxDbInchEdit->setObjectName("dxDbInchEdit");
    inchLabel = new QLabel(tr("in"), panel);
    inchLabel->setObjectName("inchLabel");
    dbLevelOfActivity = new QComboBox(panel);
    dbLevelOfActivity->setObjectName("dbLevelOfActivity");
    memoActLevel = new QPlainTextEdit(panel);
    memoActLevel->setObjectName("memoActLevel");
    memoActLevel->setReadOnly(true);
    memoActLevel->setMinimumSize(217, 113);
    grid->addWidget(new QLabel(tr("Year of birth"), panel), 0, 0);
    grid->addWidget(cbxYOB, 0, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Weight"), panel), 1, 0);
    grid->addWidget(dxWeight, 1, 1);
    grid->addWidget(lblWeightUnit, 1, 2);
    grid->addWidget(new QLabel(tr("Gender"), panel), 2, 0);
    grid->addWidget(cmbGender, 2, 1, 1, 2);
    grid->addWidget(cbxSmoker, 3, 0, 1, 2, Qt::AlignLeft);
    grid->setColumnMinimumWidth(3, 24);
    grid->addWidget(new QLabel(tr("Height"), panel), 0, 4);
    auto* heightRow = new QHBoxLayout;
    heightRow->addWidget(dxHeight);
    heightRow->addWidget(lblHeightUnit);
    heightRow->addWidget(dxDbInchEdit);
    heightRow->addWidget(inchLabel);
    grid->addLayout(heightRow, 0, 5);
    grid->addWidget(new QLabel(tr("Level of activity"), panel), 1, 4);
    grid->addWidget(dbLevelOfActivity, 1, 5);
    grid->addWidget(memoActLevel, 2, 4, 3, 2);
    grid->setColumnStretch(5, 1);
    column->addLayout(grid);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnCreate = new QPushButton(tr("OK"), panel);
    btnCreate->setObjectName("btnCreate");
    btnCancel = new QPushButton(tr("&Cancel"), panel);
    btnCancel->setObjectName("btnCancel");
    buttons->addWidget(btnCreate);
    buttons->addWidget(btnCancel);
    column->addLayout(buttons);

    // The controls get their first values before the signals are connected, so filling them does
    // not run the handlers below.
    FillCombo(cbxYOB, models.YearOfBirth);
    FillCombo(cmbGender, models.Gender);
    FillCombo(dbLevelOfActivity, models.ActivityLevel);
    cbxSmoker->setChecked(models.Smoker->GetValue());
    ShowUnits();
    ShowWeight();
    ShowHeight();

    // Undoes an edit that would leave something other than a number: typing x after 72 brings back
    // 72. The setText call raises textChanged again, and the comparison with m_lastWeight ends
    // that second round at once.
    connect(dxWeight, &QLineEdit::textChanged, this, [this](const QString& text) {
        const std::string typed = Ui::FromQString(text);
        if (typed == m_lastWeight)
            return;
        if (SwToolkit::IsNumberText(typed.c_str(), Separator())) {
            m_lastWeight = typed;
            return;
        }
        dxWeight->setText(Ui::ToQString(m_lastWeight));
        dxWeight->setCursorPosition(dxWeight->text().size());
    });
    connect(dbLevelOfActivity, &QComboBox::currentIndexChanged, this, &TfrmAthleteSender::OnLevelChanged);
    // The clicked signal comes from the user and not from setChecked, so ShowUnits can set the
    // buttons without calling SetMetric again.
    connect(rbMetric, &QRadioButton::clicked, this, [this] { SetMetric(true); });
    connect(rbImperial, &QRadioButton::clicked, this, [this] { SetMetric(false); });
    connect(btnCreate, &QPushButton::clicked, this, &TfrmAthleteSender::btnCreateClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmAthleteSender::btnCancelClick);
}

// Done in the destructor body because the child controls still exist here; the base class deletes
// them afterwards.
TfrmAthleteSender::~TfrmAthleteSender() { Ui::ReleaseControls(this); }

// The model, not the radio buttons, holds the unit in force, and all conversions of the form ask
// here.
bool TfrmAthleteSender::Metric() const { return m_models.MetricUnits->GetValue(); }

void TfrmAthleteSender::ShowUnits()
{
    const bool metric = Metric();
    rbMetric->setChecked(metric);
    rbImperial->setChecked(!metric);
    lblWeightUnit->setText(metric ? tr("Kg") : tr("Lbs"));
    lblHeightUnit->setText(metric ? tr("cm") : tr("ft"));
    dxDbInchEdit->setVisible(!metric);
    inchLabel->setVisible(!metric);
}

void TfrmAthleteSender::ShowWeight()
{
    const double kilograms = m_models.Weight->GetValue();
    // m_lastWeight is set before the edit, so the textChanged handler finds the text already known
    // and leaves it alone. In imperial units 70 kg becomes 154.322 and is shown with one decimal
    // as 154.3.
    m_lastWeight = SwToolkit::ToFixedString(Metric() ? kilograms : kilograms * PoundsPerKilogram, 1);
    dxWeight->setText(Ui::ToQString(m_lastWeight));
}

void TfrmAthleteSender::ShowHeight()
{
    const int centimetres = m_models.Height->GetValue();
    if (Metric()) {
        dxHeight->setText(QString::number(centimetres));
        dxDbInchEdit->clear();
        return;
    }
    const FeetInches height = ToFeetInches(centimetres);
    dxHeight->setText(QString::number(height.Feet));
    dxDbInchEdit->setText(Ui::ToQString(GeneralText(height.Inches)));
}

void TfrmAthleteSender::SetMetric(bool metric)
{
    // The model has to change first, because the three Show calls read the unit from it. They
    // start from the stored kilograms and centimetres, so switching back and forth adds up no
    // rounding, but a weight or height typed and not yet confirmed is replaced.
    if (metric != Metric())
        m_models.MetricUnits->SetValue(metric);
    ShowUnits();
    ShowWeight();
    ShowHeight();
}

// An index of -1, meaning no level is chosen, leaves the description empty.
void TfrmAthleteSender::OnLevelChanged(int index)
{
    memoActLevel->clear();
    if (index >= 0 && index < 13)
        memoActLevel->setPlainText(Ui::ToQString(StringManager::Text(DescriptionIds[index])));
}

// Only the first failure of a run takes the focus; later calls leave both the focus and the
// remembered control as they are.
void TfrmAthleteSender::Reject(QWidget* control, QWidget*& first)
{
    if (first != nullptr)
        return;
    first = control;
    control->setFocus();
}

// Reads m_lastWeight, the last text the edit's handler accepted. Zero counts as no weight.
std::optional<double> TfrmAthleteSender::CheckedWeight()
{
    const std::optional<double> entered = ParseNumber(m_lastWeight);
    if (!entered || *entered == 0)
        return std::nullopt;
    const double kilograms = Metric() ? *entered : *entered / PoundsPerKilogram;
    // A weight the edit cannot show again with one decimal is not taken.
    const double shown = SwToolkit::FromString<double>(
        SwToolkit::ToFixedString(Metric() ? kilograms : kilograms * PoundsPerKilogram, 1), false);
    if (shown != *entered || !m_models.Weight->Accepts(kilograms))
        return std::nullopt;
    return kilograms;
}

// Text that is no number fails without a message, while a height outside the range reports the
// limits in the current unit. In imperial units both edits must hold a number, so a height of
// exactly 6 feet needs a 0 for the inches.
std::optional<int> TfrmAthleteSender::CheckedHeight()
{
    const std::optional<double> first = ParseNumber(Ui::FromQString(dxHeight->text()));
    if (!first)
        return std::nullopt;
    std::optional<double> inches;
    if (!Metric()) {
        inches = ParseNumber(Ui::FromQString(dxDbInchEdit->text()));
        if (!inches)
            return std::nullopt;
    }
    const std::optional<int> centimetres = HeightCentimetres(*first, inches);
    if (!centimetres) {
        if (Metric())
            ShowErrorMessage(StringManager::Format(1329, 100, 300, "cm"));
        else
            ShowErrorMessage(StringManager::Format(1331, 3, 3, 9, 10));
    }
    return centimetres;
}

// All three checks run even after one has failed, so one click collects all the missing entries.
// The focus goes to the first failure in the order level, height, weight.
void TfrmAthleteSender::btnCreateClick()
{
    QWidget* first = nullptr;
    std::string missing;
    const int level = dbLevelOfActivity->currentIndex();
    if (level < 0) {
        Reject(dbLevelOfActivity, first);
        missing += "\n" + StringManager::Text(LevelOfActivityText);
    }
    const std::optional<int> height = CheckedHeight();
    if (!height)
        Reject(dxHeight, first);
    const std::optional<double> weight = CheckedWeight();
    if (!weight) {
        Reject(dxWeight, first);
        // Only a weight that cannot be read is named as missing; one that was read but refused,
        // such as 0, just gets the focus.
        if (!ParseNumber(m_lastWeight))
            missing += "\n" + StringManager::Text(WeightText);
    }
    // Stored before the early return and also when nothing failed, so a successful run clears the
    // control left from an earlier one.
    m_rejected = first;
    // A wrong height has said so already; what is left empty is named.
    if (!missing.empty())
        ShowErrorMessage(StringManager::Format(MissingText, missing));
    if (first != nullptr)
        return;
    m_models.Smoker->SetValue(cbxSmoker->isChecked());
    m_models.ActivityLevel->SetSelection(level);
    // The selection is written only when it differs, so an unchanged choice causes no write to the
    // model.
    if (cmbGender->currentIndex() != m_models.Gender->GetSelection())
        m_models.Gender->SetSelection(cmbGender->currentIndex());
    m_models.Height->SetValue(*height);
    m_models.Weight->SetValue(*weight);
    if (cbxYOB->currentIndex() != m_models.YearOfBirth->GetSelection())
        m_models.YearOfBirth->SetSelection(cbxYOB->currentIndex());
    // The event is published without any values filled in here, so the models must already hold
    // the new ones at this point.
    PublishEvent(SendAthleteToManagerData{});
    SetModalResult(Ui::mrOk);
}

void TfrmAthleteSender::btnCancelClick()
{
    // The unit setting is the only model the form changes before OK, so restoring it is enough to
    // undo everything.
    SetMetric(m_metricAtOpening);
    SetModalResult(Ui::mrCancel);
}

} // namespace Vaskel::Monitor
