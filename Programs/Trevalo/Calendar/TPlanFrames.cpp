/*
 * Connects plan and program events to their editors. Showing an item stores its id and raises the
 * docked frame; scheduling opens a fresh frame in a modal host and, after Ok, reads the day and
 * target from it, places the item through the data module and has the calendar reload. The stored
 * ids link the two: OnScheduleData acts on the item that OnShowPlan or OnShowProgram noted last.
 * The calculator command runs apart from this and takes its figures from the person behind the
 * tree's selection.
 */
#include "Programs/Trevalo/Calendar/TPlanFrames.h"

#include "Common/Ui/Form.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Common/Ui/ResCaption.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/ItemModels.h"
#include "Data/ScheduleAthletes.h"
#include "Data/TrData.h"
#include "Programs/Trevalo/Calendar/CalendarTexts.h"
#include "Programs/Trevalo/Calendar/PlanFrameParts.h"
#include "Programs/Trevalo/Calendar/TfraEventDetails.h"
#include "Programs/Trevalo/Calendar/TfraTrainingPlan.h"
#include "Programs/Trevalo/Calendar/TfrmEpocCalculator.h"
#include "Programs/Trevalo/Calendar/TfrmSend.h"
#include "Programs/Trevalo/Navigator/DBTreeFrame.h"
#include "Programs/Trevalo/Navigator/LocalDataFrame.h"
#include "Programs/Trevalo/Profile/TfraZkEpocLevels.h"

#include <QDateEdit>
#include <QGridLayout>

