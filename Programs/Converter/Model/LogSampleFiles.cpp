// The series of a log from the old database, and the sample files.
#include "Programs/Converter/LogFiles/TTrainingLog.h"
#include "Programs/Converter/Model/LogValues.h"
#include "Programs/Converter/Model/TOstrelMain.h"

#include "Analysis/Engine/IBICorrection.h"
#include "Data/NewLogId.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace Vaskel::Converter {

namespace {

// Beat-interval files larger than this are not read: a day of beats is
// under 2 MiB.
constexpr std::uintmax_t MaxBeatFileBytes = 64u * 1024 * 1024;

} // namespace

// Builds the path in the folder of the destination database, the same folder InsertLogItem gives
// to TNewLogId::Free, so the id and the file name are chosen for one place.
std::string TOstrelMain::LogFilePath(int logId) const
{
    return Training::TNewLogId::LogFile(std::filesystem::path(m_targetDatabase).parent_path(), logId).string();
}

// Chooses the id before the row exists and then steers the table to it. If 41 is free, the
// sequence is set to 40 and the insert takes 41.
int TOstrelMain::InsertLogItem(const Fields& fields)
{
    Db::TADOConnection& connection = m_targetDb.Connection();
    const int id = Training::TNewLogId::Free(connection, std::filesystem::path(m_targetDatabase).parent_path());
    // The table gives the next ID above its sequence.
    Training::TNewLogId::SetItemSequence(connection, id - 1);
    // The log's file is named after this id, so a row under another number would not belong to its
    // file; the mismatch ends in an exception instead.
    if (InsertRow("Item", "ID", fields) != id)
        throw std::runtime_error("the log's Item row did not take its free ID " + std::to_string(id));
    return id;
}

// Reserves the name with an empty file before any content is written. The order is create,
// remember, note: the file is already in m_writtenLogFiles should the noting throw.
void TOstrelMain::ClaimLogFile(const std::filesystem::path& file)
{
    // "x": made here or not at all; a name taken, even by a link that leads
    // nowhere, fails with EEXIST and is never followed.
    std::FILE* made = std::fopen(file.c_str(), "wbx");
    if (!made) {
        if (errno == EEXIST)
            throw std::runtime_error("a file " + file.filename().string() +
                                     " came into the diary's folder while the log was converted; it was left as it is");
        // Reached for failures other than a taken name. The code below relies on this call not
        // returning, because `made` is null here and would be passed to fclose.
        StopOnUnwrittenFile(file);
    }
    // Only the name had to be taken; the content is written later through the path.
    std::fclose(made);
    // Ours from here on: a run that fails takes it back.
    m_writtenLogFiles.push_back(file);
    NoteLogFile(file);
}

// Makes the note of the run with an exclusive create, so a file already under that name is neither
// emptied nor reused. A failure throws before there is a note object, and the caller owns the one
// returned.
std::unique_ptr<Training::TPendingLogFiles> TOstrelMain::MakeRunNote() const
{
    const std::filesystem::path folder = std::filesystem::path(m_targetDatabase).parent_path();
    const std::filesystem::path note = Training::TPendingLogFiles::ConverterNote(folder);
    std::FILE* made = std::fopen(note.c_str(), "wx");
    if (!made) {
        // errno is read right after the failed open, before another library call can change it.
        const std::string why = errno == EEXIST ? "something else has that name" : std::strerror(errno);
        throw std::runtime_error("the file " + note.filename().string() + ", which keeps track of the log files a " +
                                 "conversion writes, could not be made in " + folder.string() + " (" + why +
                                 "); the conversion did not start");
    }
    std::fclose(made);
    return std::make_unique<Training::TPendingLogFiles>(note);
}

