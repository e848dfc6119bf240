#pragma once
// AthleteManagerImp: the register of athlete entries, keyed by the monitor's
// athlete id, plus a spare entry for an athlete being created (the edit
// target while no stored athlete is current). It never writes the stored
// lists: edits become SaveAthleteData, AddNewAthleteData and
// DeleteAthleteData, which the application manager handles. It plugs each
// athlete's live heart rate to its belt and hands athletes to the diary.
//
// The monitor's own athletes are the list MonitorAthletes; the diary's
// answer moves one to ManagerAthletes (the diary's athletes).
//
// Its surroundings are handed in, so it also runs without the program.
// User-interface thread only; not copyable.
#include "Programs/Monitor/AthleteManager/AthleteEntry.h"
#include "Programs/Monitor/MessageHandler/MonitorMessageHandler.h"
#include "Programs/Monitor/MonitorEvents.h"

#include "Common/SWToolkit/Function.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Monitor {

// A text model that is always empty and ignores writes.
class NullTextModel : public ModelToolkit::ITextModel {
public:
    std::size_t GetText(char* buffer, std::size_t size) const override
    {
        return ModelToolkit::CopyText(nullptr, 0, buffer, size);
    }
    void SetText(const char*) override {}
    void Subscribe(Observer*) override {}
    void Unsubscribe(Observer*) override {}
    bool Accepts(const char*) const override { return false; }
};

class AthleteManagerImp {
    template <class E>
    using Proxy = SwToolkit::TValueEventObserverProxy<AthleteManagerImp, E>;

public:
    using AthleteList = std::vector<AthleteData>;
    template <class T>
    using Model = ModelToolkit::IValueModel<T>;

    struct Surroundings {
        Model<AthleteList>* OwnAthletes = nullptr;     // created here, unknown to the diary
        Model<AthleteList>* DiaryAthletes = nullptr;   // known to the diary
        AthleteEntryShared Shared;
        std::function<Model<int>&(int beltId)> BeltHrModel;
        Model<bool>* IsCorvane = nullptr;
        Model<int>* CoachId = nullptr;
        std::function<bool(const ManagerMessage&)> SendToDiary;
    };
    // The program's: application manager, belt manager, message handler.
    static Surroundings Program();

    explicit AthleteManagerImp(Surroundings surroundings = Program());
    ~AthleteManagerImp();
    AthleteManagerImp(const AthleteManagerImp&) = delete;
    AthleteManagerImp& operator=(const AthleteManagerImp&) = delete;

    // Per athlete; -1 is the edit target.
    ModelToolkit::ITextModel& NameModel(int athleteId);
    Model<int>& MaxHrModel(int athleteId);
    Model<int>& ZoneModel(int zone, int athleteId);   // zone 1..5
    Model<int>& BeltIdModel(int athleteId);
    Model<int>& CurrentHrModel(int athleteId);         // -1 is not special

    // The edit target's personal data.
    Model<double>& WeightModel() { return EditTarget().Weight(); }
    Model<int>& HeightModel() { return EditTarget().Height(); }
    Model<bool>& SmokerModel() { return EditTarget().Smoker(); }
    Model<bool>& MetricUnitsModel() { return EditTarget().MetricUnits(); }
    ModelToolkit::ISelectionModel& YearOfBirthSelection() { return EditTarget().YearOfBirthSelection(); }
    ModelToolkit::ISelectionModel& ActivityLevelSelection() { return EditTarget().ActivityLevelSelection(); }
    ModelToolkit::ISelectionModel& GenderSelection() { return EditTarget().GenderSelection(); }

    Model<bool>& EditExistingModel() { return m_editExistingModel; }
    Model<bool>& ManagerEditEnabledModel() { return m_managerEditEnabledModel; }
    Model<bool>& MonitorEditEnabledModel() { return m_monitorEditEnabledModel; }
    Model<int>& SelectedAthleteModel() { return m_selectedAthleteModel; }
    SwToolkit::IFunction1<bool, int>& RemoveAthleteFunction() { return m_removeAthleteFunction; }

