// The data module: construction, the current user and the small answers
// about users (names, password check, community-service account).
#include "Data/TrData.h"

#include "Common/Db/DataSetGuards.h"
#include "Common/Db/DatabaseError.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Data/LogFileNote.h"
#include "Data/PackageFolder.h"
#include "Data/PasswordHash.h"
#include "Data/TrainingDatabase.h"

namespace Vaskel {

// Hooks, links and extra fields are set up first, then the database is made and opened, and the
// log manager is connected last. Errors in the database part are traced and not passed on, so a
// constructed module does not prove that its tables are open.
TTrData::TTrData(const std::filesystem::path& dataFolder, std::unique_ptr<Training::IKvPasswordStore> kvPasswords,
                 Training::LogManager* logs)
    : m_kvPasswords(std::move(kvPasswords)), m_dataFolder(dataFolder),
      m_logs(logs ? logs : &Training::LogManager::Instance())
{
    ItemTable.AfterScroll = [this](Db::TDataSet& dataSet) { ItemTableAfterScroll(dataSet); };
    ItemTable.BeforeDelete = [this](Db::TDataSet& dataSet) { ItemTableBeforeDelete(dataSet); };
    LogTable.BeforeDelete = [this](Db::TDataSet& dataSet) { LogTableBeforeDelete(dataSet); };
    // Makes ActivityTable a detail of CoachTable: it shows the activities whose CoachId equals the
    // ID of the current coach row.
    ActivityTable.SetMasterSource(&CoachSource);
    ActivityTable.SetMasterFields("ID");
    ActivityTable.SetIndexFieldNames("CoachId");
    CoachTable.AddLookupField("Name", "ID", &ItemTable, "ID", "Name");
    LogTable.AddLookupField("StartTime", "ID", &ItemTable, "ID", "Date");
    LogTable.AddCalculatedField("AthleteName", Db::TFieldType::ftString, 50);

    std::filesystem::path database = dataFolder / Training::DatabaseFileName;
    if (!m_kvPasswords)
        m_kvPasswords = Training::MakeSecretServiceStore(database.string());
    // The steps build on each other: the database file must exist before the connection names it,
    // and the connection must be set before tables open and names are read. A throw skips all
    // later steps, so after a failed open the log manager gets neither loader nor file names.
    try {
        TraceText("TTrData ctor start\n");
        m_currentUser = -1;
        Cnn.Close();
        TraceText("TTrData 1\n");
        Training::CreateTrainingDatabase(database);
        Cnn.SetDatabaseFile(database);
        Training::RemoveUnheldLogFiles(Cnn, m_dataFolder);
        try {
            Training::EnsureTrainingIndexes(Cnn);
        } catch (const std::exception& error) {
            // Slower queries, but the program works without them.
            TraceText(("TTrData: indexes cannot be added: " + std::string(error.what()) + "\n").c_str());
        }
        for (Db::TADOTable* table :
             {&PlanTemplateTable, &AthleteTable, &LogTable, &ActivityTable, &PlanTable, &CoachTable, &ItemTable})
            table->Open();
        LoadPersonNames();
        Training::RemoveEndedConverterCopies();
        Training::TPackageFolder::RemoveEnded(m_dataFolder);
        m_logs->SetLoader(&m_logLoader);
        m_logs->SetFileNames(&m_logFileNames, (dataFolder / "LogHeaders.cache").string());
        TraceText("TTrData ctor end\n");
    } catch (const std::exception& error) {
        // The program goes on; operations on the closed datasets fail later.
        TraceText((std::string(error.what()) + "\n").c_str());
    }
}

TTrData::~TTrData()
{
    // The loader points into this module; files of deletions committed
    // since the last removal go now.
    m_logs->ReleaseLoader(&m_logLoader);
    // An exception leaving a destructor would end the program, so a failed removal is swallowed.
    try {
        RemoveDeletedLogFiles();
    } catch (...) {
    }
}

// Switches the owner filter to the user and tries to keep the tables on the item they stood on.
// With closed tables just the user and the filter are set.
void TTrData::SetCurrentCoach(int userId)
{
    // Read before the filter changes, since filtering can move ItemTable to another row.
    int remembered = ItemTable.Active() ? ItemTable.FieldByName("ID").AsInteger() : -1;
    m_currentUser = userId;
    // For user 7 the filter reads "OwnerId = 7 AND TYPE<> 9".
    ItemTable.SetFilter("OwnerId = " + std::to_string(userId) + " AND TYPE<> 9");
    ItemTable.SetFiltered(true);
    if (!ItemTable.Active() || !AthleteTable.Active())
        return;
    if (ItemTable.FieldByName("ID").AsInteger() != remembered ||
        AthleteTable.FieldByName("ID").AsInteger() != remembered) {
        // The results are not checked: the remembered item may be hidden by the new filter, and
        // not every item has an athlete or coach row.
        ItemTable.Locate("ID", remembered);
        AthleteTable.Locate("ID", remembered);
        CoachTable.Locate("ID", remembered);
    }
    // Runs again with the filter lists last used, so the calendar is refreshed after the change of
    // user.
    QueryCalendarItems(calendarAthleteIds, calendarActivityIds);
}

// Users may access themselves without a query; for other IDs the owner in the Item row decides.
// The query goes to the table directly, so neither the filter nor the position of ItemTable
// matters.
bool TTrData::MayAccess(int id)
{
    if (m_currentUser == -1 || id == -1)
        return false;
    if (id == m_currentUser)
        return true;
    Db::TADOQuery owner(&Cnn);
    owner.SetSQL("SELECT OwnerId FROM Item WHERE ID = ?");
    owner.Parameters().Add(id);
    owner.Open();
    // A missing row or a null owner means no access. Emptiness is tested first, as there is no
    // field value to read without a row.
    return !owner.IsEmpty() && !owner.Fields(0).IsNull() && owner.Fields(0).AsInteger() == m_currentUser;
}

// Names are overwritten by ID and none is removed, so a repeated call refreshes and extends the
// map. It uses the shared ItemQuery, as GetCoachDetails does, so neither may run while the other's
// result is still being read.
void TTrData::LoadPersonNames()
{
    ItemQuery.SetSQL("SELECT * FROM ITEM WHERE Type IN( 2,0)");
    ItemQuery.Open();
    for (ItemQuery.First(); !ItemQuery.Eof(); ItemQuery.Next())
        m_personNames[ItemQuery.FieldByName("ID").AsInteger()] = ItemQuery.FieldByName("Name").AsString();
}

bool TTrData::CheckCoachPassword(int userId, const std::string& password)
{
    std::string stored = CoachTable.Lookup("ID", userId, "Password").AsString();
    // Checked before the rehash below, so a wrong entry can never replace the stored password.
    if (!Training::VerifyPassword(stored, password))
        return false;
    // A password an older program kept in clear is hashed at its first use.
    if (!stored.empty() && !Training::IsPasswordHash(stored))
        Cnn.Execute("UPDATE Coach SET Password = ? WHERE ID = ?", {Training::HashPassword(password), userId});
    return true;
}

// An unknown ID leaves the caller's name as it is, so a default set beforehand survives. The
// lookup itself adds an empty entry for such an ID, which is why emptiness is the test.
void TTrData::GetUserName(int id, std::string& name)
{
    const std::string& known = m_personNames[id];
    if (!known.empty())
        name = known;
}

// When no user row matches the current user, id and name keep the caller's values.
void TTrData::GetCoachDetails(int& id, std::string& name)
{
    ItemQuery.SetSQL("SELECT * FROM Item WHERE Id=? AND Type=0");
    ItemQuery.Parameters().Add(m_currentUser);
    ItemQuery.Open();
    if (!ItemQuery.IsEmpty()) {
        id = ItemQuery.FieldByName("ID").AsInteger();
        name = ItemQuery.FieldByName("Name").AsString();
    }
    ItemQuery.Close();
}

// The user name comes from the Coach row, the password from the secret store; a password not found
// there becomes an empty string. Finding the user moves ItemTable to that row, and when this fails
// both arguments stay unchanged.
void TTrData::GetKvUserSettings(std::string& userName, std::string& password)
{
    if (ItemTable.IsEmpty() || !ItemTable.Locate("ID", m_currentUser))
        return;
    userName = CoachTable.Lookup("ID", m_currentUser, "KvUserName").AsString();
    password = m_kvPasswords->Lookup(m_currentUser).value_or(std::string());
}

void TTrData::SetKvUserSettings(const std::string& userName, const std::string& password)
{
    // Keeps attached controls from following CoachTable while it is moved and edited.
    Db::TDisabledControls disabled(CoachTable);
    if (m_currentUser == -1 || !CoachTable.Locate("ID", m_currentUser))
        return;
    Db::EditRecord(CoachTable, [&] {
        CoachTable.FieldByName("KvUserName").SetValue(userName);
        // The password never goes into the database.
        CoachTable.FieldByName("KvPassword").SetValue("");
    });
    // Comes after the database edit, so if that throws, the stored password remains the old one.
    m_kvPasswords->Store(m_currentUser, password);
}

// The event carries pointers to the publisher's variables, and the answer is written through them.
// They must not be null; this holds for the two handlers below as well.
void TTrData::OnGetUserName(const ValueEvents::GetUserNameEvent& event)
{
    GetUserName(event.Value().ID, *event.Value().Name);
}

void TTrData::OnGetCoachDetails(const ValueEvents::GetCoachDetailsEvent& event)
{
    GetCoachDetails(*event.Value().ID, *event.Value().Name);
}

void TTrData::OnGetKvUserSettings(const ValueEvents::GetKvUserSettingsEvent& event)
{
    GetKvUserSettings(*event.Value().UserName, *event.Value().Password);
}

// Here the event's strings are input, and nothing is reported back to the publisher.
void TTrData::OnSetKvUserSettings(const ValueEvents::SetKvUserSettingsEvent& event)
{
    SetKvUserSettings(event.Value().UserName, event.Value().Password);
}

} // namespace Vaskel
