#pragma once
// A 24-hour log sampled every second (86,400 samples of eleven series), as
// a whole-day recording leaves it: written to `path` as the log `id`.
#include <string>

namespace Vaskel::ZkTools::Bench {

constexpr int DaySeconds = 86400;

void WriteDayLog(const std::string& path, int id);

} // namespace Vaskel::ZkTools::Bench
