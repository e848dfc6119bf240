/*
 * Defers a double click by a trip through the main thread's queue: PostDoubleClick wraps the
 * registered message id in a functor, whose Execute hands the id back to WndProc, which publishes
 * the event on a match.
 */
#include "Programs/Trevalo/Calendar/Model/TCalendarWinMsgHandler.h"

#include "Common/OS/Functor.h"
#include "Common/OS/FunctorMgr.h"
#include "Common/OS/WindowMessages.h"
#include "Programs/Trevalo/Calendar/Model/CalendarEvents.h"

namespace Vaskel::Calendar {
namespace {

// The queued message: delivered by the main thread's event loop.
class DoubleClickMessage : public SwToolkit::FunctorAbs {
public:
    DoubleClickMessage(TCalendarWinMsgHandler& handler, unsigned message) : m_handler(handler), m_message(message) {}
    void Execute() override { m_handler.WndProc(m_message); }

private:
    // Refers to the function-local static of Instance, so the handler still exists when the event
    // loop runs this after PostDoubleClick has returned.
    TCalendarWinMsgHandler& m_handler;
    unsigned m_message;
};

} // namespace

TCalendarWinMsgHandler& TCalendarWinMsgHandler::Instance()
{
    static TCalendarWinMsgHandler instance;
    return instance;
}

TCalendarWinMsgHandler::TCalendarWinMsgHandler()
    : m_message(Os::RegisterWindowMessage("ChangeCalendarViewOnDblClick"))
{
}

void TCalendarWinMsgHandler::PostDoubleClick()
{
    Os::FunctorMgr::Instance().PostFunctor(new DoubleClickMessage(*this, m_message));
}

void TCalendarWinMsgHandler::WndProc(unsigned message)
{
    if (message == m_message)
        PublishEvent<CalendarDblClickEvent>(DblClickData {});
}

} // namespace Vaskel::Calendar
