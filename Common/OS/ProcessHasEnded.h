#pragma once
// Whether a process has ended, for whoever cleans up what a process left
// behind (temporary files, folders, window files) and must never take what
// a running one still writes.
//
// Any thread.

namespace Vaskel::Os {

// True when no process has the id, or when the one that has it has ended
// and only waits for its parent to collect it (a zombie: killed or exited,
// it runs no more, but its id stays taken until then). False while it runs,
// including when it belongs to another user. An id below 1 names no
// process: true.
bool ProcessHasEnded(long processId);

} // namespace Vaskel::Os
