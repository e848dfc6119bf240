/*
 * Passes diagnostic lines to two process-wide hooks, or drops them while a hook is null.
 */
#include "Common/OS/Trace.h"

#include <atomic>

namespace Vaskel::Os {
namespace {

std::atomic<void (*)(const char*)> g_text {nullptr};
std::atomic<bool (*)(const char*, const char*, int)> g_verifyFailed {nullptr};

} // namespace

void SetTraceHooks(const TraceHooks& hooks)
{
    g_text = hooks.text;
    g_verifyFailed = hooks.verifyFailed;
}

void Trace(const std::string& text)
{
    // One load into a local makes the null test and the call use the same pointer, even if
    // SetTraceHooks stores another in between.
    if (auto write = g_text.load())
        write(text.c_str());
}

bool VerifyFailed(const char* expression, const char* file, int line)
{
    if (auto write = g_verifyFailed.load())
        write(expression, file, line);
    return false;
}

} // namespace Vaskel::Os
