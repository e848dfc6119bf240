#include "SDK/Sorvik/TeamOrbConfig.h"

#include "SDK/Sorvik/BeltSimulators.h"

namespace Vaskel::Sorvik {

TeamOrbConfig::TeamOrbConfig()
{
    // The monitor offers the belt simulators by name from its start on.
    RegisterBeltSimulators();
    m_imp = std::make_unique<TeamOrbConfigImp>();
}

TeamOrbConfig::~TeamOrbConfig() = default;

} // namespace Vaskel::Sorvik
