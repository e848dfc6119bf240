/*
 * Builds the editor panel for a plan and connects its controls to the shared plan models through
 * adapters that belong to a commit group. Typed text and choices stay in the controls until
 * ValidateChange commits a single text field or CommitPlan commits the whole group. CommitPlan
 * first asks FirstRefused whether each model would take its control's content, then has the
 * adapters write, lets the total duration be checked and finally reloads the calendar. The models
 * stay the same when another plan is opened, so the adapters are created once in the constructor
 * and kept until the destructor.
 */
#include "Programs/Trevalo/Calendar/PlanDetailsBody.h"

#include "Common/BoundModels/EpocLevels.h"
#include "Common/Ui/Form.h"
#include "Common/Ui/QtText.h"
#include "Common/Ui/ResCaption.h"
#include "Data/CalendarItems.h"
#include "Data/ItemModels.h"
#include "Programs/Trevalo/Calendar/CalendarTexts.h"
#include "Programs/Trevalo/Calendar/Model/PlanHolder.h"
#include "Programs/Trevalo/Calendar/PlanFrameParts.h"
#include "Programs/Trevalo/Calendar/TfraZones.h"
#include "Programs/Trevalo/Profile/TfraZkEpocLevels.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace Vaskel::Calendar {
namespace {

// A panel with a caption above its control.
QWidget* Captioned(QWidget* parent, const char* name, QLabel*& label, const char* labelName, const char* caption,
                   QWidget* control)
{
    auto* panel = Named(new QWidget(parent), name);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The label is handed back through the reference, so that the caller can keep it in a member.
    label = NewLabel(panel, labelName, caption);
    layout->addWidget(label);
    // The callers create the control without a parent; from here on the panel owns and deletes it.
    control->setParent(panel);
    layout->addWidget(control);
    return panel;
}

// Takes the record by value and moves it into the event. Instance() is called before Publisher(),
// the order in which the tests publish their events too.
template <class Event, class Record>
void Publish(Record record)
{
    Event::Instance();
    Event::Publisher().Notify(Event(std::move(record)));
}

} // namespace

// BuildControls has to run first, because the adapters take the control pointers it sets. The zone
// frame comes near the end, as it needs panSession and its grid.
TPlanDetailsBody::TPlanDetailsBody(QWidget* owner, int commitGroup, QLabel* title, bool withTargets)
    : QWidget(owner), m_group(commitGroup)
{
    setObjectName(QStringLiteral("planDetails"));
    BuildControls(withTargets);

    Models::Plan::Holder& plan = Models::Plan::Holder::Instance();
    m_name = std::make_unique<EditAdapter<QLineEdit>>(editName, &Item::Models::Instance().GetPlanNameModel(),
                                                      commitGroup, true);
    m_notes = std::make_unique<EditAdapter<QPlainTextEdit>>(memoNotes, plan.GetNotesTextModel(), commitGroup, true);
    m_distance = std::make_unique<EditAdapter<QLineEdit>>(txtDistance, plan.GetDistanceTextModel(), commitGroup, true);
    m_activity = std::make_unique<ChoiceAdapter>(comboActivity, plan.GetActivitySelectionModel(), commitGroup);
    m_trainingEffect = std::make_unique<ChoiceAdapter>(cmbStressLevel, plan.GetTrainingEffectSelectionModel(),
                                                       commitGroup);
    // Without targets m_targets stays null. The team and athlete controls exist all the same, and
    // their panels are hidden further down.
    if (withTargets)
        m_targets = std::make_unique<TTargetChoices>(comboTeams, comboAthletes,
                                                     std::vector<QWidget*> {pnlTeams, pnlAthletes});
    // The title label belongs to the caller and may be null. With a label, it shows the prefix
    // followed by the plan's name as the model changes.
    if (title != nullptr)
        m_title = std::make_unique<BuilderToolkit::TConcatenateTextAdapter<QLabel>>(
            title, &Item::Models::Instance().GetPlanNameModel(), Ui::FromQString(Ui::ResCaption(StrPlanPrefix)));
    Models::Athlete::SEpocLevels& levels = Models::Athlete::SEpocLevels::Instance();
    // Each of the four level texts feeds two labels, one in each label array of the frame, which
    // makes eight adapters. Levels count from 1 and the arrays from 0.
    for (auto* labels : {&fraZkEpocLevels1->lblLevel_1, &fraZkEpocLevels1->lblLevel_2})
        for (int level = 1; level <= 4; ++level)
            m_levels.push_back(std::make_unique<BuilderToolkit::TTextAdapter<QLabel>>(
                (*labels)[static_cast<std::size_t>(level - 1)], &levels.Text(level)));
    m_distanceUnit = std::make_unique<BuilderToolkit::TTextAdapter<QLabel>>(lblDistUnit,
                                                                           plan.GetDistanceUnitTextModel());
    if (!withTargets)
        for (QWidget* panel : {pnlTeams, pnlAthletes})
            panel->hide();
    dtpEventDate->setDate(QDate::currentDate());
    fraZones = new TfraZones(panSession, commitGroup);
    // The cast relies on BuildControls having given panSession a QGridLayout. Column 2 was left
    // free there for this frame, which spans the three rows.
    static_cast<QGridLayout*>(panSession->layout())->addWidget(fraZones, 0, 2, 3, 1, Qt::AlignTop);
    // Taken after the adapters have filled the combo boxes. ValidateChoice returns to these
    // indexes if the user's very first choice is refused.
    m_acceptedChoice[comboActivity] = comboActivity->currentIndex();
    m_acceptedChoice[cmbStressLevel] = cmbStressLevel->currentIndex();
}

