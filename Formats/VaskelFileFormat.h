#pragma once
// TVaskelFileFormat: one text log file (".vdf") in memory. The file is
// INI-style text with CR LF line ends: a HEADER section of summary keys, a
// POINTS section of comma-separated rows (sample rows "K7LOG", lap rows
// "K7LAP" and the older "K2LAP"), and an optional CUSTOM1 section with one
// beat interval per line.
//
// The header keeps each key's value with a has-value flag: only flagged
// keys are written (FILEVERSION, TYPE, SOURCE and NAME always). Rows are
// written and read cell by cell through a row and cell cursor. Texts are
// written so that they cannot forge cells, keys or sections and come back
// exactly: a double quote in a text cell is doubled; a backslash is written
// "\\", line breaks "\r" and "\n", other control characters and blanks at
// a text's ends "\xHH"; a multi-line header text goes to numbered keys. The
// header key TEXTESCAPES=1 tells such files from older ones, in which only
// "\r" and "\n" were escapes in a cell and header texts were plain; those
// are read as before. Texts are UTF-8; a file without TEXTESCAPES=1 that is
// not UTF-8 throughout is read as Windows-1252 (Latin-1 with its 0x80-0x9F
// characters), and a stray byte in a UTF-8 file as that code page's
// character, so that a text read is always well-formed UTF-8.
//
// Files are written to a temporary file beside the target and renamed over
// it. Failures are shown to the user (Log) and answered with a negative
// result. Files over 256 MiB or with more rows than MaxRows are refused.
//
// One object per file, on the user-interface thread. Not copyable.
#include "Common/SWToolkit/TDateTime.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Vaskel::Formats {

// Where the user picks the file to write: the title, the proposed name, the
// filter and the initial folder in, the chosen path (or none) out.
using SaveDialog = std::function<std::optional<std::string>(const std::string& title, const std::string& proposedName,
                                                            const std::string& filter,
                                                            const std::filesystem::path& initialFolder)>;

class TVaskelFileFormat {
public:
    static constexpr std::size_t MaxFileSize = 256u * 1024u * 1024u;
    static constexpr std::size_t MaxRows = 4u * 1024u * 1024u;
    static constexpr std::size_t MaxTextCell = 300;

    enum class KeyType { Int, Double, DateTime, Bool, Text };
    using Value = std::variant<int, double, bool, std::string>;   // date-times are doubles

    TVaskelFileFormat();
    TVaskelFileFormat(const TVaskelFileFormat&) = delete;
    TVaskelFileFormat& operator=(const TVaskelFileFormat&) = delete;

    // The 103 header keys in writer order, with their types.
    static const std::vector<std::pair<std::string, KeyType>>& HeaderKeys();

    // FILEVERSION 1, NAME "No name", TYPE -1, SOURCE "File", every flag cleared.
    int ClearHeader();
    int ClearSamples();

    // Header values: a set value counts (is written); Has tells whether a value was read or set.
    void SetInt(const std::string& key, int value);
    void SetDouble(const std::string& key, double value);
    void SetDateTime(const std::string& key, SwToolkit::TDateTime value);
    void SetBool(const std::string& key, bool value);
    void SetText(const std::string& key, const std::string& value);
    void SetName(const std::string& name) { SetText("NAME", name); }
    void SetNotes(const std::string& notes) { SetText("NOTES", notes); }
    bool Has(const std::string& key) const;
    int Int(const std::string& key) const;
    double Double(const std::string& key) const;   // also date-times
    bool Bool(const std::string& key) const;
    std::string Text(const std::string& key) const;

    // The number of rows read, or -1 (a missing file, no FILEVERSION or TYPE,
    // a file too large). Header values read stay available with their flags.
    int ReadFromFile(const std::filesystem::path& path);
    // The number of rows written, or -1 after telling the user.
    int WriteToFile(const std::filesystem::path& path);

    // Rows being written: NewRow gives the new row's index; each WriteValue
    // appends its cell(s) and gives the row's cell count, -1 without a row.
    // precision -1: six significant digits, else that many decimals.
    int NewRow();
    int WriteValue(int value);
    int WriteValue(double value, int precision);
    int WriteValue(const std::string& text);
    int WriteDateTime(SwToolkit::TDateTime value);   // two cells: date and time
    // An empty cell (a sample a series does not have).
    int WriteEmpty();

    // Rows being read: NextRow makes the next row current (-1 past the end).
    // ReadValue gives the next cell index, -1 past the row's end, -2 for a
    // cell that does not convert (an int cell keeps its leading digits), -3
    // without a current row.
    int NextRow();
    int ReadNextString(std::string& text);
    int ReadValue(int& value);
    int ReadValue(double& value);
    int ReadValue(std::string& text);
    int ReadDateTime(SwToolkit::TDateTime& value);
    std::size_t RowCount() const { return m_rows.size(); }
    const std::vector<std::string>& Rows() const { return m_rows; }

    std::vector<std::string>& CustomLines() { return m_customLines; }

    // Lets the user choose the file: 0 with the path in name, -1 when cancelled.
    // The initial folder is [Settings] LastExportFolder of the ini file, which
    // the chosen folder then replaces.
    int SaveAsDialog(std::string& name, const SaveDialog& dialog, const std::filesystem::path& iniFile);
    const std::string& FileName() const { return m_fileName; }

    // Splits a row into its cells: false for an unterminated quote.
    static bool SplitRow(const std::string& row, std::vector<std::string>& cells);

private:
    static void Log(const std::string& message);
    std::string HeaderText() const;
    int AppendCell(const std::string& cell);

    std::map<std::string, Value> m_header;   // present keys only, by upper-case name
    std::vector<std::string> m_rows;
    std::vector<std::string> m_cells;        // of the current row
    int m_rowIndex = -1;
    int m_cellIndex = -1;
    std::vector<std::string> m_customLines;
    std::string m_fileName;                  // last chosen in SaveAsDialog
    bool m_escapedTexts = true;              // false for a file read from an older writer
    bool m_eightBitTexts = false;            // texts of the file read are Windows-1252, not UTF-8
};

} // namespace Vaskel::Formats
