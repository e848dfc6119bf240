#pragma once
// SessionData: a saved session's file "<name>.log" in the Sessions folder:
// the session's name, the paths of its athletes' session logs (the
// samples are in the logs) and which of those athletes the session keeps
// from the diary. Written for its user only (0600). Owns its
// implementation; not copyable; user-interface thread only.
#include "Programs/Monitor/MonitorRecords.h"

#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vaskel::Monitor {

class SessionDataImp;

class SessionData {
public:
    static constexpr const char* Extension = ".log";

    explicit SessionData(const std::string& path);
    ~SessionData();
    SessionData(const SessionData&) = delete;
    SessionData& operator=(const SessionData&) = delete;

    bool Save();

    ModelToolkit::ITextModel& SessionNameModel();
    ModelToolkit::IValueModel<std::vector<SessionFilePath>>& LogFilePathsModel();

    // The monitor ids of the athletes whose logs the session keeps from the
    // diary (monitoring only when it was recorded), so that a later
    // hand-over gives the diary what the first one did; nothing for a file
    // saved before sessions kept them.
    std::optional<std::vector<int>> HeldBack() const;
    void SetHeldBack(const std::vector<int>& monitorIds);

    // The record of a path; false for a path that does not fit (a cut path
    // would name another file).
    static bool MakePath(const std::string& path, SessionFilePath& record);
    static std::string PathOf(const SessionFilePath& record);

private:
    std::unique_ptr<SessionDataImp> m_imp;
};

} // namespace Vaskel::Monitor