// Takes things down in the reverse order of the constructor while the controls still exist, since
// Qt deletes the child widgets only later, in the QWidget destructor. Deleting fraZones by hand
// also removes it from panSession, so it is not deleted a second time.
TPlanDetailsBody::~TPlanDetailsBody()
{
    Ui::ReleaseControls(this);
    delete fraZones;
    m_distanceUnit.reset();
    m_levels.clear();
    m_title.reset();
    m_targets.reset();
    m_trainingEffect.reset();
    m_activity.reset();
    m_distance.reset();
    m_notes.reset();
    m_name.reset();
}

void TPlanDetailsBody::BuildControls(bool withTargets)
{
    (void)withTargets;
    editName = Named(new QLineEdit, "editName");
    editName->setMaxLength(49);
    pnlName = Captioned(this, "pnlName", lblName, "lblName", "Name", editName);

    pnlBottom = Named(new QWidget(this), "pnlBottom");
    auto* bottom = new QVBoxLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(2);
    lblActivity = NewLabel(pnlBottom, "lblActivity", "Activity");
    comboActivity = Named(new QComboBox(pnlBottom), "comboActivity");
    lblNotes = NewLabel(pnlBottom, "lblNotes", "Notes");
    memoNotes = Named(new QPlainTextEdit(pnlBottom), "memoNotes");
    memoNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // At most 900 characters: longer texts are cut as they are typed or pasted.
    connect(memoNotes, &QPlainTextEdit::textChanged, this, [this] {
        // For 905 characters, setPlainText writes the first 900 and emits textChanged again. That
        // nested call finds 900, does nothing, and so ends the recursion.
        const QString text = memoNotes->toPlainText();
        if (text.size() > 900) {
            memoNotes->setPlainText(text.left(900));
            // Replacing the text puts the cursor at the start, so it is moved back to the end
            // where typing goes on.
            memoNotes->moveCursor(QTextCursor::End);
        }
    });
    for (QWidget* control : {static_cast<QWidget*>(lblActivity), static_cast<QWidget*>(comboActivity),
                             static_cast<QWidget*>(lblNotes), static_cast<QWidget*>(memoNotes)})
        bottom->addWidget(control);

    dtpEventDate = Named(new QDateEdit, "dtpEventDate");
    dtpEventDate->setCalendarPopup(true);
    pnlDate = Captioned(this, "pnlDate", lblDate, "lblDate", "Date", dtpEventDate);
    pnlDate->hide();
    comboAthletes = Named(new QComboBox, "comboAthletes");
    pnlAthletes = Captioned(this, "pnlAthletes", lblAthlete, "lblAthlete", "Athlete", comboAthletes);
    comboTeams = Named(new QComboBox, "comboTeams");
    pnlTeams = Captioned(this, "pnlTeams", lblTeam, "lblTeam", "Team", comboTeams);

    panSession = Named(new QWidget(this), "panSession");
    auto* session = new QGridLayout(panSession);
    session->setContentsMargins(0, 0, 0, 0);
    lblDistance = NewLabel(panSession, "lblDistance", "Distance");
    txtDistance = Named(new QLineEdit(panSession), "txtDistance");
    lblDistUnit = NewLabel(panSession, "lblDistUnit", "km");
    lblStress = NewLabel(panSession, "lblStress", "Training effect");
    cmbStressLevel = Named(new QComboBox(panSession), "cmbStressLevel");
    lblHRZones = NewLabel(panSession, "lblHRZones", "Heart Rate Zones");
    auto* distance = new QHBoxLayout;
    distance->addWidget(txtDistance, 1);
    distance->addWidget(lblDistUnit);
    auto* values = new QVBoxLayout;
    values->addWidget(lblDistance);
    values->addLayout(distance);
    values->addWidget(lblStress);
    values->addWidget(cmbStressLevel);
    values->addStretch();
    // Distance and training effect fill column 0 over three rows, and the heading takes column 1.
    // Column 2 stays empty until the constructor adds the zone frame.
    session->addLayout(values, 0, 0, 3, 1);
    session->addWidget(lblHRZones, 0, 1, Qt::AlignTop);
    fraZkEpocLevels1 = new Profile::TfraZkEpocLevels(this);
    fraZkEpocLevels1->setObjectName(QStringLiteral("fraZkEpocLevels1"));

    auto* left = new QVBoxLayout;
    for (QWidget* panel : {pnlDate, pnlName, pnlAthletes, pnlTeams, pnlBottom})
        left->addWidget(panel);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(left, 2);
    layout->addWidget(panSession, 2);
    layout->addWidget(fraZkEpocLevels1, 3);
}