    bool RemoveAthlete(int athleteId);
    int CurrentAthleteId() const { return m_currentAthleteId; }
    // The stored athlete's entry, null when none.
    AthleteEntry* EntryOf(int athleteId);

private:
    using EntryPtr = std::shared_ptr<AthleteEntry>;
    using EntryMap = std::map<int, EntryPtr>;

    void OnAthleteChanged(const AthleteChangedEvent& event);
    void OnSaveAthleteChanges(const SaveAthleteChangesEvent& event);
    void OnCreateMonitorAthlete(const CreateMonitorAthleteEvent& event);
    void OnSendAthleteToManager(const SendAthleteToManagerEvent& event);
    void OnUpdateAthleteBelt(const UpdateAthleteBeltEvent& event);
    void OnSetAthleteToManager(const SetAthleteToManagerEvent& event);
    void OnUpdateAthleteBeltModel(const UpdateAthleteBeltModelEvent& event);
    void OnResetAthleteHrModel(const ResetAthleteHrModelEvent& event);
    void OnAthleteLeftDiary(const AthleteLeftDiaryEvent& event);
    // Hides the athlete, announces its deletion and forgets its entry.
    void DropAthlete(int athleteId);

    void SelectAthlete(int athleteId);
    void LoadAthletes();
    void AdoptNewAthlete();
    EntryPtr MakeEntry(const AthleteData& record);
    void FillRecord(AthleteEntry& entry);
    AthleteEntry& EditTarget();
    // The entry for an accessor: the edit target for -1, else the stored
    // one; null (after a check line) when there is none.
    AthleteEntry* Lookup(int athleteId);

    Surroundings m_surroundings;
    Proxy<AthleteChangedEvent> m_athleteChanged{this, &AthleteManagerImp::OnAthleteChanged};
    Proxy<SaveAthleteChangesEvent> m_saveChanges{this, &AthleteManagerImp::OnSaveAthleteChanges};
    Proxy<CreateMonitorAthleteEvent> m_create{this, &AthleteManagerImp::OnCreateMonitorAthlete};
    Proxy<SendAthleteToManagerEvent> m_send{this, &AthleteManagerImp::OnSendAthleteToManager};
    Proxy<UpdateAthleteBeltEvent> m_updateBelt{this, &AthleteManagerImp::OnUpdateAthleteBelt};
    Proxy<SetAthleteToManagerEvent> m_setToManager{this, &AthleteManagerImp::OnSetAthleteToManager};
    Proxy<UpdateAthleteBeltModelEvent> m_updateBeltModel{this, &AthleteManagerImp::OnUpdateAthleteBeltModel};
    Proxy<ResetAthleteHrModelEvent> m_resetHr{this, &AthleteManagerImp::OnResetAthleteHrModel};
    Proxy<AthleteLeftDiaryEvent> m_leftDiary{this, &AthleteManagerImp::OnAthleteLeftDiary};
    ModelToolkit::TValueModel<bool> m_editExistingModel{false};
    ModelToolkit::TValueModel<bool> m_managerEditEnabledModel{false};
    ModelToolkit::TValueModel<bool> m_monitorEditEnabledModel{false};
    AthleteData m_athleteRecord;
    int m_currentAthleteId = 0;
    ModelToolkit::TNullValueModel<int> m_nullValueModel;
    NullTextModel m_nullTextModel;
    EntryPtr m_editEntry;
    SwToolkit::TMemberFunction1<AthleteManagerImp, bool, int> m_removeAthleteFunction{
        this, &AthleteManagerImp::RemoveAthlete};
    EntryMap m_athleteModelsMap;
    ModelToolkit::TValueModel<int> m_selectedAthleteModel{0};
};

} // namespace Vaskel::Monitor
