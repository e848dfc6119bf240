#include "Programs/Monitor/Pulsora/MonitorWiring.h"

namespace Vaskel::Monitor {

MonitorDialogs ProgramWindows()
{
    MonitorDialogs windows;
    return windows;
}

} // namespace Vaskel::Monitor
