/*
 * Runs a list of steps one by one through zero-length timers. Start, or the first paint of an
 * awaited window, leads to Schedule; its timer runs one step with RunNext and schedules again
 * until the list is done or stopped. Complete shares m_next with the timer, so a step it has run
 * is not repeated by a timer still pending.
 */
#include "Programs/Trevalo/Shell/DeferredSteps.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <exception>

namespace Vaskel::Shell {

TDeferredSteps::TDeferredSteps(ErrorHandler onError, QObject* parent)
    : QObject(parent), m_onError(std::move(onError))
{
}

// A step added from inside a running step is picked up by itself; one added after the list ran dry
// needs another Start.
void TDeferredSteps::Add(std::function<void()> step)
{
    m_steps.push_back(std::move(step));
}

void TDeferredSteps::Start()
{
    Schedule();
}

void TDeferredSteps::StartAfterPaintOf(QWidget& window)
{
    if (m_awaitedWindow != nullptr)
        return;
    m_awaitedWindow = &window;
    window.installEventFilter(this);
    connect(&window, &QObject::destroyed, this, [this](QObject* gone) {
        if (gone == m_awaitedWindow) {
            m_awaitedWindow = nullptr;
            Start();
        }
    });
}

bool TDeferredSteps::eventFilter(QObject* watched, QEvent* event)
{
    // The paint itself runs first: the steps are queued behind it.
    if (watched == m_awaitedWindow && (event->type() == QEvent::Paint || event->type() == QEvent::Hide)) {
        watched->removeEventFilter(this);
        m_awaitedWindow = nullptr;
        Start();
    }
    return QObject::eventFilter(watched, event);
}

void TDeferredSteps::Schedule()
{
    if (m_scheduled || m_stopped || Done())
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the step runs, or the Schedule call after it would return at once and the
        // chain would end.
        m_scheduled = false;
        RunNext();
        Schedule();
    });
}

// Works on a copy of the step, since a step that calls Add may make the vector move its elements.
void TDeferredSteps::RunNext()
{
    if (m_stopped || Done())
        return;
    // Counted before it runs: a step that asks for the rest to be completed
    // does not run itself again.
    const std::function<void()> step = m_steps[m_next++];
    try {
        step();
    } catch (const std::exception& error) {
        if (m_onError)
            m_onError(error.what());
    }
}

void TDeferredSteps::Complete()
{
    while (!m_stopped && !Done())
        RunNext();
}

void TDeferredSteps::Stop()
{
    m_stopped = true;
}

} // namespace Vaskel::Shell
