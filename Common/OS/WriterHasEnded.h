#pragma once
// Whether the process that wrote a file has ended, for a file that carries
// only its writer's process id in its name (a save's temporary file): judged
// as the notes of unfinished writes judge their runs (ProcessIdentity), the
// file's last change standing in for the moment the writer was known to run.
// The writer has ended when no process has its id, when the one that has it
// only waits to be collected, or when the one that has it started after the
// file was last changed: a process given the id later cannot have written
// it. A process that has the id and started before the change is taken for
// the writer, and so is one whose start cannot be read: its files stay.
//
// Any thread.
#include <chrono>
#include <ctime>

namespace Vaskel::Os {

bool WriterHasEnded(long processId, std::chrono::system_clock::time_point lastChange);
// The same with the file's change time as stat gives it (st_mtim).
bool WriterHasEnded(long processId, const timespec& lastChange);

} // namespace Vaskel::Os
