// Pulsora: the team monitor.
#include "Programs/Monitor/MainForm/PulsoraEntry.h"
#include "Programs/Monitor/Pulsora/MonitorWiring.h"

// ProgramWindows runs before RunPulsora, so it must not itself create a widget.
int main(int argc, char** argv)
{
    return Vaskel::Monitor::RunPulsora(argc, argv, Vaskel::Monitor::ProgramWindows());
}
