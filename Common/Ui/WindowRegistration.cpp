/*
 * Ties a message window's socket to the Qt event loop and answers what arrives there. The notifier
 * calls Dispatch when the descriptor becomes readable; Receive handles restore and foreground
 * requests itself and offers the rest to the handler. If registration fails, m_messageWindow stays
 * null, which Handle and SetTitle check for.
 */
#include "Common/Ui/WindowRegistration.h"

#include "Common/SWToolkit/ErrorLog.h"
#include "Common/Ui/QtText.h"

#include <QSocketNotifier>
#include <QWidget>

#include <system_error>

namespace Vaskel::Ui {

TWindowRegistration::TWindowRegistration(QWidget* window, const std::string& className, Handler handler)
    : QObject(window), m_window(window), m_handler(std::move(handler))
{
    try {
        m_messageWindow = std::make_unique<Os::TMessageWindow>(
            className, Ui::FromQString(window->windowTitle()),
            [this](const Os::WindowMessage& message) { return Receive(message); });
        m_notifier = new QSocketNotifier(m_messageWindow->Descriptor(), QSocketNotifier::Read, this);
        // Connected only once m_messageWindow exists, so the lambda needs no null check.
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { m_messageWindow->Dispatch(); });
    } catch (const std::system_error& error) {
        DebugTrace() << "TWindowRegistration " << className << ": " << error.what() << "\n";
    }
}

TWindowRegistration::~TWindowRegistration()
{
    // Left to QObject, this child would be deleted only after the members, m_messageWindow among
    // them.
    delete m_notifier;   // before the socket it watches closes
}

Os::HWND TWindowRegistration::Handle() const
{
    return m_messageWindow ? m_messageWindow->Handle() : 0;
}

void TWindowRegistration::SetTitle(const std::string& title)
{
    if (!m_messageWindow)
        return;
    try {
        m_messageWindow->SetTitle(title);
    } catch (const std::exception& error) {
        DebugTrace() << "TWindowRegistration::SetTitle: " << error.what() << "\n";
    }
}

Os::LRESULT TWindowRegistration::Receive(const Os::WindowMessage& message)
{
    if (message.message == Os::WM_SHOWWINDOW_COMMAND && message.wParam == Os::SW_RESTORE) {
        m_window->showNormal();
        return 1;
    }
    if (message.message == Os::WM_SETFOREGROUND) {
        m_window->raise();
        m_window->activateWindow();
        return 1;
    }
    // Without a handler, 0 is the answer to any other message.
    return m_handler ? m_handler(message) : 0;
}

} // namespace Vaskel::Ui
