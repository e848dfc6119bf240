/*
 * Edits an ini file as a list of text lines. A read or write loads the lines into an IniText,
 * finds the section header and then the key by line index, and returns the text found or changes
 * the list and saves it whole. Lines that are neither header nor key, such as comments and blanks,
 * stay in the list, so they survive a write to another line. The section and key searches share
 * SectionName and KeyValue, so reading, writing and deleting agree on what a line means.
 */
#include "Common/OS/IniFile.h"

#include "Common/OS/FileReplace.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>
#include <unistd.h>

namespace Vaskel::SwToolkit {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t None = static_cast<std::size_t>(-1);

// Without the blanks and control characters at both ends.
std::string Trim(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    // The cast matters where char is signed: the bytes of a UTF-8 letter would otherwise be
    // negative, compare below the blank and be cut off.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(begin, end - begin);
}

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    // Only A to Z are folded, whatever the locale: "Port" matches "PORT", while non-ASCII letters
    // must agree byte for byte.
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

// The file as lines, remembering how it spelled its line ends.
struct IniText {
    std::vector<std::string> lines;
    // One line ending in CR LF sets this for the whole file, so a file with mixed line ends is
    // saved with CR LF throughout.
    bool crlf = false;
    bool bom = false;
    bool unreadable = false;   // the file exists but could not be read: never overwrite it

    static IniText Load(const fs::path& file)
    {
        IniText text;
        std::ifstream in(file, std::ios::binary);
        std::error_code error;
        // A file that does not open but exists must not pass for an empty one, or the next write
        // would replace its content with a single key.
        text.unreadable = !in && fs::exists(file, error);
        std::string line;
        bool first = true;
        while (std::getline(in, line)) {
            // The mark is taken off so that a header on the first line still begins with '['; Save
            // puts it back.
            if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
                text.bom = true;
                line.erase(0, 3);
            }
            first = false;
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
                text.crlf = true;
            }
            text.lines.push_back(line);
        }
        // A read error part way leaves only the first lines in the list; saving those would lose
        // the rest.
        text.unreadable = text.unreadable || in.bad();
        return text;
    }

    // Replaces the target as a whole (see FileReplace.h), keeping its
    // permissions; a symbolic link keeps pointing at the replaced file.
    bool Save(const fs::path& file) const
    {
        if (unreadable) {
            return false;
        }
        std::error_code error;
        fs::path target = file;
        if (fs::is_symlink(file, error)) {
            // canonical needs an existing target, so writing through a dangling link fails here.
            target = fs::canonical(file, error);
            if (error) {
                return false;
            }
        }
        std::string content = bom ? "\xEF\xBB\xBF" : "";
        const char* end = crlf ? "\r\n" : "\n";
        // Every line gets an end, so a file whose last line had none gains one when saved.
        for (const std::string& line : lines) {
            content += line;
            content += end;
        }
        const Os::FilePart part {content.data(), content.size()};
        return Os::ReplaceFileContent(target.string(), std::span(&part, 1));
    }

    static std::string Trimmed(const std::string& line) { return Trim(line); }

    // The name of a "[section]" line, or nothing when the line is none.
    static bool SectionName(const std::string& line, std::string& name)
    {
        const std::string trimmed = Trimmed(line);
        if (trimmed.empty() || trimmed.front() != '[') {
            return false;
        }
        const std::size_t close = trimmed.find(']');
        // The name ends at the first ']' and the rest of the line is ignored: in "[ Main ] x"
        // close is 7, the six characters after '[' are taken and trimmed to "Main". Without a ']'
        // the whole rest is the name.
        name = Trimmed(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return true;
    }

    // Splits a "key=value" line; false for blank, comment and other lines.
    static bool KeyValue(const std::string& line, std::string& key, std::string& value)
    {
        const std::string trimmed = Trimmed(line);
        if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') {
            return false;
        }
        // The first '=' splits the line, so "a=b=c" is key "a" with value "b=c".
        const std::size_t equals = trimmed.find('=');
        if (equals == std::string::npos) {
            return false;
        }
        key = Trimmed(trimmed.substr(0, equals));
        value = Trimmed(trimmed.substr(equals + 1));
        // Blanks were trimmed before this, so quotes are the way to keep them at the ends of a
        // value. The size test leaves a lone quote character as it is.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        return true;
    }

    // Index of the first matching section's header line, or None.
    std::size_t FindSection(const std::string& section) const
    {
        std::string name;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (SectionName(lines[i], name) && SameName(name, section)) {
                return i;
            }
        }
        return None;
    }

    // One past the last line of the section whose header is at `header`.
    std::size_t SectionEnd(std::size_t header) const
    {
        // The header must be a real index: None plus one would wrap to 0 and search from the top
        // of the file, so callers test for None first. Comments and blank lines before the next
        // header count as part of this section; the last section ends at lines.size().
        std::string name;
        std::size_t i = header + 1;
        while (i < lines.size() && !SectionName(lines[i], name)) {
            ++i;
        }
        return i;
    }

    // Index of the first matching key line inside the section, or None.
    std::size_t FindKey(std::size_t header, const std::string& key, std::string* value = nullptr) const
    {
        std::string name;
        std::string text;
        for (std::size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
            if (KeyValue(lines[i], name, text) && SameName(name, key)) {
                if (value != nullptr) {
                    *value = text;
                }
                return i;
            }
        }
        return None;
    }
};

