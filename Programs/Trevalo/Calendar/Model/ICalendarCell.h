#pragma once
// What the view holder needs of a calendar cell (a day, a week row of a
// month, a month of a year): its selected flag, its date range and the
// select operation that also redraws it. The cells implement it.
#include "Common/SWToolkit/TDateTime.h"

namespace Vaskel::Calendar {

class ICalendarCell {
public:
    virtual ~ICalendarCell() = default;
    virtual bool IsSelected() const = 0;
    virtual SwToolkit::TDateTime StartDate() const = 0;
    virtual SwToolkit::TDateTime EndDate() const = 0;
    // Sets the selected flag and redraws the cell.
    virtual void Select(bool selected) = 0;
};

} // namespace Vaskel::Calendar
