/*
 * Passes the five start values between the caller and the storage fields; Write sets them all
 * before its single Save, so one save carries the whole set.
 */
#include "MonitorLink/Files/TAthletesFile.h"

namespace Vaskel::Monitor {

bool TAthletesFile::Write(std::vector<MonitorAthleteData> athletes, std::string coachName, int coachId,
                          int targetWindow, bool isTeam)
{
    m_athletes.Set() = std::move(athletes);
    m_coachName.Set() = std::move(coachName);
    m_coachId.Set() = coachId;
    m_targetWindow.Set() = targetWindow;
    m_isTeam.Set() = isTeam;
    return Save();
}

void TAthletesFile::Read(std::vector<MonitorAthleteData>& athletes, std::string& coachName, int& coachId,
                         int& targetWindow, bool& isTeam)
{
    // Every output is overwritten, so nothing the caller held before the call survives.
    athletes = m_athletes.Get();
    coachName = m_coachName.Get();
    coachId = m_coachId.Get();
    targetWindow = m_targetWindow.Get();
    isTeam = m_isTeam.Get();
}

} // namespace Vaskel::Monitor
