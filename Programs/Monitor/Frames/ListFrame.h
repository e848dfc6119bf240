#pragma once
// TfraListFrame: a base frame of the left column whose content (panMain)
// fills the frame below its title panel.
#include "Common/Ui/BaseFrame.h"

namespace Vaskel::Monitor {

class TfraListFrame : public Ui::TfraBaseFrame {
    Q_OBJECT

public:
    explicit TfraListFrame(QWidget* owner = nullptr);

    QWidget* panMain;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceMain();
};

} // namespace Vaskel::Monitor
