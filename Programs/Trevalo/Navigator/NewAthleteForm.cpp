/*
 * Builds the form's controls in code, fills in the starting values and turns the finished entries
 * into a stored athlete. The person details go through a bundle of control pointers made by
 * Details(), whose functions show units and read figures. The unit group is the one place that
 * says how typed numbers are meant, so it is asked again at each reading. OK runs check,
 * calculation and saving in that order, and a failure at any check or at the saving leaves the
 * form open with its entries.
 */
#include "Programs/Trevalo/Navigator/NewAthleteForm.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/K2smath.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Common/Ui/RadioGroup.h"
#include "Data/CoachAthleteData.h"
#include "Programs/Trevalo/Navigator/ActivityLevels.h"
#include "Programs/Trevalo/Navigator/LoginServices.h"
#include "Programs/Trevalo/Navigator/PersonDetails.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Vaskel::Navigator {
namespace {

using SwToolkit::FormatResString;

// Resource string numbers for FormatResString; IdError gives the first string of both messages,
// the other number the second string of one.
constexpr int IdError = 88;
constexpr int IdNotStored = 19501;
// These positions follow the order in which the constructor adds the items: "Metric", "Imperial"
// and "Female", "Male", so 1 means Imperial and Male. Reordering either list means changing its
// constant.
constexpr int ImperialItem = 1;
constexpr int MaleItem = 1;

// Returns the same pointer with its concrete type, so a control is made, named and assigned in one
// expression.
template <class Control>
Control* Named(Control* control, const char* name)
{
    control->setObjectName(name);
    return control;
}

} // namespace

