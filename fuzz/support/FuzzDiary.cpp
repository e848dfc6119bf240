/*
 * Keeps one diary for the whole process and hands it to each input, replacing it after a fixed
 * number of them. Building it sets up an empty folder, the log manager, the data module and then a
 * coach with an athlete below him; tearing it down runs the other way. The person handler is a
 * process-wide singleton, so it is reset at both ends.
 */
#include "fuzz/support/FuzzDiary.h"

#include "fuzz/support/FuzzFolder.h"

#include "Common/SWToolkit/ErrorLog.h"
#include "Common/SWToolkit/ShowMessage.h"
#include "Common/SWToolkit/Singleton.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/KvPasswordStore.h"

#include <map>

namespace Vaskel::Fuzz {

namespace {

class MemoryKvStore : public Training::IKvPasswordStore {
public:
    bool Available() const override { return true; }
    std::optional<std::string> Lookup(int userId) const override
    {
        auto it = m_passwords.find(userId);
        return it == m_passwords.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    bool Store(int userId, const std::string& password) override
    {
        // An empty password removes the entry, so a later Lookup gives nullopt and not an empty
        // string.
        if (password.empty())
            m_passwords.erase(userId);
        else
            m_passwords[userId] = password;
        return true;
    }

private:
    std::map<int, std::string> m_passwords;
};

TCoachAthleteHandler& Handler()
{
    return SwToolkit::TSingleton<TCoachAthleteHandler>::Instance();
}

int SavePerson(TTrData& data, int type, const std::string& name, int parentId)
{
    TCoachAthleteData person;
    person.Type = type;
    person.Name = name;
    person.ParentId = parentId;
    person.YearOfBirth = 1980;
    person.Length = 180;
    person.Weight = 72;
    person.MaxHR = 190;
    person.RestingHR = 50;
    int id = -1;
    data.SaveCoachAthlete(id, person);
    return id;
}

} // namespace

FuzzDiary& FuzzDiary::ForNextInput()
{
    static std::unique_ptr<FuzzDiary> diary;
    static int inputs = 0;
    // The first call makes the diary without counting, so calls 1 to 500 share it and call 501
    // brings inputs to 500 and renews it.
    if (!diary || ++inputs % Renewal == 0) {
        // The old diary must go first: both use the same folder, and its destructor would
        // otherwise delete the new one's files and reset the handler under it.
        diary.reset();
        diary.reset(new FuzzDiary());
    }
    return *diary;
}

FuzzDiary::FuzzDiary() : m_folder(FuzzFolder() / "diary")
{
    SetErrorLogFile("/dev/null");
    SwToolkit::SetMessageHandler([](const std::string&) {});
    std::filesystem::create_directories(m_folder / "Data");
    Handler().Reset();
    m_logs = std::make_unique<Training::LogManager>();
    // The data module gets a plain pointer to the log manager, which therefore has to exist before
    // it and outlive it.
    m_data = std::make_unique<TTrData>(m_folder / "Data", std::make_unique<MemoryKvStore>(), m_logs.get());
    m_user = SavePerson(*m_data, 0, "Coach", -1);
    m_data->SetCurrentCoach(m_user);
    Handler().SetLoggedUser(m_user);
    // The coach's id is the athlete's parent, so the coach is saved first.
    m_athlete = SavePerson(*m_data, 2, "Athlete", m_user);
}

int FuzzDiary::ItemCount()
{
    Db::TADOQuery query(&m_data->Cnn);
    query.SetSQL("SELECT count(*) FROM Item");
    query.Open();
    return query.Fields(0).AsInteger();
}

FuzzDiary::~FuzzDiary()
{
    m_data.reset();
    m_logs.reset();
    Handler().Reset();
    std::error_code ignored;
    // The folder goes last, after the objects working in it; the error code keeps a failed removal
    // from throwing out of the destructor.
    std::filesystem::remove_all(m_folder, ignored);
}

} // namespace Vaskel::Fuzz
