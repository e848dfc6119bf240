// simulated_team_receiver [belts] [port number]
//
// Opens a pseudo-terminal, plays a team receiver with 9 to 42 belts (24 when
// not given) on its far end, and prints the TREVALIX_SERIAL_PORTS entry that
// names it, so that the monitor started with that setting finds it. Each
// belt beats as a heart does within a rate range of its own (60 to 90 bpm,
// 70 to 100, ... up to 120 to 150), so that what the monitor and the diary
// show of them is what a coach would see. Runs until interrupted.
#include "testing/SimulatedDevices/SimulatedAntStick.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr const char* Name = "Vaskel Orb Team USB Receiver";

int Argument(int argc, char** argv, int index, int fallback, int low, int high)
{
    if (argc <= index)
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(argv[index], &end, 10);
    if (*end != '\0' || value < low || value > high) {
        std::fprintf(stderr, "%s: %s must be a number from %d to %d\n", argv[0], argv[index], low, high);
        std::exit(2);
    }
    return int(value);
}

} // namespace

int main(int argc, char** argv)
{
    const int belts = Argument(argc, argv, 1, 24, 9, 42);
    const int port = Argument(argc, argv, 2, 250, 1, 999);

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);   // before any thread starts

    Vaskel::Testing::SimulatedAntStick receiver(port, Name, 250);
    for (int i = 0; i < belts; ++i) {
        const unsigned number = 101 + unsigned(i);
        const unsigned low = 60 + unsigned(i % 7) * 10;
        receiver.addTeamBelt(Vaskel::Testing::SimulatedBelt(std::uint16_t(number), low, low + 30));
    }

    std::printf("TREVALIX_SERIAL_PORTS='COM%d=%s,%s'\n", port, receiver.path().c_str(), Name);
    std::printf("%d belts, device numbers 101 to %d; stop with Ctrl+C\n", belts, 100 + belts);
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    return 0;
}
