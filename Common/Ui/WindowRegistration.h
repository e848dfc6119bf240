#pragma once
// TWindowRegistration: makes a Qt window (a main form, a login dialog)
// reachable by the other programs of the suite through the window-message
// layer (Common/OS/WindowMessages.h): registers it under a class name and
// title, pumps its socket from the Qt event loop, and restores and raises the
// window when asked to. Other messages go to the handler, when one is set.
//
// When the runtime folder cannot be used the window simply stays unknown to
// other programs (the reason is traced). Main thread; owned by the window.
#include "Common/OS/WindowMessages.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;
class QWidget;

namespace Vaskel::Ui {

class TWindowRegistration : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<Os::LRESULT(const Os::WindowMessage& message)>;

    TWindowRegistration(QWidget* window, const std::string& className, Handler handler = {});
    ~TWindowRegistration() override;

    // 0 when the window could not be registered.
    Os::HWND Handle() const;
    void SetTitle(const std::string& title);

private:
    Os::LRESULT Receive(const Os::WindowMessage& message);

    QWidget* m_window;   // the owner
    Handler m_handler;
    std::unique_ptr<Os::TMessageWindow> m_messageWindow;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace Vaskel::Ui