namespace Vaskel::Calendar {
namespace {

constexpr int ItemUser = 0;
constexpr int ItemAthlete = 2;

double PickedDate(const QDateEdit* picker)
{
    // The value is the first moment of the picked day, so no time of day reaches the scheduling.
    return Ui::FromQDateTime(picker->date().startOfDay());
}

// The placed plans show on the calendar at once (the frame's own Ok
// reloaded it before they were placed).
void ReloadCalendar()
{
    ValueEvents::LoadCalendarContentEvent::Instance();
    ValueEvents::LoadCalendarContentEvent::Publisher().Notify(
        ValueEvents::LoadCalendarContentEvent(ValueEvents::LoadCalendarContent {}));
}

void PutDate(QDateEdit* picker, double date)
{
    picker->setDate(Ui::ToQDateTime(date).date());
}

// Whether the team and athlete reach anybody; when not, the user is told
// that nothing was sent.
bool ReachesAnybody(TTrData& data, const TScheduleTarget& target)
{
    if (!ScheduleAthleteIds(data, target.teamId, target.athleteId).empty())
        return true;
    Ui::ShowMessage(target.teamId >= 0 ? "Nothing was sent to the calendar: the chosen team has no athletes."
                                       : "Nothing was sent to the calendar: no athlete was chosen.");
    return false;
}

} // namespace

TPlanFrames::TPlanFrames(QWidget* bottomPanel, QWidget* sharedPlace, Navigator::TfraLocalData* tree,
                         std::function<TTrData&()> data, HostDialog hostDialog)
    : m_tree(tree), m_data(std::move(data)), m_hostDialog(std::move(hostDialog))
{
    m_eventDetails = new TfraEventDetails(0, bottomPanel);
    m_trainingPlan = new TfraTrainingPlan(bottomPanel);
    // Both take the place of the shared frame, behind it until one is shown.
    auto* grid = qobject_cast<QGridLayout*>(bottomPanel->layout());
    const int index = grid != nullptr && sharedPlace != nullptr ? grid->indexOf(sharedPlace) : -1;
    // Both frames go into the very cell of the shared frame, with the same spans, so the three
    // overlap and their stacking order decides which is seen. addWidget appends, so index still
    // points at the shared frame in the second round.
    for (QWidget* frame : {static_cast<QWidget*>(m_eventDetails), static_cast<QWidget*>(m_trainingPlan)}) {
        if (index >= 0) {
            int row = 0, column = 0, rows = 1, columns = 1;
            grid->getItemPosition(index, &row, &column, &rows, &columns);
            grid->addWidget(frame, row, column, rows, columns);
        } else if (bottomPanel->layout() != nullptr) {
            bottomPanel->layout()->addWidget(frame);
        }
        frame->lower();
    }
}

void TPlanFrames::MakeDialogs()
{
    if (!m_send)
        m_send = std::make_unique<TfrmSend>();
    if (!m_calculator)
        m_calculator = std::make_unique<TfrmEpocCalculator>();
}

// Defaulted here, where TfrmSend and TfrmEpocCalculator are complete types; the header only
// declares them, and a unique_ptr cannot delete an incomplete type.
TPlanFrames::~TPlanFrames() = default;

void TPlanFrames::OnShowPlan(const ValueEvents::ShowPlanEvent& event)
{
    m_shownPlan = event.Value().ItemId;
    m_eventDetails->raise();
    m_eventDetails->SetViewMode(1, 2);
}

void TPlanFrames::OnShowProgram(const ValueEvents::ShowProgramEvent& event)
{
    m_shownProgram = event.Value().ItemId;
    m_trainingPlan->raise();
    m_trainingPlan->SetViewMode(1, 2);
}

void TPlanFrames::OnSendToCalendar(const ValueEvents::SendToCalendarEvent& event)
{
    const ValueEvents::SendToCalendar& send = event.Value();
    const std::string caption = Ui::FromQString(Ui::ResCaption(StrSendToCalendar));
    if (send.IsPlan)
        SchedulePlan(send.ItemId, send.Name, caption, send.TargetKind, nullptr);
    else
        ScheduleProgram(send.ItemId, caption, 3, send.TargetKind, nullptr, true);
}

void TPlanFrames::OnScheduleData(const ValueEvents::ScheduleDataEvent& event)
{
    const ValueEvents::ScheduleData& schedule = event.Value();
    if (schedule.IsPlan) {
        // The id stays 0 until a plan has been shown, and the request is then dropped. The plan's
        // present name is read from the name model. The date is passed by address, which holds
        // because the modal dialog ends before this handler returns.
        if (m_shownPlan > 0)
            SchedulePlan(m_shownPlan, ModelToolkit::ReadText(Item::Models::Instance().GetPlanNameModel()),
                         Ui::FromQString(Ui::ResCaption(StrSchedulePlan)), 2, &schedule.Date);
    } else if (m_shownProgram > 0) {
        ScheduleProgram(m_shownProgram, Ui::FromQString(Ui::ResCaption(StrScheduleProgram)), 2, 2, &schedule.Date,
                        false);
    }
}

void TPlanFrames::SchedulePlan(int planId, const std::string& name, const std::string& caption, int target,
                               const double* date)
{
    TfraEventDetails* frame = nullptr;
    // The host dialog passes its owner widget to the lambda, which stores the new frame, so frame
    // is set only once m_hostDialog has returned. The frame is a Qt child of that owner, so its
    // values are read below while host is still alive.
    std::unique_ptr<Ui::TForm> host = m_hostDialog(
        [&frame](QWidget* owner) { return frame = new TfraEventDetails(0, owner); }, 853, 440);
    frame->SetViewMode(3, target);
    if (date != nullptr)
        PutDate(frame->dtpEventDate, *date);
    host->setWindowTitle(Ui::ToQString(caption));
    if (host->ShowModal() != Ui::mrOk)
        return;
    const double day = PickedDate(frame->dtpEventDate);
    const TScheduleTarget chosen = frame->Target();
    Ui::ShowErrors("TfraMain::SchedulePlan ", [&] {
        if (ReachesAnybody(m_data(), chosen))
            m_data().SchedulePlan(planId, name, day, chosen.teamId, chosen.athleteId);
    });
    ReloadCalendar();
}

void TPlanFrames::ScheduleProgram(int programId, const std::string& caption, int mode, int target,
                                  const double* date, bool useRepeatCount)
{
    TfraTrainingPlan* frame = nullptr;
    std::unique_ptr<Ui::TForm> host = m_hostDialog(
        [&frame](QWidget* owner) { return frame = new TfraTrainingPlan(owner); }, 800, useRepeatCount ? 350 : 390);
    frame->SetViewMode(mode, target);
    if (date != nullptr)
        PutDate(frame->dtmTrainingPlanDate, *date);
    host->setWindowTitle(Ui::ToQString(caption));
    if (host->ShowModal() != Ui::mrOk)
        return;
    const double start = frame->StartDay();
    // Without a repeat count the frame's weeks are not asked for and the program is scheduled with
    // a count of 1.
    const int weeks = useRepeatCount ? frame->RepeatWeeks() : 1;
    const TScheduleTarget chosen = frame->Target();
    Ui::ShowErrors("TfraMain::ScheduleProgram ", [&] {
        if (ReachesAnybody(m_data(), chosen))
            m_data().ScheduleProgram(programId, start, chosen.teamId, chosen.athleteId, weeks);
    });
    ReloadCalendar();
}

// Looks at the first selected item alone and tries the sources in turn: the logged user's record,
// the current athlete's record in memory, then a read through the data module. person is reset
// before it is filled, and left untouched when false is returned.
bool TPlanFrames::SelectedPerson(TCoachAthleteData& person) const
{
    if (m_tree == nullptr)
        return false;
    Navigator::TTreeDataList selection;
    m_tree->GetSelection(selection);
    if (selection.empty() || selection.front() == nullptr)
        return false;
    const Navigator::TTreeData& item = *selection.front();
    TCoachAthleteHandler& people = TCoachAthleteHandler::Instance();
    person = TCoachAthleteData {};
    if (item.Type == ItemUser) {
        person = people.GetLoggedUser();
        return true;
    }
    if (item.Type == ItemAthlete && people.GetCurrent() != nullptr && people.GetCurrent()->ID == item.ID) {
        person = *people.GetCurrent();
        return true;
    }
    Navigator::TTreeData athlete;
    person.Type = ItemAthlete;
    // Any other item leads to the athlete that FindItem gives for it, or to the logged user when
    // it finds none: with a logged user of ID 7, ID 7 is asked for. Only the type and the ID are
    // set when person goes into GetCoachAthlete.
    person.ID = m_tree->Tree()->FindItem(item.ID, ItemAthlete, athlete) ? athlete.ID : people.GetLoggedUser().ID;
    m_data().GetCoachAthlete(person);
    return true;
}

void TPlanFrames::mnuTrainingCalcClick()
{
    TCoachAthleteData person;
    if (!SelectedPerson(person))
        return;
    // The selection is checked first, so without one no dialog is made. The calculator is kept
    // between commands, so the maximum heart rate, the levels and the caption are set anew each
    // time; otherwise it would still hold the previous person's.
    MakeDialogs();
    m_calculator->SetMaxHr(person.MaxHR);
    m_calculator->fraZkEpocLevels1->SetLevels(
        {person.EpocLevel1, person.EpocLevel2, person.EpocLevel3, person.EpocLevel4});
    m_calculator->setWindowTitle(Ui::ToQString("Calculate estimated training effect : " + person.Name));
    m_calculator->ShowModal();
}

} // namespace Vaskel::Calendar
