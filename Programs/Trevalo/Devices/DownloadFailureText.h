#pragma once
// The message that tells the user how a download ended when one log of it
// failed: that log and why (for a log the device library refused, the check
// it failed in the library's words), the logs of the same batch that were
// stored before it, and those that were dropped unread with it. The device
// frame shows it in a box; the transfer wizard on its last pages.
#include "SDK/DevicePolicy/IDeviceController.h"

#include <filesystem>
#include <string>

namespace Vaskel::Devices {

// libraryLog: the device library's log file, named when the library gave no
// words for a check it failed.
std::string DownloadFailureText(const IDeviceController::downloadFailure& failure,
                                const std::filesystem::path& libraryLog);

// The library's log as the running program has it: Fenwyr.log beside the program.
std::filesystem::path LibraryLogFile();

} // namespace Vaskel::Devices
