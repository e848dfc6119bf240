#pragma once
// The process's error log: trace lines, failed consistency checks and the
// note written when the log moves to another file. It is the only diagnostic
// output of the programs; nothing in it is shown to the user.
//
// Any thread may write. Each line is formatted, written and flushed under one
// lock, so lines never interleave. The log object is never destroyed, so
// static destructors can still write at exit. The file is opened (replacing
// the previous run's content) when the first line is written.
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>

namespace Vaskel {

// Moves the log to `fileName`. Lines already written are copied into the new
// file, followed by "ErrorLogFile changed 'old' -> 'new'". Null does nothing.
void SetErrorLogFile(const char* fileName);
void SetErrorLogFile(const std::string& fileName);

// Whether the file begins with the "Error Log <date>" header line (it does
// unless told otherwise before the first line is written; the converter's
// error file has none).
void SetErrorLogHeader(bool written);

// Whether the first line of the run goes after the file's earlier content
// (false unless told otherwise before the first line is written).
void SetErrorLogAppend(bool append);

// Closes the file. A library calls it before it is unloaded: the object
// stays behind in the unloaded image, and an open file would stay with it for
// the life of the process. A line written later opens the file again and goes
// after the lines already in it.
void CloseErrorLogFile();

// Writes "[s.mmm] VERIFY(expression) failed: file: name, line: n" and returns
// false. Use the VERIFY macro rather than calling it.
bool VerifyFailed(const char* expression, const char* file, int line);

// Writes one text as a trace line; the caller ends it with "\n". Null writes nothing.
void TraceText(const char* text);

// "[seconds.milliseconds]" for a time since the start, as every line begins.
std::string LogStamp(std::uint32_t elapsedMs);

// The current log file name (for tests and the programs' own diagnostics).
std::string ErrorLogFileName();

// A trace line built with stream operators and written when the object goes
// out of scope. Holds at most 10239 characters; more is dropped silently.
// Lives on the stack and allocates nothing.
class DebugTrace {
public:
    DebugTrace();
    ~DebugTrace();
    DebugTrace(const DebugTrace&) = delete;
    DebugTrace& operator=(const DebugTrace&) = delete;

    std::ostream& Write(const char* text);
    std::ostream& Stream() { return m_stream; }

    template <class T>
    std::ostream& operator<<(const T& value) { return m_stream << value; }

    static void Flush(const DebugTrace& trace);

    static constexpr std::size_t BufferSize = 10240;

private:
    class FixedBuffer : public std::streambuf {
    public:
        FixedBuffer(char* begin, std::size_t size) { setp(begin, begin + size); }
        std::size_t Used() const { return static_cast<std::size_t>(pptr() - pbase()); }
    protected:
        int_type overflow(int_type) override { return traits_type::eof(); }  // full: drop
    };

    char m_buffer[BufferSize];
    FixedBuffer m_streamBuffer;
    std::ostream m_stream;
};

} // namespace Vaskel

// Evaluates the expression; when false, writes one check line and yields false.
// Never throws and never stops the program: callers take their fall-back path.
#define VERIFY(expression) \
    (static_cast<bool>(expression) ? true : ::Vaskel::VerifyFailed(#expression, __FILE__, __LINE__))
