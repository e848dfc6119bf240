#pragma once
// TNamedMutex: the stand-in for a named mutex that tells a program whether
// another copy already runs. It is an flock on "<name>.lock" in the user's
// runtime folder (RuntimeFolder.h), held from construction until the object
// dies or the process ends; the kernel drops the lock of a crashed process,
// so a stale lock file never keeps the program from starting.
//
// A holder that is ending says so (MarkClosing, a second lock on
// "<name>.closing"): a start made meanwhile waits for the lock (Acquire)
// instead of handing itself to a program that is going away.
//
// Names are limited to letters, digits, '.', '-' and '_'; other characters
// become '_' so that a name never leaves the folder. Not copyable.
#include <chrono>
#include <filesystem>
#include <string>

namespace Vaskel::Os {

class TNamedMutex {
public:
    // Takes the lock, or finds it taken by another process (AlreadyExists).
    // Throws std::system_error when the runtime folder or the lock file cannot
    // be used.
    explicit TNamedMutex(const std::string& name);
    ~TNamedMutex();
    TNamedMutex(const TNamedMutex&) = delete;
    TNamedMutex& operator=(const TNamedMutex&) = delete;

    // True when another process held the lock at construction (the last
    // error 183 of the Windows call).
    bool AlreadyExists() const { return m_alreadyExists; }

    // Tries to take the lock until it is free or `timeout` has passed; true
    // when this object holds it then (AlreadyExists turns false). Throws
    // std::system_error as the constructor does.
    bool Acquire(std::chrono::milliseconds timeout);

    // Called by the holder when it starts to end; held until it dies. Never
    // throws: a mark that cannot be made is left out.
    void MarkClosing();
    // True while the process that holds the lock has marked itself closing.
    // Throws std::system_error as the constructor does.
    bool HolderClosing() const;

private:
    std::filesystem::path m_file;
    int m_descriptor = -1;   // open while this object holds the lock
    int m_closing = -1;      // open while this holder is marked closing
    bool m_alreadyExists = false;
};

// The name as it is used in file names of the runtime folder.
std::string RuntimeFileName(const std::string& name);

} // namespace Vaskel::Os
