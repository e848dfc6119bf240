#pragma once
// The about boxes: TfrmAbout, the generic one, and TZkfrmAbout, the
// program's own with its picture and notice. ShowAboutBox is the Help menu's
// About command: a fresh box titled with the edition and the full version.
// Main thread.
#include "Common/Ui/Form.h"

class QFrame;
class QLabel;
class QPushButton;

namespace Vaskel::Shell {

class TfrmAbout : public Ui::TForm {
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget* owner = nullptr);
    ~TfrmAbout() override;

    QFrame* bvlTop;
    QFrame* bvlBottom;
    QLabel* lblVersion;
    QLabel* lblCopyright;
    QLabel* lblCaption;
    QPushButton* btnClose;

private slots:
    void btnCloseClick();
};

class TZkfrmAbout : public TfrmAbout {
    Q_OBJECT

public:
    explicit TZkfrmAbout(QWidget* owner = nullptr);

    QLabel* Image1;
    QLabel* lblAboutVersion;
    QLabel* copyrightLabel;
};

// Shows a fresh TZkfrmAbout owned by `owner` modally and frees it.
void ShowAboutBox(QWidget* owner);

} // namespace Vaskel::Shell
