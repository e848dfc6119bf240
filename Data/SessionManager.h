#pragma once
// SessionManager: the main program's register of team sessions. The monitor
// link adds a session after it imported the session's logs; the session
// dialogs list the current coach's sessions and pick one. The sessions live
// in Session.dat in the program's folder, which is opened only for the
// moment of reading or adding.
//
// Main thread only; no locks. The list model reflects the file as of the
// last AddSession or SetCoach. Not copyable.
#include "Common/OS/Singleton.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Data/SessionData.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace Vaskel::Training {

class SessionManagerImp;

class SessionManager : public SwToolkit::TSingleton<SessionManager> {
public:
    using SessionList = std::vector<std::shared_ptr<SessionData>>;

    // The program's instance works on Session.dat beside the running program;
    // a test names its own file.
    SessionManager();
    explicit SessionManager(const std::filesystem::path& file);
    ~SessionManager();
    SessionManager(const SessionManager&) = delete;
    SessionManager& operator=(const SessionManager&) = delete;

    // Appends the record to the file (no duplicate check), then reloads.
    void AddSession(SessionData session);
    // Makes the coach current, then reloads: the list holds the coach's
    // sessions in file order, and its observers are notified.
    void SetCoach(int coachId);
    ModelToolkit::IValueModel<SessionList>& Sessions();
    // Copies the entry of the current list into the selected session. An
    // index outside the list selects nothing.
    void SelectSession(int index);
    const SessionData& SelectedSession() const;
    bool IsSessionSelected() const;
    void SetSessionSelected(bool selected);

private:
    std::unique_ptr<SessionManagerImp> m_imp;
};

} // namespace Vaskel::Training
