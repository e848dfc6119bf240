#pragma once
// Work that can wait a little, done in steps from the event loop: one step
// per turn of the loop, so that a window already on the screen keeps
// painting and answering between them. Whoever needs the work done calls
// Complete, which runs the steps still left at once, in their order.
//
// A step that throws is reported by the handler given and counts as done.
// Main thread only.
#include <QObject>

class QWidget;

#include <functional>
#include <string>
#include <vector>

namespace Vaskel::Shell {

class TDeferredSteps : public QObject {
public:
    using ErrorHandler = std::function<void(const std::string& message)>;

    explicit TDeferredSteps(ErrorHandler onError, QObject* parent = nullptr);

    // Appends a step; steps run in the order added.
    void Add(std::function<void()> step);
    // Runs the steps from the event loop, one per turn, from the next turn on.
    void Start();
    // As Start, once the window has been painted for the first time (or
    // has gone): what it shows comes first.
    void StartAfterPaintOf(QWidget& window);
    // Runs every step left, now. Idempotent; safe from inside a step (the
    // step that runs is not run again).
    void Complete();
    // No step runs any more (the window is closing).
    void Stop();

    bool Done() const { return m_next >= m_steps.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunNext();
    void Schedule();

    ErrorHandler m_onError;
    std::vector<std::function<void()>> m_steps;
    std::size_t m_next = 0;
    bool m_scheduled = false;
    bool m_stopped = false;
    QObject* m_awaitedWindow = nullptr;
};

} // namespace Vaskel::Shell
