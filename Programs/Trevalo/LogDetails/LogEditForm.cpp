/*
 * Builds the dialog that edits the shown log and carries its values back on OK. The frame creates
 * the controls and connects their change signals; the dialog then gives it an adapter made over
 * those controls, and from that point a change in a connected field goes through CommitField to
 * its binding. On OK the commit group is published first, and CommitLog stores the staged values
 * only if no control was refused. Both kinds of failure leave the window open, so the user can
 * correct the entry or try again.
 */
#include "Programs/Trevalo/LogDetails/LogEditForm.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/Ui/CommitData.h"
#include "Common/Ui/MessageBox.h"
#include "Programs/Trevalo/Common/AskForm.h"
#include "Programs/Trevalo/LogDetails/DetailsPageLayout.h"
#include "Programs/Trevalo/LogDetails/LogDetailsEditAdapter.h"
#include "Programs/Trevalo/LogDetails/LogEditFields.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace Vaskel::Training {

using DetailsPage::Named;

TFraLogEdit::TFraLogEdit(QWidget* owner) : TfraTitledPage(owner)
{
    setObjectName("TFraLogEdit");
    auto* pageLayout = new QVBoxLayout(m_page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    tsLogDetails = Named(new QWidget(m_page), "tsLogDetails");
    pageLayout->addWidget(tsLogDetails);
    auto* grid = new QGridLayout(tsLogDetails);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(8);
    // Each block counts its own rows from 0 in the same grid: the left one fills columns 0 to 2,
    // the right one 4 to 6, and column 3 is the gap between them.
    EditFieldRows left{grid, 0};
    txtLogname = left.Edit("Name", "txtLogname");
    cbxActivity = left.Choice("Activity", "cbxActivity");
    dtpManualLogDate = left.Date("Date", "dtpManualLogDate");
    dtpManualLogStartTime = left.Time("Start time", "dtpManualLogStartTime");
    medtDuration = left.Duration("Duration", "medtDuration", &lblDuration, "lblDuration");
    txtDistance = left.Edit("Distance", "txtDistance", nullptr, &lblDistanceUnit, "lblDistanceUnit");
    txtManualLogAvgHR = left.Edit("Average HR", "txtManualLogAvgHR", nullptr, nullptr, nullptr, &lblManualLogAvgHR,
                                  "lblManualLogAvgHR");
    txtManualLogAvgHR->setMaxLength(7);
    EditFieldRows right{grid, 4};
    cbxFeeling = right.Choice("Feeling", "cbxFeeling");
    txtRestingHR = right.Edit("Resting HR", "txtRestingHR", "bpm");
    txtWeightDuringExercise = right.Edit("Weight", "txtWeightDuringExercise", nullptr, &lblWeightUnit, "lblWeightUnit",
                                         &lblWeight, "lblWeight");
    grid->setColumnMinimumWidth(3, 16);
    // The notes across both blocks, below them.
    EditFieldRows bottom{grid, 0, std::max(left.row, right.row)};
    // The left block ends at row 7 and the right one at row 3, so the notes go into row 7, across
    // columns 1 to 6.
    memNotes = bottom.Memo("Notes", "memNotes", 255, 1, 6);
    // Memo has already moved the counter to 8, so the row that takes the spare height is 8 - 1 =
    // 7, the notes' own.
    grid->setRowStretch(bottom.row - 1, 1);
    // The weight during the exercise is not edited here.
    for (QWidget* hidden : {static_cast<QWidget*>(lblWeight), static_cast<QWidget*>(txtWeightDuringExercise),
                            static_cast<QWidget*>(lblWeightUnit)})
        hidden->setVisible(false);

    // The activity and feeling boxes get no handler here, and LogFieldBindings::Commit has no
    // branch for them either.
    connect(txtLogname, &QLineEdit::textChanged, this, &TFraLogEdit::txtLognameChange);
    connect(txtDistance, &QLineEdit::textChanged, this, &TFraLogEdit::txtDistanceChange);
    connect(memNotes, &QPlainTextEdit::textChanged, this, &TFraLogEdit::memNotesChange);
    connect(txtRestingHR, &QLineEdit::textChanged, this, &TFraLogEdit::txtRestingHRChange);
    connect(txtWeightDuringExercise, &QLineEdit::textChanged, this, &TFraLogEdit::txtWeightDuringExerciseChange);
    connect(txtManualLogAvgHR, &QLineEdit::textChanged, this, &TFraLogEdit::txtManualLogAvgHRChange);
    connect(dtpManualLogDate, &QDateTimeEdit::dateTimeChanged, this, &TFraLogEdit::dtpManualLogDateChange);
    connect(dtpManualLogStartTime, &QDateTimeEdit::dateTimeChanged, this, &TFraLogEdit::dtpManualLogStartTimeChange);
    connect(medtDuration, &QLineEdit::textChanged, this, &TFraLogEdit::medtDurationChange);
}

TFraLogEdit::~TFraLogEdit()
{
    // The adapter goes while the controls it was made over still exist; as child widgets they are
    // deleted only later, in the base class destructor.
    Ui::ReleaseControls(this);
    m_adapter.reset();
}

void TFraLogEdit::SetAdapter(std::shared_ptr<LogDetailsEditAdapter> adapter)
{
    m_adapter = std::move(adapter);
}

// Gives 0 both without an adapter and when storing fails, so a caller cannot tell the two apart.
// The id is asked for only after a successful store.
int TFraLogEdit::CommitLog()
{
    if (!m_adapter || !m_adapter->CommitEdits())
        return 0;
    return LogDetailsEditAdapter::GetLogId();
}

namespace {

// A change signal that comes before SetAdapter finds no adapter and is dropped.
void CommitField(LogDetailsEditAdapter* adapter, QObject* control)
{
    if (adapter != nullptr)
        adapter->Fields().Commit(control);
}

} // namespace

void TFraLogEdit::txtLognameChange() { CommitField(m_adapter.get(), txtLogname); }
void TFraLogEdit::txtDistanceChange() { CommitField(m_adapter.get(), txtDistance); }
void TFraLogEdit::memNotesChange() { CommitField(m_adapter.get(), memNotes); }
void TFraLogEdit::txtRestingHRChange() { CommitField(m_adapter.get(), txtRestingHR); }
void TFraLogEdit::txtWeightDuringExerciseChange() { CommitField(m_adapter.get(), txtWeightDuringExercise); }
void TFraLogEdit::txtManualLogAvgHRChange() { CommitField(m_adapter.get(), txtManualLogAvgHR); }
void TFraLogEdit::dtpManualLogDateChange() { CommitField(m_adapter.get(), dtpManualLogDate); }
void TFraLogEdit::dtpManualLogStartTimeChange() { CommitField(m_adapter.get(), dtpManualLogStartTime); }
void TFraLogEdit::medtDurationChange() { CommitField(m_adapter.get(), medtDuration); }

TfrmEditLog::TfrmEditLog(QWidget* owner, const QString& title) : TForm(owner)
{
    setObjectName("TfrmEditLog");
    setWindowTitle("Edit log");
    auto* layout = new QVBoxLayout(this);
    FraLogEdit1 = new TFraLogEdit(this);
    FraLogEdit1->setObjectName("FraLogEdit1");
    FraLogEdit1->lblTitle->setText(" " + title);
    layout->addWidget(FraLogEdit1, 1);
    btnOk = Named(new QPushButton("OK", this), "btnOk");
    btnCancel = Named(new QPushButton("Cancel", this), "btnCancel");
    layout->addLayout(DialogButtons(btnOk, btnCancel));
    btnOk->setDefault(true);
    FraLogEdit1->SetAdapter(std::make_shared<LogDetailsEditAdapter>(FraLogEdit1));
    connect(btnOk, &QPushButton::clicked, this, &TfrmEditLog::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmEditLog::btnCancelClick);
    resize(795, sizeHint().height());
}

TfrmEditLog::~TfrmEditLog()
{
    Ui::ReleaseControls(this);
}

void TfrmEditLog::btnOkClick()
{
    QWidget* refused = BuilderToolkit::PublishCommitData(true, LogEditGroup);
    if (refused != nullptr) {
        // Only resting and average heart rate, weight and distance have a range to name; a refusal
        // of another control keeps the dialog open without a message.
        if (const auto field = FraLogEdit1->Adapter()->Fields().RangeFieldOf(refused))
            Shell::AskShowMessage(this, RangeMessage(*field));
        return;
    }
    // A failed store leaves m_logId at 0, so LogId() gives a usable id only after the dialog
    // closed with mrOk.
    m_logId = FraLogEdit1->CommitLog();
    if (m_logId == 0) {
        Shell::AskShowMessage(this, SwToolkit::FormatResString(9401));
        return;
    }
    SetModalResult(Ui::mrOk);
}

// The staged values are left behind: CommitLog, the step that writes them into the log, is called
// only from btnOkClick.
void TfrmEditLog::btnCancelClick()
{
    SetModalResult(Ui::mrCancel);
}

} // namespace Vaskel::Training
