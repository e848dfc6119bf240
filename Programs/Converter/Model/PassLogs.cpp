// The recorded logs of the old database (TYPE 59 with samples, 95 without).
#include "Programs/Converter/Model/ConverterTexts.h"
#include "Programs/Converter/Model/LogValues.h"
#include "Programs/Converter/Model/TOstrelMain.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/K2smath.h"

namespace Vaskel::Converter {

// Copies the recorded logs of the selected users into the destination, giving each one an Item
// row, a Log row and a file named from the new item id. The row step reads the current source row
// into an LogDataFields, which then feeds the duplicate key, the Log row and the file. Users,
// teams, athletes, folders and activities must be converted first, because owner, parent, activity
// and athlete are found through the id lists those passes fill. Logs that are unselected, refused
// or already present leave the step before anything is inserted.
void TOstrelMain::LookupActivityAndAthlete(int oldActivityId, int userId, LogDataFields& r)
{
    // An old id with no entry leaves the activity fields of r untouched; the log is still
    // converted, only without an activity.
    if (const IDs* activity = m_activityIds.Last(oldActivityId)) {
        r.activityId = activity->newId;
        r.activityName = activity->name;
    }
    // The team edition names the athlete of a log; the training edition's
    // logs belong to their user.
    const int athleteOld = m_edition == 2 ? ReadInt("I_CUSTOM37") : userId;
    if (const IDs* athlete = m_athleteIds.First(athleteOld)) {
        r.athleteId = athlete->newId;
        r.athleteName = athlete->name;
    }
    // An id that is no athlete's may be a user's, as it is outside edition 2, where userId itself
    // is looked up. With userId 12 and no athlete entry for 12, the user entry for 12 supplies id
    // and name. If both lists miss, athleteId stays 0 and the log is not refused for it.
    if (r.athleteId == 0)
        if (const IDs* user = m_userIds.Last(athleteOld)) {
            r.athleteId = user->newId;
            r.athleteName = user->name;
        }
}

int TOstrelMain::LookupLogParent(int oldParentId) const
{
    // The first list that knows the old id wins, in the order users, teams, athletes, folders. -1
    // means none does, and the callers refuse the log.
    int parent = -1;
    for (const IdList* list : {&m_userIds, &m_teamIds, &m_athleteIds, &m_folderIds})
        if (parent == -1)
            parent = list->NewId(oldParentId);
    return parent;
}

int TOstrelMain::ConvertLogs()
{
    // The copy of the old database is ours: indexes make the per-log
    // queries of samples and laps cheap.
    m_sourceDb.ExecQuery("CREATE INDEX IF NOT EXISTS ConverterSamples ON TRACKPOINTS (LOGID, TYPE, SAMPLETIME)");
    // IF NOT EXISTS lets the pass run again over the same copy without failing on indexes already
    // made.
    m_sourceDb.ExecQuery("CREATE INDEX IF NOT EXISTS ConverterLaps ON ITEMS (PARENT, TYPE)");
    // -1 stands for no open sample data set; afterLoop relies on that to know whether there is one
    // to close.
    m_sampleSet = -1;

    auto rowStep = [this] {
        const std::string name = ReadText("NAME");
        const int userId = ReadInt("USERID");
        const int parentOld = ReadInt("PARENT");
        const int activityOld = ReadInt("I_CUSTOM21");
        if (!IsUserSelected(userId))
            return;
        // Counted before the checks below, so refused and already present logs of a selected user
        // are in the count too.
        CountLogOf(userId);
        const bool withSamples = ReadInt("TYPE") == 59;
        // TYPE 59 becomes item type 3 and TYPE 95 becomes 6. The same number goes into the Item
        // row, the duplicate key and the file, so the three must agree.
        const int itemType = withSamples ? 3 : 6;

        LogDataFields r;
        LookupActivityAndAthlete(activityOld, userId, r);

        r.logName = name;
        r.startTime = ReadFloat("STARTTIME");
        r.notes = ReadText("MEMO");
        r.sampleInterval = ReadInt("I_CUSTOM1");
        const int yearOfBirth = ReadInt("I_CUSTOM23");
        r.length = ReadInt("I_CUSTOM24");
        r.personalWeight = ReadInt("I_CUSTOM25");
        r.smoking = ReadBool("B_CUSTOM1");
        r.isMale = ReadBool("B_CUSTOM2");
        r.personalRestHr = ReadInt("I_CUSTOM26");
        r.personalMaxHr = ReadInt("D_CUSTOM18");
        r.activityClass = ReadInt("I_CUSTOM27");
        r.maxMet = ReadFloat("D_CUSTOM19");
        r.breathingFrequency = ReadInt("D_CUSTOM20");
        r.lungVolume = ReadInt("D_CUSTOM21");
        r.personalMaxVentilation = ReadInt("D_CUSTOM22");
        // I_CUSTOM28 to I_CUSTOM31 fill levels 0 to 3. TrainingEffect below needs all four, so
        // they must be read before it is called.
        for (int i = 0; i < 4; ++i)
            r.epocLevels[static_cast<std::size_t>(i)] = ReadFloat("I_CUSTOM" + std::to_string(28 + i));
        r.hrHighLimit = ReadInt("I_CUSTOM32");
        r.hrLowLimit = ReadInt("I_CUSTOM33");
        r.feeling = ReadInt("I_CUSTOM36");
        const double peakEpoc = ReadFloat("D_CUSTOM25");
        r.minHr = ReadInt("I_CUSTOM6");
        r.maxHr = ReadInt("I_CUSTOM7");
        r.avgHr = ReadInt("I_CUSTOM8");
        r.totalEnergy = ReadInt("D_CUSTOM4");
        r.maxVentilation = ReadInt("D_CUSTOM15");
        r.maxOxygenConsumption = ReadInt("D_CUSTOM16");
        r.maxBreathingFrequency = ReadInt("D_CUSTOM17");
        const double avgSpeed = ReadFloat("AVGSPEED");
        const double maxSpeed = ReadFloat("MAXSPEED");
        r.duration = ReadFloat("D_CUSTOM1");
        r.minAltitude = ReadInt("I_CUSTOM3");
        r.maxAltitude = ReadInt("I_CUSTOM4");
        r.distance = ReadInt("DISTANCE");
        r.secondsInside = ReadInt("D_CUSTOM14");
        r.secondsAbove = ReadInt("D_CUSTOM12");
        r.secondsBelow = ReadInt("D_CUSTOM13");
        r.ascent = ReadInt("I_CUSTOM18");
        r.descent = ReadInt("I_CUSTOM19");
        r.ascentSeconds = ReadInt("D_CUSTOM10");
        r.descentSeconds = ReadInt("D_CUSTOM11");
        const std::string beatFile = ReadText("T_CUSTOM1");
        const double fatConsumption = ReadFloat("D_CUSTOM5");
        r.weight = ReadFloat("D_CUSTOM26");
        r.restingHr = ReadInt("I_CUSTOM34");
        const std::string oldItemId = ReadText("ITEMID");

        // Worked out from the peak as read; the rounding to four decimals comes after it and
        // touches only the stored value.
        r.trainingEffect = TrainingEffect(peakEpoc, r.epocLevels);
        r.peakEpoc = SwToolkit::RoundToDecimals(4, peakEpoc);
        r.avgSpeed = SwToolkit::RoundToDecimals(4, avgSpeed);
        r.maxSpeed = SwToolkit::RoundToDecimals(4, maxSpeed);
        // Needs startTime, which was read above; the birth year itself is not kept in r.
        r.age = AgeAtStart(r.startTime, yearOfBirth);

        const int owner = m_userIds.NewId(userId);
        const int parent = LookupLogParent(parentOld);
        // Both ids must be known before any insert, or the rows would point at an owner or parent
        // that does not exist. When both are missing, the message names the user.
        if (owner == -1 || parent == -1)
            return LogRefused(name, oldItemId, owner == -1 ? "its user was not converted"
                                                           : "the folder, team or athlete it lies in was not converted");
        // Zones are looked up by the new owner id, so this has to follow the owner check.
        r.hrZones = OwnerZones(owner);

        if (m_noDuplicates) {
            // DISTANCE is read again as a real number here, because r.distance holds it only as a
            // whole one.
            IDLog key{name, r.duration, r.startTime, r.activityId, itemType, r.athleteId, r.avgHr, ReadFloat("DISTANCE")};
            if (IsDuplicateLog(key))
                return LogPresent(name, oldItemId);
        }

        // This row comes first because its new id becomes the ID of the Log row and decides the
        // file path.
        const int logId = InsertLogItem({{"Name", name}, {"ParentId", parent}, {"Type", itemType}, {"OwnerId", owner},
                                         {"Date", r.startTime}});
        const std::string path = LogFilePath(logId);
        // Only the file name, without its folder, goes into the Log row.
        const std::string fileName = std::filesystem::path(path).filename().string();
        // Called for both kinds of log, whereas samples and laps are collected for TYPE 59 alone.
        CollectBeatIntervals(beatFile, oldItemId, r);
        // The ID is the one the Item row received, which ties the two rows together. The remaining
        // values come from r, apart from the fat consumption and the file name.
        InsertRow("Log", "",
                  {{"ID", logId}, {"ActivityId", r.activityId}, {"Notes", r.notes},
                   {"SampleInterval", r.sampleInterval}, {"LogAge", r.age}, {"LogPersonalLength", r.length},
                   {"LogPersonalWeight", r.personalWeight}, {"LogSmoking", r.smoking}, {"LogIsMale", r.isMale},
                   {"LogRestingHR", r.restingHr}, {"LogMaxHR", r.maxHr}, {"LogActivityClass", r.activityClass},
                   {"LogMaxMet", r.maxMet}, {"LogBreathingFrequency", r.breathingFrequency},
                   {"LogLungVolume", r.lungVolume}, {"LogMaxVentilation", r.maxVentilation},
                   {"LogHRLimitHigh", r.hrHighLimit}, {"LogHRLimitLow", r.hrLowLimit}, {"LogWeight", r.weight},
                   {"LogFeeling", r.feeling}, {"IbiFile", fileName}, {"PeakEpoc", r.peakEpoc},
                   {"MinHR", r.minHr}, {"MaxHR", r.maxHr}, {"AvgHR", r.avgHr},
                   {"TotalEnergyConsumption", r.totalEnergy}, {"TotaFatConsumption", fatConsumption},
                   {"MaxVentilation", r.maxVentilation}, {"MaxOxygenConsumption", r.maxOxygenConsumption},
                   {"MaxBreathingFrequency", r.maxBreathingFrequency}, {"AvgSpeed", r.avgSpeed},
                   {"MaxSpeed", r.maxSpeed}, {"PersonalEpocLevel1", r.epocLevels[0]},
                   {"PersonalEpocLevel2", r.epocLevels[1]}, {"PersonalEpocLevel3", r.epocLevels[2]},
                   {"PersonalEpocLevel4", r.epocLevels[3]}, {"Duration", r.duration},
                   {"MinAltitude", r.minAltitude}, {"MaxAltitude", r.maxAltitude}, {"Distance", r.distance},
                   {"HRInTime", r.secondsInside}, {"HRAboveTime", r.secondsAbove},
                   {"HRBelowTime", r.secondsBelow}, {"TotalAscending", r.ascent}, {"TotalDescending", r.descent},
                   {"AscentSeconds", r.ascentSeconds}, {"DescentSeconds", r.descentSeconds},
                   {"TrainingEffect", r.trainingEffect}, {"AthleteId", r.athleteId}});
        if (withSamples) {
            CollectSamples(oldItemId, r);
            CollectLaps(oldItemId, r);
        }
        // The rows and the file come together: a file that cannot be written
        // ends the run, rolled back whole (every later file would fail too).
        ClaimLogFile(path);
        if (!WriteLogFile(path, logId, withSamples, itemType, r))
            StopOnUnwrittenFile(path);
        // Reached only once rows and file are all written, so refused and duplicate logs are not
        // counted as added.
        LogAdded();
    };
    // Closes the data set that may be left open after the last log, and resets the handle so that
    // it cannot be closed twice.
    auto afterLoop = [this] {
        if (m_sampleSet != -1)
            m_sourceDb.KillDataSet(m_sampleSet);
        m_sampleSet = -1;
    };
    // Other passes hand over an id list here; the logs record no old-to-new ids, hence the null
    // pointer.
    return RunPass(nullptr, "SELECT * FROM ITEMS WHERE TYPE=59 OR TYPE=95", SwToolkit::LoadResString(Texts::StepLogs),
                   rowStep, afterLoop);
}

} // namespace Vaskel::Converter
