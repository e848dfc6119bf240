/*
 * Ties the entries of a session file to the models the user interface edits, with SessionData
 * passing each call on to one implementation object. The name and the log paths go through typed
 * fields and their models, while the held-back ids are read from and written to the log file
 * directly. Paths travel as fixed-size records, which MakePath fills and PathOf turns back into
 * strings.
 */
#include "Programs/Monitor/ApplicationManager/SessionData.h"

#include "Common/Storage/LogBase.h"
#include "Common/Storage/LogField.h"
#include "Common/BoundModels/FieldValueModel.h"

#include <cstring>

namespace Vaskel::Monitor {

namespace {

// An entry of its own beside the two the session file always had: readers
// that look their entries up by name pass over it.
constexpr const char* HeldBackEntry = "HeldBack";

} // namespace

class SessionDataImp : public Storage::LogBase {
public:
    explicit SessionDataImp(const std::string& path) : LogBase(path, true, 0600) {}

    Storage::TScalarField<std::string> sessionName{*this, "SessionName"};
    Storage::TVectorField<SessionFilePath> logFilePaths{*this, "LogFilePaths"};

    // The models point at the fields above, so they are declared after them: built later,
    // destroyed earlier.
    ModelToolkit::TScalarFieldTextModel sessionNameModel{&sessionName};
    ModelToolkit::TVectorFieldValueModel<SessionFilePath> logFilePathsModel{&logFilePaths};
};

SessionData::SessionData(const std::string& path) : m_imp(std::make_unique<SessionDataImp>(path)) {}

SessionData::~SessionData() = default;

bool SessionData::Save()
{
    return m_imp->Save();
}

ModelToolkit::ITextModel& SessionData::SessionNameModel()
{
    return m_imp->sessionNameModel;
}

ModelToolkit::IValueModel<std::vector<SessionFilePath>>& SessionData::LogFilePathsModel()
{
    return m_imp->logFilePathsModel;
}

std::optional<std::vector<int>> SessionData::HeldBack() const
{
    std::vector<int> ids;
    // A failed read gives nullopt, which a caller can tell from a list that was read and is empty.
    if (!m_imp->GetLogFile().GetValue(HeldBackEntry, ids))
        return std::nullopt;
    return ids;
}

void SessionData::SetHeldBack(const std::vector<int>& monitorIds)
{
    m_imp->GetLogFile().SetValue(HeldBackEntry, monitorIds);
}

bool SessionData::MakePath(const std::string& path, SessionFilePath& record)
{
    // A zero byte inside the path would make PathOf stop early and name another file.
    if (path.size() > SessionFilePath::MaxPath || path.find('\0') != std::string::npos)
        return false;
    // Clearing first leaves zero bytes behind a shorter path.
    record = SessionFilePath{};
    std::memcpy(record.Path, path.data(), path.size());
    return true;
}

std::string SessionData::PathOf(const SessionFilePath& record)
{
    // The length is bounded because a record from a file may have no zero byte at all.
    return std::string(record.Path, strnlen(record.Path, sizeof record.Path));
}

} // namespace Vaskel::Monitor
