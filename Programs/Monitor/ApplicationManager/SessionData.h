#pragma once
// SessionData: a saved session's file "<name>.log" in the Sessions folder:
// the session's name and the paths of its athletes' session logs (the
// samples are in the logs). Written for its user only (0600). Owns its
// implementation; not copyable; user-interface thread only.
#include "Programs/Monitor/MonitorRecords.h"

#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueModel.h"

#include <memory>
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

    // The record of a path; false for a path that does not fit (a cut path
    // would name another file).
    static bool MakePath(const std::string& path, SessionFilePath& record);
    static std::string PathOf(const SessionFilePath& record);

private:
    std::unique_ptr<SessionDataImp> m_imp;
};

} // namespace Vaskel::Monitor
