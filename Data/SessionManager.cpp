/*
 * Keeps team sessions in a file and offers the current coach's share of them as an observable
 * list. Adding a session or changing the coach ends in Reload, which reads the file anew and
 * replaces the list. The selected session is held apart from the list, as a copy with its own
 * flag.
 */
#include "Data/SessionManager.h"

#include "Data/SessionFile.h"

#include <cstring>
#include <string>

namespace Vaskel::Training {

namespace {

std::filesystem::path ProgramSessionFile()
{
    std::error_code error;
    // When the link cannot be read the path is empty, and the result is plain Session.dat in the
    // working directory.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return program.parent_path() / "Session.dat";
}

// Lets SelectedSession return a filled record before anything was selected.
SessionData NoSelection()
{
    SessionData session;
    std::strcpy(session.Name, "no name");
    session.Start.year = 2007;
    session.Start.month = 1;
    session.Start.day = 1;
    return session;
}

} // namespace

class SessionManagerImp {
public:
    explicit SessionManagerImp(std::filesystem::path file) : file(std::move(file)) {}

    // Each matching record is copied into an object of its own, so the list outlives the file
    // object. The list is set even when empty, which clears the previous coach's sessions.
    void Reload()
    {
        SessionFile sessions(file.string());
        SessionManager::SessionList list;
        for (const SessionData& record : sessions.SessionDataList().GetValue())
            if (record.CoachId == coachId)
                list.push_back(std::make_shared<SessionData>(record));
        this->sessions.SetValue(list);
    }

    std::filesystem::path file;
    ModelToolkit::TValueModel<SessionManager::SessionList> sessions;
    int coachId = 0;
    SessionData selected = NoSelection();
    bool isSelected = false;
};

SessionManager::SessionManager() : SessionManager(ProgramSessionFile()) {}

SessionManager::SessionManager(const std::filesystem::path& file) : m_imp(std::make_unique<SessionManagerImp>(file)) {}

SessionManager::~SessionManager() = default;

void SessionManager::AddSession(SessionData session)
{
    {
        SessionFile sessions(m_imp->file.string());
        // The whole list is taken, other coaches' sessions included, because SetValue replaces
        // everything in the file.
        auto list = sessions.SessionDataList().GetValue();
        list.push_back(session);
        sessions.SessionDataList().SetValue(list);
    }   // written here
    m_imp->Reload();
}

void SessionManager::SetCoach(int coachId)
{
    m_imp->coachId = coachId;
    m_imp->Reload();
}

ModelToolkit::IValueModel<SessionManager::SessionList>& SessionManager::Sessions()
{
    return m_imp->sessions;
}

void SessionManager::SelectSession(int index)
{
    SessionList list = m_imp->sessions.GetValue();
    // On a bad index the earlier selection and its flag stay as they were.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size() || !list[index])
        return;
    // A copy, so a later Reload does not alter the selection.
    m_imp->selected = *list[index];
    m_imp->isSelected = true;
}

const SessionData& SessionManager::SelectedSession() const
{
    return m_imp->selected;
}

bool SessionManager::IsSessionSelected() const
{
    return m_imp->isSelected;
}

// Changes the flag alone; the selected record keeps its contents.
void SessionManager::SetSessionSelected(bool selected)
{
    m_imp->isSelected = selected;
}

} // namespace Vaskel::Training
