#pragma once
// CsvTable: a grid of text cells bound to one file. Construction loads the
// file (when there is one); every cell write marks the table modified; a
// modified table is written back as semicolon-separated text, each cell
// followed by ";" and each row ended by CR LF.
//
// A cell holding ";", a double quote or a line break is written in double
// quotes (a quote inside as two), and read back the same way, so no text
// can forge cells or rows. The file is written to a temporary file beside
// it and renamed over the old one: a failed write never leaves half a file.
//
// Write() writes now and says whether it worked; the destructor writes a
// table still modified and cannot report. Not copyable; one thread.
#include "Formats/Table.h"

#include <filesystem>
#include <string>

namespace Vaskel::SwToolkit {

class CsvTable {
public:
    enum class Start { Load, Empty };
    // Load reads the file at the path, Empty starts with no cells (the file
    // is then replaced whole by the first write).
    explicit CsvTable(std::filesystem::path fileName, Start start = Start::Load);
    ~CsvTable();
    CsvTable(const CsvTable&) = delete;
    CsvTable& operator=(const CsvTable&) = delete;

    void SetCell(std::size_t row, std::size_t column, const std::string& text);
    const TTable<std::string>& Table() const { return m_table; }
    bool Modified() const { return m_modified; }

    // Writes the grid when modified; false when the file could not be written.
    bool Write();

    // The file's text of the grid.
    std::string Text() const;

private:
    void Load();

    std::filesystem::path m_fileName;
    bool m_modified = false;
    TTable<std::string> m_table;
};

} // namespace Vaskel::SwToolkit
