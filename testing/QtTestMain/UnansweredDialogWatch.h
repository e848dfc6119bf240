#pragma once
// UnansweredDialogWatch: a dialog that waits for an answer no test gives (a
// question or message that took another road, one nobody catches) would
// hold its test until ctest gives up. The watch looks at the active modal
// dialog four times a second. A dialog that waits for an answer (opened with
// exec(), as every question, message and form of the programs is; not a
// progress window made modal with setWindowModality while work runs) and
// that for the whole bound has had no input (keys, clicks) and has shown no
// change (title, texts, values, the controls shown) fails the running test,
// naming its class, title and texts, and is closed (rejected; given up
// without its close hooks when they keep it open), so that the test goes
// on to its own checks and ends.
//
// A test that drives a dialog (types, clicks, steps a wizard through its
// pages, waits on work the dialog shows the progress of) keeps it open for
// as long as that takes.
//
// Main thread; watches from construction to destruction.
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <cstddef>

class QDialog;
class QWidget;

namespace Vaskel::Testing {

class UnansweredDialogWatch : public QObject {
public:
    explicit UnansweredDialogWatch(std::chrono::milliseconds bound);
    UnansweredDialogWatch(const UnansweredDialogWatch&) = delete;
    UnansweredDialogWatch& operator=(const UnansweredDialogWatch&) = delete;

    // 10 s, or the milliseconds in TREVALIX_UNANSWERED_DIALOG_MS (the watch's
    // own test shortens it for the test programs it starts).
    static std::chrono::milliseconds BoundFromEnvironment();

protected:
    // Input on the watched dialog counts as an answer being given.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Clock = std::chrono::steady_clock;

    void Check();
    void Watch(QDialog* dialog);

    std::chrono::milliseconds m_bound;
    QTimer m_timer;
    // Held as widgets: events still come while a dialog is destroyed, when
    // it is no longer a QDialog.
    QPointer<QWidget> m_dialog;      // the dialog watched, waiting since m_since
    std::size_t m_state = 0;         // what it showed when last looked at
    Clock::time_point m_since;
    QPointer<QWidget> m_closing;     // rejected by the watch, not gone yet
};

} // namespace Vaskel::Testing
