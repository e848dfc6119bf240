#include "Programs/Trevalo/Shell/ShellTexts.h"

#include "Common/SWToolkit/FormatResString.h"

#include <map>

namespace Vaskel::Shell {

std::string ShellText(int id)
{
    std::string text = SwToolkit::LoadResString(id);
    if (!text.empty())
        return text;
    static const std::map<int, const char*> english {
        {IdOk, "OK"},
        {IdCancel, "Cancel"},
        {IdYes, "Yes"},
        {IdNo, "No"},
        {IdLoadingLogs, "Loading logs..."},
        {IdDatabaseMissing, "The program database file %s is missing. Program will exit now."},
        {IdProgramBusy, "Cannot start program because unknown is busy!"},
        {IdVersion, "version %s"},
    };
    const auto found = english.find(id);
    return found != english.end() ? found->second : std::string();
}

} // namespace Vaskel::Shell
