/*
 * Runs the entry of a log by hand: a log is begun as soon as the dialog is constructed, the user
 * fills it in through staged fields, and it is then either kept or deleted again. The steps build
 * on each other: CreateLog sets m_logId, only then is the adapter made over the frame, and Create
 * publishes the commit group, stores the values and calls KeepManualLog. m_created and m_logId
 * hold the outcome; as long as m_created is not set, RemoveLog takes the log away, at the latest
 * from the destructor.
 */
#include "Programs/Trevalo/LogDetails/ManualLogForm.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Common/Ui/CommitData.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Data/LogEvents.h"
#include "Data/LogInterfaces.h"
#include "Data/LogManager.h"
#include "Data/ManagerFactory.h"
#include "Data/TrData.h"
#include "Data/TrainingLog.h"
#include "Programs/Trevalo/Common/AskForm.h"
#include "Programs/Trevalo/LogDetails/DetailsPageLayout.h"
#include "Programs/Trevalo/LogDetails/LogEditFields.h"
#include "Programs/Trevalo/LogDetails/ManualLogEditAdapter.h"
#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"
#include "Programs/Trevalo/LogDetails/Model/ManualLogStore.h"
#include "Programs/Trevalo/Navigator/Model/CoachAthleteModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace Vaskel::Training {

using DetailsPage::Named;

TfraCreateManualLog::TfraCreateManualLog(QWidget* owner) : TfraTitledPage(owner)
{
    setObjectName("TfraCreateManualLog");
    lblTitle->setText(" Create manual log");
    auto* grid = new QGridLayout(m_page);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(8);
    EditFieldRows left{grid, 0};
    txtName = left.Edit("Name *", "txtName");
    cbxManualLogActivity = left.Choice("Activity *", "cbxManualLogActivity");
    dtpManualLogDate = left.Date("Date *", "dtpManualLogDate");
    dtpManualLogStartTime = left.Time("Start time *", "dtpManualLogStartTime");
    medtDuration = left.Duration("Duration (hh:mm.ss) *", "medtDuration", &lblDuration, "lblDuration");
    memNotes = left.Memo("Notes", "memNotes", 255, 3);
    EditFieldRows right{grid, 4};
    txtManualLogDistance = right.Edit("Distance", "txtManualLogDistance", nullptr, &lblDistanceUnit, "lblDistanceUnit");
    txtManualLogDistance->setMaxLength(9);
    txtManualLogAvgHR = right.Edit("Average HR", "txtManualLogAvgHR");
    txtManualLogAvgHR->setMaxLength(7);
    txtManualWeight = right.Edit("Weight", "txtManualWeight", nullptr, &lblManualWeightUnit, "lblManualWeightUnit");
    txtManualRestHr = right.Edit("Resting HR", "txtManualRestHr", "bpm");
    cbxManualFeeling = right.Choice("Feeling", "cbxManualFeeling");
    // Stays at a fixed 0: the edit is disabled, has no change handler and is not among the
    // controls the adapter binds.
    dataEpocPeak = right.Edit("EPOC Peak", "dataEpocPeak", "ml/kg");
    dataEpocPeak->setMaxLength(7);
    dataEpocPeak->setEnabled(false);
    dataEpocPeak->setText("0");
    grid->setColumnMinimumWidth(3, 16);
    // The left block has five single rows and a memo of three, so it ends at 8, the right one at
    // 6. Row 8 is empty and takes the spare height, which keeps the fields together at the top.
    grid->setRowStretch(std::max(left.row, right.row), 1);

    // Until the adapter binds it: no activity chosen, the settings' weight.
    cbxManualLogActivity->setCurrentIndex(-1);
    // The value is in kilograms. For pounds it is cut to a whole number, not rounded: 72 kg gives
    // 158.73 and is shown as 158.
    const int kilograms = Navigator::TCoachAthleteModel::Instance().GetWeightModel()->GetValue();
    using Weight = Units::TWeightUnit<>;
    txtManualWeight->setText(QString::number(Weight::Current() == Weight::Pound ? static_cast<int>(kilograms * 2.2046)
                                                                                 : kilograms));

    // Connected after the start values are set, so filling them in calls no handler.
    connect(txtName, &QLineEdit::textChanged, this, &TfraCreateManualLog::txtNameChange);
    connect(txtManualLogDistance, &QLineEdit::textChanged, this, &TfraCreateManualLog::txtManualLogDistanceChange);
    connect(memNotes, &QPlainTextEdit::textChanged, this, &TfraCreateManualLog::memNotesChange);
    connect(txtManualLogAvgHR, &QLineEdit::textChanged, this, &TfraCreateManualLog::txtManualLogAvgHRChange);
    connect(txtManualRestHr, &QLineEdit::textChanged, this, &TfraCreateManualLog::txtManualRestHrChange);
    connect(txtManualWeight, &QLineEdit::textChanged, this, &TfraCreateManualLog::txtManualWeightChange);
    connect(dtpManualLogDate, &QDateTimeEdit::dateTimeChanged, this, &TfraCreateManualLog::dtpManualLogDateChange);
    connect(dtpManualLogStartTime, &QDateTimeEdit::dateTimeChanged, this,
            &TfraCreateManualLog::dtpManualLogStartTimeChange);
    connect(medtDuration, &QLineEdit::textChanged, this, &TfraCreateManualLog::medtDurationChanged);
}

