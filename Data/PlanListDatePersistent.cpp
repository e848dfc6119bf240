/*
 * Formats a date-time number as a short date by way of calendar parts.
 */
#include "Data/PlanListDatePersistent.h"

#include "Common/SWToolkit/TDateTime.h"

#include <ctime>
#include <iomanip>
#include <sstream>

namespace Vaskel::BuilderToolkit {

std::string ShortDateText(double dateTime)
{
    std::tm parts{};
    try {
        int year = 0, month = 0, day = 0;
        SwToolkit::DecodeDate(dateTime, year, month, day);
        // std::tm counts years from 1900 and months from 0: 31 January 2007 becomes 107, 0, 31.
        parts.tm_year = year - 1900;
        parts.tm_mon = month - 1;
        parts.tm_mday = day;
    } catch (const SwToolkit::EConvertError&) {
        // A number without a date gives empty text.
        return std::string();
    }
    std::ostringstream text;   // the program's global locale: the user's
    text << std::put_time(&parts, "%x");
    return text.str();
}

} // namespace Vaskel::BuilderToolkit
