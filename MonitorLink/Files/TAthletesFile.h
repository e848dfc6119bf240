#pragma once
// TAthletesFile ("Manager_Athletes.dat"): what the diary hands the team
// monitor at its start: the athletes it may monitor, their coach, the
// diary's receiver window and the diary's edition. The diary writes it just
// before it starts the monitor; the monitor reads it once. Entries under
// other names survive a rewrite. Not copyable; one thread at a time.
#include "MonitorLink/Files/ExchangeFile.h"
#include "MonitorLink/Files/MonitorRecords.h"

#include "Common/Storage/LogField.h"

#include <vector>

namespace Vaskel::Monitor {

class TAthletesFile : public ExchangeFile {
public:
    static constexpr const char* FileName = "Manager_Athletes.dat";

    explicit TAthletesFile(const std::string& path) : ExchangeFile(path) {}

    // Sets the five fields and saves the file; false when it could not be written.
    bool Write(std::vector<MonitorAthleteData> athletes, std::string coachName, int coachId, int targetWindow,
               bool isTeam);
    // Each missing field gives no athletes, "", 0, 0 or false.
    void Read(std::vector<MonitorAthleteData>& athletes, std::string& coachName, int& coachId, int& targetWindow,
              bool& isTeam);

private:
    Storage::TVectorField<MonitorAthleteData> m_athletes{*this, "MonitorAthletes"};
    Storage::TScalarField<std::string> m_coachName{*this, "MonitorCoach"};
    Storage::TScalarField<int> m_coachId{*this, "MonitorCoachID"};
    Storage::TScalarField<int> m_targetWindow{*this, "TargetWinHandle"};
    Storage::TScalarField<bool> m_isTeam{*this, "IsCorvane"};
};

} // namespace Vaskel::Monitor
