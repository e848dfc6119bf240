#pragma once
// The one list of error codes the library returns, and the text kept beside
// each. No export hands the texts out; they serve the log and the tests.

namespace Vaskel::Fenwyr {

enum TrDeviceError : int {
    TRDEVICE_ERROR_OK = 0,
    TRDEVICE_ERROR_NO_CABLE = 1,
    TRDEVICE_ERROR_NO_DEVICE = 2,
    TRDEVICE_ERROR_UNKNOWN_DEVICE = 3,
    TRDEVICE_ERROR_IO = 4,
    TRDEVICE_ERROR_INVALID_ARGUMENT = 5,
    TRDEVICE_ERROR_INVALID_DATA = 6,
    TRDEVICE_ERROR_UNSPECIFIED = 7,
    TRDEVICE_ERROR_NOT_SAME_DEVICE = 8,
    TRDEVICE_ERROR_READ_MEMORY = 9,
    TRDEVICE_ERROR_WRITE_MEMORY = 10,
    TRDEVICE_ERROR_NOT_SUPPORTED = 11,
    TRDEVICE_ERROR_BATTERY_LOW = 12,
    TRDEVICE_ERROR_PAGE_CYCLE = 13,
    TRDEVICE_ERROR_NOT_ALLOWED = 14,
};

// The text of a code; "Error code out of bounds" for any other value.
const char* ErrorText(int code);

} // namespace Vaskel::Fenwyr
