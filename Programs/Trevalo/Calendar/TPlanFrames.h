#pragma once
// TPlanFrames: the main window's side of the plan and program editors. It
// docks the planned-session frame (commit group 0) and the training program
// frame in the bottom area, in the place of one of its frames, and brings
// them forward on ShowPlan and ShowProgram; it places plans and programs on
// the calendar (SendToCalendar and ScheduleData) through a modal host dialog
// of the caller's; it keeps
// the send dialog and the EPOC calculator, which are made once (by MakeDialogs,
// or by the command that needs them), and runs the Training Effect
// Calculator command for the person of the data tree's selection.
//
// ScheduleData names no item: it places the plan or program that ShowPlan
// or ShowProgram showed last (nothing before one was shown).
//
// Owned by the main form; the panel, the tree frame and the data module
// must outlive it. Main thread only.
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Data/CoachAthleteData.h"
#include "Programs/Trevalo/Calendar/Model/PlanEvents.h"
#include "Programs/Trevalo/Common/TreeEvents.h"

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace Vaskel {
class TTrData;
namespace Navigator {
class TfraLocalData;
}
namespace Ui {
class TForm;
}
} // namespace Vaskel

namespace Vaskel::Calendar {

class TfraEventDetails;
class TfraTrainingPlan;
class TfrmEpocCalculator;
class TfrmSend;

class TPlanFrames {
public:
    // Makes the host dialog, calls makeFrame with it as the owner and hosts
    // the frame at width x height.
    using FrameMaker = std::function<QWidget*(QWidget* owner)>;
    using HostDialog = std::function<std::unique_ptr<Ui::TForm>(const FrameMaker& makeFrame, int width, int height)>;

    // sharedPlace: the frame of the bottom panel whose place the two frames share.
    TPlanFrames(QWidget* bottomPanel, QWidget* sharedPlace, Navigator::TfraLocalData* tree,
                std::function<TTrData&()> data, HostDialog hostDialog);
    ~TPlanFrames();
    TPlanFrames(const TPlanFrames&) = delete;
    TPlanFrames& operator=(const TPlanFrames&) = delete;

    TfraEventDetails* EventDetails() const { return m_eventDetails; }
    TfraTrainingPlan* TrainingPlan() const { return m_trainingPlan; }
    // Null until MakeDialogs (or the calculator command) has made them.
    TfrmEpocCalculator* EpocCalculator() const { return m_calculator.get(); }
    TfrmSend* SendDialog() const { return m_send.get(); }
    // Makes the send dialog and the EPOC calculator, which nothing shows
    // before the window is on the screen. Idempotent.
    void MakeDialogs();

    // The Training Effect Calculator command.
    void mnuTrainingCalcClick();
    // The person the calculator is for: the first selected item's user or
    // athlete; false with nothing selected.
    bool SelectedPerson(TCoachAthleteData& person) const;

private:
    void OnShowPlan(const ValueEvents::ShowPlanEvent& event);
    void OnShowProgram(const ValueEvents::ShowProgramEvent& event);
    void OnSendToCalendar(const ValueEvents::SendToCalendarEvent& event);
    void OnScheduleData(const ValueEvents::ScheduleDataEvent& event);
    // The host dialog around a new frame; false when it was not left with Ok.
    void SchedulePlan(int planId, const std::string& name, const std::string& caption, int target,
                      const double* date);
    void ScheduleProgram(int programId, const std::string& caption, int mode, int target, const double* date,
                         bool useRepeatCount);

    Navigator::TfraLocalData* m_tree;
    std::function<TTrData&()> m_data;
    HostDialog m_hostDialog;
    TfraEventDetails* m_eventDetails = nullptr;   // Qt children of the bottom panel
    TfraTrainingPlan* m_trainingPlan = nullptr;
    std::unique_ptr<TfrmSend> m_send;
    std::unique_ptr<TfrmEpocCalculator> m_calculator;
    int m_shownPlan = 0;
    int m_shownProgram = 0;

    template <class E>
    using Proxy = SwToolkit::TValueEventObserverProxy<TPlanFrames, E>;
    Proxy<ValueEvents::ShowPlanEvent> m_showPlan {this, &TPlanFrames::OnShowPlan};
    Proxy<ValueEvents::ShowProgramEvent> m_showProgram {this, &TPlanFrames::OnShowProgram};
    Proxy<ValueEvents::SendToCalendarEvent> m_sendToCalendar {this, &TPlanFrames::OnSendToCalendar};
    Proxy<ValueEvents::ScheduleDataEvent> m_scheduleData {this, &TPlanFrames::OnScheduleData};
};

} // namespace Vaskel::Calendar
