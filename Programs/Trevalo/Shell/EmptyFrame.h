#pragma once
// TfraEmpty: the empty frame that stands in the main area while no log is
// shown: a titled frame with a blank title, no collapse buttons, that cannot
// be collapsed, and an empty panel below. Main thread; owned by its parent.
#include "Common/Ui/BaseFrame.h"

namespace Vaskel::Shell {

class TfraEmpty : public Ui::TfraBaseFrame {
    Q_OBJECT

public:
    explicit TfraEmpty(QWidget* owner = nullptr);
    ~TfraEmpty() override;

    QWidget* Panel1;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace Vaskel::Shell
