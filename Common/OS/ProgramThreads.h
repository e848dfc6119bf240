#pragma once
// The threads the program has started and not yet joined, by what they do.
// A process forked while one of them runs would hold, for good, every lock
// that thread held at that moment: the fork copies the memory, not the
// thread. The thread classes of this layer count theirs from Resume until
// the join; an owner of another thread counts it with a ProgramThreadMark
// held from the thread's start until it is joined.
//
// Counted per copy of this layer: a shared library that carries its own copy
// keeps its own count. Any thread.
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

// The roles of the threads counted now, one entry a thread, oldest first.
std::vector<std::string> RunningProgramThreads();

} // namespace Vaskel::Os
