/*
 * Replaces the whole stored coach list and saves it at once.
 */
#include "MonitorLink/Files/TCoachesFile.h"

namespace Vaskel::Monitor {

void TCoachesFile::Write(std::vector<ManagerCoachData> coaches)
{
    m_coaches.Set() = std::move(coaches);
    Save();
}

} // namespace Vaskel::Monitor