// Runs a query in the one data set that samples and laps share, leaves it on the first record and
// returns the number of records. The next call replaces the result, so a caller must finish
// reading before another query is made here.
int TOstrelMain::QuerySampleSet(const std::string& sql)
{
    // -1 means that no data set has been made yet; later calls reuse the first one with new SQL.
    if (m_sampleSet == -1)
        m_sampleSet = m_sourceDb.CreateDataSet(sql);
    else
        m_sourceDb.RefreshDataSet2(m_sampleSet, sql);
    m_sourceDb.OpenDataSet(m_sampleSet);
    const int count = m_sourceDb.GetDataSetRecordCount(m_sampleSet);
    // A log whose samples or laps cannot be read is not converted without them.
    if (count < 0)
        StopOnFailedQuery();
    m_sourceDb.FirstDataSetRecord(m_sampleSet);
    return count;
}

// Appends the sample rows of one old log to the record in time order. The sample time itself is
// not kept, only the position in the series. std::stoi throws when the id does not begin with a
// number, so no other text gets into the SQL.
void TOstrelMain::CollectSamples(const std::string& oldItemId, LogDataFields& record)
{
    // The id goes in as a bound-free number: it was read as a whole number.
    const std::string sql = "SELECT * FROM TRACKPOINTS WHERE LOGID=" + std::to_string(std::stoi(oldItemId)) +
                            " AND TYPE=8 ORDER BY SAMPLETIME ASC";
    const int count = QuerySampleSet(sql);
    // Both helpers turn an empty text into 0, so a row with an empty column still adds an element
    // to every series and the indexes stay aligned.
    auto whole = [&](const char* column) { return RoundedInt(m_sourceDb.ReadField(m_sampleSet, column)); };
    auto real = [&](const char* column) { return RealOf(m_sourceDb.ReadField(m_sampleSet, column)); };
    for (int i = 0; i < count; ++i) {
        record.hrSamples.push_back(whole("I_CUSTOM1"));
        record.effortSamples.push_back(real("D_CUSTOM1"));
        record.ventilationSamples.push_back(whole("D_CUSTOM2"));
        // The column names do not tell the content of these rows: FOM is read as respiration,
        // INCLINATION as energy, LATITUDE as distance and LONGITUDE as speed.
        record.respirationSamples.push_back(whole("FOM"));
        record.vo2Samples.push_back(whole("D_CUSTOM3"));
        record.energySamples.push_back(real("INCLINATION"));
        record.altitudeSamples.push_back(whole("ALTITUDE"));
        record.distanceSamples.push_back(real("LATITUDE"));
        record.speedSamples.push_back(real("LONGITUDE"));
        m_sourceDb.NextDataSetRecord(m_sampleSet);
    }
}

// Reads the laps, which the old database keeps as items of type 85 with the log as their parent.
// It goes through the same data set as CollectSamples, so the two must run one after the other.
void TOstrelMain::CollectLaps(const std::string& oldItemId, LogDataFields& record)
{
    const std::string sql = "SELECT * FROM ITEMS WHERE TYPE=85 AND PARENT=" + std::to_string(std::stoi(oldItemId));
    const int count = QuerySampleSet(sql);
    auto whole = [&](const char* column) { return RoundedInt(m_sourceDb.ReadField(m_sampleSet, column)); };
    auto real = [&](const char* column) { return RealOf(m_sourceDb.ReadField(m_sampleSet, column)); };
    for (int i = 0; i < count; ++i) {
        Training::k7LapData lap;
        lap.Altitude = whole("ALTITUDE");
        lap.SplitTime = real("D_CUSTOM1");
        lap.LapTime = real("D_CUSTOM3");
        SetLapText(lap, m_sourceDb.ReadFieldText(m_sampleSet, "NOTES"));
        lap.Distance = whole("DISTANCE");
        lap.SplitDistance = whole("D_CUSTOM5");
        lap.Speed = real("D_CUSTOM4");
        lap.SplitSpeed = real("D_CUSTOM6");
        lap.HR = whole("I_CUSTOM3");
        lap.AvgHR = whole("I_CUSTOM4");
        lap.Ascent = whole("I_CUSTOM5");
        lap.Descent = whole("I_CUSTOM6");
        record.laps.push_back(lap);
        m_sourceDb.NextDataSetRecord(m_sampleSet);
    }
}

