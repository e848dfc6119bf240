/*
 * Keeps a map of athlete entries, filled at construction from the two stored lists, and turns
 * published events into changes of those entries or into further events. m_currentAthleteId is the
 * shared state that steers editing: it picks the entry that EditTarget returns and the path a save
 * takes. A save copies the entry's models into m_athleteRecord and publishes it; for a new athlete
 * the stored list is then read again to learn the id it was given. A live heart rate is never
 * copied: the entry is pointed at a belt's model, or at m_nullValueModel while it has none.
 */
#include "Programs/Monitor/AthleteManager/AthleteManagerImp.h"

#include "Programs/Monitor/AthleteManager/AthleteHandOver.h"
#include "Programs/Monitor/ApplicationManager/ApplicationManager.h"
#include "Programs/Monitor/BeltManager/BeltManager.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <cstring>

namespace Vaskel::Monitor {

// The models are passed as addresses taken now and used for the manager's whole life, so they must
// outlive it; the two lambdas on the application manager and message handler look up the instance
// anew at each call.
AthleteManagerImp::Surroundings AthleteManagerImp::Program()
{
    ApplicationManager& application = ApplicationManager::Instance();
    Surroundings surroundings;
    surroundings.OwnAthletes = &application.MonitorAthletesModel();
    surroundings.DiaryAthletes = &application.ManagerAthletesModel();
    surroundings.Shared.ValidateBelt = [](int beltId, int athleteId) {
        return ApplicationManager::Instance().ValidateBeltIdFor(beltId, athleteId);
    };
    surroundings.Shared.HrValidator = &application.HrValueValidator();
    surroundings.Shared.YearOfBirthChoices = &application.YearOfBirthChoices();
    surroundings.Shared.ActivityLevelChoices = &application.ActivityLevelChoices();
    // The return type is spelled out because deduction would drop the reference, and the entry has
    // to follow the belt's own model.
    surroundings.BeltHrModel = [](int beltId) -> Model<int>& { return BeltManager::Instance().HrModelOf(beltId); };
    surroundings.IsCorvane = &application.IsCorvaneModel();
    surroundings.CoachId = &application.ManagerCoachIdModel();
    surroundings.SendToDiary = [](const ManagerMessage& message) {
        return MonitorMessageHandler::Instance().Send(message);
    };
    return surroundings;
}

// MakeEntry reads m_surroundings, so the entries are built in the body, after the parameter has
// been moved into the member.
AthleteManagerImp::AthleteManagerImp(Surroundings surroundings)
    : m_surroundings(std::move(surroundings)), m_athleteRecord(NewAthleteRecord())
{
    m_editEntry = MakeEntry(m_athleteRecord);
    m_editEntry->CurrentHr().SetModel(&m_nullValueModel, false);
    LoadAthletes();
}

// Clearing here keeps the order right however the members are declared.
AthleteManagerImp::~AthleteManagerImp()
{
    // The entries leave their sources before the null model goes.
    m_athleteModelsMap.clear();
    m_editEntry.reset();
}

AthleteManagerImp::EntryPtr AthleteManagerImp::MakeEntry(const AthleteData& record)
{
    return std::make_shared<AthleteEntry>(record, m_surroundings.Shared);
}

void AthleteManagerImp::LoadAthletes()
{
    // Own athletes come first, so an id found in both lists keeps the record from OwnAthletes. A
    // null list is skipped.
    for (Model<AthleteList>* list : {m_surroundings.OwnAthletes, m_surroundings.DiaryAthletes}) {
        if (list == nullptr)
            continue;
        for (const AthleteData& record : list->GetValue())
            if (!m_athleteModelsMap.contains(record.AthleteId))
                m_athleteModelsMap.emplace(record.AthleteId, MakeEntry(record));
    }
}

// The quiet lookup: an unknown id gives null with no check line. The map keeps ownership, so the
// pointer is good only until the entry is dropped.
AthleteEntry* AthleteManagerImp::EntryOf(int athleteId)
{
    const auto found = m_athleteModelsMap.find(athleteId);
    return found != m_athleteModelsMap.end() ? found->second.get() : nullptr;
}

// Id 0 is never in use by a stored athlete here, so creating one leads to m_editEntry; so does a
// current id whose athlete has been dropped since.
AthleteEntry& AthleteManagerImp::EditTarget()
{
    AthleteEntry* entry = EntryOf(m_currentAthleteId);
    return entry != nullptr ? *entry : *m_editEntry;
}

AthleteEntry* AthleteManagerImp::Lookup(int athleteId)
{
    if (athleteId == -1)
        return &EditTarget();
    // A failed check writes its condition to the log. The accessors then return m_nullValueModel,
    // which reads 0 and ignores writes, so a wrong id changes no athlete.
    const auto found = m_athleteModelsMap.find(athleteId);
    if (!VERIFY(found != m_athleteModelsMap.end()))
        return nullptr;
    return found->second.get();
}

// Uses EntryOf rather than Lookup, so asking for the name of an unknown athlete leaves no line in
// the log.
ModelToolkit::ITextModel& AthleteManagerImp::NameModel(int athleteId)
{
    AthleteEntry* entry = athleteId == -1 ? &EditTarget() : EntryOf(athleteId);
    if (entry == nullptr)
        return m_nullTextModel;
    return entry->Name();
}

auto AthleteManagerImp::MaxHrModel(int athleteId) -> Model<int>&
{
    AthleteEntry* entry = Lookup(athleteId);
    return entry != nullptr ? entry->MaxHr() : m_nullValueModel;
}

auto AthleteManagerImp::ZoneModel(int zone, int athleteId) -> Model<int>&
{
    AthleteEntry* entry = Lookup(athleteId);
    return entry != nullptr ? entry->Zone(zone) : m_nullValueModel;
}

auto AthleteManagerImp::BeltIdModel(int athleteId) -> Model<int>&
{
    AthleteEntry* entry = Lookup(athleteId);
    return entry != nullptr ? entry->BeltId() : m_nullValueModel;
}

// No stored athlete has id -1, so -1 gets the null model here, like any unknown id, and nothing is
// logged.
auto AthleteManagerImp::CurrentHrModel(int athleteId) -> Model<int>&
{
    AthleteEntry* entry = EntryOf(athleteId);
    if (entry == nullptr)
        return m_nullValueModel;
    return entry->CurrentHr();
}

void AthleteManagerImp::OnAthleteChanged(const AthleteChangedEvent& event)
{
    SelectAthlete(event.Value().AthleteId);
}

void AthleteManagerImp::SelectAthlete(int athleteId)
{
    AthleteEntry* entry = EntryOf(athleteId);
    // Only the flags are cleared; the current id and the selected model stay. Selecting 3 and then
    // 99 leaves 3 as the edit target.
    if (entry == nullptr) {
        m_managerEditEnabledModel.SetValue(false);
        m_editExistingModel.SetValue(false);
        m_monitorEditEnabledModel.SetValue(false);
        return;
    }
    // Set before the flags, so whoever reacts to them already finds the new edit target.
    m_currentAthleteId = athleteId;
    // A diary id above 0 means the diary knows the athlete. Exactly one of the two edit flags ends
    // up true.
    const bool known = entry->Record().ManagerAthleteId > 0;
    m_managerEditEnabledModel.SetValue(known);
    m_monitorEditEnabledModel.SetValue(!known);
    m_editExistingModel.SetValue(true);
    if (m_selectedAthleteModel.GetValue() != athleteId)
        m_selectedAthleteModel.SetValue(athleteId);
}

void AthleteManagerImp::OnCreateMonitorAthlete(const CreateMonitorAthleteEvent&)
{
    m_athleteRecord = NewAthleteRecord();
    // 0 marks an athlete being created: EditTarget falls back to the edit entry and a save takes
    // the adding path.
    m_currentAthleteId = 0;
    m_managerEditEnabledModel.SetValue(false);
    m_monitorEditEnabledModel.SetValue(false);
    // A new entry replaces the old one, so model references taken from the old entry must not be
    // used after this; fetch them again with id -1.
    m_editEntry = MakeEntry(m_athleteRecord);
    m_editEntry->CurrentHr().SetModel(&m_nullValueModel, false);
    m_editExistingModel.SetValue(false);
}

// Leaves both ids alone. The caller sets them for a stored athlete, while a new one still carries
// those of NewAthleteRecord.
void AthleteManagerImp::FillRecord(AthleteEntry& entry)
{
    CopyText(m_athleteRecord.Name, ModelToolkit::ReadText(entry.Name()));
    m_athleteRecord.MaxHr = entry.MaxHr().GetValue();
    m_athleteRecord.BeltId = entry.BeltId().GetValue();
    m_athleteRecord.HrZone1 = entry.Zone(1).GetValue();
    m_athleteRecord.HrZone2 = entry.Zone(2).GetValue();
    m_athleteRecord.HrZone3 = entry.Zone(3).GetValue();
    m_athleteRecord.HrZone4 = entry.Zone(4).GetValue();
    m_athleteRecord.HrZone5 = entry.Zone(5).GetValue();
}

void AthleteManagerImp::OnSaveAthleteChanges(const SaveAthleteChangesEvent&)
{
    if (m_currentAthleteId > 0) {
        const auto found = m_athleteModelsMap.find(m_currentAthleteId);
        if (!VERIFY(found != m_athleteModelsMap.end())) {
            DebugTrace() << "Saving athlete data failed " << m_currentAthleteId << "\n";
            return;
        }
        m_athleteRecord.AthleteId = found->second->Record().AthleteId;
        m_athleteRecord.ManagerAthleteId = found->second->Record().ManagerAthleteId;
        FillRecord(*found->second);
        // The event carries a pointer, so it points at the member record and not at a local one.
        PublishEvent(SaveAthleteData{&m_athleteRecord});
        return;
    }
    if (m_currentAthleteId != 0)
        return;
    FillRecord(*m_editEntry);
    PublishEvent(AddNewAthleteData{m_athleteRecord});
    // Must follow the add, whose handling puts the record with its new id into the stored list,
    // and precede the belt question, because OnUpdateAthleteBeltModel ignores an athlete without
    // an entry.
    AdoptNewAthlete();
    const int beltId = m_athleteRecord.BeltId;
    if (beltId < 1)
        return;
    // Asked for its effect: a listener can pair the belt while the event runs, before the window
    // is told to close. The flag only has to live that long.
    bool found = false;
    PublishEvent(IsBeltFoundData{beltId, &found});
    PublishEvent(CloseAssignBeltWindowData{beltId});
}

void AthleteManagerImp::AdoptNewAthlete()
{
    if (m_surroundings.OwnAthletes == nullptr)
        return;
    // Works on a copy, so nothing that SelectAthlete sets off can disturb the iteration.
    const AthleteList own = m_surroundings.OwnAthletes->GetValue();
    // Searches from the end for the first id not yet in the map. With entries 1, 2, 3 and own
    // athletes 1, 2, 4, it meets 4 at once, makes its entry and selects it.
    for (auto record = own.rbegin(); record != own.rend(); ++record) {
        const auto found = m_athleteModelsMap.find(record->AthleteId);
        if (!VERIFY(found == m_athleteModelsMap.end()))
            continue;
        m_athleteModelsMap.emplace(record->AthleteId, MakeEntry(*record));
        SelectAthlete(record->AthleteId);
        return;
    }
}

// True only when the athlete was dropped. An unknown id is logged and a diary athlete is refused
// quietly, both without publishing.
bool AthleteManagerImp::RemoveAthlete(int athleteId)
{
    const auto found = m_athleteModelsMap.find(athleteId);
    if (!VERIFY(found != m_athleteModelsMap.end()))
        return false;
    // The diary's athletes are deleted in the diary.
    if (found->second->Record().ManagerAthleteId != 0)
        return false;
    DropAthlete(athleteId);
    return true;
}

// Skips RemoveAthlete, which would refuse a diary athlete. Ids the monitor does not hold are
// normal here, hence no check line.
void AthleteManagerImp::OnAthleteLeftDiary(const AthleteLeftDiaryEvent& event)
{
    if (m_athleteModelsMap.count(event.Value().AthleteId) != 0)
        DropAthlete(event.Value().AthleteId);
}

// The id must be in the map, since at() throws otherwise; both callers look first. Listeners to
// the two events can still find the entry, which is erased last.
void AthleteManagerImp::DropAthlete(int athleteId)
{
    // The events may reach back into the map; the entry stays alive until erased.
    const EntryPtr entry = m_athleteModelsMap.at(athleteId);
    PublishEvent(AthleteVisibleData{athleteId, false});
    PublishEvent(DeleteAthleteData{athleteId});
    entry->CurrentHr().SetModel(&m_nullValueModel, false);
    m_athleteModelsMap.erase(athleteId);
}

void AthleteManagerImp::OnUpdateAthleteBelt(const UpdateAthleteBeltEvent& event)
{
    const auto found = m_athleteModelsMap.find(event.Value().AthleteId);
    if (!VERIFY(found != m_athleteModelsMap.end()))
        return;
    // Goes through the same model as BeltIdModel, so a belt it refuses leaves the old one in
    // place. The heart rate is not replugged here.
    found->second->BeltId().SetValue(event.Value().BeltId);
}

void AthleteManagerImp::OnSetAthleteToManager(const SetAthleteToManagerEvent& event)
{
    // From now on RemoveAthlete refuses this athlete. An unknown id is ignored.
    if (AthleteEntry* entry = EntryOf(event.Value().AthleteId))
        entry->SetManagerAthleteId(event.Value().ManagerItemId);
}

void AthleteManagerImp::OnUpdateAthleteBeltModel(const UpdateAthleteBeltModelEvent& event)
{
    AthleteEntry* entry = EntryOf(event.Value().AthleteId);
    if (entry == nullptr || !m_surroundings.BeltHrModel)
        return;
    // The belt is read from the entry, not from the event, so OnUpdateAthleteBelt has to store a
    // new belt before this event arrives.
    entry->CurrentHr().SetModel(&m_surroundings.BeltHrModel(entry->BeltId().GetValue()), false);
}

// The edit entry needs no reset: it is set to the null model when made and is never plugged to a
// belt.
void AthleteManagerImp::OnResetAthleteHrModel(const ResetAthleteHrModelEvent&)
{
    for (auto& [id, entry] : m_athleteModelsMap)
        entry->CurrentHr().SetModel(&m_nullValueModel, false);
}

void AthleteManagerImp::OnSendAthleteToManager(const SendAthleteToManagerEvent&)
{
    // Without the models, the coach id is 0 and the diary counts as not Corvane.
    const int coachId = m_surroundings.CoachId ? m_surroundings.CoachId->GetValue() : 0;
    const bool isCorvane = m_surroundings.IsCorvane && m_surroundings.IsCorvane->GetValue();
    const auto found = m_athleteModelsMap.find(m_currentAthleteId);
    if (!VERIFY(found != m_athleteModelsMap.end())) {
        DebugTrace() << "Sending an athlete to Manager failed: " << m_currentAthleteId << "\n";
        return;
    }
    AthleteEntry& entry = *found->second;
    if (!IsReadyForDiary(entry)) {
        DebugTrace() << "Athlete not sent to Manager, its data is incomplete or it is known: " << m_currentAthleteId
                     << "\n";
        return;
    }
    const AthleteCopyRecord record = MakeAthleteCopyRecord(entry, isCorvane, coachId);
    ManagerMessage message;
    message.CoachId = coachId;
    // The type and the record's layout argument come from the same flag, so the two agree.
    message.Type = isCorvane ? 7 : 8;
    // A raw byte copy: AthleteCopyRecord has to stay trivially copyable and fit into Data.
    std::memcpy(message.Data, &record, sizeof record);
    if (m_surroundings.SendToDiary)
        m_surroundings.SendToDiary(message);
}

} // namespace Vaskel::Monitor