TfraCreateManualLog::~TfraCreateManualLog()
{
    // The adapter is dropped here, while the controls it binds still exist; the base class deletes
    // them later.
    Ui::ReleaseControls(this);
    m_adapter.reset();
}

void TfraCreateManualLog::SetAdapter(std::shared_ptr<ManualLogEditAdapter> adapter)
{
    m_adapter = std::move(adapter);
}

// A result of 0 means that nothing was stored, either because no adapter is set or because the
// store failed.
int TfraCreateManualLog::CommitLog(int athleteId, const std::string& athleteName)
{
    if (!m_adapter || !m_adapter->CommitEdits(athleteId, athleteName))
        return 0;
    return ManualLogEditAdapter::GetLogId();
}

// When no log could be begun there is no adapter, and what the user types stays in the control
// alone.
void TfraCreateManualLog::CommitField(QObject* control)
{
    if (m_adapter)
        m_adapter->Fields().Commit(control);
}

void TfraCreateManualLog::txtNameChange() { CommitField(txtName); }
void TfraCreateManualLog::txtManualLogDistanceChange() { CommitField(txtManualLogDistance); }
void TfraCreateManualLog::memNotesChange() { CommitField(memNotes); }
void TfraCreateManualLog::txtManualLogAvgHRChange() { CommitField(txtManualLogAvgHR); }
void TfraCreateManualLog::txtManualRestHrChange() { CommitField(txtManualRestHr); }
void TfraCreateManualLog::txtManualWeightChange() { CommitField(txtManualWeight); }
void TfraCreateManualLog::dtpManualLogDateChange() { CommitField(dtpManualLogDate); }
void TfraCreateManualLog::dtpManualLogStartTimeChange() { CommitField(dtpManualLogStartTime); }
void TfraCreateManualLog::medtDurationChanged() { CommitField(medtDuration); }

