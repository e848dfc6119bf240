/*
 * Walks a cursor along one list of colours and, once past its end, draws a random colour and
 * appends it.
 */
#include "Programs/Monitor/ApplicationManager/ChartColorPicker.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace Vaskel::Monitor {

ChartColorPicker::ChartColorPicker()
    : m_colors{0x0000FF, 0x00FF00, 0xFF0000, 0x000080, 0x008000, 0x800000, 0x00FFFF, 0xFFFF00,
               0xFF00FF, 0x808000, 0x008080, 0x800080, 0x0000BF, 0x00BF00, 0xBF0000, 0xBF00BF,
               0x00BFBF, 0xBFBF00, 0xC080FF, 0xFF80C0, 0xFFC080, 0x007CF9, 0x808080}
{
}

std::uint32_t ChartColorPicker::NextColor()
{
    if (m_cursor < m_colors.size())
        return m_colors[m_cursor++];
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    std::uint32_t color = 0;
    do {
        // The remainder runs from 0 to 0xFFFFFE, so the top byte stays zero and white never comes
        // up.
        color = static_cast<std::uint32_t>(std::rand()) % 0xFFFFFFu;
    } while (std::find(m_colors.begin(), m_colors.end(), color) != m_colors.end());
    m_colors.push_back(color);
    // Leaves the cursor at the end, 24 after the first draw, so the next call draws again.
    m_cursor = m_colors.size();
    return color;
}

} // namespace Vaskel::Monitor
