#include "Programs/Trevalo/LogDetails/SampleDialogs.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace Vaskel::Training {

namespace {

template <class Control>
Control* Named(Control* control, const char* name)
{
    control->setObjectName(name);
    return control;
}

QHBoxLayout* Buttons(QPushButton* first, QPushButton* second)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(first);
    row->addWidget(second);
    return row;
}

} // namespace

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
    grid->addLayout(Buttons(btnOk, btnCancel), 2, 0, 1, 3);
    SetButtonModalResult(btnCancel, Ui::mrCancel);
    connect(txtAltitude, &QLineEdit::textChanged, this, &TfrmEditSample::txtAltitudeChange);
    connect(textSpeed, &QLineEdit::textChanged, this, &TfrmEditSample::textSpeedChange);
    connect(btnOk, &QPushButton::clicked, this, &TfrmEditSample::btnOkClick);
    setMinimumSize(233, 156);
}

TfrmEditSample::~TfrmEditSample()
{
    Ui::ReleaseControls(this);
}

void TfrmEditSample::txtAltitudeChange()
{
    if (Handlers != nullptr)
        Handlers->Dispatch(txtAltitude, 1);
}

void TfrmEditSample::textSpeedChange()
{
    if (Handlers != nullptr)
        Handlers->Dispatch(textSpeed, 1);
}

void TfrmEditSample::btnOkClick()
{
    // The commit and the store come with the sample edit adapter.
}

TfrmAddMark::TfrmAddMark(QWidget* owner, int lapIndex, double maxSeconds)
    : TForm(owner), m_lapIndex(lapIndex), m_addMode(lapIndex == -1), m_maxSeconds(maxSeconds)
{
    setObjectName("TfrmAddMark");
    setWindowTitle("Add mark");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Split time", this), 0, 0);
    medtDuration = Named(new QLineEdit(this), "medtDuration");
    medtDuration->setInputMask("99:99:99,9;0");
    medtDuration->setToolTip("hh:mm");
    grid->addWidget(medtDuration, 1, 0);
    lblDuration = Named(new QLabel(this), "lblDuration");
    grid->addWidget(lblDuration, 1, 1);
    lblMaxTime = Named(new QLabel(this), "lblMaxTime");
    lblMaxTime->setText(Ui::ToQString(SwToolkit::FormatResString(265) + " ( " +
                                      SwToolkit::SecToTimeText(m_maxSeconds, true, true) + " )"));
    grid->addWidget(lblMaxTime, 2, 0, 1, 2);
    grid->addWidget(new QLabel("Notes", this), 3, 0);
    memMarkNotes = Named(new QPlainTextEdit(this), "memMarkNotes");
    // At most 510 characters: the rest of a lap's 511-byte text stays free.
    connect(memMarkNotes, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = memMarkNotes->toPlainText();
        if (text.size() > 510)
            memMarkNotes->setPlainText(text.left(510));
    });
    grid->addWidget(memMarkNotes, 4, 0, 1, 2);
    btnAdd = Named(new QPushButton(Ui::ToQString(m_addMode ? SwToolkit::FormatResString(1200) : "Save"), this), "btnAdd");
    btnCancel = Named(new QPushButton("Cancel", this), "btnCancel");
    grid->addLayout(Buttons(btnAdd, btnCancel), 5, 0, 1, 2);
    SetButtonModalResult(btnCancel, Ui::mrCancel);
    lblMaxTime->setVisible(m_addMode);
    medtDuration->setEnabled(m_addMode);
    setMinimumSize(201, 227);
}

TfrmAddMark::~TfrmAddMark()
{
    Ui::ReleaseControls(this);
}

void TfrmAddMark::SetMarkTime(double seconds)
{
    const QString text = Ui::ToQString(SwToolkit::SecToTimeText(seconds, true, true));
    medtDuration->setText(text);
    lblDuration->setText(text);
    medtDuration->setVisible(m_addMode);
    lblMaxTime->setVisible(m_addMode);
}

} // namespace Vaskel::Training
