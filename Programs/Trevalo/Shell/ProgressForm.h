#pragma once
// TfrmProgress: the wait window shown while a long action runs on the
// main thread: one line of text, optionally a progress bar, a Cancel button
// and a per-step callback. One instance (frmProgress) is made at start-up and
// reused. While shown, a 500 ms timer keeps it in front; in hidden mode it
// stays invisible while callers still drive the callback. A wait window: a
// message or question opened while it is shown is in front of it, and it
// steps aside until the message has closed.
//
// Complete() blocks the main thread about 3 ms per remaining bar unit. Main
// thread only.
#include "Common/Ui/Form.h"
#include "Common/Ui/WaitWindow.h"

#include <functional>
#include <string>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace Vaskel::CommunityUi {
struct KvProgressWindow;
}

namespace Vaskel::Shell {

class TfrmProgress : public Ui::TWaitWindow<Ui::TForm> {
    Q_OBJECT

public:
    using CancelHandler = std::function<void(QObject* sender)>;
    using ProgressCallback = std::function<void(int percent, const std::string& message)>;

    explicit TfrmProgress(QWidget* owner = nullptr);
    ~TfrmProgress() override;

    void ShowProgress(const std::string& message);
    void SetHidden(bool hidden);
    bool Hidden() const { return m_hidden; }
    void Complete();
    void Reset();

    // Counters of the callers; the window itself does not read them.
    int current = 1;
    int total = 1;
    int scale = 100;
    CancelHandler OnCancel;
    ProgressCallback OnProgress;
    void* progressData = nullptr;

    // Controls, named as on the form.
    QLabel* lblMessage;
    QFrame* Bevel1;
    QLabel* Image;
    QProgressBar* pbar;
    QPushButton* btnCancel;
    QTimer* timToFrontPerkele;

protected:
    void FormClose(Ui::TCloseAction& action) override;
    void FormHide() override;

private slots:
    void timToFrontPerkeleTimer();
    void btnCancelClick();

private:
    int m_first = 0;
    bool m_hidden = false;
};

extern TfrmProgress* frmProgress;

// The community exchanges' wait window: the shared instance, with its Cancel
// button while an exchange may be stopped; nothing while there is none.
CommunityUi::KvProgressWindow ExchangeWaitWindow();

} // namespace Vaskel::Shell
