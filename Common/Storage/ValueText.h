#pragma once
// The value texts of storage entries: numbers written and read in the classic
// "C" locale whatever the process's locale, as every reader of the files
// expects ("." as decimal point, no digit grouping).
//
// Parsing follows a classic-locale input stream: leading white space is
// skipped and reading stops at the first character that cannot continue the
// number. A text that holds no number reads as 0; a number beyond the type's
// range reads as the nearest value the type holds.
#include <cstdint>
#include <string>

namespace Vaskel::Storage::ValueText {

void AppendInt(std::string& text, std::int64_t value);
void AppendUInt(std::string& text, std::uint64_t value);
// Up to 30 significant digits without trailing zeros, as "%.30g" gives it.
void AppendDouble(std::string& text, double value);

// `text` is NUL-terminated.
int ParseInt(const char* text);
unsigned int ParseUInt(const char* text);
double ParseDouble(const char* text);
bool ParseBool(const char* text);   // "1" is true, anything else false

// Two unsigned numbers separated by white space (a vector's count and
// offset). A missing number reads as 0, one beyond 64 bits as UINT64_MAX.
void ParseCountOffset(const char* text, std::uint64_t& count, std::uint64_t& offset);

} // namespace Vaskel::Storage::ValueText