// Fills the beat intervals from a separate file beside the old database. They are optional: a file
// that is refused gets a line in the step log, a missing one is passed over silently, and in both
// cases the record keeps its empty series and the log can still be written.
void TOstrelMain::CollectBeatIntervals(const std::string& fileName, const std::string& oldItemId,
                                       LogDataFields& record)
{
    if (fileName.empty())
        return;
    // The old program wrote names relative to its database; nothing outside
    // that folder is read.
    std::string name = fileName;
    // On POSIX systems a backslash is an ordinary character in a file name. Without this step
    // "rr\a.txt" would be one part, and the search for ".." below would not see its folders.
    for (char& c : name)
        if (c == '\\')
            c = '/';
    const std::filesystem::path relative(name);
    // Joining a path with an absolute one drops the left side, so such a name would leave the
    // folder altogether. Names with a root name are refused for the same reason.
    bool inside = !relative.is_absolute() && !relative.has_root_name();
    // A name with ".." is refused even where it would end up inside again, as in "a/../b.txt".
    for (const auto& part : relative)
        if (part == "..")
            inside = false;
    auto refuse = [&](const std::string& why) {
        WriteStepLog("   ITEMID " + oldItemId + ": beat intervals of '" + fileName + "' left out: " + why + "\n");
    };
    if (!inside) {
        refuse("the file lies outside the old database's folder");
        return;
    }
    std::filesystem::path path = std::filesystem::path(m_sourcePath).parent_path() / relative;
    // The calls with an error code report a file system failure here instead of throwing, which
    // would end more than the reading of this one file.
    std::error_code error;
    // The spelling as written is tried first. Only the last part of the path is then looked up
    // again by FindNoCase; the folders before it stay as written.
    if (!std::filesystem::exists(path, error))
        if (const auto found = FindNoCase(path.parent_path(), path.filename().string()))
            path = *found;
    if (!std::filesystem::exists(path, error))
        return;
    // A linked folder on the way may lead elsewhere: the resolved path
    // must still lie inside the resolved folder.
    std::error_code folderError;
    const auto folder =
        std::filesystem::weakly_canonical(std::filesystem::path(m_sourcePath).parent_path(), folderError);
    const auto resolved = std::filesystem::weakly_canonical(path, error);
    // With the folder /old, a file resolved to /old/rr/a.txt gives "rr/a.txt", while /else/a.txt
    // gives "../else/a.txt" and is refused by its first part. An empty result means that no
    // relative path exists.
    const auto within = resolved.lexically_relative(folder);
    if (error || folderError || within.empty() || *within.begin() == "..") {
        refuse("the file lies outside the old database's folder");
        return;
    }
    // is_regular_file follows links and would accept a link to a plain file, so links are tested
    // for separately, even those that stay inside the folder.
    if (std::filesystem::is_symlink(path, error) || !std::filesystem::is_regular_file(path, error)) {
        refuse("not a plain file");
        return;
    }
    // On failure file_size returns the largest value of its type, so a file whose size cannot be
    // read is refused here as well.
    if (std::filesystem::file_size(path, error) > MaxBeatFileBytes) {
        refuse("the file is too large");
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Parsed into a local list first: a bad line halfway through must not leave half a series in
    // the record.
    std::vector<double> intervals;
    int line = 0;
    if (!ParseBeatIntervals(text.str(), intervals, line)) {
        refuse("line " + std::to_string(line) + " is not a whole number");
        return;
    }
    record.ibiSamples = std::move(intervals);
    if (record.ibiSamples.empty())
        return;
    IBICorrection correction;
    // The count fits 32 bits: a value takes at least a digit and a line end, so the 64 MiB limit
    // allows about 33.5 million of them.
    correction.correct(record.ibiSamples.data(), static_cast<std::int32_t>(record.ibiSamples.size()));
    // Without a corrected series the record keeps the raw intervals and an empty corrected list.
    if (correction.correctedSeries())
        record.correctedSamples.assign(correction.correctedSeries(),
                                       correction.correctedSeries() + correction.correctedCount());
}

// Copies a completed record into the log file object and saves it; apart from FileFeeling no value
// is worked out here, so derived values must be set beforehand. Returns what Save returns, which
// the caller has to check.
bool TOstrelMain::WriteLogFile(const std::string& path, int logId, bool withSamples, int itemType,
                               const LogDataFields& r)
{
    TTrainingLog log(path, TTrainingLog::Fresh{});
    log.LogId.Set() = logId;
    log.AthleteId.Set() = r.athleteId;
    log.AthleteName.Set() = r.athleteName;
    log.ActivityId.Set() = r.activityId;
    log.ActivityName.Set() = r.activityName;
    log.LogName.Set() = r.logName;
    // PersonalWeight takes the real number `weight`, and LogWeight further down takes the whole
    // number `personalWeight`.
    log.PersonalWeight.Set() = r.weight;
    log.LogNxIsMale.Set() = r.isMale;
    log.LogNxLength.Set() = r.length;
    log.LogWeight.Set() = r.personalWeight;
    log.LogNxAge.Set() = r.age;
    log.LogNxSmoking.Set() = r.smoking;
    log.LogNxMaxMet.Set() = r.maxMet;
    log.LogNxLungVolume.Set() = r.lungVolume;
    log.LogNxActivityClass.Set() = r.activityClass;
    log.LogNxMaxVentilation.Set() = r.personalMaxVentilation;
    log.LogNxBreathingFrequence.Set() = r.breathingFrequency;
    log.LogNxMaxHr.Set() = r.personalMaxHr;
    log.LogNxRestHr.Set() = r.personalRestHr;
    log.LogNotes.Set() = r.notes;
    // Only the bare name is stored, so the file does not depend on the folder it lies in.
    log.LogFileName.Set() = std::filesystem::path(path).filename().string();
    log.StartTime.Set() = r.startTime;
    log.Duration.Set() = r.duration;
    log.LogType.Set() = itemType;
    log.StoreInterval.Set() = r.sampleInterval;
    log.Distance.Set() = r.distance;
    log.AvgSpeed.Set() = r.avgSpeed;
    log.MaxSpeed.Set() = r.maxSpeed;
    log.MinAlt.Set() = r.minAltitude;
    log.MaxAlt.Set() = r.maxAltitude;
    // A feeling of 3 is stored as 3, one of 5 or more as 2.
    log.Feeling.Set() = FileFeeling(r.feeling);
    log.Ascent.Set() = r.ascent;
    log.Descent.Set() = r.descent;
    log.AscentSeconds.Set() = r.ascentSeconds;
    log.DescentSeconds.Set() = r.descentSeconds;
    log.MinHr.Set() = r.minHr;
    log.MaxHr.Set() = r.maxHr;
    log.AvgHr.Set() = r.avgHr;
    log.HrHighLimit.Set() = r.hrHighLimit;
    log.HrLowLimit.Set() = r.hrLowLimit;
    log.SecondsAbove.Set() = r.secondsAbove;
    log.SecondsBelow.Set() = r.secondsBelow;
    log.SecondInside.Set() = r.secondsInside;
    log.TotalEnergyConsumption.Set() = r.totalEnergy;
    log.MaxVentilation.Set() = r.maxVentilation;
    log.MaxOxygenConsumption.Set() = r.maxOxygenConsumption;
    log.MaxBreathingFrequency.Set() = r.maxBreathingFrequency;
    log.LogPersonalEpocLevel1.Set() = r.epocLevels[0];
    log.LogPersonalEpocLevel2.Set() = r.epocLevels[1];
    log.LogPersonalEpocLevel3.Set() = r.epocLevels[2];
    log.LogPersonalEpocLevel4.Set() = r.epocLevels[3];
    log.LogPersonalHrZone1.Set() = r.hrZones[0];
    log.LogPersonalHrZone2.Set() = r.hrZones[1];
    log.LogPersonalHrZone3.Set() = r.hrZones[2];
    log.LogPersonalHrZone4.Set() = r.hrZones[3];
    log.LogPersonalHrZone5.Set() = r.hrZones[4];
    log.PeakEpoc.Set() = r.peakEpoc;
    log.TrainingEffect.Set() = r.trainingEffect;
    log.RestingHr.Set() = r.restingHr;
    // Does not depend on `withSamples`: a log without sample rows still gets its beat intervals.
    // The corrected list may be empty here.
    if (!r.ibiSamples.empty()) {
        log.IbiSamples.Set() = r.ibiSamples;
        log.CorrectedSamples.Set() = r.correctedSamples;
    }
    // Without samples the laps are left out too, even when the record holds some.
    if (withSamples) {
        log.HrSamples.Set() = r.hrSamples;
        log.EffortSamples.Set() = r.effortSamples;
        log.VentilationSamples.Set() = r.ventilationSamples;
        log.RespirationSamples.Set() = r.respirationSamples;
        log.Vo2Samples.Set() = r.vo2Samples;
        log.EnergySamples.Set() = r.energySamples;
        log.AltitudeSamples.Set() = r.altitudeSamples;
        log.DistanceSamples.Set() = r.distanceSamples;
        log.SpeedSamples.Set() = r.speedSamples;
        log.Laps.Set() = r.laps;
    }
    return log.Save();
}

// Writes the shorter set of fields of a manual log, with no series, laps, zones or limits. The
// feeling comes from `manualFeeling` and is not passed through FileFeeling.
bool TOstrelMain::WriteManualLogFile(const std::string& path, int logId, const LogDataFields& r)
{
    TTrainingLog log(path, TTrainingLog::Fresh{});
    log.LogName.Set() = r.logName;
    log.LogId.Set() = logId;
    log.AthleteName.Set() = r.athleteName;
    log.AthleteId.Set() = r.athleteId;
    log.LogFileName.Set() = std::filesystem::path(path).filename().string();
    // Fixed here, whereas WriteLogFile takes the type from its caller. IsDuplicateLog also
    // compares the name for this type.
    log.LogType.Set() = 5;
    log.AvgHr.Set() = r.avgHr;
    log.ActivityId.Set() = r.activityId;
    log.ActivityName.Set() = r.activityName;
    log.PersonalWeight.Set() = r.weight;
    log.LogNotes.Set() = r.notes;
    log.StartTime.Set() = r.startTime;
    log.Duration.Set() = r.duration;
    log.Distance.Set() = r.distance;
    log.Feeling.Set() = r.manualFeeling;
    log.RestingHr.Set() = r.restingHr;
    log.AvgSpeed.Set() = r.avgSpeed;
    log.LogNxAge.Set() = r.age;
    // Saved here rather than by the destructor, so that a failure is known.
    return log.Save();
}

// Gives the five zone limits of an owner, from the list in memory if it has them and otherwise
// from the Athlete row of the destination.
std::array<int, 5> TOstrelMain::OwnerZones(int ownerId)
{
    // Searched from the back, so the entry added last counts when a user has several.
    for (auto zones = m_userZones.rbegin(); zones != m_userZones.rend(); ++zones)
        if (zones->userId == ownerId)
            return zones->zoneLimits;
    std::array<int, 5> limits{};
    // The columns count from 1 and the array from 0: HRZoneValue1 goes to limits[0]. The id is
    // bound, and only the loop's own number enters the SQL text.
    for (int i = 0; i < 5; ++i)
        limits[static_cast<std::size_t>(i)] = m_targetDb.QueryInteger(
            "SELECT HRZoneValue" + std::to_string(i + 1) + " FROM Athlete WHERE ID=?", {ownerId});
    return limits;
}

} // namespace Vaskel::Converter
