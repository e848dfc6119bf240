#pragma once
// TCoachesFile ("Manager_Coaches.dat"): the coaches of the diary's database
// (name and item id), written for the team monitor. Not copyable; one
// thread at a time.
#include "MonitorLink/Files/ExchangeFile.h"
#include "MonitorLink/Files/MonitorRecords.h"

#include "Common/Storage/LogField.h"

#include <vector>

namespace Vaskel::Monitor {

class TCoachesFile : public ExchangeFile {
public:
    static constexpr const char* FileName = "Manager_Coaches.dat";

    explicit TCoachesFile(const std::string& path) : ExchangeFile(path) {}

    // Sets the coaches and saves the file.
    void Write(std::vector<ManagerCoachData> coaches);
    std::vector<ManagerCoachData> Read() { return m_coaches.Get(); }

private:
    Storage::TVectorField<ManagerCoachData> m_coaches{*this, "ManagerCoaches"};
};

} // namespace Vaskel::Monitor
