#include "Programs/Converter/LogFiles/TTrainingLog.h"

#include <algorithm>
#include <cstring>

namespace Vaskel::Converter {

TTrainingLog::TTrainingLog(const std::string& path) : LogBase(path)
{
}

// Unread, with the permission bits of the file it replaces.
TTrainingLog::TTrainingLog(const std::string& path, Fresh) : LogBase(path, false, -1)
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
