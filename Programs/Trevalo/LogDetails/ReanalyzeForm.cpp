/*
 * Builds the dialog in which a log's personal values are edited before it is analysed again, and
 * drives it through an adapter shared by its handlers. Entries are committed in two groups, basic
 * (1) and additional (2). Calculating needs only the basic group to be accepted; re-analysing
 * needs both, and closes the dialog only once the log has been queued.
 */
#include "Programs/Trevalo/LogDetails/ReanalyzeForm.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Common/Ui/CommitData.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Common/Ui/WallClockTexts.h"
#include "Programs/Trevalo/LogDetails/DetailsPageLayout.h"
#include "Programs/Trevalo/LogDetails/FrmReanalyzeEditAdapter.h"
#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Vaskel::Training {

using DetailsPage::Named;

namespace {

QLineEdit* Edit(QWidget* parent, const char* name, int maxLength)
{
    auto* edit = Named(new QLineEdit(parent), name);
    edit->setMaxLength(maxLength);
    return edit;
}

} // namespace

// The controls are created before the adapter, which is handed the form, and the adapter exists
// before the click handlers that use it are connected.
TfrmReanalyze::TfrmReanalyze(QWidget* owner) : TForm(owner)
{
    setObjectName("TfrmReanalyze");
    char id[50];
    ApplicationLogic::Instance().GetLogDetailsFacade().m_logNameText.GetText(id, sizeof id);
    setWindowTitle(QString("Reanalyze - Log: ") + Ui::ShownLogName(Ui::ToQString(id)));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Basic information:", this), 0, 0, 1, 3);
    grid->addWidget(new QLabel("Age *", this), 1, 0);
    grid->addWidget(txtAge = Edit(this, "txtAge", 3), 1, 1);
    grid->addWidget(new QLabel("Weight *", this), 2, 0);
    grid->addWidget(txtWeight = Edit(this, "txtWeight", 6), 2, 1);
    grid->addWidget(lblWeightUnit = Named(new QLabel(this), "lblWeightUnit"), 2, 2);
    grid->addWidget(new QLabel("Height *", this), 3, 0);
    grid->addWidget(txtHeight = Edit(this, "txtHeight", 6), 3, 1);
    grid->addWidget(lblHeightUnit = Named(new QLabel(this), "lblHeightUnit"), 3, 2);
    grid->addWidget(new QLabel("Gender *", this), 4, 0);
    grid->addWidget(comboGender = Named(new QComboBox(this), "comboGender"), 4, 1);
    grid->addWidget(new QLabel("Activity class *", this), 5, 0);
    grid->addWidget(dbLevelOfActivity = Named(new QComboBox(this), "dbLevelOfActivity"), 5, 1);
    grid->addWidget(cbxSmoker = Named(new QCheckBox("Smoking", this), "cbxSmoker"), 6, 1);
    grid->addWidget(btnCalculate = Named(new QPushButton("Calculate", this), "btnCalculate"), 7, 1);
    grid->addWidget(new QLabel("Additional information:", this), 0, 3, 1, 3);
    grid->addWidget(new QLabel("Max HR", this), 1, 3);
    grid->addWidget(txtMaxHR = Edit(this, "txtMaxHR", 6), 1, 4);
    grid->addWidget(new QLabel("bpm", this), 1, 5);
    grid->addWidget(new QLabel("Vital capacity", this), 2, 3);
    grid->addWidget(txtLungVolume = Edit(this, "txtLungVolume", 6), 2, 4);
    grid->addWidget(new QLabel("l", this), 2, 5);
    grid->addWidget(new QLabel("Max performance capability", this), 3, 3);
    grid->addWidget(txtMaxMET = Edit(this, "txtMaxMET", 6), 3, 4);
    grid->addWidget(new QLabel("METS", this), 3, 5);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnReanalyze = Named(new QPushButton("Reanalyze", this), "btnReanalyze"));
    buttons->addWidget(btnCancel = Named(new QPushButton("Cancel", this), "btnCancel"));
    grid->addLayout(buttons, 8, 0, 1, 6);
    // Digits only.
    for (QLineEdit* digits : {txtAge, txtMaxHR})
        digits->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), digits));
    SetButtonModalResult(btnCancel, Ui::mrCancel);
    m_adapter = std::make_shared<FrmReanalyzeEditAdapter>(this);
    connect(cbxSmoker, &QCheckBox::clicked, this, &TfrmReanalyze::cbxSmokerClick);
    connect(btnCalculate, &QPushButton::clicked, this, &TfrmReanalyze::btnCalculateClick);
    connect(btnReanalyze, &QPushButton::clicked, this, &TfrmReanalyze::btnReanalyzeClick);
    FormShow();
}

// The controls are released while the adapter still exists. The widgets themselves are children of
// the form, so Qt deletes them only after this body has run.
TfrmReanalyze::~TfrmReanalyze()
{
    Ui::ReleaseControls(this);
    m_adapter.reset();
}

// Runs once, from the constructor, so a change of units while the dialog is open does not reach
// these labels.
void TfrmReanalyze::FormShow()
{
    lblHeightUnit->setText(Units::TAltitudeUnit<>::Current() == Units::TAltitudeUnit<>::Foot ? "ft" : "cm");
    lblWeightUnit->setText(Units::TWeightUnit<>::Current() == Units::TWeightUnit<>::Kilogram ? "kg" : "lbs");
}

// The clicked signal comes from the user's action and not from setChecked, so filling the box from
// code does not commit it. The value is committed at once, without waiting for either button.
void TfrmReanalyze::cbxSmokerClick()
{
    m_adapter->CommitSmoker();
}

void TfrmReanalyze::btnCalculateClick()
{
    // A non-null result means that a basic entry was refused, and calculating would then use
    // values the user has not settled. Group 2 is left out, so an unfinished additional entry does
    // not block the calculation.
    if (BuilderToolkit::PublishCommitData(true, 1) != nullptr)
        return;
    m_adapter->CalculateCommand.second->Execute();
}

void TfrmReanalyze::btnReanalyzeClick()
{
    // Both groups are committed, so the basic values are kept even when an
    // additional one is refused.
    const bool basicRefused = BuilderToolkit::PublishCommitData(true, 1) != nullptr;
    // Kept as a statement of its own: joined to the first call with ||, it would be skipped
    // whenever a basic value was refused.
    const bool additionalRefused = BuilderToolkit::PublishCommitData(true, 2) != nullptr;
    if (basicRefused || additionalRefused)
        return;
    m_adapter->ReanalyzeCommand.second->Execute();
    // Execute returns no outcome, so success is read from the re-analyser afterwards. On failure
    // the dialog stays open with its entries, and the user can try again or cancel.
    if (!m_adapter->Reanalyzer().LastReanalyzeQueued()) {
        Ui::ShowMessage(SwToolkit::FormatResString(9401));
        return;
    }
    SetModalResult(Ui::mrOk);
}

} // namespace Vaskel::Training
