/*
 * Builds the two dialogs and turns their buttons into a stored change and a modal result. In the
 * sample dialog, each text change goes to the adapter's handlers, and OK publishes the commit
 * group before it stores the sample. In the mark dialog, the lap adapter works on the controls it
 * was given, and the button reads its committed flag to choose between closing and staying open.
 * Both destructors release the controls while the adapter still exists and drop the adapter
 * afterwards.
 */
#include "Programs/Trevalo/LogDetails/SampleDialogs.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/CommitData.h"
#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/Common/AskForm.h"
#include "Programs/Trevalo/LogDetails/DetailsPageLayout.h"
#include "Programs/Trevalo/LogDetails/LogEditFields.h"
#include "Programs/Trevalo/LogDetails/LapEditAdapter.h"
#include "Programs/Trevalo/LogDetails/LogFieldBindings.h"
#include "Programs/Trevalo/LogDetails/LogSampleEditAdapter.h"
#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace Vaskel::Training {

using DetailsPage::Named;

TfrmEditSample::TfrmEditSample(QWidget* owner) : TForm(owner)
{
    setObjectName("TfrmEditSample");
    setWindowTitle("Edit log data");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Altitude", this), 0, 0);
    grid->addWidget(txtAltitude = Named(new QLineEdit(this), "txtAltitude"), 0, 1);
    grid->addWidget(lblAltitudeUnit = Named(new QLabel(this), "lblAltitudeUnit"), 0, 2);
    grid->addWidget(new QLabel("Speed", this), 1, 0);
    grid->addWidget(textSpeed = Named(new QLineEdit(this), "textSpeed"), 1, 1);
    grid->addWidget(lblSpeedUnit = Named(new QLabel(this), "lblSpeedUnit"), 1, 2);
    btnOk = Named(new QPushButton("OK", this), "btnOk");
    btnCancel = Named(new QPushButton("Cancel", this), "btnCancel");
    grid->addLayout(DialogButtons(btnOk, btnCancel), 2, 0, 1, 3);
    SetButtonModalResult(btnCancel, Ui::mrCancel);
    // Made before the signals are connected, because the change handlers use the adapter without a
    // check: a text change that came earlier would meet a null pointer.
    m_adapter = std::make_shared<LogSampleEditAdapter>(this);
    connect(txtAltitude, &QLineEdit::textChanged, this, &TfrmEditSample::txtAltitudeChange);
    connect(textSpeed, &QLineEdit::textChanged, this, &TfrmEditSample::textSpeedChange);
    connect(btnOk, &QPushButton::clicked, this, &TfrmEditSample::btnOkClick);
    setMinimumSize(233, 156);
}

TfrmEditSample::~TfrmEditSample()
{
    Ui::ReleaseControls(this);
    m_adapter.reset();
}

// textChanged comes for text set by code as well as for typing, so this also runs when the edit is
// filled.
void TfrmEditSample::txtAltitudeChange()
{
    m_adapter->Handlers().Dispatch(txtAltitude, 1);
}

void TfrmEditSample::textSpeedChange()
{
    m_adapter->Handlers().Dispatch(textSpeed, 1);
}

// StoreSample is given no values, so the edits must be published first; a refusal returns before
// anything is stored.
void TfrmEditSample::btnOkClick()
{
    // A refused value stays selected in its edit; the dialog stays open.
    if (Adapters::PublishCommitData(true, LogSampleEditAdapter::Group) != nullptr)
        return;
    // Unlike a refused value, a failed store ends the dialog: after the message it closes as
    // Cancel, so the caller does not take the sample for stored.
    if (!LogSampleEditAdapter::StoreSample()) {
        Shell::AskShowMessage(this, SwToolkit::FormatResString(9404));
        SetModalResult(Ui::mrCancel);
        return;
    }
    SetModalResult(Ui::mrOk);
}

