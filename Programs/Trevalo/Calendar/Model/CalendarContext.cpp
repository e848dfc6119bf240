/*
 * Keeps two texts and two numbers by index until the derived class renders them.
 */
#include "Programs/Trevalo/Calendar/Model/CalendarContext.h"

namespace Vaskel::Calendar {

void CalendarContext::SetText(int index, const char* text)
{
    if (index == 0 || index == 1)
        m_texts[index] = text;
}

void CalendarContext::SetInteger(int index, int value)
{
    if (index == 0 || index == 1)
        m_values[index] = value;
}

const char* CalendarContext::Text(int index) const
{
    return index == 0 || index == 1 ? m_texts[index] : nullptr;
}

int CalendarContext::Value(int index) const
{
    return index == 0 || index == 1 ? m_values[index] : 0;
}

void CalendarContext::DrawOnce()
{
    if (m_drawn)
        return;
    // Set ahead of Draw, so a Draw that throws or re-enters here is not run again.
    m_drawn = true;
    Draw();
}

} // namespace Vaskel::Calendar