// Accepts an optional sign, an optional hexadecimal prefix and then digits to the end of the text.
// On false, value is left untouched.
bool ParseInteger(const std::string& text, int& value)
{
    std::string_view digits(text);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    int base = 10;
    if (!digits.empty() && digits.front() == '$') {
        base = 16;
        // A bare "0x" is too short to count as a prefix; it is parsed as decimal, stops at the 'x'
        // and is refused.
        digits.remove_prefix(1);
    } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    // from_chars takes a minus sign itself, so without this test "--5" or "$-5" would be accepted.
    if (digits.empty() || digits.front() == '-' || digits.front() == '+') {
        return false;
    }
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, base);
    // Stopping before the end refuses texts such as "12ab"; a number too large for 64 bits arrives
    // as an error.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return false;
    }
    if (negative) {
        number = -number;
    }
    // "$FFFFFFFF" is 4294967295 and becomes -1, "0x80000000" becomes INT_MIN. The same numbers in
    // decimal are refused by the range test below.
    if (base == 16 && number > INT_MAX && number <= UINT32_MAX) {
        number -= std::int64_t(1) << 32;   // hexadecimal texts carry the bit pattern
    }
    if (number < INT_MIN || number > INT_MAX) {
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

} // namespace

TIniFile::TIniFile(std::filesystem::path fileName) : m_fileName(std::move(fileName)) {}

