/*
 * Stores a path whole or not at all.
 */
#include "MonitorLink/Files/MonitorRecords.h"

namespace Vaskel::Monitor {

bool LogTransferData::SetPath(const std::string& text)
{
    // A zero byte inside the text would cut the path short when read back.
    if (text.size() > MaxPath || text.find('\0') != std::string::npos)
        return false;
    CopyText(path, text);
    return true;
}

std::string LogTransferData::Path() const
{
    return FieldText(path);
}

} // namespace Vaskel::Monitor
