#pragma once
// The string-table texts of the shell, by name.
//
// Not for Q_OBJECT headers: it includes the checked formatting (see
// Common/Ui's note on moc).
#include "Common/SWToolkit/SafeFormat.h"

#include <string>

namespace Vaskel::Shell {

enum ShellTextId : int {
    IdLoadingLogs = 90,
    IdDatabaseMissing = 340,
    IdProgramBusy = 440,
    IdSearchingForDevice = 685,
    IdVersion = 690,
    IdItems = 846,
    IdLoginCanceled = 864,
    IdProgramWillShutDown = 865,
    IdCloseMonitorFirst = 1804,
};

// The maker's notice on the splash screen and the about box.
inline constexpr const char* ProprietaryNotice =
    "This program and its documentation are proprietary to Vaskel. Vaskel, Trevalo and Corvane are "
    "trademarks of Vaskel. All rights reserved.";

// The text of the id in the active language, else the English text.
std::string ShellText(int id);

template <class... Args>
std::string FormatShellText(int id, const Args&... arguments)
{
    return SwToolkit::FormatChecked(ShellText(id), {SwToolkit::FormatArg(arguments)...});
}

} // namespace Vaskel::Shell
