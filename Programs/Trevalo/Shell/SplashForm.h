#pragma once
// The splash screens: TfrmSplash, a borderless picture with a version line
// that closes (and frees itself) when clicked, and the product's own
// TfrmZkSplash with its copyright notice. Both are made at start-up and are
// not shown by the program. Main thread.
#include "Common/Ui/Form.h"

class QLabel;
class QTimer;

namespace Vaskel::Shell {

class TfrmSplash : public Ui::TForm {
    Q_OBJECT

public:
    explicit TfrmSplash(QWidget* owner = nullptr);
    ~TfrmSplash() override;

    QLabel* Image1;
    QLabel* lblVersion;
    QTimer* Timer1;

protected:
    void FormClose(Ui::TCloseAction& action) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private slots:
    void FormActivate();
    void Timer1Timer() {}
    void FormClick();
};

class TfrmZkSplash : public TfrmSplash {
    Q_OBJECT

public:
    explicit TfrmZkSplash(QWidget* owner = nullptr);

    QLabel* copyrightLabel;
};

} // namespace Vaskel::Shell