// Passes the changed control to the handler, which is copied into each connection and so may be a
// temporary. The combo boxes use activated, which Qt emits only for a choice made by the user, so
// setting an index in code does not call the handler. textChanged also fires when code changes the
// text.
void TPlanDetailsBody::ConnectChanges(const std::function<void(QObject*)>& handler)
{
    connect(editName, &QLineEdit::textChanged, this, [this, handler] { handler(editName); });
    // The length limit from BuildControls was connected earlier and Qt calls slots in that order,
    // so the handler sees notes already cut to 900 characters. It runs twice when a cut was
    // needed.
    connect(memoNotes, &QPlainTextEdit::textChanged, this, [this, handler] { handler(memoNotes); });
    connect(txtDistance, &QLineEdit::textChanged, this, [this, handler] { handler(txtDistance); });
    connect(comboActivity, &QComboBox::activated, this, [this, handler] { handler(comboActivity); });
    connect(cmbStressLevel, &QComboBox::activated, this, [this, handler] { handler(cmbStressLevel); });
}

// Expects one of the controls passed on by ConnectChanges and ignores other senders. Text fields
// are committed to their models at once, while combo boxes are only checked here and written by
// CommitPlan.
void TPlanDetailsBody::ValidateChange(QObject* sender)
{
    Models::Plan::Holder& plan = Models::Plan::Holder::Instance();
    if (sender == editName)
        m_name->Commit();
    else if (sender == memoNotes)
        m_notes->Commit();
    else if (sender == txtDistance)
        m_distance->Commit();
    else if (sender == comboActivity)
        ValidateChoice(comboActivity, plan.GetActivitySelectionModel());
    else if (sender == cmbStressLevel)
        ValidateChoice(cmbStressLevel, plan.GetTrainingEffectSelectionModel());
}

