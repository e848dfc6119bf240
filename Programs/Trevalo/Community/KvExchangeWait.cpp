#include "Programs/Trevalo/Community/KvExchangeWait.h"

#include "Common/Ui/WaitWindow.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>

#include <thread>

namespace Vaskel::CommunityUi {

namespace {

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

KvExchangeWait::KvExchangeWait(QWidget* waitWindow) : m_waitWindow(waitWindow)
{
}

void KvExchangeWait::Run(const std::function<void()>& work)
{
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    QEventLoop loop;
    qApp->installEventFilter(this);
    std::thread worker([&] {
        work();
        // Queued to the main thread: it ends the loop even when posted before the loop runs.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    qApp->removeEventFilter(this);
}

bool KvExchangeWait::eventFilter(QObject* watched, QEvent* event)
{
    // A window the user closes is user input too; one the program closes is not.
    const bool userClose = event->type() == QEvent::Close && event->spontaneous();
    if (!IsUserInput(event->type()) && !userClose)
        return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    const bool toWaitWindow = m_waitWindow && (widget == m_waitWindow || m_waitWindow->isAncestorOf(widget));
    // A message opened meanwhile (the wait window steps aside for it) is
    // answered as ever.
    return !toWaitWindow && !Ui::IsOpenMessage(widget->window());
}

} // namespace Vaskel::CommunityUi
