#pragma once
// Reading an old Jet file in a child process. libmdb trusts the file it
// reads: a damaged file can make it read past its buffers, loop or fill the
// memory. The loader program (OstrelLoader, beside the converter) does the
// reading and writes the SQLite copy; this side starts it by absolute path
// with an argument vector, bounds its time, memory and error output, and
// takes the copy only when the child ended well. Whatever else happens
// becomes one plain sentence in the thrown error, and no copy is left.
//
// Qt-free; one call at a time per destination; the progress callback runs
// on the calling thread while it waits (it may pump the window's events).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Vaskel::Converter {

struct TLoaderLimits {
    std::chrono::milliseconds time{std::chrono::minutes(5)};
    // The most any file may take; a file takes no more than its own share
    // (LoaderMemoryFor), so a small damaged file is stopped early.
    std::size_t memoryBytes = std::size_t{1} << 30;
    // Error output beyond this is a runaway: a reader that fails on every
    // page says so without end.
    std::size_t errorOutputBytes = std::size_t{1} << 20;
};

class TLoaderProcess {
public:
    using Progress = std::function<void(const std::string& table, int done, int count)>;

    // The loader program beside the running program.
    static std::filesystem::path DefaultProgram();

    explicit TLoaderProcess(std::filesystem::path program = DefaultProgram(), TLoaderLimits limits = {});

    // Writes the tables of `source` into `destination` (which must not
    // exist). Throws std::runtime_error naming the source when the child
    // cannot be started, fails, crashes or exceeds a limit; `destination`
    // is removed then. `progress` is also called about every 50 ms while
    // the child works, with the latest table it named.
    void Load(const std::filesystem::path& source, const std::filesystem::path& destination,
              const Progress& progress = {}) const;

    // The start of the child's error output of the last Load (at most 4 KiB).
    const std::string& ErrorOutput() const { return m_errorOutput; }

    const std::filesystem::path& Program() const { return m_program; }
    const TLoaderLimits& Limits() const { return m_limits; }

private:
    std::filesystem::path m_program;
    TLoaderLimits m_limits;
    mutable std::string m_errorOutput;
};

// The memory the reader of a file of `sourceBytes` may take, at most
// `ceiling`: room for the reader, its row buffers and the SQLite copy, and
// a few times the file's size.
std::size_t LoaderMemoryFor(std::uintmax_t sourceBytes, std::size_t ceiling);

// The loader program's side of the exchange: one line per table on its
// standard output ("table\tdone\tcount"), and, when the load fails, one line
// "ERROR\t" + message as its last. Exit code 0 only when the copy is whole.
std::string LoaderProgressLine(const std::string& table, int done, int count);
std::string LoaderErrorLine(const std::string& message);

} // namespace Vaskel::Converter
