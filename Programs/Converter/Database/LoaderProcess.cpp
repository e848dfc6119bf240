/*
 * Runs a separate reader program that turns an old database into a copy, and turns the ways that
 * can go wrong into one exception whose text is meant for the user. Load starts the child with its
 * output streams on two pipes, then loops: it drains the pipes, asks whether the child has ended,
 * holds it to the limits and reports progress. Only once the child is gone does it read what is
 * left in the pipes and judge the outcome. The two line writers at the end produce the format that
 * ProgressLines takes apart, so they must change together.
 */
#include "Programs/Converter/Database/LoaderProcess.h"

#include "Common/OS/Process.h"
#include "Programs/Converter/Database/DatabaseChecks.h"
#include "Programs/Converter/Database/ProgramFolder.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Vaskel::Converter {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Asked in an #if of its own: a preprocessor without __has_feature could not parse the call, even
// behind a defined() test on the same line.
constexpr bool AddressSanitizer = true;
#else
constexpr bool AddressSanitizer = false;
#endif
#else
constexpr bool AddressSanitizer = false;
#endif

// In bytes; bounds both the error text kept and an unfinished progress line.
constexpr std::size_t KeptErrorOutput = 4096;
// The longest one round of the loop in Load waits for output, so a silent child is still held to
// its limits.
constexpr int PollMs = 50;

// Sole owner of a descriptor, so a throw in Load leaves no pipe end open. -1 means none.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { Close(); }
    int Get() const { return m_fd; }
    bool Open() const { return m_fd >= 0; }
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    void Reset(int fd)
    {
        Close();
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

// Close-on-exec keeps these descriptors out of the child; it gets only the copies dup2 makes as 1
// and 2, which do not carry the flag.
void MakePipe(Fd& readEnd, Fd& writeEnd)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("no pipe for the reader: ") + std::strerror(errno));
    readEnd.Reset(ends[0]);
    writeEnd.Reset(ends[1]);
}

