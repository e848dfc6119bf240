#pragma once
// The threads that run beside the calling one. A process forked while one
// of them runs would hold, for good, every lock that thread held at that
// moment: the fork copies the memory, not the thread.
//
// What runs is read from the kernel's list of the process's threads, so
// every thread counts whoever started it: the thread classes of this layer,
// a plain std::thread or std::async, Qt's, and the threads of a shared
// library that carries its own copy of this layer. Only a sanitizer's own
// threads are left out: they run none of the program's code, and the
// sanitizer readies its runtime for a fork itself.
//
// A mark names a thread and keeps it counted until its join, also once its
// body has returned: the thread classes of this layer hold one from Resume
// until the join; an owner of another thread may hold a ProgramThreadMark
// from the thread's start until it is joined.
//
// Any thread.
#include <chrono>
#include <list>
#include <string>
#include <vector>

namespace Vaskel::Os {

class ProgramThreadMark {
public:
    // Counts one thread under `role` until the mark goes.
    explicit ProgramThreadMark(std::string role);
    ~ProgramThreadMark();
    ProgramThreadMark(const ProgramThreadMark&) = delete;
    ProgramThreadMark& operator=(const ProgramThreadMark&) = delete;

private:
    std::list<std::string>::iterator m_entry;
};

// What runs beside the calling thread now: the roles of the marks held,
// oldest first, then every other thread of the process as
// "thread <id> (<name>)" (a marked thread is listed both ways). Empty when
// the calling thread runs alone.
//
// A thread joined a moment ago may be listed by the kernel until its end is
// done. Given a `settle` time, while no mark is held, unmarked threads are
// looked at again until they are gone, at most that long.
std::vector<std::string> RunningProgramThreads(std::chrono::milliseconds settle = std::chrono::milliseconds(0));

} // namespace Vaskel::Os