// True does not promise that a write succeeds: Save can still fail, for example on a file that
// cannot be read.
bool TIniFile::IsWritable() const
{
    std::error_code error;
    const fs::file_status status = fs::status(m_fileName, error);
    if (!fs::exists(status)) {
        return true;
    }
    constexpr fs::perms writeBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // The permission bits count even for a user (root) whom the system
    // would let write anyway: they are the file's "read-only" mark.
    return (status.permissions() & writeBits) != fs::perms::none && ::access(m_fileName.c_str(), W_OK) == 0;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const
{
    const IniText text = IniText::Load(m_fileName);
    const std::size_t header = text.FindSection(section);
    std::string value;
    // The default stands in for a missing section or key only; a line "key=" gives an empty
    // string.
    if (header == None || text.FindKey(header, key, &value) == None) {
        return defaultValue;
    }
    return value;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int defaultValue) const
{
    int value = defaultValue;
    return ParseInteger(ReadString(section, key, ""), value) ? value : defaultValue;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const
{
    // The default travels as 1 or 0, so words such as "yes", which are no integer, give the
    // default, while "0x10" is true.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    // The trimmed key is what gets tested and written, since a read trims it too. An empty one is
    // refused. The value is written as given, so " x " reads back as "x".
    const std::string name = Trim(key);
    if (HasLineBreak(section) || section.find(']') != std::string::npos || HasLineBreak(key) ||
        key.find('=') != std::string::npos || name.empty() || name.front() == '[' || name.front() == ';' ||
        HasLineBreak(value) || !IsWritable()) {
        return false;
    }
    IniText text = IniText::Load(m_fileName);
    const std::size_t header = text.FindSection(section);
    if (header == None) {
        text.lines.push_back("[" + section + "]");
        text.lines.push_back(name + "=" + value);
        return text.Save(m_fileName);
    }
    const std::size_t line = text.FindKey(header, key);
    if (line != None) {
        // Keep the key as the file spells it.
        const std::string& old = text.lines[line];
        // The comparison below is on the whole line: for "Port = 80" and the value 80 the new text
        // is "Port=80", so the file is still rewritten once, without the blanks.
        std::string updated = Trim(old.substr(0, old.find('='))) + "=" + value;
        // The file holds the value already: it is not replaced again (each
        // replace waits for the disk).
        if (updated == old && !text.unreadable) {
            return true;
        }
        text.lines[line] = std::move(updated);
    } else {
        // Steps back over the blank lines that separate sections, so the new key joins the others:
        // with header 0, one key, one blank line and the next header at 3, it goes in at 2. The
        // bound keeps it below its own header.
        std::size_t insert = text.SectionEnd(header);
        while (insert > header + 1 && Trim(text.lines[insert - 1]).empty()) {
            --insert;
        }
        text.lines.insert(text.lines.begin() + static_cast<std::ptrdiff_t>(insert), name + "=" + value);
    }
    return text.Save(m_fileName);
}

bool TIniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    return WriteString(section, key, std::to_string(value));
}

bool TIniFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
    return WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(const std::string& section) const
{
    return IniText::Load(m_fileName).FindSection(section) != None;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const
{
    const IniText text = IniText::Load(m_fileName);
    const std::size_t header = text.FindSection(section);
    return header != None && text.FindKey(header, key) != None;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const
{
    std::vector<std::string> keys;
    for (const std::string& line : ReadSectionValues(section)) {
        // KeyValue split at the first '=', so a key holds none and this cut returns it whole.
        keys.push_back(line.substr(0, line.find('=')));
    }
    return keys;
}

std::vector<std::string> TIniFile::ReadSections() const
{
    std::vector<std::string> names;
    std::string name;
    // Repeated headers are listed each time, though lookups by name reach only the first of them.
    for (const std::string& line : IniText::Load(m_fileName).lines) {
        if (IniText::SectionName(line, name)) {
            names.push_back(name);
        }
    }
    return names;
}

std::vector<std::string> TIniFile::ReadSectionValues(const std::string& section) const
{
    std::vector<std::string> values;
    const IniText text = IniText::Load(m_fileName);
    const std::size_t header = text.FindSection(section);
    if (header == None) {
        return values;
    }
    std::string key;
    std::string value;
    for (std::size_t i = header + 1, end = text.SectionEnd(header); i < end; ++i) {
        if (IniText::KeyValue(text.lines[i], key, value)) {
            // Rebuilt from the parsed parts, so blanks and outer quotes are gone. Repeated keys
            // all appear, while ReadString sees only the first.
            values.push_back(key + "=" + value);
        }
    }
    return values;
}

bool TIniFile::EraseSection(const std::string& section)
{
    IniText text = IniText::Load(m_fileName);
    const std::size_t header = text.FindSection(section);
    // Tested before IsWritable, so erasing what is not there succeeds on a read-only file too.
    if (header == None) {
        return true;
    }
    if (!IsWritable()) {
        return false;
    }
    // Comments and blank lines up to the next header go as well. A later section of the same name
    // is then the first match.
    text.lines.erase(text.lines.begin() + static_cast<std::ptrdiff_t>(header),
                     text.lines.begin() + static_cast<std::ptrdiff_t>(text.SectionEnd(header)));
    return text.Save(m_fileName);
}

bool TIniFile::DeleteKey(const std::string& section, const std::string& key)
{
    IniText text = IniText::Load(m_fileName);
    const std::size_t header = text.FindSection(section);
    const std::size_t line = header == None ? None : text.FindKey(header, key);
    if (line == None) {
        return true;
    }
    if (!IsWritable()) {
        return false;
    }
    // Only the first match goes; if the key is repeated in the section, the next one takes effect.
    text.lines.erase(text.lines.begin() + static_cast<std::ptrdiff_t>(line));
    return text.Save(m_fileName);
}

} // namespace Vaskel::SwToolkit
