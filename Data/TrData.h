#pragma once
// The main program's data module: the connection to the training database
// and the datasets over its tables, the current user and its owner filter,
// and the operations that read and write people, teams, folders, activities
// and personal values. Other parts of the program reach it through the value
// events it answers, through its interfaces, or by reading and positioning
// its public datasets.
//
// Writes run in one transaction each; a failure rolls the transaction back,
// restores the datasets (controls, filter, position) and passes the error on.
// A person or item that is not the current user's is neither read nor
// written. Main thread only; one instance per process; not copyable.
#include "Common/Db/ADOConnection.h"
#include "Common/Db/ADOQuery.h"
#include "Common/Db/ADOTable.h"
#include "Common/Db/DataSource.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Data/CoachAthleteData.h"
#include "Data/KvPasswordStore.h"
#include "Data/PersonalData.h"
#include "Data/ValueEvents.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel {

class TTrData : public Training::ISynchronizeUserData, public IGetUserHrData {
public:
    // dataFolder: the absolute Data folder beside the program; its
    // "training.mdb" is created with every table when it does not exist.
    // Without a store the desktop secret store keeps community passwords.
    // A database that cannot be opened is traced; the datasets stay closed.
    explicit TTrData(const std::filesystem::path& dataFolder,
                     std::unique_ptr<Training::IKvPasswordStore> kvPasswords = nullptr);
    ~TTrData() override;
    TTrData(const TTrData&) = delete;
    TTrData& operator=(const TTrData&) = delete;

    Db::TADOConnection Cnn;
    Db::TADOTable ItemTable{&Cnn, "Item"};
    Db::TADOTable AthleteTable{&Cnn, "Athlete"};
    Db::TADOTable CoachTable{&Cnn, "Coach"};
    Db::TADOTable ActivityTable{&Cnn, "Activity"};
    Db::TADOTable LogTable{&Cnn, "Log"};
    Db::TADOTable PlanTemplateTable{&Cnn, "PlanTemplate"};
    Db::TADOTable PlanTable{&Cnn, "Plan"};
    Db::TDataSource ItemSource{&ItemTable};
    Db::TDataSource AthleteSource{&AthleteTable};
    Db::TDataSource CoachSource{&CoachTable};
    Db::TDataSource ActivitySource{&ActivityTable};
    Db::TDataSource LogSource{&LogTable};
    Db::TDataSource PlanTemplateSource{&PlanTemplateTable};
    Db::TDataSource PlanSource{&PlanTable};
    Db::TADOQuery ItemQuery{&Cnn};
    Db::TADOQuery PlanQuery{&Cnn};
    Db::TADOQuery PlanTemplateQuery{&Cnn};
    Db::TADODataSet CommonDataSet{&Cnn};

    // The current user: owner of new teams and folders and key of the owner
    // filter of ItemTable; -1 while nobody is logged in.
    void SetCurrentCoach(int userId);
    int CurrentCoachId() const { return m_currentUser; }

    // People. A read of a person the current user may not see leaves the
    // record as it is; a save of one throws Db::EDatabaseError.
    void GetCoachAthlete(TCoachAthleteData& data);
    void SaveCoachAthlete(int& id, TCoachAthleteData& data);
    void ApplyUserUnits(const TCoachAthleteData& data);
    void LoadPersonNames();
    bool CheckCoachPassword(int userId, const std::string& password);
    void GetUserName(int id, std::string& name);
    void GetCoachDetails(int& id, std::string& name);
    void GetKvUserSettings(std::string& userName, std::string& password);
    void SetKvUserSettings(const std::string& userName, const std::string& password);
    const std::map<int, std::string>& PersonNames() const { return m_personNames; }

    // Teams, folders and activities.
    bool CreateTeam(const std::string& name);
    void GetTeams(std::vector<ValueEvents::TeamData>& teams);
    // The new folder's ID, or -1 (the failure is shown).
    int CreateFolder(int parentId, const std::string& name, int ownerId);
    void GetActivities(std::vector<ValueEvents::ActivityData>& activities);
    void CreateActivity(const std::string& name, int coachId);
    void DeleteActivity(int id);
    void RenameActivity(int id, const std::string& name);
    void GetLogActivity(int& activityId, std::string& name);

