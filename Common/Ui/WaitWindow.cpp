#include "Common/Ui/WaitWindow.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace Vaskel::Ui {
namespace {

std::vector<WaitWindowLink*>& WaitWindows()
{
    static std::vector<WaitWindowLink*> windows;
    return windows;
}

// The open messages, innermost last; a null entry is a message without a window.
std::vector<QPointer<QWidget>>& OpenMessages()
{
    static std::vector<QPointer<QWidget>> messages;
    return messages;
}

} // namespace

WaitWindowLink::WaitWindowLink()
{
    WaitWindows().push_back(this);
}

WaitWindowLink::~WaitWindowLink()
{
    std::vector<WaitWindowLink*>& windows = WaitWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

TMessageInFront::TMessageInFront(QWidget* message) : m_message(message)
{
    OpenMessages().push_back(m_message);
    if (OpenMessages().size() > 1)
        return;
    // A copy: a window may come or go while the others step aside.
    const std::vector<WaitWindowLink*> windows = WaitWindows();
    for (WaitWindowLink* window : windows)
        window->StepAside();
}

TMessageInFront::~TMessageInFront()
{
    std::vector<QPointer<QWidget>>& messages = OpenMessages();
    // Messages close innermost first; whichever this is, it is one less.
    const auto mine = std::find(messages.rbegin(), messages.rend(), m_message);
    if (mine != messages.rend())
        messages.erase(std::next(mine).base());
    else if (!messages.empty())
        messages.pop_back();
    if (!messages.empty())
        return;
    const std::vector<WaitWindowLink*> windows = WaitWindows();
    for (WaitWindowLink* window : windows)
        if (std::find(WaitWindows().begin(), WaitWindows().end(), window) != WaitWindows().end())
            window->ComeBack();
}

void TMessageInFront::BringToFront(QWidget* message)
{
    // Once the message's own loop runs (it is shown by then): in front and
    // active, wherever the window system had put it.
    QTimer::singleShot(0, message, [message] {
        if (!message->isVisible())
            return;
        message->raise();
        message->activateWindow();
    });
}

bool MessageOpen()
{
    return !OpenMessages().empty();
}

bool IsOpenMessage(const QWidget* window)
{
    if (window == nullptr)
        return false;
    const std::vector<QPointer<QWidget>>& messages = OpenMessages();
    return std::any_of(messages.begin(), messages.end(),
                       [window](const QPointer<QWidget>& message) { return message == window; });
}

bool IsWaitWindow(const QWidget* window)
{
    if (window == nullptr)
        return false;
    const std::vector<WaitWindowLink*>& windows = WaitWindows();
    return std::any_of(windows.begin(), windows.end(),
                       [window](WaitWindowLink* link) { return link->Window() == window; });
}

QWidget* MessageOwner()
{
    // The topmost modal dialog first: one that has just opened may not be
    // the active window yet, and a box owned by the window under it would
    // open behind it.
    QWidget* active = QApplication::activeModalWidget();
    if (active == nullptr)
        active = QApplication::activeWindow();
    // A wait window steps aside while the message is open: the message
    // stands over what the wait window stood over.
    while (active != nullptr && IsWaitWindow(active)) {
        QWidget* parent = active->parentWidget();
        active = parent != nullptr ? parent->window() : nullptr;
    }
    return active;
}

} // namespace Vaskel::Ui
