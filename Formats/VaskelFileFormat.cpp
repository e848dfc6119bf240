/*
 * Reads and writes a text file made of a [HEADER] section of KEY=value lines, a [POINTS] section
 * of comma-separated rows and an optional [CUSTOM1] section. Header values sit in a map under
 * upper-case keys, and HeaderKeys decides which of them reach the file, in what order and as what
 * type. Rows are built by NewRow and the Write calls, then saved by WriteToFile; after
 * ReadFromFile the Read calls walk the cells of one row until NextRow moves on. Both directions
 * share the row list and the two cursor indexes, and two flags set while loading steer how later
 * text cells are decoded.
 */
#include "Formats/VaskelFileFormat.h"

#include "Common/SWToolkit/IniFile.h"
#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/SWToolkit/K2smath.h"
#include "Common/SWToolkit/ShowMessage.h"
#include "Common/Storage/FileReplace.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string_view>

namespace Vaskel::Formats {

namespace {

using KeyType = TVaskelFileFormat::KeyType;

std::string Upper(std::string text)
{
    // The lambda takes unsigned char because toupper is undefined for the negative values a plain
    // char can hold above 0x7F.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Everything up to and including the space counts as blank, so tabs, the CR of a CR LF line end
// and other control characters go too. EscapeText relies on knowing exactly this set.
std::string Trim(const std::string& text)
{
    const auto blank = [](unsigned char c) { return c <= ' '; };
    auto begin = std::find_if_not(text.begin(), text.end(), blank);
    // The backward search stops at `begin`, so a text of blanks alone yields an empty string
    // instead of crossed iterators.
    auto end = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(begin), blank).base();
    return std::string(begin, end);
}

// A whole decimal integer with an optional sign; the leading digits also
// when the rest is no number.
bool ParseInt(const std::string& text, int& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars accepts a minus sign but no plus sign, so the plus is skipped by hand.
    if (begin != end && *begin == '+')
        ++begin;
    int parsed = 0;
    const auto [stop, error] = std::from_chars(begin, end, parsed);
    if (error != std::errc())
        return false;
    // The value is stored even when the result is false: "12.7" sets 12 and returns false. With no
    // digits at all, or a number too large for int, `value` keeps what the caller put there.
    value = parsed;
    return stop == end;
}

double ParseDouble(const std::string& text)
{
    const double value = SwToolkit::MakeDouble(text, true);
    // Infinity and NaN become 0, so neither enters the header or a caller's value from a file.
    return std::isfinite(value) ? value : 0.0;
}

// Six significant digits, or `decimals` fixed, always with '.'.
std::string RowNumber(double value, int precision)
{
    char text[128];
    const auto result = precision < 0
        ? std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6)
        : std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
    // A fixed number can outgrow the buffer: 1e200 with two decimals needs more than 200
    // characters, and the cell then becomes "0".
    if (result.ec != std::errc())
        return "0";
    return std::string(text, result.ptr);
}

std::string TwoDigits(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Files from this writer on say so in the header: in them a backslash in a
// text is escaped as well, so that every text comes back as it was written.
// Older files escaped only line breaks, and a backslash stood for itself
// unless "r" or "n" followed it; they are read the way they always were.
constexpr const char* EscapedTextsKey = "TEXTESCAPES";

const char HexDigits[] = "0123456789ABCDEF";

// One text as a line that the reader's trimming and line splitting keep
// whole: a backslash as "\\", CR and LF as "\r" and "\n", other control
// characters and a blank at either end as "\x" and two hex digits.
std::string EscapeText(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Only a blank at either end would be lost to Trim, so inner blanks stay readable: " a b"
        // becomes "\x20a b".
        const bool edge = i == 0 || i + 1 == text.size();
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\r')
            escaped += "\\r";
        else if (c == '\n')
            escaped += "\\n";
        else if (c < ' ' || c == 0x7F || (c == ' ' && edge))
            escaped += std::string("\\x") + HexDigits[c >> 4] + HexDigits[c & 0x0F];
        else
            escaped += static_cast<char>(c);
    }
    return escaped;
}

// The -1 for a character that is no hex digit lets UnescapeText leave a malformed "\x" as it
// stands.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The characters of Windows-1252's bytes 0x80 to 0x9F (the five it leaves
// undefined stand for the control characters of the same number, as in
// Latin-1); from 0xA0 on the code page is Latin-1, each byte its own
// character.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Builds one to three bytes, which covers everything up to U+FFFF and so every character
// AppendWindows1252 passes in. For example 0x20AC gives E2 82 AC. A larger code point would need a
// fourth byte, which is not built here.
void AppendUtf8(std::string& text, char32_t c)
{
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendWindows1252(std::string& text, unsigned char byte)
{
    // Only 0x80 to 0x9F need the table; other bytes are their own code point, so 0xE9 becomes C3
    // A9.
    AppendUtf8(text, byte >= 0x80 && byte < 0xA0 ? Windows1252High[byte - 0x80] : char32_t(byte));
}

// The length of the well-formed UTF-8 sequence at `at` (no overlong form,
// no surrogate, nothing beyond U+10FFFF); 0 when none starts there.
std::size_t Utf8Length(std::string_view text, std::size_t at)
{
    // A position past the end reads as 0, which fails every `follows` test. A sequence cut off by
    // the end of the text therefore returns 0 without a separate length check.
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned lead = byte(at);
    const auto follows = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
        return byte(i) >= low && byte(i) <= high;
    };
    if (lead < 0x80)
        return 1;
    // The leads 0xC0 and 0xC1 are left out because they could only encode values below 0x80, which
    // is an overlong form.
    if (lead >= 0xC2 && lead <= 0xDF)
        return follows(at + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // After 0xE0 a second byte below 0xA0 would be overlong, and after 0xED one above 0x9F
        // would form a surrogate, so these two leads narrow the range of the second byte.
        const bool second = lead == 0xE0 ? follows(at + 1, 0xA0) : lead == 0xED ? follows(at + 1, 0x80, 0x9F)
                                                                              : follows(at + 1);
        return second && follows(at + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // After 0xF0 a second byte below 0x90 would be overlong, and after 0xF4 one above 0x8F
        // would pass U+10FFFF.
        const bool second = lead == 0xF0 ? follows(at + 1, 0x90) : lead == 0xF4 ? follows(at + 1, 0x80, 0x8F)
                                                                              : follows(at + 1);
        return second && follows(at + 2) && follows(at + 3) ? 4 : 0;
    }
    // Continuation bytes without a lead, and leads from 0xF5 on, end here.
    return 0;
}

// Plain ASCII and empty text count as UTF-8 as well, so a file without any byte above 0x7F is not
// taken for an 8-bit one.
bool IsUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8Length(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// A text of the file as UTF-8: in an 8-bit file every byte is a character
// of Windows-1252 (of which Latin-1 is part); otherwise the well-formed
// UTF-8 stays and a byte outside it is read as Windows-1252, so that no
// stored text is ever malformed.
std::string Utf8Text(const std::string& text, bool eightBit)
{
    if (!eightBit && IsUtf8(text))
        return text;
    std::string converted;
    converted.reserve(text.size() + text.size() / 2);
    for (std::size_t i = 0; i < text.size();) {
        // In an 8-bit file the length is forced to 0, so even bytes that happen to form a valid
        // UTF-8 sequence are converted one by one.
        const std::size_t length = eightBit ? 0 : Utf8Length(text, i);
        if (length == 0) {
            AppendWindows1252(converted, static_cast<unsigned char>(text[i]));
            // Only one byte is consumed after a failure, so the scan can pick up a well-formed
            // sequence that starts at the very next byte.
            ++i;
        } else {
            converted.append(text, i, length);
            i += length;
        }
    }
    return converted;
}

// The inverse of EscapeText; a backslash that starts no known escape stays.
// Without `escaped` (an older file) only "\r" and "\n" are escapes.
std::string UnescapeText(const std::string& cell, bool escaped)
{
    std::string text;
    text.reserve(cell.size());
    for (std::size_t i = 0; i < cell.size(); ++i) {
        // At the last character `next` is '\0', which matches no escape, so a backslash at the end
        // of the cell is kept.
        const char next = i + 1 < cell.size() ? cell[i + 1] : '\0';
        if (cell[i] != '\\') {
            text += cell[i];
        } else if (next == 'r' || next == 'n') {
            text += next == 'r' ? '\r' : '\n';
            ++i;
        } else if (escaped && next == '\\') {
            // The pair is consumed together, so the letter after it is not taken for an escape.
            // Two backslashes and an "n" give a backslash and "n" in an escaped file, but a
            // backslash and a line feed in an older one.
            text += '\\';
            ++i;
        } else if (escaped && next == 'x' && i + 3 < cell.size() && HexValue(cell[i + 2]) >= 0 &&
                   HexValue(cell[i + 3]) >= 0) {
            text += static_cast<char>(HexValue(cell[i + 2]) * 16 + HexValue(cell[i + 3]));
            i += 3;
        } else {
            text += cell[i];
        }
    }
    return text;
}

// A text cell: quoted, quotes doubled, cut to its first MaxTextCell
// characters (never inside a UTF-8 sequence), the rest escaped.
std::string TextCell(const std::string& text)
{
    std::size_t length = 0;
    std::size_t characters = 0;
    // The loop stops at the lead byte of the first character over the limit. `length` is then a
    // sequence boundary, and the cut cannot split a character.
    for (; length < text.size(); ++length) {
        // Count characters, not the bytes of a UTF-8 sequence.
        if ((static_cast<unsigned char>(text[length]) & 0xC0) != 0x80 &&
            ++characters > TVaskelFileFormat::MaxTextCell)
            break;
    }
    std::string cell = "\"";
    // The text is cut before it is escaped, so no escape is torn apart, and the limit counts the
    // characters of the original text. Quotes are doubled last, since EscapeText passes them
    // through unchanged.
    for (const char c : EscapeText(text.substr(0, length))) {
        if (c == '"')
            cell += "\"\"";
        else
            cell += c;
    }
    return cell + "\"";
}

// A header text under its key and numbered keys, one line each, split at
// its CR LF breaks so that older readers still see its lines. A break next
// to an empty line stays inside a line, escaped, since the reader drops
// empty values.
std::vector<std::string> HeaderLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string current;
    std::size_t start = 0;
    // One pass per part between breaks; the first part has no break before it, so the joining step
    // is skipped for it.
    for (bool first = true;; first = false) {
        std::size_t end = text.find("\r\n", start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!first) {
            // The reader puts CR LF between numbered lines, so a break may be dropped only where
            // both sides have content. For "a", an empty line and "b", the first line becomes
            // "a\r\n" with the break escaped and the second "b"; joined again they give both
            // breaks.
            if (!current.empty() && !part.empty()) {
                lines.push_back(current);
                current.clear();
            } else {
                current += "\\r\\n";
            }
        }
        // Each part is escaped on its own because each may become a line of its own, whose end
        // blanks the reader would trim. A CR or LF outside a pair is escaped here too.
        current += EscapeText(part);
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    // An empty text yields no lines at all, so its key is not written.
    if (!current.empty())
        lines.push_back(current);
    return lines;
}

} // namespace

// The order here is the order in the file. A key missing from this list can be set and queried,
// but is neither saved nor loaded. The type picks the getter when writing and the parser when
// reading, so a value stored under another type is converted between int and double, or else
// replaced by that getter's fallback.
const std::vector<std::pair<std::string, KeyType>>& TVaskelFileFormat::HeaderKeys()
{
    using K = KeyType;
    static const std::vector<std::pair<std::string, KeyType>> keys = {
        {"FILEVERSION", K::Double}, {"TYPE", K::Int}, {"SOURCE", K::Text}, {"NAME", K::Text}, {"LAPCOUNT", K::Int},
        {"INTERVAL", K::Int}, {"DATUM", K::Text}, {"DATE", K::DateTime}, {"AVGASC", K::Double}, {"AVGDSC", K::Double},
        {"MAXASC", K::Double}, {"MAXDSC", K::Double}, {"TOTASC", K::Double}, {"TOTDSC", K::Double},
        {"DISTANCE", K::Double}, {"AVGSPEED", K::Double}, {"MAXSPEED", K::Double}, {"AVGCADENCE", K::Int},
        {"DURATION", K::Double}, {"NOTES", K::Text}, {"ANGLE", K::Double}, {"MAXHR", K::Int}, {"MINHR", K::Int},
        {"AVGHR", K::Int}, {"HRLIMMIN", K::Int}, {"HRLIMMAX", K::Int}, {"INHRLIM", K::Double},
        {"COLLECTIONID", K::Int}, {"ACTIVITYID", K::Int}, {"MINALT", K::Int}, {"MAXALT", K::Int}, {"AVGALT", K::Int},
        {"MINTEMP", K::Int}, {"MAXTEMP", K::Int}, {"AVGTEMP", K::Int}, {"MINPRESS", K::Int}, {"MAXPRESS", K::Int},
        {"AVGPRESS", K::Int}, {"MINASC", K::Int}, {"MINALTTIME", K::Double}, {"MAXALTTIME", K::Double},
        {"MINHRTIME", K::Double}, {"MAXHRTIME", K::Double}, {"MINTEMPTIME", K::Double}, {"MAXTEMPTIME", K::Double},
        {"MINPRESSTIME", K::Double}, {"MAXPRESSTIME", K::Double}, {"MINASCTIME", K::Double},
        {"MAXASCTIME", K::Double}, {"STARTTIME", K::DateTime}, {"ENDTIME", K::DateTime},
        {"EFFECTIVETRAININGTIME", K::Double}, {"TOTENERGYCONSUMPTION", K::Double}, {"TOTFATCONSUMPTION", K::Double},
        {"ASCTIME", K::Double}, {"DSCTIME", K::Double}, {"HRABOVETIME", K::Double}, {"HRBELOWTIME", K::Double},
        {"HRINTIME", K::Double}, {"MAXVENTILATION", K::Double}, {"MAXOXYGENCONSUMPTION", K::Double},
        {"MAXBREATHINGFREQUENCY", K::Double}, {"PERSONAL_YEAROFBIRTH", K::Int}, {"PERSONAL_LENGTH", K::Int},
        {"PERSONAL_WEIGHT", K::Int}, {"PERSONAL_SMOKING", K::Bool}, {"PERSONAL_GENDER", K::Bool},
        {"PERSONAL_RESTINGHR", K::Int}, {"PERSONAL_MAXHR", K::Double}, {"PERSONAL_ACTIVITYCLASS", K::Double},
        {"PERSONAL_MAXOXYGENCONSUMPTION", K::Double}, {"PERSONAL_MAXBREATHFREQUENCY", K::Double},
        {"PERSONAL_LUNGVOLUME", K::Double}, {"PERSONAL_MAXVENTILATION", K::Double}, {"PERSONAL_EPOCLEVEL1", K::Int},
        {"PERSONAL_EPOCLEVEL2", K::Int}, {"PERSONAL_EPOCLEVEL3", K::Int}, {"PERSONAL_EPOCLEVEL4", K::Int},
        {"CUSTOMTITLE1DATA", K::Double}, {"CUSTOMTITLE2DATA", K::Double}, {"CUSTOMTITLE3DATA", K::Double},
        {"PEAKEPOC", K::Double}, {"IBIFILE", K::Text}, {"HRLIMITHIGH", K::Int}, {"HRLIMITLOW", K::Int},
        {"FEELING", K::Int}, {"MOD_RESTHR", K::Int}, {"MOD_WEIGHT", K::Double}, {"LOGTYPE", K::Int},
        {"BIKEDISTANCE", K::Double}, {"FOOTDISTANCE", K::Double}, {"GPSDISTANCE", K::Double},
        {"TRAININGEFFECT", K::Double}, {"ISTESTLOG", K::Bool}, {"HRZONE1LIMIT", K::Int}, {"HRZONE2LIMIT", K::Int},
        {"HRZONE3LIMIT", K::Int}, {"HRZONEABOVELIMIT", K::Int}, {"HRZONE0TIME", K::Int}, {"HRZONE1TIME", K::Int},
        {"HRZONE2TIME", K::Int}, {"HRZONE3TIME", K::Int}, {"HRZONE4TIME", K::Int},
    };
    return keys;
}

TVaskelFileFormat::TVaskelFileFormat()
{
    ClearHeader();
}

void TVaskelFileFormat::Log(const std::string& message)
{
    SwToolkit::ShowMessage(message);
}

int TVaskelFileFormat::ClearHeader()
{
    m_header.clear();
    return 0;
}

// With both indexes at -1 the Read and Write calls return negative results until NewRow or
// ReadFromFile provides a row. The custom lines are not touched.
int TVaskelFileFormat::ClearSamples()
{
    m_rows.clear();
    m_cells.clear();
    m_rowIndex = -1;
    m_cellIndex = -1;
    return 0;
}

// Keys are upper-cased here and in every getter, so "Name" and "NAME" are one entry. Setting a key
// again replaces the type of its value along with the value.
void TVaskelFileFormat::SetInt(const std::string& key, int value) { m_header[Upper(key)] = value; }
void TVaskelFileFormat::SetDouble(const std::string& key, double value) { m_header[Upper(key)] = value; }
void TVaskelFileFormat::SetDateTime(const std::string& key, SwToolkit::TDateTime value) { m_header[Upper(key)] = value; }
void TVaskelFileFormat::SetBool(const std::string& key, bool value) { m_header[Upper(key)] = value; }
void TVaskelFileFormat::SetText(const std::string& key, const std::string& value) { m_header[Upper(key)] = value; }

bool TVaskelFileFormat::Has(const std::string& key) const
{
    return m_header.count(Upper(key)) != 0;
}

// A missing TYPE gives -1, which keeps "not set" apart from type 0. A stored double is cut towards
// zero, 72.9 to 72, and a text or bool counts as 0.
int TVaskelFileFormat::Int(const std::string& key) const
{
    auto found = m_header.find(Upper(key));
    if (found == m_header.end())
        return Upper(key) == "TYPE" ? -1 : 0;
    if (const int* value = std::get_if<int>(&found->second))
        return *value;
    if (const double* value = std::get_if<double>(&found->second))
        return static_cast<int>(*value);
    return 0;
}

double TVaskelFileFormat::Double(const std::string& key) const
{
    auto found = m_header.find(Upper(key));
    if (found == m_header.end())
        return Upper(key) == "FILEVERSION" ? 1.0 : 0.0;
    if (const double* value = std::get_if<double>(&found->second))
        return *value;
    if (const int* value = std::get_if<int>(&found->second))
        return *value;
    return 0.0;
}

// Only a value stored as bool counts; an int 1 under the key still reads as false.
bool TVaskelFileFormat::Bool(const std::string& key) const
{
    auto found = m_header.find(Upper(key));
    const bool* value = found == m_header.end() ? nullptr : std::get_if<bool>(&found->second);
    return value && *value;
}

std::string TVaskelFileFormat::Text(const std::string& key) const
{
    auto found = m_header.find(Upper(key));
    if (found == m_header.end()) {
        const std::string name = Upper(key);
        return name == "NAME" ? "No name" : name == "SOURCE" ? "File" : std::string();
    }
    const std::string* value = std::get_if<std::string>(&found->second);
    return value ? *value : std::string();
}

std::string TVaskelFileFormat::HeaderText() const
{
    std::string text = "[HEADER]\r\n";
    const auto line = [&](const std::string& key, const std::string& value) { text += key + "=" + value + "\r\n"; };
    for (const auto& [key, type] : HeaderKeys()) {
        // ReadFromFile rejects a file without FILEVERSION or TYPE, so these must be written even
        // when unset; the getters then supply their defaults.
        const bool always = key == "FILEVERSION" || key == "TYPE" || key == "SOURCE" || key == "NAME";
        if (!always && !Has(key))
            continue;
        switch (type) {
        case KeyType::Int: line(key, std::to_string(Int(key))); break;
        case KeyType::Double: {
            // The version written is 1 whatever the header holds, for instance after loading a
            // file with another number.
            const double value = key == "FILEVERSION" ? 1.0 : Double(key);
            // An infinite or NaN value gets no line, so after reading back the key is absent and
            // Double returns 0 for it.
            if (std::isfinite(value))
                line(key, SwToolkit::FloatToStrSep('.', value));
            // The marker is not in HeaderKeys, so it never enters the header map; ReadFromFile
            // looks it up directly among the raw values.
            if (key == "FILEVERSION")
                line(EscapedTextsKey, "1");
            break;
        }
        case KeyType::DateTime: line(key, SwToolkit::DateTimeToStrDateTime(Double(key))); break;
        case KeyType::Bool: line(key, Bool(key) ? "1" : "0"); break;
        case KeyType::Text: {
            // Line after line under the key and its numbered keys; escaped,
            // so that no line break inside a value forges a key or a section.
            const std::vector<std::string> lines = HeaderLines(Text(key));
            // The first line takes the bare key and later ones a number from 1, as in NOTES,
            // NOTES1, NOTES2. The reader stops at the first gap, so the numbers must run on
            // without one.
            for (std::size_t i = 0; i < lines.size(); ++i)
                line(i == 0 ? key : key + std::to_string(i), lines[i]);
            break;
        }
        }
    }
    return text;
}

int TVaskelFileFormat::WriteToFile(const std::filesystem::path& path)
{
    std::string text = HeaderText() + "[POINTS]\r\n";
    for (const std::string& row : m_rows)
        text += row + "\r\n";
    if (!m_customLines.empty()) {
        text += "[CUSTOM1]\r\n";
        for (const std::string& line : m_customLines)
            text += line + "\r\n";
    }
    std::string error;
    // The part only points into `text`, which must stay alive and unchanged until the call has
    // returned.
    const Storage::FilePart part{text.data(), text.size()};
    // On failure the rows are kept, so the caller can try again with another path.
    if (!Storage::ReplaceFileContent(path.string(), std::span<const Storage::FilePart>(&part, 1), &error)) {
        Log("TVaskelFileFormat::WriteToFile :" + error);
        return -1;
    }
    const int count = static_cast<int>(m_rows.size());
    // A successful save empties the rows but keeps the header and the custom lines. With the row
    // index at -1 nothing can be appended until NewRow, which also drops the leftover cells.
    m_rows.clear();
    m_rowIndex = -1;
    return count;
}

int TVaskelFileFormat::ReadFromFile(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return -1;
    // On an error file_size returns the largest possible value, so a file whose size cannot be
    // read is refused here as well.
    if (std::filesystem::file_size(path, error) > MaxFileSize || error) {
        Log("TVaskelFileFormat::ReadFromFile :" + path.filename().string() + " is too large");
        return -1;
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        return -1;
    const std::string content((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());

    // The old content is cleared only once the file is open, so the failures above leave the
    // object as it was. The failures further down leave it without rows.
    ClearHeader();
    ClearSamples();
    m_customLines.clear();
    std::map<std::string, std::string> values;   // header texts by upper-case key, first wins
    std::vector<std::string> points, custom;
    std::string section;
    std::size_t start = 0;
    // `start` passes the end of the content after the last line, whether or not that line ends
    // with a line feed.
    while (start <= content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        const std::string line = Trim(content.substr(start, end - start));
        start = end + 1;
        // This applies in every section, so a point row or custom line that begins with ';' is
        // skipped too.
        if (line.empty() || line[0] == ';')
            continue;
        // One character cannot be both brackets, so a line that passes has at least two and size()
        // - 2 cannot wrap around.
        if (line.front() == '[' && line.back() == ']') {
            section = Upper(Trim(line.substr(1, line.size() - 2)));
            continue;
        }
        if (section == "HEADER") {
            const std::size_t equals = line.find('=');
            // The split is at the first '=', so a value may contain further ones.
            if (equals != std::string::npos)
                values.emplace(Upper(Trim(line.substr(0, equals))), Trim(line.substr(equals + 1)));
        } else if (section == "POINTS" || section == "CUSTOM1") {
            std::vector<std::string>& target = section == "POINTS" ? points : custom;
            if (target.size() >= MaxRows) {
                Log("TVaskelFileFormat::ReadFromFile :" + path.filename().string() + " holds too many rows");
                return -1;
            }
            target.push_back(line);
        }
    }

    // The marker has to be evaluated before the header texts are decoded, wherever it stands in
    // the section. ReadValue for texts uses the same two flags later on.
    const auto marker = values.find(EscapedTextsKey);
    m_escapedTexts = marker != values.end() && marker->second == "1";
    // The diary writes UTF-8 and says so with its escapes; a file without
    // them that is not UTF-8 throughout was written in the 8-bit code page.
    m_eightBitTexts = !m_escapedTexts && !IsUtf8(content);
    for (const auto& [key, type] : HeaderKeys()) {
        auto found = values.find(key);
        // An empty value counts as absent, so the getters return their defaults for that key.
        if (found == values.end() || found->second.empty())
            continue;
        const std::string& text = found->second;
        switch (type) {
        case KeyType::Int: {
            int value = 0;
            // The result is ignored on purpose of the fallback: "72 bpm" still stores 72, and a
            // text without leading digits stores 0.
            ParseInt(text, value);
            SetInt(key, value);
            break;
        }
        case KeyType::Double: SetDouble(key, ParseDouble(text)); break;
        case KeyType::DateTime: SetDateTime(key, SwToolkit::StrFiToDateTime(text)); break;
        case KeyType::Bool:
            // Any other text leaves the key unset, so Has returns false as well as Bool.
            if (text == "1" || text == "0")
                SetBool(key, text == "1");
            break;
        case KeyType::Text: {
            const auto unescape = [&](const std::string& value) {
                // In a file without the marker, header texts keep their backslashes literally,
                // unlike text cells, where "\r" and "\n" are still resolved. Conversion to UTF-8
                // comes last, so bytes produced by "\x" escapes are checked too.
                return Utf8Text(m_escapedTexts ? UnescapeText(value, true) : value, m_eightBitTexts);
            };
            std::string joined = unescape(text);
            for (int number = 1;; ++number) {
                auto next = values.find(key + std::to_string(number));
                if (next == values.end())
                    break;
                joined += "\r\n" + unescape(next->second);
            }
            SetText(key, joined);
            break;
        }
        }
    }
    if (!Has("FILEVERSION") || !Has("TYPE"))
        return -1;
    m_customLines = std::move(custom);
    m_rows = std::move(points);
    m_rowIndex = 0;
    m_cellIndex = 0;
    m_cells.clear();
    // The first row is split right away, so a caller reads row 0 before its first NextRow. A
    // broken row is treated as one without cells.
    if (!m_rows.empty() && !SplitRow(m_rows[0], m_cells))
        m_cells.clear();
    return static_cast<int>(m_rows.size());
}

// Splits a row into unquoted and quoted cells: the row 12, "a ""b""", with its closing comma gives
// the three cells 12, a "b" and an empty one. Each pass of the main loop consumes at least one
// character, so it ends on any input.
bool TVaskelFileFormat::SplitRow(const std::string& row, std::vector<std::string>& cells)
{
    cells.clear();
    const std::size_t n = row.size();
    const auto blank = [&](std::size_t i) { return static_cast<unsigned char>(row[i]) <= ' '; };
    std::size_t p = 0;
    while (p < n && blank(p))
        ++p;
    while (p < n) {
        std::string cell;
        if (row[p] == '"') {
            ++p;
            bool closed = false;
            while (p < n) {
                if (row[p] == '"') {
                    // Two quotes in a row stand for one quote inside the cell; a single one closes
                    // it.
                    if (p + 1 < n && row[p + 1] == '"') {
                        cell += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    closed = true;
                    break;
                }
                cell += row[p++];
            }
            // The cells found so far stay in `cells`, which is why the callers clear the list when
            // this returns false.
            if (!closed)
                return false;   // an open quote: the row is broken
        } else {
            // A blank ends an unquoted cell just as a comma does, so "12 13" is read as two cells.
            while (p < n && !blank(p) && row[p] != ',')
                cell += row[p++];
        }
        // Quoted cells are trimmed as well, which is why EscapeText turns blanks at either end
        // into "\x20".
        cells.push_back(Trim(cell));
        while (p < n && blank(p))
            ++p;
        if (p < n && row[p] == ',') {
            ++p;
            // A comma at the very end announces one more cell that the loop would not reach;
            // WriteEmpty as the last call of a row produces this case.
            if (p == n)
                cells.emplace_back();
            while (p < n && blank(p))
                ++p;
        }
    }
    return true;
}

// The new row goes to the end of the list wherever the cursor stood, and becomes the target of the
// Write calls.
int TVaskelFileFormat::NewRow()
{
    m_rows.emplace_back();
    m_rowIndex = static_cast<int>(m_rows.size()) - 1;
    m_cells.clear();
    m_cellIndex = 0;
    return m_rowIndex;
}

int TVaskelFileFormat::AppendCell(const std::string& cell)
{
    if (m_rowIndex < 0 || m_rowIndex >= static_cast<int>(m_rows.size())) {
        m_rowIndex = -1;
        return -1;
    }
    std::string& row = m_rows[static_cast<std::size_t>(m_rowIndex)];
    // The cell count decides on the comma, not the row's text: after WriteEmpty the row is still
    // empty, yet a following 5 must give ",5".
    if (!m_cells.empty())
        row += ',';
    row += cell;
    m_cells.push_back(cell);
    m_cellIndex = static_cast<int>(m_cells.size());
    return m_cellIndex;
}

int TVaskelFileFormat::WriteValue(int value)
{
    return AppendCell(std::to_string(value));
}

int TVaskelFileFormat::WriteValue(double value, int precision)
{
    return AppendCell(RowNumber(value, precision));
}

int TVaskelFileFormat::WriteValue(const std::string& text)
{
    return AppendCell(TextCell(text));
}

int TVaskelFileFormat::WriteEmpty()
{
    return AppendCell("");
}

// Fills two cells, a date and a time with a dot before the seconds, such as "09:05.30".
// ReadDateTime takes one cell per call, so reading both back needs two calls.
int TVaskelFileFormat::WriteDateTime(SwToolkit::TDateTime value)
{
    const SwToolkit::time_type parts = SwToolkit::MakeTimeType(value);
    if (AppendCell(TwoDigits(parts.day) + "." + TwoDigits(parts.month) + "." + std::to_string(parts.year)) < 0)
        return -1;
    return AppendCell(TwoDigits(parts.hour) + ":" + TwoDigits(parts.minute) + "." + TwoDigits(parts.second));
}

// Returns -1 past the last row and resets the index, so a loop must stop at the first -1: another
// call would start again at row 0.
int TVaskelFileFormat::NextRow()
{
    ++m_rowIndex;
    if (m_rowIndex < 0 || m_rowIndex >= static_cast<int>(m_rows.size())) {
        m_rowIndex = -1;
        m_cellIndex = -1;
        return -1;
    }
    if (!SplitRow(m_rows[static_cast<std::size_t>(m_rowIndex)], m_cells))
        m_cells.clear();
    m_cellIndex = 0;
    return m_rowIndex;
}

int TVaskelFileFormat::ReadNextString(std::string& text)
{
    if (m_cellIndex == -1 || m_rowIndex < 0 || m_rowIndex >= static_cast<int>(m_rows.size()))
        return -2;
    if (m_cellIndex >= static_cast<int>(m_cells.size())) {
        // Once the row has run out the cell index is -1, so further reads return -2 until NextRow
        // or NewRow sets it again.
        m_cellIndex = -1;
        return -1;
    }
    text = Trim(m_cells[static_cast<std::size_t>(m_cellIndex)]);
    return ++m_cellIndex;
}

// Returns -3 without a current row, -1 when the row has no more cells and -2 when the cell is no
// whole integer; otherwise the number of cells read so far. The cell is used up even on -2, and
// "12.5" returns -2 with 12 already in `value`.
int TVaskelFileFormat::ReadValue(int& value)
{
    if (m_rowIndex < 0)
        return -3;
    std::string text;
    const int next = ReadNextString(text);
    if (next < 0)
        return -1;
    return ParseInt(text, value) ? next : -2;
}

int TVaskelFileFormat::ReadValue(double& value)
{
    if (m_rowIndex < 0)
        return -3;
    std::string text;
    const int next = ReadNextString(text);
    if (next < 0)
        return -1;
    // An empty cell is reported as -2 and leaves `value` unchanged, so a gap in the data can be
    // told from a stored 0.
    if (text.empty())
        return -2;
    value = ParseDouble(text);
    return next;
}

int TVaskelFileFormat::ReadValue(std::string& text)
{
    if (m_rowIndex < 0)
        return -3;
    std::string cell;
    const int next = ReadNextString(cell);
    if (next < 0)
        return -1;
    // An empty cell is a valid text here, so there is no -2 as in the numeric overloads.
    text = Utf8Text(UnescapeText(cell, m_escapedTexts), m_eightBitTexts);
    return next;
}

int TVaskelFileFormat::ReadDateTime(SwToolkit::TDateTime& value)
{
    if (m_rowIndex < 0)
        return -3;
    std::string text;
    const int next = ReadNextString(text);
    if (next < 0)
        return -1;
    if (text.empty())
        return -2;
    // The colon alone tells a time from a date, matching the two cells WriteDateTime produces.
    value = text.find(':') != std::string::npos ? SwToolkit::StrFiToTime(text) : SwToolkit::StrFiToDate(text);
    return next;
}

// Only settles the name and folder; no file is written here. Returns 0 after a choice and -1 on
// cancel, which leaves `name`, the stored file name and the remembered folder as they were.
int TVaskelFileFormat::SaveAsDialog(std::string& name, const SaveDialog& dialog, const std::filesystem::path& iniFile)
{
    const auto extension = [](const std::string& text) {
        const std::size_t dot = text.rfind('.');
        return dot == std::string::npos ? std::string() : text.substr(dot);
    };
    std::string proposed = Trim(name);
    // The incoming name decides between the two formats, and that choice also fixes the extension
    // forced on the chosen path. The comparison is case-sensitive, so "run.VDF" becomes
    // "run.VDF.vdf".
    const bool zipped = extension(proposed) == ".vzf";
    if (!zipped && extension(proposed) != ".vdf")
        proposed += ".vdf";
    // A title with a time in it, such as "Run 09:05", is proposed as "Run 09.05.vdf". Only the
    // proposal is changed this way, since the chosen path needs its separators and drive colon.
    for (char& c : proposed) {
        if (c == ':')
            c = '.';
        else if (c == '/' || c == '\\' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
            c = '_';
    }
    const std::filesystem::path programFolder = iniFile.parent_path();
    SwToolkit::TIniFile ini(iniFile);
    std::filesystem::path folder = ini.ReadString("Settings", "LastExportFolder", programFolder.string());
    std::error_code error;
    // The remembered folder may have been deleted or sit on a drive that is gone; the folder of
    // the ini file then takes its place.
    if (!std::filesystem::is_directory(folder, error))
        folder = programFolder;
    const std::optional<std::string> chosen =
        dialog("Save file as...", proposed,
               zipped ? "Vaskel Zipped Files (*.vzf)|*.vzf" : "Vaskel Data Files (*.vdf)|*.vdf", folder);
    if (!chosen)
        return -1;
    std::string path = Trim(*chosen);
    if (!zipped && extension(path) != ".vdf")
        path += ".vdf";
    if (zipped && extension(path) != ".vzf")
        path += ".vzf";
    name = path;
    m_fileName = path;
    ini.WriteString("Settings", "LastExportFolder", std::filesystem::path(path).parent_path().string());
    return 0;
}

} // namespace Vaskel::Formats
