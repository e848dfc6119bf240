#pragma once
// TfrmSend: "Send", a two-page dialog with the planned session
// (TfraEditEventDetails, commit group 10) and the training program
// (TfraTrainingPlan). Made once at start-up and kept to the end; nothing
// shows it, so its frames simply live (the session frame, not of group 0,
// ignores EditTrainingPlan). Ok leaves it open, Cancel closes it.
//
// Main thread.
#include "Common/Ui/Form.h"
#include "Common/Ui/K2SFrames.h"

#include <memory>

class QTabWidget;
class QToolButton;

namespace Vaskel::Calendar {

class TfraEditEventDetails;
class TfraTrainingPlan;

class TfrmSend : public Ui::TForm {
    Q_OBJECT

public:
    static constexpr int CommitGroup = 10;

    explicit TfrmSend(QWidget* owner = nullptr);
    ~TfrmSend() override;

    void btnCancelClick();
    void btnOKClick() {}

    QWidget* panelMain;
    QTabWidget* pageControlMain;
    QWidget* tabEventDetails;
    QWidget* tabTrainingProgram;
    QWidget* pnlBottom;
    QToolButton* btnOK;
    QToolButton* btnCancel;
    TfraEditEventDetails* EventDetails() const { return m_eventDetails.get(); }
    TfraTrainingPlan* TrainingPlan() const { return m_trainingPlan; }

private:
    std::unique_ptr<Ui::K2SFrames> m_frames;
    std::shared_ptr<TfraEditEventDetails> m_eventDetails;
    TfraTrainingPlan* m_trainingPlan = nullptr;   // a Qt child of its page
};

} // namespace Vaskel::Calendar
