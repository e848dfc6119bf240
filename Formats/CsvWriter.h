#pragma once
// CsvWriter: semicolon-separated text made row by row into a buffer that
// the owner empties as it goes (a file written while the rows are made, or
// one text). Each cell is followed by ";", each row ended by CR LF; a cell
// holding ";", a double quote or a line break is put in double quotes (a
// quote inside as two), so no text can forge cells or rows.
//
// Keeps no state beyond the buffer, which is not owned.
#include <cstddef>
#include <string>
#include <string_view>

namespace Vaskel::SwToolkit {

class CsvWriter {
public:
    explicit CsvWriter(std::string& text) : m_text(text) {}

    void Cell(std::string_view text);
    // `count` empty cells.
    void EmptyCells(std::size_t count) { m_text.append(count, ';'); }
    void EndRow() { m_text += "\r\n"; }

private:
    std::string& m_text;   // not owned
};

} // namespace Vaskel::SwToolkit
