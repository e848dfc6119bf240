#pragma once
// The program's version lives with the shared user-interface services; the
// shell keeps its name for it.
#include "Common/Ui/VersionInfo.h"

namespace Vaskel::Shell {
using Ui::VersionInfo;
} // namespace Vaskel::Shell
