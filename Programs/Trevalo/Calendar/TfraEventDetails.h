#pragma once
// TfraEventDetails: one planned session (a plan) in a titled frame, in one
// of its view modes: 1 the read-only plan view with an Edit button, 2 a
// read-only dated view, 3 the scheduling form with Ok and Cancel (the
// shell's "Send to Calendar" dialogs read dtpEventDate and the plan models'
// team and athlete after Ok), 4 the editing form with Ok and Cancel. The
// controls and their bindings are the plan details body's; the frame's
// commit group is the body's.
//
// A frame of commit group 0 (the main window's) opens the plan details
// dialog on EditTrainingPlan, visible or not; frames of other groups ignore
// the event.
//
// TfraEditEventDetails validates every change as it is typed (the send
// dialog's session page).
//
// Main thread; owned by its Qt parent.
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/Ui/BaseFrame.h"
#include "Programs/Trevalo/Calendar/PlanDetailsBody.h"
#include "Programs/Trevalo/Calendar/PlanFrameParts.h"
#include "Programs/Trevalo/Common/TreeEvents.h"

#include <QPointer>

#include <optional>

class QPushButton;
class QScrollArea;
class QToolButton;

namespace Vaskel::Calendar {

class TfraEventDetails : public Ui::TfraBaseFrame {
    Q_OBJECT

public:
    TfraEventDetails(int commitGroup, QWidget* owner);
    ~TfraEventDetails() override;

    // mode 1 to 4 as above (others hide and disable everything that a mode
    // would show); target 0 the team and the athlete may be chosen (mode 3),
    // 1 only the athlete, 2 neither.
    void SetViewMode(int mode, int target);
    int ViewMode() const { return m_viewMode; }

    // Ok: commits the plan; the hosting form stays open when a field is refused.
    void btnApplyClick();
    // The team and athlete the boxes held at this frame's last Ok (the pick
    // lists' now before one). The plan models are made afresh at every
    // report of the tree's selection, which comes again as the dialog
    // closes and the tree takes the focus back: the scheduler reads here.
    TScheduleTarget Target() const { return m_target.value_or(ChosenTarget()); }
    // Edit: the plan details dialog, modally.
    void btnEditClick();
    void txtDistanceChange();

    QScrollArea* scrBody;   // the body scrolls in a pane smaller than it needs
    TPlanDetailsBody* body;
    QToolButton* btnEdit;
    QWidget* panelBottom;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    // The body's controls, named as on the form.
    QLineEdit* editName;
    QComboBox* comboActivity;
    QPlainTextEdit* memoNotes;
    QWidget* pnlDate;
    QDateEdit* dtpEventDate;
    QComboBox* comboAthletes;
    QComboBox* comboTeams;
    QLineEdit* txtDistance;
    QComboBox* cmbStressLevel;
    TfraZones* fraZones;

private:
    void OnEditTrainingPlan(const ValueEvents::EditTrainingPlanEvent&);

    int m_viewMode = 0;
    std::optional<TScheduleTarget> m_target;
    SwToolkit::TValueEventObserverProxy<TfraEventDetails, ValueEvents::EditTrainingPlanEvent> m_editPlan {
        this, &TfraEventDetails::OnEditTrainingPlan};
};

class TfraEditEventDetails : public TfraEventDetails {
    Q_OBJECT

public:
    TfraEditEventDetails(int commitGroup, QWidget* owner);
};

} // namespace Vaskel::Calendar
