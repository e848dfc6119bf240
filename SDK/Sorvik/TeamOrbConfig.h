#pragma once
// TeamOrbConfig: the root of the receiver side, one per process. It creates
// the device registry and then the data provider, so the registry hears the
// first broadcast, and destroys them in the reverse order, so the provider's
// threads have stopped before the devices go. The belt manager creates it
// (Instance) on the user-interface thread; it lives until the process's
// singletons are destroyed at exit.
#include "SDK/Sorvik/OrbDeviceRegistry.h"
#include "SDK/Sorvik/TeamOrbDataProvider.h"

#include "Common/SWToolkit/Singleton.h"

#include <memory>

namespace Vaskel::Sorvik {

class TeamOrbConfigImp {
public:
    explicit TeamOrbConfigImp(const TeamOrbTimings& timings = {}) : m_provider(timings) {}

    OrbDeviceRegistry& Registry() { return m_registry; }

private:
    OrbDeviceRegistry m_registry;   // before the provider: subscribed before its threads start
    TeamOrbDataProvider m_provider;
};

class TeamOrbConfig : public SwToolkit::TSingleton<TeamOrbConfig>, private SwToolkit::NoCopy {
public:
    OrbDeviceRegistry& Registry() { return m_imp->Registry(); }

private:
    friend class SwToolkit::TSingleton<TeamOrbConfig>;
    TeamOrbConfig();
    ~TeamOrbConfig();

    std::unique_ptr<TeamOrbConfigImp> m_imp;
};

} // namespace Vaskel::Sorvik