    // Personal values.
    void SynchronizeUserData(DevicePersonalData& data) override;
    int GetUserHrData(int athleteId, std::vector<int>& zones) override;
    // The analysis engine's derivation of a person's vital capacity (and
    // other derived values) and EPOC levels; the program plugs them in.
    using PersonCalculation = std::function<void(TCoachAthleteData&)>;
    void SetPersonCalculations(PersonCalculation personalParameters, PersonCalculation epocLevels);

private:
    using SaveTeamEvent = ValueEvents::SaveTeamEvent;
    void OnSaveTeam(const SaveTeamEvent& event);
    void OnGetActivities(const ValueEvents::GetActivitiesEvent& event);
    void OnCreateActivity(const ValueEvents::CreateActivityEvent& event);
    void OnDeleteActivity(const ValueEvents::DeleteActivityEvent& event);
    void OnGetKvUserSettings(const ValueEvents::GetKvUserSettingsEvent& event);
    void OnSetKvUserSettings(const ValueEvents::SetKvUserSettingsEvent& event);
    void OnGetTeams(const ValueEvents::GetTeamsEvent& event);
    void OnGetCoachDetails(const ValueEvents::GetCoachDetailsEvent& event);
    void OnGetLogActivity(const ValueEvents::GetLogActivityEvent& event);
    void OnGetUserName(const ValueEvents::GetUserNameEvent& event);
    void OnGetCoachAthlete(const GetCoachAthleteEvent& event);
    void OnSaveCoachAthlete(const SaveCoachAthleteEvent& event);
    void OnRenameActivityName(const ValueEvents::RenameActivityNameEvent& event);

    // Whether the current user may read or write the person or item.
    bool MayAccess(int id);
    // Locates the person in ItemTable, AthleteTable and (for a user)
    // CoachTable; false when a row is missing.
    bool LocatePerson(int id, bool user);
    void ReadPerson(TCoachAthleteData& data);
    void WritePerson(bool isNew, int id, int parent, int owner, TCoachAthleteData& data);
    void StoreDeviceValues(const DevicePersonalData& data);
    // The activity row of the current user, located in ActivityTable.
    bool LocateOwnActivity(int id);

    template <class Record>
    using Proxy = SwToolkit::TValueEventObserverProxy<TTrData, SwToolkit::TValueEvent<Record>>;

    int m_currentUser = -1;
    std::map<int, std::string> m_personNames;   // users and athletes by ID
    std::unique_ptr<Training::IKvPasswordStore> m_kvPasswords;
    PersonCalculation m_calcPersonalParameters;
    PersonCalculation m_calcEpocLevels;

    // Subscriptions, in the order the events are answered.
    Proxy<ValueEvents::SaveTeam> m_saveTeam{this, &TTrData::OnSaveTeam};
    Proxy<ValueEvents::GetActivities> m_getActivities{this, &TTrData::OnGetActivities};
    Proxy<ValueEvents::CreateActivity> m_createActivity{this, &TTrData::OnCreateActivity};
    Proxy<ValueEvents::DeleteActivity> m_deleteActivity{this, &TTrData::OnDeleteActivity};
    Proxy<ValueEvents::GetKvUserSettings> m_getKvUserSettings{this, &TTrData::OnGetKvUserSettings};
    Proxy<ValueEvents::SetKvUserSettings> m_setKvUserSettings{this, &TTrData::OnSetKvUserSettings};
    Proxy<ValueEvents::GetTeams> m_getTeams{this, &TTrData::OnGetTeams};
    Proxy<ValueEvents::GetCoachDetails> m_getCoachDetails{this, &TTrData::OnGetCoachDetails};
    Proxy<ValueEvents::GetLogActivity> m_getLogActivity{this, &TTrData::OnGetLogActivity};
    Proxy<ValueEvents::GetUserNameA> m_getUserName{this, &TTrData::OnGetUserName};
    Proxy<::Vaskel::GetCoachAthlete> m_getCoachAthlete{this, &TTrData::OnGetCoachAthlete};
    Proxy<::Vaskel::SaveCoachAthlete> m_saveCoachAthlete{this, &TTrData::OnSaveCoachAthlete};
    Proxy<ValueEvents::RenameActivityName> m_renameActivityName{this, &TTrData::OnRenameActivityName};
};

} // namespace Vaskel
