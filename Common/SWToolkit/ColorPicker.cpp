#include "Common/SWToolkit/ColorPicker.h"

#include <cstdlib>
#include <ctime>

namespace Vaskel::BuilderToolkit {

namespace {

constexpr TColor Rgb(int red, int green, int blue)
{
    return red + green * 256 + blue * 65536;
}

} // namespace

TColorPicker::TColorPicker()
{
    FillPalette();
}

void TColorPicker::FillPalette()
{
    m_palette = {
        Rgb(255, 0, 0),     // red: never handed out by index
        Rgb(0, 0, 128),     // navy
        Rgb(0, 128, 0),     // green
        Rgb(0, 255, 0),     // lime
        Rgb(255, 255, 0),   // yellow
        Rgb(0, 0, 255),     // blue
        Rgb(255, 0, 255),   // fuchsia
        Rgb(0, 255, 255),   // aqua
        Rgb(128, 0, 128),   // purple
    };
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    for (int n = 0; n < 100; ++n) {
        const int red = std::rand() % 255;
        const int green = std::rand() % 255;
        const int blue = std::rand() % 255;
        m_palette.push_back(Rgb(red, green, blue));
    }
}

TColor TColorPicker::GetColor(int key)
{
    const auto found = m_assigned.find(key);
    if (found != m_assigned.end())
        return found->second;
    // The new key's index is the number of keys including it, so the first
    // key gets entry 1.
    const std::size_t index = m_assigned.size() + 1;
    // Once the palette is used up every new key is red for good: such keys
    // are not remembered, so that the thousands of logs of a large selection
    // do not grow the list that every later request searches.
    if (index >= m_palette.size())
        return Red;
    m_assigned.emplace(key, m_palette[index]);
    return m_palette[index];
}

} // namespace Vaskel::BuilderToolkit
