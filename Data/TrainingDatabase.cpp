#include "Data/TrainingDatabase.h"

#include "Common/Db/ADOConnection.h"
#include "Common/Db/DatabaseError.h"
#include "Common/OS/FileReplace.h"

namespace Vaskel::Training {

namespace {

// Column types (see the dataset layer): INTEGER signed 32-bit, SMALLINT
// signed 16-bit, UNSIGNED SMALLINT ("word") 0..65535, FLOAT, BOOLEAN,
// VARCHAR(n) text of at most n characters, TEXT memo, DATETIME days since
// 1899-12-30. Names compare without regard to case, as the program expects.
const char* const Schema[] = {
    "CREATE TABLE Item ("
    " ID INTEGER PRIMARY KEY AUTOINCREMENT, ParentId INTEGER DEFAULT -1,"
    " Name VARCHAR(50) COLLATE NOCASE, Type UNSIGNED SMALLINT DEFAULT 0,"
    " OwnerId INTEGER DEFAULT -1, Date DATETIME)",

    "CREATE TABLE Athlete ("
    " ID INTEGER PRIMARY KEY, DeviceID INTEGER, Length SMALLINT DEFAULT 0, Weight SMALLINT DEFAULT 0,"
    " YearOfBirth INTEGER DEFAULT 0, IsMale BOOLEAN DEFAULT 1, IsSmoking BOOLEAN DEFAULT 0,"
    " RestingHR SMALLINT DEFAULT 0, MaxHR SMALLINT DEFAULT 0, MaxMet FLOAT DEFAULT 0,"
    " MaxRespirationRate FLOAT DEFAULT 0, MaxVentilation FLOAT DEFAULT 0, VitalCapacity FLOAT DEFAULT 0,"
    " HRZoneValue1 INTEGER DEFAULT 100, HRZoneValue2 INTEGER DEFAULT 120, HRZoneValue3 INTEGER DEFAULT 140,"
    " HRZoneValue4 INTEGER DEFAULT 160, HRZoneValue5 INTEGER DEFAULT 180,"
    " HRZone1Color INTEGER DEFAULT 16711680, HRZone2Color INTEGER DEFAULT 15780518,"
    " HRZone3Color INTEGER DEFAULT 12632256, HRZone4Color INTEGER DEFAULT 65535,"
    " HRZone5Color INTEGER DEFAULT 8388736, HRZone6Color INTEGER DEFAULT 255,"
    " DeviceHRLimitLow1 SMALLINT, DeviceHRLimitHigh1 SMALLINT, DeviceHRLimitLow2 SMALLINT,"
    " DeviceHRLimitHigh2 SMALLINT, DeviceHRLimitLow3 SMALLINT, DeviceHRLimitHigh3 SMALLINT,"
    " EpocLevel1 FLOAT DEFAULT 0, EpocLevel2 FLOAT DEFAULT 0, EpocLevel3 FLOAT DEFAULT 0,"
    " EpocLevel4 FLOAT DEFAULT 0, ActivityClass FLOAT DEFAULT 1, UpdateAC BOOLEAN DEFAULT 1,"
    " UpdatePP BOOLEAN DEFAULT 1)",

    // Password holds a salted hash, longer than the 50 characters of a name.
    "CREATE TABLE Coach ("
    " ID INTEGER PRIMARY KEY, Password VARCHAR(128), AltitudeIsMetric BOOLEAN DEFAULT 1,"
    " TemperatureIsMetric BOOLEAN DEFAULT 1, DistanceIsMetric BOOLEAN DEFAULT 1,"
    " PressureIsMetric BOOLEAN DEFAULT 1, WeightIsMetric BOOLEAN DEFAULT 1, AscDscUnit UNSIGNED SMALLINT,"
    " AlwaysConfirmDelete BOOLEAN DEFAULT 1, UseLogTransferWizard BOOLEAN DEFAULT 1,"
    " SpeedUnit UNSIGNED SMALLINT DEFAULT 1, SlopeIsDegree BOOLEAN DEFAULT 0, KvUserName VARCHAR(50),"
    " KvPassword VARCHAR(50), ConfirmUpdate BOOLEAN DEFAULT 1)",

    "CREATE TABLE Activity ("
    " ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(50) COLLATE NOCASE, CoachId INTEGER)",

    "CREATE TABLE Log ("
    " ID INTEGER PRIMARY KEY, ActivityId INTEGER, Notes TEXT, SampleInterval UNSIGNED SMALLINT,"
    " LogPersonalLength SMALLINT, LogPersonalWeight SMALLINT, LogSmoking BOOLEAN, LogIsMale BOOLEAN,"
    " LogRestingHR SMALLINT, LogMaxHR SMALLINT, LogMaxMet FLOAT, LogBreathingFrequency FLOAT,"
    " LogLungVolume FLOAT, LogMaxVentilation FLOAT, LogHRLimitHigh SMALLINT, LogHRLimitLow SMALLINT,"
    " LogWeight FLOAT, LogFeeling UNSIGNED SMALLINT, SpeedType UNSIGNED SMALLINT DEFAULT 0,"
    " IbiFile VARCHAR(50), PeakEpoc FLOAT, MinHR UNSIGNED SMALLINT, MaxHR UNSIGNED SMALLINT,"
    " AvgHR UNSIGNED SMALLINT, TotalEnergyConsumption FLOAT, TotaFatConsumption FLOAT DEFAULT 0,"
    " MaxVentilation FLOAT, MaxOxygenConsumption FLOAT, MaxBreathingFrequency FLOAT, AvgSpeed FLOAT,"
    " MaxSpeed FLOAT, MinAltitude SMALLINT, MaxAltitude SMALLINT, Distance INTEGER, HRInTime INTEGER,"
    " HRAboveTime INTEGER, HRBelowTime INTEGER, AscentSeconds INTEGER, DescentSeconds INTEGER,"
    " TrainingEffect FLOAT, PersonalEpocLevel1 FLOAT, PersonalEpocLevel2 FLOAT, PersonalEpocLevel3 FLOAT,"
    " PersonalEpocLevel4 FLOAT, AthleteId INTEGER, ActivityName VARCHAR(50), LogActivityClass FLOAT,"
    " LogAge SMALLINT, Duration FLOAT, TotalAscending SMALLINT, TotalDescending SMALLINT)",

    "CREATE TABLE PlanTemplate ("
    " ID INTEGER PRIMARY KEY, TrainingProgramId INTEGER DEFAULT -1, ActivityId INTEGER DEFAULT -1,"
    " HRZone1 SMALLINT, HRZone2 SMALLINT, HRZone3 SMALLINT, HRZone4 SMALLINT, HRZone5 SMALLINT,"
    " HRZone6 SMALLINT, HRZone1Duration SMALLINT, HRZone2Duration SMALLINT, HRZone3Duration SMALLINT,"
    " HRZone4Duration SMALLINT, HRZone5Duration SMALLINT, HRZone6Duration SMALLINT,"
    " TrainingEffect UNSIGNED SMALLINT, Distance FLOAT, Notes TEXT, Day UNSIGNED SMALLINT,"
    " TotalDuration INTEGER)",

    "CREATE TABLE Plan ("
    " ID INTEGER PRIMARY KEY AUTOINCREMENT, TrainingProgramId INTEGER, HRZone1 SMALLINT, HRZone2 SMALLINT,"
    " HRZone3 SMALLINT, HRZone4 SMALLINT, HRZone5 SMALLINT, HRZone6 SMALLINT, HRZone1Duration SMALLINT,"
    " HRZone2Duration SMALLINT, HRZone3Duration SMALLINT, HRZone4Duration SMALLINT,"
    " HRZone5Duration SMALLINT, HRZone6Duration SMALLINT, TrainingEffect UNSIGNED SMALLINT,"
    " Distance FLOAT, Notes TEXT, Day UNSIGNED SMALLINT, athleteId INTEGER,"
    " name VARCHAR(50) COLLATE NOCASE, coachId INTEGER, ActivityID INTEGER, TotalDuration INTEGER,"
    " Date DATETIME, EpocLevel1 FLOAT, EpocLevel2 FLOAT, EpocLevel3 FLOAT, EpocLevel4 FLOAT)",
};

// The owner filter, the tree (children of a parent), teams by name, the
// item lists by type and date, activities of a coach, logs of an athlete
// (the tree and the analysis's training history) or an activity, plans of a
// program, the calendar's plans by date. "IF NOT EXISTS" lets a database
// made before an index was added get it when it is opened.
const char* const Indexes[] = {
    "CREATE INDEX IF NOT EXISTS ItemOwnerType ON Item (OwnerId, Type)",
    "CREATE INDEX IF NOT EXISTS ItemParent ON Item (ParentId, Type)",
    "CREATE INDEX IF NOT EXISTS ItemName ON Item (Name)",
    "CREATE INDEX IF NOT EXISTS ItemTypeDate ON Item (Type, Date)",
    "CREATE INDEX IF NOT EXISTS ActivityCoach ON Activity (CoachId)",
    "CREATE INDEX IF NOT EXISTS LogAthlete ON Log (AthleteId)",
    "CREATE INDEX IF NOT EXISTS LogActivity ON Log (ActivityId)",
    "CREATE INDEX IF NOT EXISTS PlanTemplateProgram ON PlanTemplate (TrainingProgramId)",
    "CREATE INDEX IF NOT EXISTS PlanAthleteDate ON Plan (athleteId, Date)",
    "CREATE INDEX IF NOT EXISTS PlanCoachDate ON Plan (coachId, Date)",
};

} // namespace

void CreateTrainingDatabase(const std::filesystem::path& file)
{
    if (std::filesystem::exists(file))
        return;
    std::filesystem::create_directories(file.parent_path());
    // Built aside and put in place whole (durably), so that a failure never
    // leaves a half-made database where the program looks for one.
    std::string error;
    const bool made = Os::ReplaceFileBy(
        file,
        [](const std::filesystem::path& building) {
            // A failed build leaves SQLite's journal files beside the copy;
            // they go with the copy (after the connection has closed).
            struct JournalRemoval {
                std::string copy;
                ~JournalRemoval()
                {
                    std::error_code ignored;
                    for (const char* suffix : {"-journal", "-wal", "-shm"})
                        std::filesystem::remove(copy + suffix, ignored);
                }
            } journalRemoval {building.string()};
            Db::TADOConnection connection;
            connection.SetDatabaseFile(building);
            connection.SetCreateIfMissing(true);
            Db::TTransaction transaction(connection);
            for (const char* statement : Schema)
                connection.Execute(statement);
            for (const char* statement : Indexes)
                connection.Execute(statement);
            transaction.Commit();
            connection.Close();
            return true;
        },
        &error);
    if (!made)
        throw Db::EDatabaseError("the database " + file.string() + " cannot be made: " + error);
}

void EnsureTrainingIndexes(Db::TADOConnection& connection)
{
    // No transaction: an index that exists costs only a look at the schema,
    // so a database that has them all is never locked for writing here.
    for (const char* statement : Indexes)
        connection.Execute(statement);
}

} // namespace Vaskel::Training
