/*
 * Reads a semicolon-separated file into a grid of cells, takes edits and writes the grid back when
 * something was changed. Loading fills the grid directly, so a table that was merely read is not
 * marked modified; SetCell sets the mark. Write turns the grid into text through CsvWriter, whose
 * quoting Load undoes, and clears the mark once the file is replaced. The destructor calls Write
 * for edits not yet saved.
 */
#include "Formats/CsvTable.h"

#include "Common/Storage/FileReplace.h"
#include "Formats/CsvWriter.h"

#include <fstream>
#include <iterator>

namespace Vaskel::SwToolkit {

CsvTable::CsvTable(std::filesystem::path fileName, Start start) : m_fileName(std::move(fileName))
{
    if (start == Start::Load)
        Load();
}

CsvTable::~CsvTable()
{
    // The result is dropped here, so a caller who must know of a failure calls Write() first.
    Write();
}

void CsvTable::SetCell(std::size_t row, std::size_t column, const std::string& text)
{
    TTable<std::string>::GetCell(m_table.GetRow(row), column) = text;
    m_modified = true;
}

void CsvTable::Load()
{
    std::error_code error;
    // A missing path, a folder or a failed query leaves the grid empty, without throwing.
    if (!std::filesystem::is_regular_file(m_fileName, error))
        return;
    std::ifstream stream(m_fileName, std::ios::binary);
    if (!stream)
        return;
    const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());

    // Cells end at ';', rows at a line feed (a CR before it is dropped);
    // inside double quotes both are text. Reading stops at the first empty line.
    std::size_t row = 0;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        std::vector<std::string> cells;
        std::string cell;
        bool quoted = false;
        bool cellStarted = false;
        bool lineHasText = false;
        for (; i < n; ++i) {
            const char c = text[i];
            if (quoted) {
                if (c == '"' && i + 1 < n && text[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    cell += c;
                }
                continue;
            }
            if (c == '\n')
                break;
            // A CR elsewhere in a line falls through and is kept as text.
            if (c == '\r' && (i + 1 == n || text[i + 1] == '\n'))
                continue;
            lineHasText = true;
            if (c == '"' && !cellStarted) {
                quoted = true;
                cellStarted = true;
            } else if (c == ';') {
                cells.push_back(std::move(cell));
                cell.clear();
                cellStarted = false;
            } else {
                cell += c;
                cellStarted = true;
            }
        }
        ++i;  // the line feed
        if (!lineHasText)
            break;
        // Text after the last ';' is a cell too: "a;b" gives two cells, and so does "a;b;", where
        // nothing is left over.
        if (cellStarted)
            cells.push_back(std::move(cell));
        TTable<std::string>::Row& target = m_table.GetRow(row++);
        for (std::size_t column = 0; column < cells.size(); ++column)
            TTable<std::string>::GetCell(target, column) = std::move(cells[column]);
    }
}

std::string CsvTable::Text() const
{
    std::string text;
    CsvWriter writer(text);
    for (const TTable<std::string>::Row& row : m_table.Rows()) {
        for (const std::string& cell : row)
            writer.Cell(cell);
        writer.EndRow();
    }
    return text;
}

bool CsvTable::Write()
{
    if (!m_modified)
        return true;
    const std::string text = Text();
    const Storage::FilePart part{text.data(), text.size()};
    // part points into text, which therefore has to live until this call returns. On failure
    // m_modified stays set, so a later Write() or the destructor tries again.
    if (!Storage::ReplaceFileContent(m_fileName.string(), std::span<const Storage::FilePart>(&part, 1)))
        return false;
    m_modified = false;
    return true;
}

} // namespace Vaskel::SwToolkit