TfrmCreateManualLog::TfrmCreateManualLog(QWidget* owner, int parentItemId, int athleteId,
                                         const std::string& athleteName, IDeleteLog* remover)
    : TForm(owner), m_parentItemId(parentItemId), m_athleteId(athleteId), m_athleteName(athleteName),
      m_remover(remover)
{
    setObjectName("TfrmCreateManualLog");
    setWindowTitle("Create Manual Log");
    // The caller's remover comes first, the factory's data module second. With no factory it stays
    // null, and RemoveLog then deletes nothing.
    if (m_remover == nullptr) {
        if (CTrainingFactory* factory = ApplicationLogic::Instance().GetFactory())
            m_remover = factory->GetDataModule();
    }
    auto* layout = new QVBoxLayout(this);
    fraCreateManualLog1 = new TfraCreateManualLog(this);
    fraCreateManualLog1->setObjectName("fraCreateManualLog1");
    layout->addWidget(fraCreateManualLog1, 1);
    btnCreate = Named(new QPushButton("Create", this), "btnCreate");
    btnCancel = Named(new QPushButton("Cancel", this), "btnCancel");
    btnCreate->setDefault(true);
    layout->addLayout(DialogButtons(btnCreate, btnCancel));
    connect(btnCreate, &QPushButton::clicked, this, &TfrmCreateManualLog::btnCreateClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmCreateManualLog::btnCancelClick);
    CreateLog();
    // The adapter rebinds the shown log as it is made, so it must come after CreateLog. Without a
    // log Create is disabled, which matters because btnCreateClick uses the adapter without a null
    // check.
    if (m_logId != 0)
        fraCreateManualLog1->SetAdapter(std::make_shared<ManualLogEditAdapter>(fraCreateManualLog1));
    else
        btnCreate->setEnabled(false);
    resize(std::max(872, sizeHint().width()), std::max(325, sizeHint().height()));
}

TfrmCreateManualLog::~TfrmCreateManualLog()
{
    Ui::ReleaseControls(this);
    // Closed some other way than through Create: nothing is kept.
    RemoveLog();
}

// An id of 0 is taken as no log: the constructor then makes no adapter and RemoveLog has nothing
// to delete.
void TfrmCreateManualLog::CreateLog()
{
    m_logId = BeginManualLog(LogManager::Instance(), m_parentItemId, Ui::FromQDateTime(QDateTime::currentDateTime()),
                             m_remover);
}

// Called from both FormClose and the destructor, so it must bear being run twice: m_logId is
// cleared before DeleteLog, and a second call, even one made during the deletion, returns at the
// check.
void TfrmCreateManualLog::RemoveLog()
{
    if (m_created || m_logId == 0)
        return;
    const int id = m_logId;
    m_logId = 0;
    if (m_remover != nullptr)
        m_remover->DeleteLog(id);
}

void TfrmCreateManualLog::btnCreateClick()
{
    QWidget* refused = BuilderToolkit::PublishCommitData(true, LogEditGroup);
    if (refused != nullptr) {
        // A refused distance or name keeps the dialog open without a message.
        const auto field = fraCreateManualLog1->Adapter()->Fields().RangeFieldOf(refused);
        // That leaves average heart rate, resting heart rate and weight as the fields with a
        // message; a control without a range gives no field and is passed over as well.
        if (field && *field != RangeField::Distance)
            Shell::AskShowMessage(this, RangeMessage(*field));
        return;
    }
    // A failed store changes neither m_logId nor m_created, so the user can press Create again,
    // and leaving the dialog still removes the log.
    int id = fraCreateManualLog1->CommitLog(m_athleteId, m_athleteName);
    if (id == 0) {
        Shell::AskShowMessage(this, SwToolkit::FormatResString(9401));
        return;
    }
    try {
        KeepManualLog(id, m_athleteName, m_athleteId);
    } catch (const std::exception&) {
        // Still unfinished: Cancel, or the next start, removes it.
        Shell::AskShowMessage(this, SwToolkit::FormatResString(9401));
        return;
    }
    // From here on RemoveLog leaves the log alone; without this flag the destructor would delete
    // the log that was just kept.
    m_created = true;
    ValueEvents::SelectItemFromTreeEvent::Publisher().Notify(
        ValueEvents::SelectItemFromTreeEvent(ValueEvents::SelectItemFromTree{id}));
    SetModalResult(Ui::mrOk);
}

// Only sets the result; the deletion is left to RemoveLog, which the destructor runs at the
// latest.
void TfrmCreateManualLog::btnCancelClick()
{
    SetModalResult(Ui::mrCancel);
}

void TfrmCreateManualLog::FormClose(Ui::TCloseAction& action)
{
    (void)action;
    RemoveLog();
}

} // namespace Vaskel::Training
