#pragma once
// The engine's own number formatter, independent of the locale: the point is
// always ".", and with the exponent switch very small (below 0.001) and very
// large (from 1000) magnitudes are written as one digit, fraction and "E".
// digits: fraction digits kept after rounding half up; -1 as many as needed;
// 0 an integer form. Zero (and not-a-number) gives "0.0". Raises nothing.
#include <string>

std::string numberToText(double value, int digits, bool allowExponent);
