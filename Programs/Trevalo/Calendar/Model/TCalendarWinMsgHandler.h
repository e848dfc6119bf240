#pragma once
// TCalendarWinMsgHandler: turns a double click on a calendar cell into
// CalendarDblClickEvent once the click handling has returned. The cell posts
// the message "ChangeCalendarViewOnDblClick" to the main thread's queue; the
// event loop delivers it later to WndProc, which publishes the event. The
// message stays inside the process.
//
// One per process (Instance), made at the first double click, alive until
// exit. Post: main thread (any thread would do); WndProc: main thread.
namespace Vaskel::Calendar {

class TCalendarWinMsgHandler {
public:
    static TCalendarWinMsgHandler& Instance();

    // Queues the double-click message for the main thread's event loop.
    void PostDoubleClick();
    // The queued message arrived: publishes CalendarDblClickEvent when it
    // is the double-click message; anything else is ignored.
    void WndProc(unsigned message);

    unsigned Message() const { return m_message; }

    TCalendarWinMsgHandler(const TCalendarWinMsgHandler&) = delete;
    TCalendarWinMsgHandler& operator=(const TCalendarWinMsgHandler&) = delete;

private:
    TCalendarWinMsgHandler();

    unsigned m_message;
};

} // namespace Vaskel::Calendar
