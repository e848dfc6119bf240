#pragma once
// TfrmCommon: the dialog that shows any frame modally. The caller creates
// it, hides btnApply, makes its frame with the dialog as owner, hands it to
// HostFrame, sets the caption, shows it modally and acts on OK (1). The
// hosted frame ends the dialog: the bottom panel with the dialog's own
// buttons stays hidden. Main thread; freed by its caller with the frame.
#include "Common/Ui/Form.h"

class QPushButton;

namespace Vaskel::Shell {

class TfrmCommon : public Ui::TForm {
    Q_OBJECT

public:
    explicit TfrmCommon(QWidget* owner = nullptr);
    ~TfrmCommon() override;

    // Makes panelMain the frame's parent, sizes the dialog and fills it with the frame.
    void HostFrame(QWidget* frame, int width, int height);

    QWidget* panelMain;
    QWidget* panelBottom;
    QPushButton* btnOk;
    QPushButton* btnApply;
    QPushButton* btnCancel;
};

} // namespace Vaskel::Shell
