/*
 * Appends a cell and its ";" to the buffer, quoted when needed: a"b is written as "a""b"; and ab
 * as ab;.
 */
#include "Formats/CsvWriter.h"

namespace Vaskel::SwToolkit {

void CsvWriter::Cell(std::string_view text)
{
    if (text.find_first_of(";\"\r\n") == std::string_view::npos) {
        m_text += text;
    } else {
        m_text += '"';
        for (char c : text) {
            if (c == '"')
                m_text += '"';
            m_text += c;
        }
        m_text += '"';
    }
    m_text += ';';
}

} // namespace Vaskel::SwToolkit
