#include "Common/SWToolkit/ErrorLog.h"

#include "Common/OS/Lock.h"
#include "Common/OS/Mutex.h"
#include "Common/OS/TickCount.h"
#include "Common/OS/Trace.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>

namespace Vaskel {
namespace {

// Every stamp counts from here. Taken on first use, and at the latest while
// static objects are constructed, so that early static writers see it too.
std::uint32_t StartTick()
{
    static const std::uint32_t tick = Os::GetTickCount();
    return tick;
}
[[maybe_unused]] const std::uint32_t g_startTickTaken = StartTick();

// The OS layer below writes its lines through these hooks.
[[maybe_unused]] const bool g_osTraceHooked = [] {
    Os::SetTraceHooks({&TraceText, &VerifyFailed});
    return true;
}();

std::string Now()
{
    return LogStamp(Os::GetTickCount() - StartTick());
}

// The header's date in the C library's "%c"-like form, spelled out by hand so
// that the user's locale can never change it.
std::string HeaderDate()
{
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d", days[local.tm_wday % 7],
                  months[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec, local.tm_year + 1900);
    return text;
}

class ErrorFile {
public:
    static ErrorFile& Instance()
    {
        // Built in static storage and never destroyed: static destructors may
        // still log at exit, and a library unloaded with dlclose leaves no heap
        // block behind.
        alignas(ErrorFile) static unsigned char storage[sizeof(ErrorFile)];
        static ErrorFile* const instance = new (storage) ErrorFile;
        return *instance;
    }

    Os::CriticalSection& Lock() { return m_lock; }

    // Caller holds the lock.
    std::FILE* GetFile()
    {
        if (!m_file) {
            // After a close the run's earlier lines are in the file: they stay.
            m_file = std::fopen(m_fileName, m_append || m_closed ? "a" : "w");
            if (m_file && m_header && !m_closed) {
                std::fprintf(m_file, "------------------- Error Log %s -------------------\n",
                             HeaderDate().c_str());
            }
        }
        return m_file;
    }

    // Caller holds the lock.
    void SetFileName(const char* fileName)
    {
        const std::size_t length = std::strlen(fileName);
        if (length >= sizeof m_fileName || std::strcmp(fileName, m_fileName) == 0)
            return;   // a name longer than any path could not be opened anyway
        const std::string oldName = m_fileName;
        std::memcpy(m_fileName, fileName, length + 1);
        if (!m_file && !m_closed)
            return;
        if (m_file)
            std::fclose(m_file);
        m_closed = false;
        m_file = std::fopen(m_fileName, m_append ? "a" : "w");
        if (!m_file)
            return;
        if (std::FILE* old = std::fopen(oldName.c_str(), "r")) {
            char line[1000];
            while (std::fgets(line, sizeof line, old))
                std::fputs(line, m_file);
            std::fclose(old);
        }
        std::fprintf(m_file, "%s ErrorLogFile changed '%s' -> '%s'\n", Now().c_str(),
                     oldName.c_str(), m_fileName);
        std::fflush(m_file);
    }

    // Caller holds the lock.
    void Close()
    {
        if (!m_file)
            return;
        std::fclose(m_file);
        m_file = nullptr;
        m_closed = true;
    }

    const char* FileName() const { return m_fileName; }
    void SetHeader(bool written) { m_header = written; }
    void SetAppend(bool append) { m_append = append; }

private:
    ErrorFile() = default;

    // A fixed array rather than a std::string: the object outlives every
    // destructor and must own no heap memory.
    char m_fileName[4096] = "ErrorLog.txt";
    std::FILE* m_file = nullptr;     // open from the first line written
    bool m_closed = false;           // lines were written, then the file was closed
    bool m_header = true;            // the file begins with a header line
    bool m_append = false;           // the first line goes after the earlier content
    Os::CriticalSection m_lock;      // every write and every rename
};

const char* BaseName(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '/' || *p == '\\')
            name = p + 1;
    }
    return name;
}

} // namespace

std::string LogStamp(std::uint32_t elapsedMs)
{
    char text[32];
    std::snprintf(text, sizeof text, "[%u.%03u]", elapsedMs / 1000u, elapsedMs % 1000u);
    return text;
}

void SetErrorLogFile(const char* fileName)
{
    if (!fileName)
        return;
    ErrorFile& log = ErrorFile::Instance();
    SwToolkit::TLock<Os::CriticalSection> guard(log.Lock());
    log.SetFileName(fileName);
}

void SetErrorLogFile(const std::string& fileName)
{
    SetErrorLogFile(fileName.c_str());
}

void SetErrorLogHeader(bool written)
{
    ErrorFile& log = ErrorFile::Instance();
    SwToolkit::TLock<Os::CriticalSection> guard(log.Lock());
    log.SetHeader(written);
}

void SetErrorLogAppend(bool append)
{
    ErrorFile& log = ErrorFile::Instance();
    SwToolkit::TLock<Os::CriticalSection> guard(log.Lock());
    log.SetAppend(append);
}

void CloseErrorLogFile()
{
    ErrorFile& log = ErrorFile::Instance();
    SwToolkit::TLock<Os::CriticalSection> guard(log.Lock());
    log.Close();
}

std::string ErrorLogFileName()
{
    ErrorFile& log = ErrorFile::Instance();
    SwToolkit::TLock<Os::CriticalSection> guard(log.Lock());
    return log.FileName();
}

bool VerifyFailed(const char* expression, const char* file, int line)
{
    ErrorFile& log = ErrorFile::Instance();
    SwToolkit::TLock<Os::CriticalSection> guard(log.Lock());
    if (std::FILE* out = log.GetFile()) {
        std::fprintf(out, "%s VERIFY(%s) failed: file: %s, line: %d\n", Now().c_str(),
                     expression ? expression : "", BaseName(file ? file : ""), line);
        std::fflush(out);
    }
    return false;
}

void TraceText(const char* text)
{
    if (!text)
        return;
    DebugTrace trace;
    trace.Write(text);
}

DebugTrace::DebugTrace()
    : m_streamBuffer(m_buffer, BufferSize - 1)   // the last byte stays the terminator
    , m_stream(&m_streamBuffer)
{
}

DebugTrace::~DebugTrace()
{
    m_buffer[m_streamBuffer.Used()] = '\0';
    m_buffer[BufferSize - 1] = '\0';
    Flush(*this);
}

std::ostream& DebugTrace::Write(const char* text)
{
    if (text)
        m_stream << text;
    return m_stream;
}

void DebugTrace::Flush(const DebugTrace& trace)
{
    ErrorFile& log = ErrorFile::Instance();
    SwToolkit::TLock<Os::CriticalSection> guard(log.Lock());
    if (std::FILE* out = log.GetFile()) {
        std::fprintf(out, "%s %s", Now().c_str(), trace.m_buffer);
        std::fflush(out);
    }
}

} // namespace Vaskel
