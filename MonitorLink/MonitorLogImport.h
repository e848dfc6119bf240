#pragma once
// MonitorLogImport: turns a session the team monitor hands over into data of
// the diary. Every athlete session log listed in the transfer file becomes a
// training log of type 6 (Item row, Log row and Data/Log<id>.dat) with the
// athlete's personal values of the moment, its laps and zero series of the
// log's length; its analysis is queued; the session is recorded with the
// ids of the new logs. After the analysis the laps' average heart rates are
// recomputed from the analysed samples (UpdateLapHeartRates). The seconds in
// which the monitor heard no heart rate are noted in the log as its gaps:
// the analysis bridges them with invented beats, which the lap averages
// leave out.
//
// What it reads comes from another program, so it is bounded: the transfer
// file must be this user's plain "Monitor_Logs.dat" under the folder of the
// monitor the diary starts, and each listed log this user's plain ".vml"
// file in the transfer file's own folder, reached without symbolic links.
// A log goes only to an athlete of the file's coach (in the training
// edition: that user). Each log takes its ID as every new log of the
// diary does, passing over a file that no log holds (left as it is). Each
// log is stored in one transaction: a failed log leaves no rows and no file
// of its own, and a killed one no file after the next start (its file is
// noted before it is written), so that the next hand-over stores it. A log
// imported before (the same file, size and time, noted in the stored log)
// is not imported again.
//
// User-interface thread only; the monitor waits while an import runs.
#include "Data/HeartRateGaps.h"
#include "Data/SessionData.h"
#include "MonitorLink/Files/MonitorRecords.h"

#include "Common/Storage/k7LapData.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Vaskel::Db {
class TADOConnection;
}
namespace Vaskel::Training {
class LogManager;
class SessionManager;
class TrainingLog;
class TPendingLogFiles;
}

namespace Vaskel::Monitor {

class MonitorLogImport {
public:
    struct Services {
        Db::TADOConnection* Connection = nullptr;       // the data module's; not owned
        Training::LogManager* Logs = nullptr;           // null: the process-wide one
        Training::SessionManager* Sessions = nullptr;   // null: the process-wide one
        std::function<void(int logId)> Analyze;         // queues the log for analysis
        // The folder of the monitor program the diary starts; empty: none,
        // and nothing is imported.
        std::function<std::filesystem::path()> MonitorFolder;
    };

    // What became of one listed log, as the monitor is told it (the answer
    // file): state "imported", "indiary", "refused" or "failed"; for the last
    // two a reason ("path", "athlete", "deleted": the athlete is not in the
    // diary, "damaged", "store") and a sentence. The athlete's name (the
    // file's name when the log is not read) is for the diary's own report.
    struct LogAnswer {
        std::string state;
        std::string reason;
        std::string path;
        std::string text;
        std::string athlete = {};
    };

    // What one hand-over did.
    struct Result {
        bool transferAccepted = false;      // the transfer file could be read
        std::string session;                // the session's name as the transfer file gives it
        int listed = 0;
        int inDiary = 0;                    // imported now or before
        std::vector<int> imported;          // new log ids, in transfer order
        std::vector<std::string> skipped;   // paths refused or missing
        std::vector<std::string> failed;    // paths whose storing failed
        std::vector<LogAnswer> answers;     // one per listed log, in transfer order
    };

    // The file beside the transfer file in which the diary tells the monitor
    // what became of each listed log: one line per log, the four fields of
    // LogAnswer separated by tabs.
    static constexpr const char* AnswerFileName = "Monitor_Logs_Answer.txt";

    // Edition kinds of the transfer record.
    static constexpr int TeamKind = 3;
    static constexpr int TrainingKind = 2;
    static constexpr int MonitorLogType = 6;
    // What the analysis makes of a monitor log, analysable or not.
    static constexpr int AnalysedMonitorLogType = 3;
    // A session keeps at most this many log ids, followed by 0.
    static constexpr int SessionLogLimit = 99;

    explicit MonitorLogImport(Services services);

    Result ImportTransferFile(const std::string& path, int kind);

    // After the analysis of a monitor log (type 6, or any type once it notes
    // the session log it came from): each lap's average heart rate from the
    // analysed samples outside the log's gaps; other logs are left alone.
    // Saves the log.
    static void UpdateLapHeartRates(Training::TrainingLog& log);
    // The whole-number average of samples[first, end), indices limited to
    // the samples; 0 for an empty range.
    static int AverageHeartRate(const std::vector<int>& samples, int first, int end);
    // The same over the samples (one every `interval` seconds) that lie in
    // none of the gaps; 0 when the range holds no such sample.
    static int AverageHeartRate(const std::vector<int>& samples, int first, int end, const Training::HeartRateGaps& gaps,
                                int interval);
    // The runs of the monitor's heart-rate samples (one every `interval`
    // seconds) that carry no heart rate (-1, or 0), in seconds. With the
    // log's beat series (ms, its first interval the session's start), each
    // run starts at the second after the last beat that a pause (5000 ms or
    // more: the belt's fillers over a silence) follows, when that beat lies
    // in the last 7 s before the run: the monitor holds a belt's rate for a
    // few seconds after its last beat.
    static Training::HeartRateGaps GapsOf(const std::vector<int>& monitorSamples, int interval,
                                          const std::vector<double>& beats = {});
    // Writes the answer file beside an accepted transfer file (replaced
    // whole, readable by this user only); false when it could not be
    // written or the transfer file was not accepted.
    static bool WriteAnswer(const Result& result, const std::string& transferPath);
    // The one message about the logs the hand-over left out; empty when none.
    static std::string Report(const Result& result, const std::string& transferPath);
    // Copies at most SessionLogLimit ids and a 0 after them.
    static void CopySessionLogIds(std::int32_t (&ids)[Training::SessionData::MaxLogs], const std::vector<int>& logs);
    // A monitor lap as a diary lap.
    static Training::k7LapData ConvertLap(const MonitorLapData& lap);

private:
    enum class Outcome { Imported, AlreadyThere, Skipped, Failed };
    // `answer` gets the reason and sentence of a log not taken.
    Outcome ImportMonitorLog(const std::filesystem::path& path, int coachId, int kind, int& newId, LogAnswer& answer);
    bool MayReadTransferFile(const std::filesystem::path& path) const;
    bool IsAthleteOfCoach(int athleteId, int coachId, int kind);
    // Whether the database holds the athlete (or user) at all.
    bool AthleteExists(int athleteId);
    int FindImported(int athleteId, const std::string& source);

    Services m_services;
    // The hand-over's note of the files it writes (Data/PendingLogFiles.h):
    // a kill before a log's rows are committed leaves its file to the next
    // start, and the log to the next hand-over. Set while logs are stored.
    Training::TPendingLogFiles* m_note = nullptr;
};

} // namespace Vaskel::Monitor
