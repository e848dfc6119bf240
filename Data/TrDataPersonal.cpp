// The data module: personal values from a wrist computer and a person's
// heart-rate limits.
#include "Common/Db/DataSetGuards.h"
#include "Common/Db/DatabaseError.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/TrData.h"

#include <cmath>

namespace Vaskel {

// Brings the current user's stored values in line with those of a wrist computer, and reads a
// person's heart-rate limits. SynchronizeUserData compares both sides, derives further values,
// asks by event and, if accepted, hands over to StoreDeviceValues, which writes and then announces
// the change. The two calculations set here supply the derived values, so they must be set before
// synchronizing; without them those values keep the defaults of a fresh record.
void TTrData::SetPersonCalculations(PersonCalculation personalParameters, PersonCalculation epocLevels)
{
    m_calcPersonalParameters = std::move(personalParameters);
    m_calcEpocLevels = std::move(epocLevels);
}

void TTrData::SynchronizeUserData(DevicePersonalData& device)
{
    // Flags and derived values go into this copy; the caller's record stays as it came.
    DevicePersonalData d = device;
    // Reading and storing the person can move ItemTable, so its row is restored on every way out.
    Db::TBookmarkReturn back(ItemTable);
    // IsMale -1 or no current user ends it here without a question.
    if (d.IsMale == -1 || m_currentUser == -1)
        return;

    TCoachAthleteData person;
    person.Type = 2;
    person.ID = m_currentUser;
    GetCoachAthlete(person);
    DevicePersonalData s;
    s.Weight = person.Weight;
    s.Length = static_cast<int>(person.Length);
    s.ActivityClass = person.ActivityClass;
    s.IsMale = person.IsMale ? 1 : 0;
    s.YearOfBirth = person.YearOfBirth;
    s.MaxHR = person.MaxHR;
    s.MaxMet = person.MaxMet;
    s.RestingHR = person.RestingHR;
    s.VitalCapacity = person.VitalCapacity;
    s.EpocLevel1 = person.EpocLevel1;
    s.EpocLevel2 = person.EpocLevel2;
    s.EpocLevel3 = person.EpocLevel3;
    s.EpocLevel4 = person.EpocLevel4;

    d.WeightDiffers = d.Weight != s.Weight;
    d.LengthDiffers = d.Length != s.Length;   // the raw device value: 1.80 differs from 180
    d.ActivityClassDiffers = d.ActivityClass != s.ActivityClass;
    d.SexDiffers = d.IsMale != -1 && (d.IsMale != 0) != (s.IsMale != 0);
    d.YearOfBirthDiffers = d.YearOfBirth != s.YearOfBirth;
    d.MaxHRDiffers = d.MaxHR != s.MaxHR;
    d.MaxMetDiffers = d.MaxMet != s.MaxMet;
    // Vital capacity and the EPOC levels are not compared, as they are derived below from the
    // other values.
    if (!(d.WeightDiffers || d.LengthDiffers || d.ActivityClassDiffers || d.SexDiffers || d.YearOfBirthDiffers ||
          d.MaxHRDiffers || d.MaxMetDiffers))
        return;

    TCoachAthleteData derived;
    // The fraction is cut as in storing: 72.9 counts as 72.
    derived.Weight = static_cast<int>(std::trunc(d.Weight));
    derived.Length = d.Length;
    derived.YearOfBirth = d.YearOfBirth;
    derived.IsMale = d.IsMale != 0;
    derived.ActivityClass = d.ActivityClass;
    derived.IsSmoking = false;
    if (m_calcPersonalParameters)
        m_calcPersonalParameters(derived);
    d.VitalCapacity = derived.VitalCapacity;
    // Set after the first calculation, so that the EPOC levels rest on the device's own MaxMet.
    derived.MaxMet = d.MaxMet;
    if (m_calcEpocLevels)
        m_calcEpocLevels(derived);
    d.EpocLevel1 = derived.EpocLevel1;
    d.EpocLevel2 = derived.EpocLevel2;
    d.EpocLevel3 = derived.EpocLevel3;
    d.EpocLevel4 = derived.EpocLevel4;

    // The answer comes through a pointer to this local, so it must be set before Notify returns.
    // If nobody sets it, nothing is stored.
    bool accept = false;
    ValueEvents::ConfirmSettingsSynchroEvent question(ValueEvents::ConfirmSettings{d, s, &accept});
    ValueEvents::ConfirmSettingsSynchroEvent::Publisher().Notify(question);
    if (accept)
        StoreDeviceValues(d);
}

void TTrData::StoreDeviceValues(const DevicePersonalData& d)
{
    {
        Db::TDisabledControls items(ItemTable), athletes(AthleteTable), coaches(CoachTable);
        Db::TTransaction transaction(Cnn);
        // Thrown before any edit: otherwise the values would land on whichever row the tables
        // stand on.
        if (!ItemTable.Locate("ID", m_currentUser) || !AthleteTable.Locate("ID", m_currentUser))
            throw Db::EDatabaseError("the current user cannot be located");
        CoachTable.Locate("ID", m_currentUser);
        Db::EditRecord(AthleteTable, [&] {
            auto set = [this](const char* name, const Db::Variant& value) {
                AthleteTable.FieldByName(name).SetValue(value);
            };
            set("Weight", static_cast<int>(std::trunc(d.Weight)));
            set("YearOfBirth", d.YearOfBirth);
            set("Length", static_cast<int>(std::trunc(d.Length < 3 ? d.Length * 100 : d.Length)));
            set("IsMale", d.IsMale != 0);
            set("ActivityClass", d.ActivityClass);
            set("MaxHR", d.MaxHR);
            set("MaxMet", d.MaxMet);
            set("VitalCapacity", d.VitalCapacity);
            set("EpocLevel1", d.EpocLevel1);
            set("EpocLevel2", d.EpocLevel2);
            set("EpocLevel3", d.EpocLevel3);
            set("EpocLevel4", d.EpocLevel4);
        });
        transaction.Commit();
    }
    TCoachAthleteHandler& handler = SwToolkit::TSingleton<TCoachAthleteHandler>::Instance();
    // Reloaded only after the commit, so that the handler and the listeners of the event below
    // work with the stored values.
    handler.Reset();
    handler.Load(m_currentUser, 0);
    ValueEvents::AthleteHolderEvent holder(ValueEvents::AthleteHolder{0, m_currentUser});
    ValueEvents::AthleteHolderEvent::Publisher().Notify(holder);
}

// Returns the person's MaxHR and appends the five zone limits to zones without clearing it. A
// refused or unknown person gives 0 and leaves zones as it was.
int TTrData::GetUserHrData(int athleteId, std::vector<int>& zones)
{
    Db::TDisabledControls items(ItemTable), athletes(AthleteTable), coaches(CoachTable);
    Db::TBookmarkReturn back(ItemTable);
    // Another user's person gives nothing rather than the values of whatever
    // row the tables stand on.
    if (!MayAccess(athleteId) || !LocatePerson(athleteId, false))
        return 0;
    CoachTable.Locate("ID", athleteId);
    for (int i = 1; i <= 5; ++i)
        zones.push_back(AthleteTable.FieldByName("HRZoneValue" + std::to_string(i)).AsInteger());
    return AthleteTable.FieldByName("MaxHR").AsInteger();
}

} // namespace Vaskel
