#pragma once
// CalendarContext: base of the calendar's drawing contexts (day, month,
// year). An item fills it with two texts and two numbers through
// ICalendarItemReceiver; the context draws them into its view when it goes
// out of scope, also when the filling threw.
//
// A derived context keeps its own target and calls DrawOnce from its
// destructor (the base cannot reach the derived Draw from its own). The
// texts are pointers, not copies: they must outlive the context. Not
// copyable. Main thread only.
#include "Data/CalendarItems.h"

namespace Vaskel::Calendar {

class CalendarContext : public ICalendarItemReceiver {
public:
    CalendarContext() = default;
    ~CalendarContext() override = default;
    CalendarContext(const CalendarContext&) = delete;
    CalendarContext& operator=(const CalendarContext&) = delete;

    // Index 0 or 1 stores; any other index is ignored.
    void SetText(int index, const char* text) override;
    void SetInteger(int index, int value) override;

    // Null or 0 for an index nobody set or out of range.
    const char* Text(int index) const;
    int Value(int index) const;

protected:
    // Renders the stored values and texts into the target.
    virtual void Draw() = 0;
    // Draws unless already drawn: the derived destructor calls it.
    void DrawOnce();

private:
    int m_values[2] {0, 0};
    const char* m_texts[2] {nullptr, nullptr};
    bool m_drawn = false;
};

} // namespace Vaskel::Calendar
