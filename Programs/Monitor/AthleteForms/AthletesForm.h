#pragma once
// TfrmAthletes: the modal "Athletes" window: the diary's athletes above the
// monitor's own, each list collapsible. With one list collapsed the other
// takes all the room; with both open they share it (each the lower half of
// an odd height); with both collapsed the window shrinks to the two title
// bars and the Close bar. Without a link to the diary the diary's list
// opens collapsed.
#include "Programs/Monitor/AthleteForms/AthleteListFrames.h"

#include "Common/Ui/Form.h"

class QPushButton;

namespace Vaskel::Monitor {

class TfrmAthletes : public Ui::TForm {
    Q_OBJECT

public:
    // What the window frame takes of the form's height besides the panels.
    static constexpr int FrameAllowance = 33;

    explicit TfrmAthletes(AthleteListModels models = AthleteListModels::Program(), QWidget* owner = nullptr);
    ~TfrmAthletes() override;

    QWidget* pnlManagerAthletes;
    QWidget* pnlMonitorAthletes;
    QWidget* pnlClose;
    QPushButton* btnClose;
    TfraManagerAthletes* ManagerFrame() const { return m_manager; }
    TfraMonitorAthletes* MonitorFrame() const { return m_monitor; }

    void btnSetManagerSizeClick();
    void btnSetMonitorSizeClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormResize();
    void PlacePanels();

    TfraManagerAthletes* m_manager;
    TfraMonitorAthletes* m_monitor;
    bool m_resizing = false;
};

} // namespace Vaskel::Monitor
