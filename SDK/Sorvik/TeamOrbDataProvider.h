#pragma once
// TeamOrbDataProvider: the team monitor's connection to its ANT receiver.
// Every scan period it looks among the serial ports for the receiver (a port
// whose name holds "Vaskel" and "Orb", one with "Team" preferred), opens a
// listener on it, runs the receiver's set-up, and from then on feeds the
// receiver's bytes to the broadcast parser, which publishes OrbDataEvent.
// When the port goes away the listener is dropped and the search resumes.
// Progress and results leave as OrbConnectionData and OrbConfigData events.
//
// Construction starts the provider's timer and functor threads; destruction
// stops them and closes the listener. Every search and set-up (and so every
// connection and configuration event) runs on the functor thread; once set
// up, the receiver's bytes are parsed, and OrbDataEvent published, on its
// port's reader thread. Not copyable.
#include "SDK/Sorvik/TeamOrbTimings.h"

#include <memory>

namespace Vaskel::Sorvik {

class TeamOrbDataProviderImp;

class TeamOrbDataProvider {
public:
    explicit TeamOrbDataProvider(const TeamOrbTimings& timings = {});
    ~TeamOrbDataProvider();
    TeamOrbDataProvider(const TeamOrbDataProvider&) = delete;
    TeamOrbDataProvider& operator=(const TeamOrbDataProvider&) = delete;

private:
    std::unique_ptr<TeamOrbDataProviderImp> m_imp;
};

} // namespace Vaskel::Sorvik
