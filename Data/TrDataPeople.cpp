// The data module: reading and storing users and athletes.
#include "Common/Db/DataSetGuards.h"
#include "Common/Db/DatabaseError.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/PasswordHash.h"
#include "Data/TrData.h"

#include <cmath>

namespace Vaskel {

namespace {

// Whole numbers stored from a double drop the fraction.
int Truncated(double value)
{
    return static_cast<int>(std::trunc(value));
}

// A height below 3 is in metres.
int Centimetres(double length)
{
    return Truncated(length < 3 ? length * 100 : length);
}

} // namespace

bool TTrData::LocatePerson(int id, bool user)
{
    return ItemTable.Locate("ID", id) && AthleteTable.Locate("ID", id) && (!user || CoachTable.Locate("ID", id));
}

void TTrData::GetCoachAthlete(TCoachAthleteData& data)
{
    int id = data.ID;
    if (id == -1)
        id = ItemTable.IsEmpty() ? -1 : ItemTable.FieldByName("ID").AsInteger();
    if (!MayAccess(id)) {
        TraceText(("TTrData::GetCoachAthlete: person " + std::to_string(id) + " refused\n").c_str());
        return;
    }
    // The owner filter keeps every other user's rows out of reach.
    bool standing = ItemTable.FieldByName("ID").AsInteger() == id && AthleteTable.FieldByName("ID").AsInteger() == id;
    if (!standing && !LocatePerson(id, false)) {
        TraceText(("TTrData::GetCoachAthlete: person " + std::to_string(id) + " not found\n").c_str());
        return;
    }
    if (ItemTable.FieldByName("Type").AsInteger() == 0 && CoachTable.FieldByName("ID").AsInteger() != id &&
        !CoachTable.Locate("ID", id)) {
        TraceText(("TTrData::GetCoachAthlete: user " + std::to_string(id) + " has no settings\n").c_str());
        return;
    }
    ReadPerson(data);
}

void TTrData::ReadPerson(TCoachAthleteData& data)
{
    auto item = [this](const char* name) -> Db::TField& { return ItemTable.FieldByName(name); };
    auto athlete = [this](const char* name) -> Db::TField& { return AthleteTable.FieldByName(name); };
    data.Name = item("Name").AsString();
    data.ParentId = item("ParentId").AsInteger();
    data.Weight = athlete("Weight").AsInteger();
    data.YearOfBirth = athlete("YearOfBirth").AsInteger();
    data.Length = athlete("Length").AsFloat();
    data.IsMale = athlete("IsMale").AsBoolean();
    data.ActivityClass = athlete("ActivityClass").AsFloat();
    data.IsSmoking = athlete("IsSmoking").AsBoolean();
    data.UpdateAC = athlete("UpdateAC").AsBoolean();
    data.UpdatePP = athlete("UpdatePP").AsBoolean();
    data.RestingHR = athlete("RestingHR").AsInteger();
    data.MaxHR = athlete("MaxHR").AsInteger();
    data.MaxMet = athlete("MaxMet").AsFloat();
    // Read as whole numbers, rounded (halves to even).
    data.MaxRespirationRate = athlete("MaxRespirationRate").AsInteger();
    data.MaxVentilation = athlete("MaxVentilation").AsInteger();
    data.VitalCapacity = athlete("VitalCapacity").AsFloat();
    data.EpocLevel1 = athlete("EpocLevel1").AsInteger();
    data.EpocLevel2 = athlete("EpocLevel2").AsInteger();
    data.EpocLevel3 = athlete("EpocLevel3").AsInteger();
    data.EpocLevel4 = athlete("EpocLevel4").AsInteger();
    int* colours[] = {&data.HRZone1Color, &data.HRZone2Color, &data.HRZone3Color,
                      &data.HRZone4Color, &data.HRZone5Color, &data.HRZone6Color};
    for (int i = 0; i < 6; ++i)
        *colours[i] = athlete(("HRZone" + std::to_string(i + 1) + "Color").c_str()).AsInteger();
    int* zones[] = {&data.HRZoneValue1, &data.HRZoneValue2, &data.HRZoneValue3, &data.HRZoneValue4,
                    &data.HRZoneValue5};
    for (int i = 0; i < 5; ++i)
        *zones[i] = athlete(("HRZoneValue" + std::to_string(i + 1)).c_str()).AsInteger();
    if (item("Type").AsInteger() != 0)
        return;
    auto coach = [this](const char* name) -> Db::TField& { return CoachTable.FieldByName(name); };
    data.AlwaysConfirmDelete = coach("AlwaysConfirmDelete").AsBoolean();
    data.UseLogTransferWizard = coach("UseLogTransferWizard").AsBoolean();
    data.ConfirmUpdate = coach("ConfirmUpdate").AsBoolean();
    data.Password = coach("Password").AsString();
    data.KvUserName = coach("KvUserName").AsString();
    data.KvPassword = m_kvPasswords->Lookup(item("ID").AsInteger()).value_or(std::string());
    data.DistanceIsMetric = coach("DistanceIsMetric").AsBoolean();
    data.TemperatureIsMetric = coach("TemperatureIsMetric").AsBoolean();
    data.AltitudeIsMetric = coach("AltitudeIsMetric").AsBoolean();
    data.WeightIsMetric = coach("WeightIsMetric").AsBoolean();
    data.PressureIsMetric = coach("PressureIsMetric").AsBoolean();
    data.SpeedUnit = coach("SpeedUnit").AsInteger();
    ApplyUserUnits(data);
}

void TTrData::ApplyUserUnits(const TCoachAthleteData& data)
{
    Units::UnitChoices choices;
    choices.DistanceIsMetric = data.DistanceIsMetric;
    choices.PressureIsMetric = data.PressureIsMetric;
    choices.TemperatureIsMetric = data.TemperatureIsMetric;
    choices.AltitudeIsMetric = data.AltitudeIsMetric;
    choices.WeightIsMetric = data.WeightIsMetric;
    choices.SpeedUnit = data.SpeedUnit;
    Units::ApplyUnitChoices(choices);
}

void TTrData::SaveCoachAthlete(int& id, TCoachAthleteData& data)
{
    bool isNew = id == -1;
    bool user = data.Type != 2;
    int owner = -1;
    if (isNew && !user) {
        owner = SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetLoggedUser().ID;
        if (owner == -1 || owner != m_currentUser)
            throw Db::EDatabaseError("TTrData::SaveCoachAthlete -> a new athlete needs the logged-in user");
    }
    if (!isNew && !MayAccess(id))
        throw Db::EDatabaseError("TTrData::SaveCoachAthlete -> person " + std::to_string(id) + " refused");

    int parent = data.ParentId;
    if (parent == -1 && !user && !ItemTable.IsEmpty())
        parent = ItemTable.FieldByName("ID").AsInteger();   // a new athlete goes under the selected item
    {
        Db::TDisabledControls items(ItemTable), athletes(AthleteTable), coaches(CoachTable);
        std::optional<Db::TFilterSwitch> unfiltered;
        std::optional<Db::TBookmarkReturn> back;
        if (user) {
            unfiltered.emplace(ItemTable);
            back.emplace(ItemTable);
        }
        Db::TTransaction transaction(Cnn);
        if (!isNew && !LocatePerson(id, user))
            throw Db::EDatabaseError("TTrData::SaveCoachAthlete -> person " + std::to_string(id) +
                                     " cannot be located");
        WritePerson(isNew, id, parent, owner, data);
        id = ItemTable.FieldByName("ID").AsInteger();
        if (isNew && data.Type == 0)
            CreateFolder(id, std::string(), id);
        transaction.Commit();
    }
    m_personNames[id] = data.Name;
    if (!isNew && data.Type == 0)
        SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().UpdateUser(data);
}

void TTrData::WritePerson(bool isNew, int id, int parent, int owner, TCoachAthleteData& data)
{
    auto post = [isNew](Db::TDataSet& dataSet, auto write) {
        isNew ? Db::AppendRecord(dataSet, write) : Db::EditRecord(dataSet, write);
    };
    auto set = [](Db::TDataSet& dataSet, const char* name, const Db::Variant& value) {
        dataSet.FieldByName(name).SetValue(value);
    };

    post(ItemTable, [&] {
        set(ItemTable, "Type", data.Type);
        set(ItemTable, "Name", data.Name);
        set(ItemTable, "ParentId", parent);
        if (isNew && data.Type == 2)
            set(ItemTable, "OwnerId", owner);
    });
    if (isNew) {
        id = ItemTable.FieldByName("ID").AsInteger();
        if (data.Type == 0) {   // a user owns itself
            Db::EditRecord(ItemTable, [&] { set(ItemTable, "OwnerId", id); });
        }
    }

    post(AthleteTable, [&] {
        if (isNew)
            set(AthleteTable, "ID", id);
        set(AthleteTable, "Weight", data.Weight);
        set(AthleteTable, "YearOfBirth", data.YearOfBirth);
        set(AthleteTable, "Length", Centimetres(data.Length));
        set(AthleteTable, "IsMale", data.IsMale);
        set(AthleteTable, "ActivityClass", data.ActivityClass);
        set(AthleteTable, "IsSmoking", data.IsSmoking);
        set(AthleteTable, "UpdateAC", data.UpdateAC);
        set(AthleteTable, "UpdatePP", data.UpdatePP);
        set(AthleteTable, "RestingHR", data.RestingHR);
        set(AthleteTable, "MaxHR", data.MaxHR);
        set(AthleteTable, "MaxMet", data.MaxMet);
        set(AthleteTable, "MaxRespirationRate", Truncated(data.MaxRespirationRate));
        set(AthleteTable, "MaxVentilation", Truncated(data.MaxVentilation));
        set(AthleteTable, "VitalCapacity", data.VitalCapacity);
        const int epoc[] = {data.EpocLevel1, data.EpocLevel2, data.EpocLevel3, data.EpocLevel4};
        for (int i = 0; i < 4; ++i)
            set(AthleteTable, ("EpocLevel" + std::to_string(i + 1)).c_str(), epoc[i]);
        const int colours[] = {data.HRZone1Color, data.HRZone2Color, data.HRZone3Color,
                               data.HRZone4Color, data.HRZone5Color, data.HRZone6Color};
        for (int i = 0; i < 6; ++i)
            set(AthleteTable, ("HRZone" + std::to_string(i + 1) + "Color").c_str(), colours[i]);
        const int zones[] = {data.HRZoneValue1, data.HRZoneValue2, data.HRZoneValue3, data.HRZoneValue4,
                             data.HRZoneValue5};
        for (int i = 0; i < 5; ++i)
            set(AthleteTable, ("HRZoneValue" + std::to_string(i + 1)).c_str(), zones[i]);
    });

    if (data.Type != 0)
        return;
    post(CoachTable, [&] {
        if (isNew)
            set(CoachTable, "ID", id);
        set(CoachTable, "UseLogTransferWizard", data.UseLogTransferWizard);
        set(CoachTable, "AlwaysConfirmDelete", data.AlwaysConfirmDelete);
        set(CoachTable, "ConfirmUpdate", data.ConfirmUpdate);
        set(CoachTable, "AltitudeIsMetric", data.AltitudeIsMetric);
        set(CoachTable, "TemperatureIsMetric", data.TemperatureIsMetric);
        set(CoachTable, "DistanceIsMetric", data.DistanceIsMetric);
        set(CoachTable, "PressureIsMetric", data.PressureIsMetric);
        set(CoachTable, "WeightIsMetric", data.WeightIsMetric);
        set(CoachTable, "SpeedUnit", data.SpeedUnit);
        // The record carries what is stored (the hash); anything else is a
        // new password and is hashed.
        std::string stored = isNew ? std::string() : CoachTable.FieldByName("Password").AsString();
        if (data.Password.empty() || data.Password != stored) {
            data.Password = Training::HashPassword(data.Password);
            set(CoachTable, "Password", data.Password);
        }
        ApplyUserUnits(data);
    });
}

void TTrData::OnGetCoachAthlete(const GetCoachAthleteEvent& event)
{
    if (event.Value().Data)
        GetCoachAthlete(*event.Value().Data);
}

void TTrData::OnSaveCoachAthlete(const SaveCoachAthleteEvent& event)
{
    if (event.Value().ID && event.Value().Data)
        SaveCoachAthlete(*event.Value().ID, *event.Value().Data);
}

} // namespace Vaskel
