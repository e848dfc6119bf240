/*
 * Turns the record of a failed log download into the text shown to the user. One sentence is
 * chosen by how far the transfer got and by the error code; paragraphs listing the batch's stored
 * and unread logs follow where there are such logs. The failed log and the listed ones get their
 * captions from the same helper, so they are named alike.
 */
#include "Programs/Trevalo/Devices/DownloadFailureText.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/Ui/Application.h"
#include "Programs/Trevalo/Devices/LogCaption.h"

#include <vector>

namespace Vaskel::Devices {

namespace {

constexpr int TextDownloadFailed = 575;
constexpr int TextLogRefused = 9105;
constexpr int TextLogNotStored = 9106;
constexpr int TextLogReadFailed = 9107;
constexpr int TextLogRefusedUnsaid = 9140;
constexpr int TextBatchStored = 9141;
constexpr int TextBatchNotRead = 9142;

// The device library's code for data it refuses after reading it.
constexpr int InvalidData = 6;

std::string Caption(const IDeviceController::logNote& note)
{
    // Without a device name the log goes by its position counted from one: index 0 reads "#1".
    if (note.deviceName.empty())
        return "#" + std::to_string(note.logIndex + 1);
    if (note.log.duration.Ticks() == 0)
        return "Invalid log";
    return LogCaption(note.log.start, note.log.duration);
}

// The logs, each with its device where that is not the failed log's.
std::string List(const std::vector<IDeviceController::logNote>& notes, const std::string& failedDevice)
{
    std::string list;
    for (const IDeviceController::logNote& note : notes) {
        if (!list.empty())
            list += "; ";
        list += Caption(note);
        // With A as the failed device, a log of B ends in " from B" and one of A gets no suffix.
        if (note.deviceName != failedDevice)
            list += " from " + (note.deviceName.empty() ? std::string("?") : note.deviceName);
    }
    return list;
}

} // namespace

std::string DownloadFailureText(const IDeviceController::downloadFailure& failure,
                                const std::filesystem::path& libraryLog)
{
    // A negative index names no log, so the general sentence stands alone and the batch lists are
    // skipped.
    if (failure.logIndex < 0)
        return SwToolkit::LoadResString(TextDownloadFailed);
    const std::string log = Caption({failure.deviceName, failure.logIndex, failure.log});
    const std::string device = failure.deviceName.empty() ? "?" : failure.deviceName;
    std::string text;
    // Tested first: a log that was read but not stored gets its own sentence, even if error is 6.
    // Otherwise code 6 quotes the reason, or names the library's log file when the reason is
    // empty.
    if (failure.readDone)
        text = SwToolkit::FormatResString(TextLogNotStored, log.c_str(), device.c_str());
    else if (failure.error == InvalidData && !failure.reason.empty())
        text = SwToolkit::FormatResString(TextLogRefused, log.c_str(), device.c_str(), failure.error,
                                          failure.reason.c_str());
    else if (failure.error == InvalidData)
        text = SwToolkit::FormatResString(TextLogRefusedUnsaid, log.c_str(), device.c_str(), failure.error,
                                          libraryLog.string().c_str());
    else
        text = SwToolkit::FormatResString(TextLogReadFailed, log.c_str(), device.c_str(), failure.error);
    if (!failure.stored.empty())
        text += "\n\n" + SwToolkit::FormatResString(TextBatchStored, List(failure.stored, failure.deviceName).c_str());
    if (!failure.notRead.empty())
        text += "\n\n" + SwToolkit::FormatResString(TextBatchNotRead, List(failure.notRead, failure.deviceName).c_str());
    return text;
}

// Built from the program's own folder, so the working directory does not matter.
std::filesystem::path LibraryLogFile()
{
    return Ui::TApplication::ExeName().parent_path() / "Fenwyr.log";
}

} // namespace Vaskel::Devices