// The mode is settled here for the dialog's life: -1 adds a mark, while 0 is already a lap index
// and edits.
TfrmAddMark::TfrmAddMark(QWidget* owner, int lapIndex)
    : TForm(owner), m_lapIndex(lapIndex), m_addMode(lapIndex == -1)
{
    setObjectName("TfrmAddMark");
    setWindowTitle("Add mark");
    auto* grid = new QGridLayout(this);
    // The field reads hours:minutes.seconds; the caption says so, since the
    // maximum below is written with tenths and 15:00.0 would otherwise pass
    // for a quarter of an hour.
    grid->addWidget(Named(new QLabel("Split time (hh:mm.ss)", this), "lblSplitTime"), 0, 0, 1, 2);
    medtDuration = Named(new QLineEdit(this), "medtDuration");
    medtDuration->setInputMask(DurationMask);
    medtDuration->setToolTip("hh:mm.ss");
    grid->addWidget(medtDuration, 1, 0);
    lblDuration = Named(new QLabel(this), "lblDuration");
    grid->addWidget(lblDuration, 1, 1);
    lblMaxTime = Named(new QLabel("Max: hh:mm.ss", this), "lblMaxTime");
    grid->addWidget(lblMaxTime, 2, 0, 1, 2);
    grid->addWidget(new QLabel("Notes", this), 3, 0, 1, 2);
    memMarkNotes = Named(new QPlainTextEdit(this), "memMarkNotes");
    LimitLength(memMarkNotes, 510);
    grid->addWidget(memMarkNotes, 4, 0, 1, 2);
    btnAdd = Named(new QPushButton("Add", this), "btnAdd");
    btnCancel = Named(new QPushButton("Cancel", this), "btnCancel");
    grid->addLayout(DialogButtons(btnAdd, btnCancel), 5, 0, 1, 2);
    SetButtonModalResult(btnCancel, Ui::mrCancel);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmAddMark::btnAddClick);

    m_lapAdapter = std::make_unique<TLapEditAdapter>(btnAdd, memMarkNotes, medtDuration, lapIndex);
    // Read once; MaxSeconds keeps returning this value even if the model changes while the dialog
    // is open.
    m_maxSeconds = ApplicationLogic::Instance().GetLogDetailsFacade().GetMarkTimeModel().GetValue();
    lblMaxTime->setText(Ui::ToQString(SwToolkit::FormatResString(265) + " ( " +
                                      SwToolkit::SecToTimeText(m_maxSeconds, true, true) + " )"));
    if (m_addMode) {
        lblMaxTime->setVisible(true);
        btnAdd->setText(Ui::ToQString(SwToolkit::FormatResString(1200)));
    } else {
        lblMaxTime->setVisible(false);
    }
    setMinimumSize(201, 227);
}

TfrmAddMark::~TfrmAddMark()
{
    Ui::ReleaseControls(this);
    m_lapAdapter.reset();
}

void TfrmAddMark::SetMarkTime(double seconds)
{
    const QString text = Ui::ToQString(SwToolkit::SecToTimeText(seconds, true, true));
    medtDuration->setText(text);   // the mask keeps hours, minutes and seconds
    lblDuration->setText(text);
    medtDuration->setVisible(m_addMode);
    // isVisibleTo tells whether the edit would show along with the dialog; isVisible would be
    // false until the dialog is on screen and so hide the maximum.
    lblMaxTime->setVisible(medtDuration->isVisibleTo(this));
}

// The commit answers through the adapter's flag. Without it, a new mark leaves the dialog open
// with its time selected, and an edited mark closes it as Cancel.
void TfrmAddMark::btnAddClick()
{
    m_lapAdapter->CommitLapName();
    if (m_lapAdapter->committed) {
        SetModalResult(Ui::mrOk);
    } else if (m_addMode) {
        // A refused time has been explained; the user corrects it without
        // typing the notes again.
        medtDuration->setFocus();
        medtDuration->selectAll();
    } else {
        SetModalResult(Ui::mrCancel);
    }
}

} // namespace Vaskel::Training
