#pragma once
// How values stand in service records: the readers take the first direct
// child of a tag and fall back to a default when it is missing or empty, so
// a missing element never fails; the writers give whole numbers as plain
// decimals, reals rounded and always with '.', date-times as
// "dd.mm.yyyy hh:mm:ss". Numbers are read with '.' as the decimal point
// whatever the user's locale, so 12.345 never reads back as 12345.
#include "Common/SWToolkit/TDateTime.h"
#include "Community/Xml.h"

#include <optional>
#include <string>

namespace Vaskel::Community {

std::string ReadText(const TXml& parent, const std::string& tag, const std::string& defaultValue);
// A number truncated toward zero (12.9 gives 12, -3.7 gives -3); one beyond
// the int range is a bad field and gives the default.
int ReadInt(const TXml& parent, const std::string& tag, int defaultValue);
// The same within [min, max]; none when missing, empty or out of that range.
std::optional<int> ReadCheckedInt(const TXml& parent, const std::string& tag, int min, int max);
double ReadReal(const TXml& parent, const std::string& tag, double defaultValue);
// "05.03.2008 14:07:09"; a text that is no date-time is shown to the user and reads as 0.
SwToolkit::TDateTime ReadDateTime(const TXml& parent, const std::string& tag, SwToolkit::TDateTime defaultValue);
// A date-time in the records' form, day first ("05.03.2008 14:07:09"; one or
// two digits a part, the seconds or the whole time may be left out), on a
// day the diary can hold (years 1 to 9999); none for any other text, which
// is told to nobody.
std::optional<SwToolkit::TDateTime> DateTimeFromText(const std::string& text);
// A number (0 false) or True/False in any case; any other text gives the default.
bool ReadBool(const TXml& parent, const std::string& tag, bool defaultValue);

std::string IntText(long long value);
// Rounded to `decimals` (halves up), shortest form, '.' as decimal point.
std::string NumberText(double value, int decimals);
// Not rounded.
std::string NumberText(double value);
std::string DateTimeText(SwToolkit::TDateTime value);
std::string FlagText(bool value);

// The current local date and time.
SwToolkit::TDateTime NowDateTime();

// A real read as the records write it ('.' decimal point), for the beat-interval lists.
double ReadNumberText(const std::string& text);

} // namespace Vaskel::Community
