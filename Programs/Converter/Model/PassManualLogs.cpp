// The manual logs of the old database (TYPE 84).
#include "Programs/Converter/Model/ConverterTexts.h"
#include "Programs/Converter/Model/LogValues.h"
#include "Programs/Converter/Model/TOstrelMain.h"

#include "Common/SWToolkit/FormatResString.h"

#include <cmath>

namespace Vaskel::Converter {

// Copies the logs users typed in by hand, TYPE 84, into Item and Log rows and a file each. It
// follows the recorded logs' path: look up activity and athlete, find owner and parent, check for
// a duplicate, insert, write the file. It shares their lookup methods and depends on the same id
// lists from earlier passes. There are no samples, laps or beat intervals to collect, and the item
// type is 5 throughout.
int TOstrelMain::ConvertManualLogs()
{
    return RunPass(nullptr, "SELECT * FROM ITEMS WHERE TYPE=84", SwToolkit::LoadResString(Texts::StepLogs), [this] {
        const std::string name = ReadText("NAME");
        const int userId = ReadInt("USERID");
        const int parentOld = ReadInt("PARENT");
        const int activityOld = ReadInt("I_CUSTOM21");
        // Logs of unselected users leave before CountLogOf, so they do not appear in the counts.
        if (!IsUserSelected(userId))
            return;
        CountLogOf(userId);
        LogDataFields r;
        // Fills activity and athlete in r. Neither is required: a miss leaves the field at its
        // default and the log is still converted.
        LookupActivityAndAthlete(activityOld, userId, r);
        r.logName = name;
        r.startTime = ReadFloat("STARTTIME");
        r.notes = ReadText("MEMO");
        // Uses the start time read two lines earlier, so the order of these reads matters.
        r.age = AgeAtStart(r.startTime, ReadInt("I_CUSTOM23"));
        r.avgHr = ReadInt("I_CUSTOM8");
        r.minHr = ReadInt("I_CUSTOM6");
        r.weight = ReadFloat("D_CUSTOM26");
        r.personalWeight = ReadInt("I_CUSTOM25");
        r.duration = ReadFloat("D_CUSTOM1");
        const double distance = ReadFloat("DISTANCE");
        // The fraction is cut, not rounded: 5230.7 becomes 5230. The full value stays in the local
        // variable for the duplicate key and for the update after the insert.
        r.distance = static_cast<int>(std::trunc(distance));
        r.manualFeeling = ReadInt("I_CUSTOM36");
        r.avgSpeed = ReadFloat("AVGSPEED");
        r.restingHr = ReadInt("I_CUSTOM34");

        const int owner = m_userIds.NewId(userId);
        const int parent = LookupLogParent(parentOld);
        // Here the duplicate check runs before the owner and parent check, the reverse of the
        // recorded logs. A log that is already in the destination is therefore reported as present
        // even when its folder was not converted.
        if (m_noDuplicates) {
            // Type 5 in the key must match the type of the Item row below, and the distance is the
            // unrounded one.
            IDLog key{name, r.duration, r.startTime, r.activityId, 5, r.athleteId, r.avgHr, distance};
            if (IsDuplicateLog(key))
                return LogPresent(name, ReadText("ITEMID"));
        }
        // Stops before the first insert, so a refused log leaves neither row nor file behind.
        if (owner == -1 || parent == -1)
            return LogRefused(name, ReadText("ITEMID"),
                              owner == -1 ? "its user was not converted"
                                          : "the folder, team or athlete it lies in was not converted");

        // The id returned here is used for the file path, the Log row and the distance update, so
        // this insert has to come first.
        const int logId = InsertLogItem(
            {{"Name", name}, {"ParentId", parent}, {"Type", 5}, {"Date", r.startTime}, {"OwnerId", owner}});
        const std::string path = LogFilePath(logId);
        const std::string fileName = std::filesystem::path(path).filename().string();
        // Values that neither the duplicate key nor the file preparation above needed are read
        // straight from the source row here, so the step must still stand on that row. Distance is
        // left out of the list and set by the update below.
        InsertRow("Log", "",
                  {{"ID", logId}, {"ActivityId", r.activityId}, {"Notes", r.notes},
                   {"SampleInterval", ReadInt("I_CUSTOM1")}, {"LogAge", r.age},
                   {"LogPersonalLength", ReadInt("I_CUSTOM24")}, {"LogPersonalWeight", r.personalWeight},
                   {"LogSmoking", ReadBool("B_CUSTOM1")}, {"LogIsMale", ReadBool("B_CUSTOM2")},
                   {"LogRestingHR", r.restingHr}, {"LogMaxHR", ReadFloat("D_CUSTOM18")},
                   {"LogActivityClass", ReadInt("I_CUSTOM27")}, {"LogMaxMet", ReadInt("D_CUSTOM19")},
                   {"LogBreathingFrequency", ReadFloat("D_CUSTOM20")}, {"LogLungVolume", ReadFloat("D_CUSTOM21")},
                   {"LogMaxVentilation", ReadFloat("D_CUSTOM22")}, {"LogHRLimitHigh", ReadInt("I_CUSTOM32")},
                   {"LogHRLimitLow", ReadInt("I_CUSTOM33")}, {"LogWeight", r.weight},
                   {"LogFeeling", r.manualFeeling}, {"IbiFile", fileName}, {"PeakEpoc", ReadFloat("D_CUSTOM25")},
                   {"MinHR", r.minHr}, {"MaxHR", ReadInt("I_CUSTOM7")}, {"AvgHR", r.avgHr},
                   {"TotalEnergyConsumption", ReadFloat("D_CUSTOM4")}, {"TotaFatConsumption", ReadFloat("D_CUSTOM5")},
                   {"MaxVentilation", ReadFloat("D_CUSTOM15")}, {"MaxOxygenConsumption", ReadFloat("D_CUSTOM16")},
                   {"MaxBreathingFrequency", ReadFloat("D_CUSTOM17")}, {"AvgSpeed", r.avgSpeed},
                   {"MaxSpeed", ReadFloat("MAXSPEED")}, {"PersonalEpocLevel1", ReadInt("I_CUSTOM28")},
                   {"PersonalEpocLevel2", ReadInt("I_CUSTOM29")}, {"PersonalEpocLevel3", ReadInt("I_CUSTOM30")},
                   {"PersonalEpocLevel4", ReadInt("I_CUSTOM31")}, {"Duration", r.duration},
                   {"MinAltitude", ReadInt("I_CUSTOM3")}, {"MaxAltitude", ReadInt("I_CUSTOM4")},
                   {"HRInTime", ReadFloat("D_CUSTOM14")}, {"HRAboveTime", ReadFloat("D_CUSTOM12")},
                   {"HRBelowTime", ReadFloat("D_CUSTOM13")}, {"TotalAscending", ReadInt("I_CUSTOM18")},
                   {"TotalDescending", ReadInt("I_CUSTOM19")}, {"AscentSeconds", ReadInt("D_CUSTOM10")},
                   {"DescentSeconds", ReadInt("D_CUSTOM11")}, {"AthleteId", r.athleteId}});
        // A manual log keeps the distance the user typed, fraction and all;
        // only its file holds the whole metres.
        m_targetDb.ExecQuery("UPDATE Log SET Distance=? WHERE ID=?", {distance, logId});
        // By now both rows exist; a file that cannot be written ends the run, as with the recorded
        // logs.
        ClaimLogFile(path);
        if (!WriteManualLogFile(path, logId, r))
            StopOnUnwrittenFile(path);
        // Counts the log only after its rows and its file are complete.
        LogAdded();
    });
}

} // namespace Vaskel::Converter
