// The data module: athletes and coaches for the team monitor's exchange
// files, and the Item rows of logs the monitor recorded.
#include "Common/Db/DataSetGuards.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Data/TrData.h"

#include <cstring>

namespace Vaskel {

// Turns requests for monitor data into published events and files incoming logs under their owner.
// OnCreateMonitorFileData picks a sender by mode; each sender runs its own SQL through the shared
// ItemQuery, collects the rows in memory and notifies the listeners once. OnInsertMonitorLogData
// goes the other way: it checks the owner, makes that user current for the insertion and puts the
// former state back. Names travel in fixed 512-byte fields, cut at 511 bytes so that a closing
// zero remains.
void Monitor::CopyName(char (&field)[512], const std::string& text)
{
    std::memset(field, 0, sizeof(field));
    std::memcpy(field, text.data(), std::min(text.size(), sizeof(field) - 1));
}

namespace {

// The trailing space lets the senders append their WHERE clause directly. The inner join leaves
// out items without an Athlete row.
const char* const AthleteColumns =
    "SELECT i.Name,i.ID, a.MaxHR, a.HRZoneValue1, a.HRZoneValue2, a.HRZoneValue3,"
    " a.HRZoneValue4, a.HRZoneValue5 FROM Item i INNER JOIN Athlete a ON i.id = a.id ";

std::string ProgramFolder(const std::filesystem::path& dataFolder)
{
    // "/opt/app/data" gives "/opt/app/", "/data" gives "/", and a bare "data" has no parent and
    // gives an empty string.
    std::string folder = dataFolder.parent_path().string();
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

// Opens the query and publishes one athlete per row.
void PublishAthletes(Db::TADOQuery& query, const std::string& folder, int coachId, const std::string& coachName)
{
    // The caller must have set the SQL and its parameter already. With no rows the event still
    // goes out, with an empty list.
    query.Open();
    ValueEvents::MonitorAthleteFileData data{{}, folder, coachId, coachName};
    for (query.First(); !query.Eof(); query.Next()) {
        Monitor::MonitorAthleteData athlete;
        Monitor::CopyName(athlete.Name, query.FieldByName("Name").AsString());
        athlete.ID = query.FieldByName("ID").AsInteger();
        athlete.MaxHR = query.FieldByName("MaxHR").AsInteger();
        // The order matters: entry i receives column HRZoneValue(i + 1).
        std::int32_t* zones[] = {&athlete.HRZoneValue1, &athlete.HRZoneValue2, &athlete.HRZoneValue3,
                                 &athlete.HRZoneValue4, &athlete.HRZoneValue5};
        for (int i = 0; i < 5; ++i)
            *zones[i] = query.FieldByName("HRZoneValue" + std::to_string(i + 1)).AsInteger();
        data.Athletes.push_back(athlete);
    }
    ValueEvents::SendMonitorAthleteFileDataEvent event(std::move(data));
    ValueEvents::SendMonitorAthleteFileDataEvent::Publisher().Notify(event);
}

} // namespace

void TTrData::SendCoachAthletes(int coachId)
{
    ItemQuery.Close();
    // Users (Type 0) are stored as their own owner, so the coach appears in the list beside the
    // athletes.
    ItemQuery.SetSQL(std::string(AthleteColumns) + "WHERE i.Type IN (2, 0) AND i.OwnerID = ?");
    ItemQuery.Parameters().Add(coachId);
    PublishAthletes(ItemQuery, ProgramFolder(m_dataFolder), coachId, m_personNames[coachId]);
}

void TTrData::SendUserAthletes(int userId)
{
    // The user alone: the monitor file is readable by the monitor and its
    // coach file, and other users' names, heart rates and zones are theirs.
    ItemQuery.Close();
    // An athlete's ID matches nothing here because of Type = 0, and an empty list is published.
    ItemQuery.SetSQL(std::string(AthleteColumns) + "WHERE i.Type = 0 AND i.ID = ?");
    ItemQuery.Parameters().Add(userId);
    PublishAthletes(ItemQuery, ProgramFolder(m_dataFolder), userId, m_personNames[userId]);
}

void TTrData::SendCoachList()
{
    ItemQuery.Close();
    ItemQuery.SetSQL("SELECT Name,ID FROM Item WHERE Type = 0");
    ItemQuery.Open();
    ValueEvents::MonitorCoachFileData data{{}, ProgramFolder(m_dataFolder)};
    for (ItemQuery.First(); !ItemQuery.Eof(); ItemQuery.Next()) {
        Monitor::ManagerCoachData coach;
        Monitor::CopyName(coach.Name, ItemQuery.FieldByName("Name").AsString());
        coach.ID = ItemQuery.FieldByName("ID").AsInteger();
        data.Coaches.push_back(coach);
    }
    ValueEvents::SendMonitorCoachFileDataEvent event(std::move(data));
    ValueEvents::SendMonitorCoachFileDataEvent::Publisher().Notify(event);
}

// Mode 1 and 3 use the ID of the event, 2 and 4 the current user; 0 needs neither, and an unlisted
// mode publishes nothing.
void TTrData::OnCreateMonitorFileData(const ValueEvents::CreateMonitorFileDataEvent& event)
{
    const int id = event.Value().ID;
    switch (event.Value().Mode) {
    case 0:
        SendCoachList();
        break;
    case 1:
        SendCoachAthletes(id);
        break;
    case 2:
        // Without a current user there is nobody to list athletes for, so the list of users goes
        // out instead.
        m_currentUser > 0 ? SendCoachAthletes(m_currentUser) : SendCoachList();
        break;
    case 3:
        SendUserAthletes(id);
        break;
    case 4:
        m_currentUser > 0 ? SendUserAthletes(m_currentUser) : SendCoachList();
        break;
    default:
        break;
    }
}

void TTrData::OnInsertMonitorLogData(const ValueEvents::InsertMonitorLogEvent& event)
{
    const auto& record = event.Value();
    // Stays -1 when the owner is refused, which is how the sender of the event learns of it.
    int id = -1;
    // The owner comes from another program: only a user of this database may own the log.
    Db::TADOQuery owner(&Cnn);
    owner.SetSQL("SELECT ID FROM Item WHERE ID = ? AND Type = 0");
    owner.Parameters().Add(record.OwnerId);
    owner.Open();
    if (owner.IsEmpty()) {
        TraceText(("TTrData: monitor log for unknown user " + std::to_string(record.OwnerId) + " refused\n").c_str());
    } else if (m_currentUser >= 1 && m_currentUser == record.OwnerId) {
        id = InsertLogItem(record.Type, record.Name, record.ParentId, record.Date);
    } else if (m_currentUser >= 1) {
        const int current = m_currentUser;
        // Another user is at work: the owner becomes current just for the insertion, and both the
        // normal and the failing way out switch back.
        SetCurrentCoach(record.OwnerId);
        try {
            id = InsertLogItem(record.Type, record.Name, record.ParentId, record.Date);
        } catch (...) {
            SetCurrentCoach(current);
            throw;
        }
        SetCurrentCoach(current);
    } else {
        // Nobody is current, so the owner is set directly and the Item filter lifted for the
        // insertion; afterwards -1 stands again, also when it throws.
        m_currentUser = record.OwnerId;
        try {
            Db::TFilterSwitch unfiltered(ItemTable);
            id = InsertLogItem(record.Type, record.Name, record.ParentId, record.Date);
        } catch (...) {
            m_currentUser = -1;
            throw;
        }
        m_currentUser = -1;
    }
    // The pointer is optional, and an exception above leaves its target untouched.
    if (record.NewId)
        *record.NewId = id;
}

} // namespace Vaskel
