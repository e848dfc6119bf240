#pragma once
// TfrmAbout: the monitor's about box, titled with the program's name and
// its full four-part version.
#include "Common/Ui/Form.h"

class QLabel;
class QPushButton;

namespace Vaskel::Monitor {

class TfrmAbout : public Ui::TForm {
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget* owner = nullptr);
    ~TfrmAbout() override;

    QLabel* pnlMain;
    QWidget* pnlBottom;
    QPushButton* btnClose;

    void btnCloseClick();
};

} // namespace Vaskel::Monitor
