#pragma once
// Values the converter works out for a log from its old columns.
#include "Common/Db/Variant.h"

#include <array>
#include <string>
#include <vector>

namespace Vaskel::Converter {

// An old column as a whole number (a real value rounded to the nearest,
// halves away from zero; an empty text 0) or as a real number.
int RoundedInt(const Db::Variant& value);
double RealOf(const Db::Variant& value);

// Training effect 1.0 to 5.0 from the peak EPOC and the four personal EPOC
// levels: the band the EPOC lies in, and how far into it. A band of no or
// negative width gives its whole number.
double TrainingEffect(double peakEpoc, const std::array<double, 4>& levels);

// Age in years at the log's start (days since 1899-12-30); 0 when the year
// of birth or the start is unknown (0).
int AgeAtStart(double startTime, int yearOfBirth);

// The feeling a log file keeps: below 5 as it is, anything else 2.
int FileFeeling(int feeling);

// The lines of a beat-interval file: one whole number of milliseconds a
// line, blank lines skipped. False (and `lineNumber` set, from 1) at the
// first line that is not a whole number.
bool ParseBeatIntervals(const std::string& text, std::vector<double>& intervals, int& lineNumber);

} // namespace Vaskel::Converter
