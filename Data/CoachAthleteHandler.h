#pragma once
// The process-wide holder of person records: the logged-in user's record and
// the records loaded for the person selected in the training-data tree. It
// loads and stores them through the GetCoachAthlete and SaveCoachAthlete
// events, which the data module answers.
//
// Reached through TSingleton<TCoachAthleteHandler>::Instance. Main thread only.
#include "Common/OS/Singleton.h"
#include "Data/CoachAthleteData.h"

#include <memory>
#include <string>
#include <vector>

namespace Vaskel {

namespace ValueEvents {
// A user became the logged-in user.
struct CoachHolder {
    int ID;
    std::string Name;
};
using CoachHolderEvent = SwToolkit::TValueEvent<CoachHolder>;
} // namespace ValueEvents

class TCoachAthleteHandler : public SwToolkit::TSingleton<TCoachAthleteHandler> {
public:
    // Drops every loaded record.
    void Reset() { m_loaded.clear(); }
    // For type 0 or 2: a default record of that type and ID, filled through
    // GetCoachAthlete and kept; other types do nothing.
    void Load(int id, int type);
    // The first loaded record with the ID, or null.
    TCoachAthleteData* Find(int id) const;
    // The loaded record when exactly one is loaded, else null.
    TCoachAthleteData* GetCurrent() const;
    void CopyCurrent(TCoachAthleteData& out) const;
    // Copies into the current record and stores it through SaveCoachAthlete.
    void SaveCurrent(const TCoachAthleteData& in);

    // Makes the user the logged-in user: fills the record and tells the
    // CoachHolder observers.
    void SetLoggedUser(int id);
    void UpdateUser(const TCoachAthleteData& data);
    TCoachAthleteData& GetLoggedUser() { return m_loggedUser; }

private:
    friend class SwToolkit::TSingleton<TCoachAthleteHandler>;
    TCoachAthleteHandler() = default;

    std::vector<std::shared_ptr<TCoachAthleteData>> m_loaded;   // in load order
    TCoachAthleteData m_loggedUser;                             // Type 0, ID -1 before login
};

} // namespace Vaskel
