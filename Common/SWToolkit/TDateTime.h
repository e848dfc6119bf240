#pragma once
// TDateTime: the user interface's date-time value, days since 1899-12-30 as a
// double; the fraction is the time of day (for dates before 1899-12-30 the
// fraction counts forward from the day's midnight, as the whole part counts back).
// The encoders and decoders throw EConvertError for impossible values, as the
// helpers built on them expect.
#include <stdexcept>

namespace Vaskel::SwToolkit {

using TDateTime = double;

// The conversion error of the date and number encoders.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Years 1-9999; throws EConvertError for an impossible date.
TDateTime EncodeDate(int year, int month, int day);
// Hours 0-23, minutes and seconds 0-59, milliseconds 0-999; throws EConvertError otherwise.
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
// Parts of a value rounded to the millisecond. Throw EConvertError for a
// value outside 0001-01-01 .. 9999-12-31 and for NaN.
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond);
// 1 Sunday .. 7 Saturday. Throws as DecodeDate.
int DayOfWeek(TDateTime value);

} // namespace Vaskel::SwToolkit
