#include "Programs/Converter/LogFiles/TTrainingLog.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace Vaskel::Converter {

namespace {

// Runs before LogBase reads the file: a stale file is gone by then.
const std::string& RemovedFirst(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return path;
}

} // namespace

TTrainingLog::TTrainingLog(const std::string& path) : LogBase(path)
{
}

TTrainingLog::TTrainingLog(const std::string& path, Fresh) : LogBase(RemovedFirst(path))
{
}

void SetLapText(Training::k7LapData& lap, const std::string& text)
{
    std::size_t length = std::min(text.size(), sizeof(lap.Name) - 1);
    // Back off continuation bytes (10xxxxxx) so no character is cut in two.
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    std::memset(lap.Name, 0, sizeof(lap.Name));
    std::memcpy(lap.Name, text.data(), length);
}

} // namespace Vaskel::Converter
