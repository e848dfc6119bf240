/*
 * Looks up shell texts by id in the string table.
 */
#include "Programs/Trevalo/Shell/ShellTexts.h"

#include "Common/SWToolkit/FormatResString.h"

namespace Vaskel::Shell {

std::string ShellText(int id)
{
    return SwToolkit::LoadResString(id);
}

} // namespace Vaskel::Shell
