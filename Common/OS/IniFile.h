#pragma once
// TIniFile: settings in an ini file with the Windows rules: "[Section]"
// lines, "key=value" lines, section and key names compared without regard to
// ASCII case, the first matching section and the first matching key win,
// blanks around names and values are dropped, and one pair of matching
// quotes around a value is taken off. Lines starting with ';' are comments.
//
// Every call reads the file afresh and every write rewrites it at once
// (through the durable replace of FileReplace.h, so that a crash or a full
// disk never leaves half a file), so several objects over one file
// see each other's changes. A missing file reads as empty and is created by
// the first write. A file that exists without write permission is never
// written: writes then fail and return false.
//
// Numbers in the user's format are the toolkit's (K2SIniFile). Not
// thread-safe: use an object on one thread. Copyable (it holds only the path).
#include <filesystem>
#include <string>
#include <vector>

namespace Vaskel::SwToolkit {

class TIniFile {
public:
    explicit TIniFile(std::filesystem::path fileName);
    virtual ~TIniFile() = default;
    TIniFile(const TIniFile&) = default;
    TIniFile& operator=(const TIniFile&) = default;

    const std::filesystem::path& FileName() const { return m_fileName; }

    // False when the file exists and may not be written (no write permission).
    bool IsWritable() const;

    std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue) const;
    // A missing key or a text that is not a whole 32-bit integer (decimal, or
    // hexadecimal with "0x" or "$") gives the default.
    int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
    // A whole number other than 0 is true.
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;

    // Writes fail (false) when the file may not be written, and for a section
    // name with "]" or a line break, a key with "=" or a line break (or
    // starting with "[" or ";"), or a value with a line break: these would
    // change the file's structure.
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);
    bool WriteInteger(const std::string& section, const std::string& key, int value);
    bool WriteBool(const std::string& section, const std::string& key, bool value);

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    // The keys of the first matching section, in file order.
    std::vector<std::string> ReadSection(const std::string& section) const;
    // The names of all sections, in file order.
    std::vector<std::string> ReadSections() const;
    // The "key=value" lines of the first matching section, in file order.
    std::vector<std::string> ReadSectionValues(const std::string& section) const;

    // Remove the first matching section with its keys, or one key. True also
    // when there was nothing to remove; false when the file could not be written.
    bool EraseSection(const std::string& section);
    bool DeleteKey(const std::string& section, const std::string& key);

private:
    std::filesystem::path m_fileName;
};

} // namespace Vaskel::SwToolkit
