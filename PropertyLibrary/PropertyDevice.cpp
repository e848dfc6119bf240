/*
 * Sets the starting state behind the handles: a device reads its identity once, and a log begins
 * with its texts marked as not computed.
 */
#include "PropertyLibrary/PropertyDevice.h"

#include <cstring>

namespace Vaskel::Fenwyr {

PropertyDevice::PropertyDevice(const char* modelList) : TrDevice(modelList)
{
    if (getLastError() != TRDEVICE_ERROR_OK)
        return;
    std::memset(&info, 0, sizeof info);
    std::memset(&history, 0, sizeof history);
    std::memset(&settings, 0xFF, sizeof settings);
    // The model name may fill its whole field without a terminating null, so its length is bounded
    // by the field's size.
    if (getDevice(info))
        name.assign(info.modelName, strnlen(info.modelName, sizeof info.modelName));
    else
        name = "Invalid device";
    model = name;
}

PropertyLog::PropertyLog(PropertyDevice& owner, unsigned logIndex, const LogHeader& logHeader)
    : device(&owner), index(logIndex), header(logHeader)
{
    texts.fill(NotComputed);
}

} // namespace Vaskel::Fenwyr