TfrmNewAthlete::TfrmNewAthlete(QWidget* owner, const std::string& title) : Ui::TForm(owner), m_title(title)
{
    setObjectName("frmNewAthlete");
    setWindowTitle("New Athlete");

    lblNewAthlete = Named(new QLabel("Athlete name", this), "lblNewAthlete");
    txtNewAthlete = Named(new QLineEdit(this), "txtNewAthlete");
    Label6 = Named(new QLabel("Athlete details:", this), "Label6");
    Image1 = Named(new QLabel(this), "Image1");
    Label1 = Named(new QLabel("Year of birth", this), "Label1");
    cbxYOB = Named(new QComboBox(this), "cbxYOB");
    Label3 = Named(new QLabel("Height", this), "Label3");
    dxHeight = Named(new QLineEdit(this), "dxHeight");
    lblHeightUnit = Named(new QLabel("cm", this), "lblHeightUnit");
    dxDbInchEdit = Named(new QLineEdit(this), "dxDbInchEdit");
    inchLabel = Named(new QLabel("in", this), "inchLabel");
    Label2 = Named(new QLabel("Weight", this), "Label2");
    dxWeight = Named(new QLineEdit(this), "dxWeight");
    lblWeightUnit = Named(new QLabel("kg", this), "lblWeightUnit");
    Label4 = Named(new QLabel("Level of activity", this), "Label4");
    dbLevelOfActivity = Named(new QComboBox(this), "dbLevelOfActivity");
    // Items are added in level order, so a combo box index is itself the level position that
    // ActivityLevelText and LevelToActivityClass take. Sorting the list or inserting an item would
    // break that.
    for (int position = 0; position < ActivityLevelCount; ++position)
        dbLevelOfActivity->addItem(ActivityLevelText(position));
    memoActLevel = Named(new QPlainTextEdit(this), "memoActLevel");
    memoActLevel->setReadOnly(true);
    memoActLevel->setMinimumSize(220, 90);
    Label7 = Named(new QLabel("Gender", this), "Label7");
    cmbGender = Named(new QComboBox(this), "cmbGender");
    cmbGender->addItems({"Female", "Male"});
    cbxSmoker = Named(new QCheckBox("Smoker", this), "cbxSmoker");
    grpUnit = Named(new Ui::TRadioGroup(this), "grpUnit");
    grpUnit->setTitle("Measurement units");
    grpUnit->SetItems({"Metric", "Imperial"});
    grpUnit->SetColumns(2);
    btnCreate = Named(new QPushButton("OK", this), "btnCreate");
    btnCreate->setDefault(true);
    btnCancel = Named(new QPushButton("&Cancel", this), "btnCancel");

    auto* details = new QGridLayout;
    // The stretch at the end takes the spare width, which keeps a field and its unit label
    // together at the left. The grid takes ownership of the returned row through addLayout.
    auto unitRow = [](std::initializer_list<QWidget*> widgets) {
        auto* row = new QHBoxLayout;
        for (QWidget* widget : widgets)
            row->addWidget(widget);
        row->addStretch();
        return row;
    };
    details->addWidget(lblNewAthlete, 0, 0);
    details->addWidget(txtNewAthlete, 0, 1, 1, 2);
    details->addWidget(Label6, 1, 0, 1, 2);
    details->addWidget(Image1, 1, 2);
    details->addWidget(Label1, 2, 0);
    details->addLayout(unitRow({cbxYOB}), 2, 1);
    details->addWidget(Label3, 3, 0);
    details->addLayout(unitRow({dxHeight, lblHeightUnit, dxDbInchEdit, inchLabel}), 3, 1);
    details->addWidget(Label2, 4, 0);
    details->addLayout(unitRow({dxWeight, lblWeightUnit}), 4, 1);
    details->addWidget(Label4, 5, 0, Qt::AlignTop);
    details->addLayout(unitRow({dbLevelOfActivity}), 5, 1, Qt::AlignTop);
    // Spans rows 5 to 7, beside the activity, gender and smoker rows.
    details->addWidget(memoActLevel, 5, 2, 3, 1);
    details->addWidget(Label7, 6, 0);
    details->addLayout(unitRow({cmbGender}), 6, 1);
    details->addWidget(cbxSmoker, 7, 0, 1, 2);
    details->addWidget(grpUnit, 8, 0, 1, 2);
    for (QLineEdit* edit : {dxHeight, dxDbInchEdit, dxWeight})
        edit->setMaximumWidth(60);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCreate);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(details);
    layout->addLayout(buttons);
    // Holds the form at its layout's size hint: the user cannot resize it, and it follows when the
    // hint changes.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Prepared as a new form: empty numbers, a man, no smoker, the units
    // of the user's locale, a person of 40, the first level.
    const bool imperial = !SwToolkit::IsMetricLocale();
    grpUnit->SetItemIndex(imperial ? ImperialItem : 0);
    ShowUnits(imperial);
    cmbGender->setCurrentIndex(MaleItem);
    Details().FillYears();
    dbLevelOfActivity->setCurrentIndex(0);
    ShowActivityLevelText(0);

    // Connected after the starting values are set, so that setting them runs no handler; this is
    // why the constructor calls ShowUnits and ShowActivityLevelText itself.
    connect(btnCreate, &QPushButton::clicked, this, [this] { btnCreateClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(grpUnit, &Ui::TRadioGroup::itemIndexChanged, this, [this] { grpUnitClick(); });
    connect(dbLevelOfActivity, &QComboBox::currentIndexChanged, this, [this] { dbLevelOfActivityChange(); });
}

TfrmNewAthlete::~TfrmNewAthlete() = default;

bool TfrmNewAthlete::Imperial() const
{
    return grpUnit->ItemIndex() == ImperialItem;
}

// Made anew at each call and holding only pointers to this form's controls. The order counts:
// dxHeight, dxDbInchEdit and dxWeight have the same type, so swapping two of them would still
// compile.
TPersonDetailControls TfrmNewAthlete::Details() const
{
    return {cbxYOB, dxHeight, lblHeightUnit, dxDbInchEdit, inchLabel, dxWeight, lblWeightUnit, dbLevelOfActivity,
            memoActLevel};
}

void TfrmNewAthlete::ShowUnits(bool imperial)
{
    Details().ShowUnits(imperial);
}

void TfrmNewAthlete::grpUnitClick()
{
    Details().SwitchUnits(Imperial());
}

void TfrmNewAthlete::dbLevelOfActivityChange()
{
    ShowActivityLevelText(dbLevelOfActivity->currentIndex());
}

void TfrmNewAthlete::ShowActivityLevelText(int position)
{
    Details().ShowActivityLevelText(position);
}

// Reads by the units selected at the moment of the call. btnCreateClick takes -1, here and from
// ReadWeight, as no usable figure.
int TfrmNewAthlete::ReadHeight()
{
    return Details().ReadHeight(Imperial());
}

int TfrmNewAthlete::ReadWeight()
{
    return Details().ReadWeight(Imperial());
}

void TfrmNewAthlete::btnCancelClick()
{
    SetModalResult(Ui::mrCancel);
}

void TfrmNewAthlete::btnCreateClick()
{
    const TLoginServices& services = LoginServices();
    const std::string name = Ui::FromQString(txtNewAthlete->text());
    // Trim serves the test alone: a name of three spaces counts as missing, while an accepted name
    // is stored as typed.
    if (SwToolkit::Trim(name).empty()) {
        services.Message(this, FormatResString(IdError), FormatResString(IdPersonNameMissing));
        return;
    }
    TCoachAthleteData athlete;
    athlete.YearOfBirth = cbxYOB->currentText().toInt();
    athlete.Length = ReadHeight();
    if (athlete.Length == -1) {
        // The modal result stays unset, so the form remains open with the cursor in the field to
        // correct.
        dxHeight->setFocus();
        return;
    }
    athlete.Weight = ReadWeight();
    if (athlete.Weight == -1) {
        dxWeight->setFocus();
        return;
    }
    athlete.Type = 2;
    athlete.Name = name;
    athlete.IsMale = cmbGender->currentIndex() == MaleItem;
    athlete.IsSmoking = cbxSmoker->isChecked();
    athlete.ActivityClass = LevelToActivityClass(dbLevelOfActivity->currentIndex());
    // With 0 the record keeps the ParentId it was constructed with.
    if (ParentId != 0)
        athlete.ParentId = ParentId;
    // Both calculations get nothing but the record, so the personal fields must be filled in
    // before this point.
    services.CalcPersonalParameters(athlete);
    services.CalcEpocLevels(athlete);

    int id = -1;
    try {
        // The event carries pointers to two locals: the new ID comes back through the first, and
        // neither may be used after this function returns. If nobody writes an ID, it stays -1 and
        // counts as not stored.
        SaveCoachAthleteEvent event(SaveCoachAthlete{&id, &athlete});
        SaveCoachAthleteEvent::Instance();
        SaveCoachAthleteEvent::Publisher().Notify(event);
    } catch (const std::exception&) {
        // An ID may have been written before the exception came, so it is reset to take the
        // failure path below.
        id = -1;
    }
    // Nothing stored: say so and let the user try again rather than end
    // with OK as if the athlete existed.
    if (id == -1) {
        services.Message(this, FormatResString(IdError), FormatResString(IdNotStored));
        return;
    }
    // Set before the dialog ends, so the caller finds the ID once it sees mrOk.
    NewAthleteId = id;
    SetModalResult(Ui::mrOk);
}

} // namespace Vaskel::Navigator