class SpawnActions {
public:
    SpawnActions() { ::posix_spawn_file_actions_init(&m_actions); }
    ~SpawnActions() { ::posix_spawn_file_actions_destroy(&m_actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* Get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

// Resident memory of a running child, from /proc; 0 when it cannot be read.
std::size_t ResidentBytes(pid_t pid)
{
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    std::size_t size = 0;
    std::size_t resident = 0;
    if (!(statm >> size >> resident))
        return 0;
    // statm counts in pages. The 0 of a failed read is below the limit, so that round of the watch
    // passes.
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

void LimitChild(pid_t pid, const TLoaderLimits& limits)
{
    // For a limit of 90 s the soft limit is 91 s of processor time, which raises SIGXCPU, and the
    // hard one 92 s, which kills. Load's own deadline counts elapsed time, so it also catches a
    // child that merely waits.
    const auto cpuSeconds = static_cast<rlim_t>(
        std::chrono::duration_cast<std::chrono::seconds>(limits.time).count() + 1);
    const rlimit cpu{cpuSeconds, cpuSeconds + 1};
    ::prlimit(pid, RLIMIT_CPU, &cpu, nullptr);
    const rlimit noCore{0, 0};
    ::prlimit(pid, RLIMIT_CORE, &noCore, nullptr);
    // The resident-memory watch tells the user; this backstop, well above
    // it, stops an allocation too fast for the watch. The address sanitizer
    // reserves far more address space than it uses: its builds rely on the
    // watch alone.
    if (!AddressSanitizer) {
        const auto backstop = static_cast<rlim_t>(limits.memoryBytes) * 4;
        const rlimit space{backstop, backstop};
        ::prlimit(pid, RLIMIT_AS, &space, nullptr);
    }
}

std::string Megabytes(std::size_t bytes)
{
    return std::to_string(bytes / (1024 * 1024)) + " MB";
}

// Splits the progress lines of the child's standard output as they come.
class ProgressLines {
public:
    // A read may cut a line anywhere: from "a\t1\t5\nb\t2" the first line is taken and "b\t2"
    // waits for the rest.
    void Add(const char* bytes, std::size_t count)
    {
        m_pending.append(bytes, count);
        for (std::size_t end; (end = m_pending.find('\n')) != std::string::npos; m_pending.erase(0, end + 1))
            Take(m_pending.substr(0, end));
        if (m_pending.size() > KeptErrorOutput)   // no line is that long
            m_pending.clear();
    }
    const std::string& Table() const { return m_table; }
    int Done() const { return m_done; }
    int Count() const { return m_count; }
    const std::string& Error() const { return m_error; }

private:
    // "Orders\t300\t1200" sets the table, 300 done and 1200 in all; atoi stops at the tab. An
    // error's text is all that follows its first tab, further tabs included. Lines with too few
    // tabs are passed by.
    void Take(const std::string& line)
    {
        const auto first = line.find('\t');
        if (first == std::string::npos)
            return;
        if (line.compare(0, first, "ERROR") == 0) {
            m_error = line.substr(first + 1);
            return;
        }
        const auto second = line.find('\t', first + 1);
        if (second == std::string::npos)
            return;
        m_table = line.substr(0, first);
        m_done = std::atoi(line.c_str() + first + 1);
        m_count = std::atoi(line.c_str() + second + 1);
    }

    std::string m_pending;
    std::string m_table;
    int m_done = 0;
    int m_count = 0;
    std::string m_error;
};

} // namespace

std::filesystem::path TLoaderProcess::DefaultProgram()
{
    return ProgramFolder() / "OstrelLoader";
}

TLoaderProcess::TLoaderProcess(std::filesystem::path program, TLoaderLimits limits)
    : m_program(std::move(program)), m_limits(limits)
{
}

void TLoaderProcess::Load(const std::filesystem::path& source, const std::filesystem::path& destination,
                          const Progress& progress) const
{
    m_errorOutput.clear();
    // Does not return: the code after each call relies on the throw. Call it only when no child is
    // running, which could write the destination again after its removal. A failed removal is
    // ignored so that it does not hide the reason.
    const auto fail = [&](const std::string& why) {
        std::error_code ignored;
        std::filesystem::remove(destination, ignored);
        throw std::runtime_error("The old database " + source.string() + " could not be read: " + why + ". " +
                                 ChooseAnotherCopy());
    };
    if (!Os::IsRunnableFile(m_program))
        fail("its reader " + m_program.string() + " is missing");
    std::error_code sizeError;
    const std::uintmax_t sourceBytes = std::filesystem::file_size(source, sizeError);
    TLoaderLimits limits = m_limits;
    // An unknown size counts as 0 and gets the smallest share; file_size returns the largest
    // number on error, which would give the ceiling.
    limits.memoryBytes = LoaderMemoryFor(sizeError ? 0 : sourceBytes, m_limits.memoryBytes);

    Fd outRead, outWrite, errRead, errWrite;
    MakePipe(outRead, outWrite);
    MakePipe(errRead, errWrite);
    SpawnActions actions;
    ::posix_spawn_file_actions_addopen(actions.Get(), 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(actions.Get(), outWrite.Get(), 1);
    ::posix_spawn_file_actions_adddup2(actions.Get(), errWrite.Get(), 2);
    // argv wants writable characters, hence these copies, which must live until the spawn returns.
    std::string name = m_program.filename().string();
    std::string sourceText = source.string();
    std::string destinationText = destination.string();
    char* argv[] = {name.data(), sourceText.data(), destinationText.data(), nullptr};
    pid_t pid = -1;
    if (const int error = ::posix_spawn(&pid, m_program.c_str(), actions.Get(), nullptr, argv, environ); error != 0)
        fail("its reader " + m_program.string() + " did not start (" + std::strerror(error) + ")");
    LimitChild(pid, limits);
    // Whatever way this side leaves (a progress callback may throw), the
    // child does not outlive the wait.
    struct Reaper {
        pid_t pid;
        // Set once the pid has been waited for: the system may then give the number to another
        // process, which the destructor would kill.
        bool done = false;
        ~Reaper()
        {
            if (!done) {
                ::kill(pid, SIGKILL);
                Os::WaitForProcess(pid);
            }
        }
    } reaper{pid};
    // While this side held a write end, the pipes would never report their end.
    outWrite.Close();
    errWrite.Close();

    ProgressLines lines;
    std::size_t errorBytes = 0;
    std::string stopped;   // why this side ended the child
    int status = 0;
    bool ended = false;
    bool lost = false;
    const auto deadline = std::chrono::steady_clock::now() + m_limits.time;
    while (!ended) {
        // A closed stream gives -1, which poll skips, so after both have closed the loop waits out
        // PollMs instead of spinning.
        pollfd fds[2] = {{outRead.Get(), POLLIN, 0}, {errRead.Get(), POLLIN, 0}};
        if (::poll(fds, 2, PollMs) > 0) {
            char buffer[65536];
            // Not only POLLIN: a hang-up must be read too, to get the 0 that closes the stream.
            if (fds[0].revents != 0) {
                const ssize_t got = ::read(outRead.Get(), buffer, sizeof buffer);
                if (got > 0)
                    lines.Add(buffer, static_cast<std::size_t>(got));
                else if (got == 0 || errno != EINTR)
                    outRead.Close();
            }
            if (fds[1].revents != 0) {
                const ssize_t got = ::read(errRead.Get(), buffer, sizeof buffer);
                if (got > 0) {
                    const auto count = static_cast<std::size_t>(got);
                    // Output past the kept part is still read and counted, or the child would
                    // block on a full pipe. With 4000 bytes kept, a read of 300 adds 96 to the
                    // text and 300 to the count.
                    if (m_errorOutput.size() < KeptErrorOutput)
                        m_errorOutput.append(buffer, std::min(count, KeptErrorOutput - m_errorOutput.size()));
                    errorBytes += count;
                } else if (got == 0 || errno != EINTR) {
                    errRead.Close();
                }
            }
        }
        const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
        ended = reaped == pid;
        if (ended)
            break;
        if (reaped < 0 && errno != EINTR) {
            // Reaped elsewhere: how it ended is unknown, so its copy is not trusted.
            lost = true;
            reaper.done = true;
            break;
        }
        if (errorBytes > m_limits.errorOutputBytes)
            stopped = "its reader reported faults without end (more than " + Megabytes(m_limits.errorOutputBytes) +
                      " of messages)";
        else if (std::chrono::steady_clock::now() > deadline)
            stopped = "reading it took longer than " +
                      std::to_string(std::chrono::duration_cast<std::chrono::seconds>(m_limits.time).count()) + " s";
        else if (ResidentBytes(pid) > limits.memoryBytes)
            stopped = "reading it needed more than " + Megabytes(limits.memoryBytes) + " of memory";
        if (!stopped.empty())
            break;   // the reaper ends it
        // Called every round, with an empty name and zeros until the first progress line has come.
        if (progress)
            progress(lines.Table(), lines.Done(), lines.Count());
    }
    if (ended) {
        reaper.done = true;
    } else if (!stopped.empty()) {
        ::kill(pid, SIGKILL);
        Os::WaitForProcess(pid);
        reaper.done = true;
    }
    // What the child wrote last, before its end closed the streams.
    for (Fd* stream : {&outRead, &errRead}) {
        // Non-blocking, because a process the child started may still hold the write end, and a
        // plain read would wait for it.
        if (!stream->Open())
            continue;
        ::fcntl(stream->Get(), F_SETFL, O_NONBLOCK);
        char buffer[65536];
        for (ssize_t got; (got = ::read(stream->Get(), buffer, sizeof buffer)) > 0;) {
            if (stream == &outRead)
                lines.Add(buffer, static_cast<std::size_t>(got));
            else if (m_errorOutput.size() < KeptErrorOutput)
                m_errorOutput.append(buffer,
                                     std::min(static_cast<std::size_t>(got), KeptErrorOutput - m_errorOutput.size()));
        }
    }

    // These two cases come before any look at status, which was not filled in for them: its
    // initial 0 would read as a good exit.
    if (!stopped.empty())
        fail(stopped);
    if (lost)
        fail("its reader's end could not be followed");
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        if (signal == SIGXCPU)
            fail("reading it took longer than the time allowed");
        fail("its reader broke down on it (signal " + std::to_string(signal) + ", " + ::strsignal(signal) + ")");
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (lines.Error().empty())
            fail("its reader failed (exit code " + std::to_string(WEXITSTATUS(status)) + ")");
        // The reader names the file too; the sentence names it once.
        const std::string named = "cannot read the old database " + source.string() + ": ";
        // "cannot read the old database /a/b.mdb: no tables" becomes "no tables", as fail puts the
        // file's name in front.
        fail(lines.Error().starts_with(named) ? lines.Error().substr(named.size()) : lines.Error());
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(destination, error))
        fail("its reader wrote no copy");
}

std::size_t LoaderMemoryFor(std::uintmax_t sourceBytes, std::size_t ceiling)
{
    // 160 MB and eight bytes for each byte of the source, up to the ceiling: a 10 MB file gets 240
    // MB. Capping the size at a sixteenth of the range keeps the product and the sum from
    // overflowing.
    constexpr std::uintmax_t Base = std::uintmax_t{160} << 20;
    constexpr std::uintmax_t PerByte = 8;
    const std::uintmax_t share = Base + std::min<std::uintmax_t>(sourceBytes, UINTMAX_MAX / 16) * PerByte;
    return static_cast<std::size_t>(std::min<std::uintmax_t>(share, ceiling));
}

std::string LoaderProgressLine(const std::string& table, int done, int count)
{
    // Tabs and line ends separate the fields and lines, so one inside a table's name would shift
    // the counts.
    std::string line = table;
    for (char& c : line)
        if (c == '\t' || c == '\n')
            c = ' ';
    return line + "\t" + std::to_string(done) + "\t" + std::to_string(count) + "\n";
}

std::string LoaderErrorLine(const std::string& message)
{
    // Tabs may stay here: the reading side cuts an error line at its first tab only.
    std::string line = message;
    for (char& c : line)
        if (c == '\n')
            c = ' ';
    return "ERROR\t" + line + "\n";
}

} // namespace Vaskel::Converter
