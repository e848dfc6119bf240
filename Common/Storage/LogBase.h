#pragma once
// LogBase: base of every class that describes one kind of stored file (a
// training log, the session list, an exchange file). The derived class
// declares one field member per stored value (LogField.h); the fields
// register themselves here in construction order.
//
// Construction reads the file's header and text part (or, when asked, the
// whole file). Save flushes every field in registration order and writes
// the file when anything changed.
// Destruction saves what the fields flushed from their own destructors.
// Not copyable; one thread at a time.
#include "Common/Storage/LogFile.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Vaskel::Storage {

// A stored value of a LogBase. Fields are members of the derived class and
// are never destroyed through this interface.
class ILogField {
public:
    // Writes a pending change into the owner's LogFile.
    virtual void Flush() = 0;
    // The bytes of a series the field holds apart from the LogFile (a copy
    // of its own, changed and not flushed yet); 0 for a scalar.
    virtual std::size_t OwnSeriesBytes() const { return 0; }

protected:
    ~ILogField() = default;
};

class LogBase {
public:
    explicit LogBase(const std::string& fileName,
                     LogFile::LoadScope scope = LogFile::LoadScope::Header);
    // A file that may be read only when `read` (a file that is not to be
    // trusted reads as empty and is replaced by the next save), saved with
    // the permission bits `mode` (-1: those of the file replaced).
    LogBase(const std::string& fileName, bool read, int mode);
    virtual ~LogBase();
    LogBase(const LogBase&) = delete;
    LogBase& operator=(const LogBase&) = delete;

    // Flushes the fields, then writes the file when it changed. False when
    // the file could not be written (it stays unsaved; see LogFile::Save).
    virtual bool Save();

    // The bytes of the series (vector values) held in memory: read from
    // the file, or set and not yet saved.
    std::size_t HeldSeriesBytes() const;

    LogFile& GetLogFile() { return m_file; }
    const LogFile& GetLogFile() const { return m_file; }

    // Called by each field's constructor; the list does not own the fields.
    void Register(ILogField* field) { m_fields.push_back(field); }

private:
    LogFile m_file;
    std::vector<ILogField*> m_fields;   // in construction order; not owned
};

} // namespace Vaskel::Storage
