#pragma once
// The text forms of property values: how get functions write numbers, reals,
// date-times, time spans and vectors, how set functions read them back, and
// how a value is copied into a caller's buffer. Numbers always use the
// classic locale: "." as the decimal point and no digit grouping.
#include <cstdint>
#include <string>
#include <vector>

namespace Vaskel::Fenwyr {

// Copies at most size - 1 characters and a terminating zero; returns the
// count copied. A null buffer or a size of 0 or less copies nothing.
int CopyToBuffer(char* buffer, int size, const std::string& text);

std::string UnsignedText(std::uint32_t value);
std::string SignedText(std::int64_t value);
// Six significant digits, trailing zeros dropped, exponent form outside 1e-4..1e6.
std::string RealText(double value);
// Fixed notation with exactly `decimals` decimals.
std::string RealFixedText(double value, int decimals);
std::string DateTimeText(std::int64_t ticks);

// Vectors: every element preceded by exactly one space; empty for no elements.
std::string IntVectorText(const std::vector<std::int64_t>& values);
std::string RealVectorText(const std::vector<double>& values, int fixedDecimals = -1);
std::string DateTimeVectorText(const std::vector<std::int64_t>& ticks);
std::string TimeSpanVectorText(const std::vector<std::int64_t>& ticks);

// Readers of set functions; a text without a number reads as 0.
std::int32_t ReadSignedInt(const char* text);
std::uint32_t ReadUnsignedInt(const char* text);
double ReadReal(const char* text);
// The position of the option equal to the whole text, or -1.
int ReadSelection(const char* text, const std::vector<std::string>& options);
// Signed ints separated by white space, up to the first part that is not one.
std::vector<std::int32_t> ReadNumberList(const char* text);
// False when the text holds no date-time.
bool ReadDateTimeValue(const char* text, std::int64_t& ticks);

} // namespace Vaskel::Fenwyr
