#pragma once
// TfrmWait: the small window that stays on top of all others while a run
// converts, naming the record being converted (" - Teams 3/12"). The run
// keeps the main thread and tells it through IProgressView; each time the
// window handles its pending events (paint, expose, move, but no input), so
// it paints from its first moment on and follows when it is moved. While a
// run may be stopped, Cancel, Esc and the window's close button ask it to
// stop (the run notices at its next record) and the window keeps every other
// window of the program from input. A summary ends it. A wait window: a
// message or file dialog that the run opens is in front of it, and it steps
// aside until that has closed. Owned by the main form; main thread.
#include "Common/Ui/WaitWindow.h"
#include "Programs/Converter/Model/ProgressText.h"

#include <QDialog>

#include <chrono>

class QLabel;
class QPushButton;

namespace Vaskel::Converter {

class TfrmWait : public Ui::TWaitWindow<QDialog>, public IProgressView {
    Q_OBJECT

public:
    explicit TfrmWait(QWidget* owner = nullptr);

    void ShowProcess(const std::string& text) override;
    void KeepAlive() override;
    bool CancelAsked() override { return m_cancelAsked; }
    // Offers Cancel (and takes the user's input) from now on, or no longer.
    void SetCancellable(bool cancellable);
    // Ends a run: the closing words in place of the record, shown for
    // `time` (not at all at 0), or until the user presses OK when negative.
    void ShowSummary(const std::string& text, bool completed, std::chrono::milliseconds time, bool cancelled = false);

    QLabel* lblCaption;
    QLabel* lblProcess;
    QPushButton* btnClose;    // shown with the summary
    QPushButton* btnCancel;   // shown while a run may be stopped

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void AskCancel();

    bool m_cancellable = false;
    bool m_cancelAsked = false;
};

} // namespace Vaskel::Converter
