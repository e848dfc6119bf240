/*
 * Keeps one message handler for the whole process behind a lock and passes texts to it.
 */
#include "Common/SWToolkit/ShowMessage.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <mutex>
#include <utility>

namespace Vaskel::SwToolkit {
namespace {

// Built on first use, so calls during static initialisation work too.
std::mutex& HandlerLock()
{
    static std::mutex lock;
    return lock;
}

MessageHandler& Handler()
{
    static MessageHandler handler;
    return handler;
}

} // namespace

MessageHandler SetMessageHandler(MessageHandler handler)
{
    std::lock_guard<std::mutex> guard(HandlerLock());
    return std::exchange(Handler(), std::move(handler));
}

void ShowMessage(const std::string& text)
{
    // Called from a copy after the lock is released, so a handler may itself call ShowMessage or
    // SetMessageHandler.
    MessageHandler handler;
    {
        std::lock_guard<std::mutex> guard(HandlerLock());
        handler = Handler();
    }
    if (handler) {
        handler(text);
    } else {
        TraceText((text + "\n").c_str());
    }
}

} // namespace Vaskel::SwToolkit
