#pragma once
// Wait and progress windows stand in front of the program while work keeps
// the main thread busy. A message that the work raises must never open
// under one of them, where the user can neither read nor answer it and the
// program looks frozen.
//
// So every wait window is a TWaitWindow, and every message box or question
// holds a TMessageInFront while it is open: meanwhile each wait window that
// is shown steps aside (it is hidden, and whatever its owner does to show
// it again waits), and the message is the active window, in front. When the
// last open message has closed, the wait windows come back in front as
// their owners last wanted them, shown or hidden. A wait window made while
// a message is open waits aside from the start, as the others do.
//
// Main thread only.
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace Vaskel::Ui {

// True while a message box or question is open.
bool MessageOpen();

// The part of a wait window that the messages reach; registered for its
// lifetime. Use TWaitWindow.
class WaitWindowLink {
public:
    WaitWindowLink();
    virtual ~WaitWindowLink();
    WaitWindowLink(const WaitWindowLink&) = delete;
    WaitWindowLink& operator=(const WaitWindowLink&) = delete;

    virtual QWidget* Window() = 0;
    virtual void StepAside() = 0;
    virtual void ComeBack() = 0;
};

// A wait window over any widget class: Base is QWidget, QDialog or a form.
template <class Base>
class TWaitWindow : public Base, private WaitWindowLink {
public:
    using Base::Base;

    void setVisible(bool visible) override
    {
        if (m_aside) {
            m_wanted = visible;
            return;
        }
        Base::setVisible(visible);
    }

    // True while an open message keeps the window aside.
    bool SteppedAside() const { return m_aside; }

protected:
    bool event(QEvent* event) override
    {
        // Asked before the base handles it: a deferred delete ends the
        // window there, and nothing of it may be touched after.
        const bool close = event->type() == QEvent::Close;
        const bool handled = Base::event(event);
        // Closed while aside: a hidden window is not hidden again, so the
        // close alone says that its owner is done with it.
        if (close && m_aside && event->isAccepted())
            m_wanted = false;
        return handled;
    }

private:
    QWidget* Window() override { return this; }

    void StepAside() override
    {
        if (m_aside)
            return;
        m_wanted = Base::isVisible();
        if (m_wanted)
            Base::setVisible(false);
        m_aside = true;
    }

    void ComeBack() override
    {
        if (!m_aside)
            return;
        m_aside = false;
        if (m_wanted) {
            Base::setVisible(true);
            Base::raise();
        }
    }

    bool m_aside = MessageOpen();
    bool m_wanted = false;   // what the owner last asked for while aside
};

// Held by a message box or question from just before it shows until it has
// closed: the wait windows step aside meanwhile.
class TMessageInFront {
public:
    // message: the window that asks (may be none).
    explicit TMessageInFront(QWidget* message = nullptr);
    ~TMessageInFront();
    TMessageInFront(const TMessageInFront&) = delete;
    TMessageInFront& operator=(const TMessageInFront&) = delete;

    // Shows the message in front and makes it the active window once its
    // modal loop runs (call right before exec()).
    static void BringToFront(QWidget* message);

private:
    QPointer<QWidget> m_message;
};

// True when the window is one of the open messages: user input meant for it
// must reach it, whatever else is held back meanwhile.
bool IsOpenMessage(const QWidget* window);

// The window a message opens over: the topmost modal dialog, else the
// active window, or in place of a wait window the window it stands over
// (none when it stands alone).
QWidget* MessageOwner();

// True when the window is a wait window.
bool IsWaitWindow(const QWidget* window);

} // namespace Vaskel::Ui