// Keeps a choice the model would take and otherwise returns to the last one accepted: with 2
// accepted and 4 refused, the box goes back to 2. The model's current selection passes without a
// question, since it changes nothing. Setting the index here does not emit activated, so the
// handler is not entered again.
void TPlanDetailsBody::ValidateChoice(QComboBox* combo, ModelToolkit::ISelectionModel* model)
{
    const int index = combo->currentIndex();
    if (index == model->GetSelection() || model->Accepts(index))
        m_acceptedChoice[combo] = index;
    else
        combo->setCurrentIndex(m_acceptedChoice[combo]);
}

// Asks the models without writing anything and returns the first control whose content would be
// refused, or null if there is none. The order of the checks decides which control CommitPlan
// focuses when several are wrong.
QWidget* TPlanDetailsBody::FirstRefused() const
{
    Models::Plan::Holder& plan = Models::Plan::Holder::Instance();
    const auto refuses = [](const ModelToolkit::ITextModel& model, const QString& text) {
        return !model.Accepts(Ui::FromQString(text).c_str());
    };
    // An unchanged choice is never refused, which also covers a plan with no activity, where both
    // indexes are -1.
    const auto refusesChoice = [](const ModelToolkit::ISelectionModel& model, const QComboBox* combo) {
        return combo->currentIndex() != model.GetSelection() && !model.Accepts(combo->currentIndex());
    };
    if (refuses(Item::Models::Instance().GetPlanNameModel(), editName->text()))
        return editName;
    if (refusesChoice(*plan.GetActivitySelectionModel(), comboActivity))
        return comboActivity;
    if (refuses(*plan.GetNotesTextModel(), memoNotes->toPlainText()))
        return memoNotes;
    if (refusesChoice(*plan.GetTrainingEffectSelectionModel(), cmbStressLevel))
        return cmbStressLevel;
    if (refuses(*plan.GetDistanceTextModel(), txtDistance->text()))
        return txtDistance;
    // The order must match editHRZoneDur, because the loop pairs zone and edit field by the same
    // index.
    ModelToolkit::ITextModel* const zones[6] {
        plan.GetHRZone1DurationTextModel(), plan.GetHRZone2DurationTextModel(), plan.GetHRZone3DurationTextModel(),
        plan.GetHRZone4DurationTextModel(), plan.GetHRZone5DurationTextModel(), plan.GetHRZone6DurationTextModel()};
    for (std::size_t i = 0; i < 6; ++i)
        if (refuses(*zones[i], fraZones->editHRZoneDur[i]->text()))
            return fraZones->editHRZoneDur[i];
    // The total is edited as a masked time, so it is converted to seconds before the model is
    // asked.
    if (!plan.GetTotalDurationModel()->Accepts(Ui::MaskTextSeconds(Ui::FromQString(fraZones->editDurationSum->text()))))
        return fraZones->editDurationSum;
    return nullptr;
}

// Returns true only if every field was accepted and written. A caller that gets false should keep
// the editor open, because some of the input has not been stored.
bool TPlanDetailsBody::CommitPlan()
{
    // Checked before the first write, so that one bad field does not leave the plan half saved.
    if (QWidget* refused = FirstRefused()) {
        if (Ui::CanFocus(refused))
            refused->setFocus();
        return false;
    }
    // Has the adapters of this group write their controls and returns a control that was rejected,
    // or null.
    QWidget* rejected = BuilderToolkit::PublishCommitData(true, m_group);
    // Group 8 is committed together with group 9. The second commit runs even if the first
    // reported a rejection, and the first rejected control is the one kept.
    if (m_group == 8) {
        QWidget* second = BuilderToolkit::PublishCommitData(true, 9);
        rejected = rejected ? rejected : second;
    }
    // Has to follow the commits, because the total is worked out from the zone durations just
    // written. It also runs after a rejection, when some of the zones may already be stored.
    Publish<ValueEvents::CheckDurationSumEvent>(ValueEvents::CheckDurationSum {});
    if (rejected != nullptr)
        return false;
    // The calendar is reloaded last, so that it shows the committed values and the checked total.
    Publish<ValueEvents::LoadCalendarContentEvent>(ValueEvents::LoadCalendarContent {});
    return true;
}

} // namespace Vaskel::Calendar
