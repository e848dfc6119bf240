#pragma once
// Number helpers for texts that users type in their own locale, that come
// from ini files, devices and imported files, and for values that go out as
// text: forgiving parsing, rounding to decimals or to tens and hundreds,
// formatting with a chosen decimal separator, taking a leading integer off a
// text, and whether the user's locale measures in metric units.
//
// "The locale" here is the process's global standard-library locale, which
// LocaleSettings sets to the user's: its decimal and thousands separators.
#include <string>

namespace Vaskel::SwToolkit {

// The decimal and thousands separators of the global locale.
char LocaleDecimalSeparator();
char LocaleThousandSeparator();

// Reads a whole text as a number with the locale's decimal separator: blanks
// around it, an optional sign, digits, an optional exponent, nothing else
// (no thousands separators). False when the text is not such a number.
bool TryStrToFloat(const std::string& text, double& value);

// General format with up to 15 significant digits and the locale's decimal
// separator ("2.5", "1E20", "1E-5").
std::string FloatToStr(double value);

// Forgiving parse in three attempts (the text as it stands, only its number
// characters, then with digit grouping dropped and the first remaining
// "," or "." taken as the decimal separator); 0 when all fail. With
// dotIsDecimal the text's first "." counts as the decimal separator.
double MakeDouble(const std::string& text, bool dotIsDecimal);

// Reads the start of the text in the "C" locale after turning the thousands
// separator into a blank and every other non-digit except "-" into "."; 0
// when no number is found.
double ToDouble(const std::string& text);

// The value rounded to an integer (halves up) and then to a multiple of
// `step` (at least 1); a remainder of half the step goes away from zero.
// Results beyond the int range saturate.
int RoundToMultiple(int step, double value);

// Rounds to `decimals` (-9..9) decimals; negative values round to tens,
// hundreds... Throws EConvertError for |decimals| of 10 or more.
double RoundToDecimals(int decimals, double value);

// FloatToStr with the locale's decimal separator replaced by `separator`.
std::string FloatToStrSep(char separator, double value);

// Takes the leading integer off the (trimmed) text together with the one
// character after it. False, with the text unchanged, when the text does not
// start with digits or their number does not fit an int.
bool ExtractLeadingInt(int& number, std::string& text);

// True unless the user's locale measures in U.S. units.
bool IsMetricLocale();

// The text without leading and trailing blanks and control characters.
std::string Trim(const std::string& text);

} // namespace Vaskel::SwToolkit
