/*
 * Maps an error code to its fixed English text by using the code as an array index, with a bounds
 * check for other values.
 */
#include "PropertyLibrary/ErrorCodes.h"

#include <iterator>

namespace Vaskel::Fenwyr {

const char* ErrorText(int code)
{
    // The order must follow the values of TrDeviceError: entry 6 belongs to INVALID_DATA. A new
    // code needs its text at the same position.
    static const char* const texts[] = {
        "No error",
        "No cable",
        "No device found",
        "Unknown device",
        "I/O error",
        "Invalid argument",
        "Device returned invalid data",
        "Unspecified error",
        "Device not same as the connected",
        "Read memory failed",
        "write memory failed",
        "Feature not supported",
        "Battery low",
        "Cycle in page memory",
        "Not allowed",
    };
    if (code < 0 || code >= static_cast<int>(std::size(texts)))
        return "Error code out of bounds";
    return texts[code];
}

} // namespace Vaskel::Fenwyr
