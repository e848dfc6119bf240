#pragma once
// KvExchangeWait runs the blocking work of one service exchange on a worker
// thread while the main thread goes on handling the window system's events:
// the windows keep painting and the wait window's Cancel button answers.
// Meanwhile user input (mouse, keys, closing a window) reaches only the
// wait window and any message opened meanwhile, so that nothing else can
// start another exchange or tear down what the exchange runs in.
//
// Main thread only; returns when the work has ended. The work must not touch
// widgets. Not copyable.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace Vaskel::CommunityUi {

class KvExchangeWait : public QObject {
    Q_OBJECT

public:
    // waitWindow: the one window that takes user input while the work runs (may be none).
    explicit KvExchangeWait(QWidget* waitWindow);
    KvExchangeWait(const KvExchangeWait&) = delete;
    KvExchangeWait& operator=(const KvExchangeWait&) = delete;

    // Runs `work` to its end on a worker thread; without an application
    // object, on this thread.
    void Run(const std::function<void()>& work);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_waitWindow;
};

} // namespace Vaskel::CommunityUi
