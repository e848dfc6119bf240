#pragma once
// The OS layer's diagnostic lines. The error log lives above this layer, so
// the OS layer writes through hooks that the error log fills when it is
// linked in; until then (and in a program without an error log) the lines
// are dropped. Any thread may trace; the hooks are set once, before threads
// start (the error log sets them while static objects are built).
#include <string>

namespace Vaskel::Os {

struct TraceHooks {
    void (*text)(const char* text) = nullptr;   // one line, ended by the caller with "\n"
    bool (*verifyFailed)(const char* expression, const char* file, int line) = nullptr;
};

void SetTraceHooks(const TraceHooks& hooks);

void Trace(const std::string& text);

// Writes the failed check through the hook; always false.
bool VerifyFailed(const char* expression, const char* file, int line);

} // namespace Vaskel::Os

// The OS layer's check: evaluates the expression; when false, writes one
// check line through the hook and yields false. Never throws.
#define OS_VERIFY(expression) \
    (static_cast<bool>(expression) ? true : ::Vaskel::Os::VerifyFailed(#expression, __FILE__, __LINE__))
