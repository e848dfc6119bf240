// The passes of users and coaches, teams and athletes.
#include "Programs/Converter/Model/ConverterTexts.h"
#include "Programs/Converter/Model/TOstrelMain.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/IniFile.h"
#include "Data/PasswordHash.h"

#include <array>
#include <functional>

namespace Vaskel::Converter {

namespace {

// Converts users and coaches, teams, and athletes, in that order of need: teams look up their
// owner among the users, and athletes look up their parent among users and teams. Each new person
// gets an Item row and an Athlete row with the same id, and users get a Coach row as well.
// ReadPersonal and AthleteFields are shared by users and athletes, with the differing values
// filled in between the two calls. Units and heart rate zones of users come from the old ini file,
// not from the database. Paired items are only recorded, so their destination rows stay as they
// are.
constexpr std::array<int, 6> DefaultZoneColors{16711680, 15780518, 12632256, 65535, 8388736, 255};

// The personal values of an Athlete row, as users and athletes share them.
struct Personal {
    int yearOfBirth = 0;
    int length = 0;
    int weight = 0;
    bool isMale = false;
    bool isSmoking = false;
    double activityClass = 0;
    int restingHr = 0;
    int maxHr = 0;
    double maxMet = 0;
    double maxVentilation = 0;
    // Not filled by ReadPersonal, because users keep their zones in the ini file and athletes in
    // their own row; each caller sets them.
    std::array<int, 5> zones{};
    // Users keep these defaults; athletes replace the ones they have a colour for.
    std::array<int, 6> colors = DefaultZoneColors;
    std::array<int, 6> deviceLimits{};
    std::array<double, 4> epocLevels{};
    double vitalCapacity = 0;
    double maxRespirationRate = 0;
};

using ReadWhole = std::function<int(const std::string&)>;
using ReadReal = std::function<double(const std::string&)>;

// The columns users and athletes keep their personal values in.
Personal ReadPersonal(const ReadWhole& whole, const ReadReal& real)
{
    // The two reader functions let this free function read the current source row through the
    // converter's own methods. The zones and colours are left at their defaults.
    Personal p;
    p.yearOfBirth = whole("I_CUSTOM4");
    p.length = whole("I_CUSTOM1");
    p.weight = whole("I_CUSTOM2");
    p.isMale = whole("B_CUSTOM2") != 0;
    p.isSmoking = whole("B_CUSTOM1") != 0;
    p.activityClass = whole("I_CUSTOM3");
    p.restingHr = whole("I_CUSTOM10");
    p.maxHr = whole("D_CUSTOM2");
    p.maxMet = real("D_CUSTOM1");
    p.maxVentilation = real("D_CUSTOM4");
    // I_CUSTOM16 to I_CUSTOM21, in the low, high, low, high order that AthleteFields expects.
    for (int i = 0; i < 6; ++i)
        p.deviceLimits[static_cast<std::size_t>(i)] = whole("I_CUSTOM" + std::to_string(16 + i));
    // I_CUSTOM11 to I_CUSTOM14; read as whole numbers though the fields are real.
    for (int i = 0; i < 4; ++i)
        p.epocLevels[static_cast<std::size_t>(i)] = whole("I_CUSTOM" + std::to_string(11 + i));
    p.vitalCapacity = real("D_CUSTOM5");
    p.maxRespirationRate = real("D_CUSTOM3");
    return p;
}

// Builds the column list of an Athlete row. The id must be that of the person's Item row, since
// nothing else links the two.
TOstrelMain::Fields AthleteFields(int id, const Personal& p)
{
    TOstrelMain::Fields fields{{"ID", id},
                  {"Length", p.length},
                  {"Weight", p.weight},
                  {"IsMale", p.isMale},
                  {"IsSmoking", p.isSmoking},
                  {"ActivityClass", p.activityClass},
                  {"RestingHR", p.restingHr},
                  {"MaxHR", p.maxHr},
                  {"MaxMet", p.maxMet},
                  {"MaxVentilation", p.maxVentilation}};
    for (int i = 0; i < 5; ++i)
        fields.emplace_back("HRZoneValue" + std::to_string(i + 1), p.zones[static_cast<std::size_t>(i)]);
    // There is one colour more than there are limits, as five limits part six zones.
    for (int i = 0; i < 6; ++i)
        fields.emplace_back("HRZone" + std::to_string(i + 1) + "Color", p.colors[static_cast<std::size_t>(i)]);
    // The order must follow deviceLimits: I_CUSTOM16 lands in DeviceHRLimitLow1, I_CUSTOM17 in
    // DeviceHRLimitHigh1, and so on to I_CUSTOM21 in DeviceHRLimitHigh3.
    const char* limits[] = {"DeviceHRLimitLow1", "DeviceHRLimitHigh1", "DeviceHRLimitLow2",
                            "DeviceHRLimitHigh2", "DeviceHRLimitLow3", "DeviceHRLimitHigh3"};
    for (int i = 0; i < 6; ++i)
        fields.emplace_back(limits[i], p.deviceLimits[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 4; ++i)
        fields.emplace_back("EpocLevel" + std::to_string(i + 1), p.epocLevels[static_cast<std::size_t>(i)]);
    fields.emplace_back("YearOfBirth", p.yearOfBirth);
    fields.emplace_back("MaxRespirationRate", p.maxRespirationRate);
    fields.emplace_back("VitalCapacity", p.vitalCapacity);
    return fields;
}

} // namespace

// Fills the unit settings of one user from the old ini file. A missing file does not stop the run:
// fixed values are used and the step log says so.
void TOstrelMain::ReadOldUnits(OldUnitSettings& units, int oldId, int newId)
{
    units.oldId = oldId;
    units.newId = newId;
    // The overload with an error code does not throw, so a path that cannot be examined is treated
    // like a missing file.
    std::error_code error;
    if (!std::filesystem::is_regular_file(m_oldIniPath, error)) {
        units.altitude = 1;
        units.ascent = 3;
        units.pressure = 1;
        units.temperature = 1;
        units.slope = 0;
        units.distance = 0;
        units.speed = 2;
        units.weight = 1;
        WriteStepLog("FAILED: Opening ini-file for reading units\n");
        return;
    }
    const SwToolkit::TIniFile ini(m_oldIniPath);
    // The ini file knows users by their old id: user 7 has the section "Units7".
    const std::string section = "Units" + std::to_string(oldId);
    units.altitude = ini.ReadInteger(section, "Altitude", 1);
    units.ascent = ini.ReadInteger(section, "Ascent", 3);
    units.pressure = ini.ReadInteger(section, "Pressure", 1);
    units.temperature = ini.ReadInteger(section, "Temperature", 1);
    units.slope = ini.ReadInteger(section, "Slope", 0);
    units.distance = ini.ReadInteger(section, "Distance", 1);
    units.weight = ini.ReadInteger(section, "Weight", 1);
    // The old program numbered its speed units otherwise; an unknown code
    // gets the destination's default, as a missing key does.
    switch (ini.ReadInteger(section, "Speed", -1)) {
    case 0: units.speed = 2; break;
    case 1: units.speed = 3; break;
    case 2: units.speed = 1; break;
    case 3: units.speed = 4; break;
    // A missing key also ends here, because it is read as -1.
    default: units.speed = 1; break;
    }
    WriteStepLog("Reading units from " + m_oldIniPath + "\n");
}

// Reads five zone limits of one user. Both a missing file and a missing key give 100, 120, 140,
// 160 and 180; the list below and the formula 100 + 20 * i must be kept in step.
void TOstrelMain::ReadOldHrZones(UserHRZones& zones, int oldId, int newId)
{
    // The zones are filed under the new id, while the ini keys use the old one.
    zones.userId = newId;
    zones.zoneLimits = {100, 120, 140, 160, 180};
    std::error_code error;
    if (!std::filesystem::is_regular_file(m_oldIniPath, error)) {
        WriteStepLog("FAILED: Opening ini-file for reading HRZones\n");
        return;
    }
    const SwToolkit::TIniFile ini(m_oldIniPath);
    for (int i = 0; i < 5; ++i) {
        // Keys count from 0, so the first limit of user 7 is "HRZoneValue0_7".
        const std::string key = "HRZoneValue" + std::to_string(i) + "_" + std::to_string(oldId);
        zones.zoneLimits[static_cast<std::size_t>(i)] = ini.ReadInteger("Settings", key, 100 + 20 * i);
    }
    WriteStepLog("Reading HRZones from " + m_oldIniPath + "\n");
}

// Turns each selected user or coach into Item, Athlete and Coach rows. The id is recorded last,
// and every later pass finds its owners through it.
int TOstrelMain::ConvertUsers()
{
    return RunPass(&m_userIds, "SELECT * FROM ITEMS WHERE TYPE IN(91,0) AND NAME IS NOT NULL",
                   SwToolkit::LoadResString(Texts::StepUsers), [this] {
        const std::string name = ReadText("NAME");
        const int oldId = ReadInt("ITEMID");
        if (!IsUserSelected(oldId))
            return;
        // Merging into an existing profile: its units, zones, passwords and personal values are
        // not touched, and only the id is recorded for the items that belong to it.
        if (const auto pair = m_profilePairs.find(oldId); pair != m_profilePairs.end()) {
            m_userIds.push_back({oldId, name, pair->second, 0});
            return;
        }
        const int newId = InsertRow("Item", "ID", {{"Name", name}, {"ParentId", -1}, {"Type", 0}});
        const ReadWhole whole = [this](const std::string& column) { return ReadInt(column); };
        const ReadReal real = [this](const std::string& column) { return ReadFloat(column); };
        // A user owns itself, and its id is known only after the insert, so OwnerId needs this
        // second statement.
        m_targetDb.ExecQuery("UPDATE Item SET OwnerId=? WHERE ID=?", {newId, newId});

        OldUnitSettings units;
        ReadOldUnits(units, oldId, newId);
        UserHRZones zones;
        ReadOldHrZones(zones, oldId, newId);

        Personal p = ReadPersonal(whole, real);
        // Must follow ReadPersonal, which returns a Personal with all zones at 0.
        p.zones = zones.zoneLimits;
        if (p.yearOfBirth == 0)
            p.yearOfBirth = 1980;
        if (p.weight == 0)
            p.weight = 80;
        if (p.length == 0)
            p.length = 180;
        // TYPE 91 is a coach, TYPE 0 a plain user who keeps the values read. Year of birth,
        // length, weight, sex and zones of a coach are still their own.
        if (ReadInt("TYPE") == 91) {
            // A coach's own analysis uses fixed values of a trained adult.
            p.activityClass = 6;
            p.restingHr = 60;
            p.maxHr = 194;
            p.maxMet = 14.0;
            p.maxVentilation = 141.0;
            p.vitalCapacity = 6.0;
            p.maxRespirationRate = 43.0;
            p.isSmoking = false;
            p.epocLevels = {19, 59, 134, 211};
        }
        InsertRow("Athlete", "", AthleteFields(newId, p));

        // The login password is kept as the main program keeps it; the
        // community password goes to the secret store, never the database.
        const std::string kvPassword = ReadText("T_CUSTOM3");
        // Written for plain users as well as coaches, under the same id as the Item and Athlete
        // rows.
        InsertRow("Coach", "",
                  {{"ID", newId},
                   {"Password", Training::HashPassword(ReadText("T_CUSTOM1"))},
                   {"AlwaysConfirmDelete", true},
                   {"UseLogTransferWizard", true},
                   {"AltitudeIsMetric", units.altitude},
                   {"TemperatureIsMetric", units.temperature},
                   {"DistanceIsMetric", units.distance},
                   {"PressureIsMetric", units.pressure},
                   {"WeightIsMetric", units.weight},
                   {"AscDscUnit", units.ascent},
                   {"SpeedUnit", units.speed},
                   {"SlopeIsDegree", units.slope},
                   {"KvUserName", ReadText("T_CUSTOM2")}});
        PendPassword(newId, name, kvPassword);

        // Kept for new users only; a paired profile adds no entry.
        m_userZones.push_back(zones);
        m_userIds.push_back({oldId, name, newId, 0});
    });
}

// A team hangs directly under its owner, so the owner's new id serves as both ParentId and
// OwnerId. A team whose user was not converted is skipped.
int TOstrelMain::ConvertTeams()
{
    return RunPass(&m_teamIds, "SELECT * FROM ITEMS WHERE TYPE=92", SwToolkit::LoadResString(Texts::StepTeams), [this] {
        const std::string name = ReadText("NAME");
        const int userId = ReadInt("USERID");
        const int oldId = ReadInt("ITEMID");
        if (!IsUserSelected(userId))
            return;
        if (const auto pair = m_teamPairs.find(oldId); pair != m_teamPairs.end()) {
            // Athletes and folders inside a paired team find the existing team through this entry.
            m_teamIds.push_back({oldId, {}, pair->second, 0});
            return;
        }
        const int owner = m_userIds.NewId(userId);
        if (owner == -1)
            return;
        const int newId =
            InsertRow("Item", "ID", {{"ParentId", owner}, {"Name", name}, {"OwnerId", owner}, {"Type", 1}});
        m_teamIds.push_back({oldId, {}, newId, 0});
    });
}

// Athletes are known by the id of their place in the tree, not by that of their own row. If row 40
// holds the athlete and row 55, with PARENT 12, has I_CUSTOM1 = 40, then OrgID is 55 and OrgParent
// is 12. A.* supplies the personal values of row 40.
int TOstrelMain::ConvertAthletes()
{
    // The athlete's place in the old tree is the row whose I_CUSTOM1 names
    // it; of several, the first by ITEMID counts.
    const std::string sql =
        "SELECT (SELECT B.PARENT FROM ITEMS B WHERE B.I_CUSTOM1=A.ITEMID AND B.ITEMID<>A.ITEMID"
        " ORDER BY B.ITEMID LIMIT 1) as OrgParent,"
        " (SELECT B.ITEMID FROM ITEMS B WHERE B.I_CUSTOM1=A.ITEMID AND B.ITEMID<>A.ITEMID"
        " ORDER BY B.ITEMID LIMIT 1) as OrgID, A.* FROM ITEMS A WHERE TYPE=93";
    return RunPass(&m_athleteIds, sql, SwToolkit::LoadResString(Texts::StepAthletes), [this] {
        const std::string name = ReadText("NAME");
        const int userId = ReadInt("USERID");
        const int orgId = ReadInt("OrgID");
        const int orgParent = ReadInt("OrgParent");
        if (!IsUserSelected(userId))
            return;
        // The pairs are keyed by the tree id too, as the candidate query for source athletes
        // selects the same row.
        if (const auto pair = m_athletePairs.find(orgId); pair != m_athletePairs.end()) {
            m_athleteIds.push_back({orgId, name, pair->second, 0});
            return;
        }
        // An athlete lies under a user or in a team; with neither converted it is skipped, and its
        // old id gets no entry.
        int parent = m_userIds.NewId(orgParent);
        if (parent == -1)
            parent = m_teamIds.NewId(orgParent);
        const int owner = m_userIds.NewId(userId);
        if (parent == -1 || owner == -1)
            return;
        const int newId =
            InsertRow("Item", "ID", {{"ParentId", parent}, {"Name", name}, {"OwnerId", owner}, {"Type", 2}});
        const ReadWhole whole = [this](const std::string& column) { return ReadInt(column); };
        const ReadReal real = [this](const std::string& column) { return ReadFloat(column); };

        Personal p = ReadPersonal(whole, real);
        // I_CUSTOM25 to I_CUSTOM29 hold the athlete's five limits.
        for (int i = 0; i < 5; ++i)
            p.zones[static_cast<std::size_t>(i)] = ReadInt("I_CUSTOM" + std::to_string(25 + i));
        for (int i = 0; i < 6; ++i) {
            const int color = ReadInt("I_CUSTOM" + std::to_string(30 + i));
            // 0 counts as no colour chosen, so the default stays; the six colours come from
            // I_CUSTOM30 to I_CUSTOM35.
            if (color != 0)
                p.colors[static_cast<std::size_t>(i)] = color;
        }
        InsertRow("Athlete", "", AthleteFields(newId, p));
        // Stores the tree id, 55 in the example above, so that logs and folders lying under that
        // row find the new athlete.
        m_athleteIds.push_back({orgId, name, newId, 0});
    });
}

} // namespace Vaskel::Converter
