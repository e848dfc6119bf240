#pragma once
// The windows and frames of the monitor as the program Pulsora puts them
// together: what the main form hosts and what the window manager makes.
#include "Programs/Monitor/MainForm/MonitorDialogs.h"

namespace Vaskel::Monitor {

MonitorDialogs ProgramWindows();

} // namespace Vaskel::Monitor
