#pragma once
// IAnalysisStore: what the analysis worker may read and write of the stored
// training data, and nothing else: a person's analysis flags and the access
// check, the activity-class history, the log's summary row, the athlete's
// maxima, the log's item type and the logs that wait for analysis. The data
// module implements it; the worker sees only this port.
//
// Main thread only (the worker calls it from its main-thread steps). Each
// operation reads or writes by key and leaves the datasets the views show
// where they stood.
#include "Common/SWToolkit/TDateTime.h"

#include <optional>
#include <vector>

namespace Vaskel::Training {

class IAnalysisStore {
public:
    struct RecentLog {
        SwToolkit::TDateTime StartTime;
        double PeakEpoc;
        int SampleInterval;
        double LogActivityClass;
    };
    struct TrainingHistory {
        double ActivityClass;          // the athlete's stored class
        std::vector<RecentLog> Logs;   // by log ID
    };
    struct AthleteAnalysisFlags {
        int ItemType;
        bool UpdateAC;
        bool UpdatePP;
    };

    // The athlete's stored class and its logs with a positive PeakEpoc that
    // started at most `start` and less than 28 days before it; nullopt
    // without an Athlete row.
    virtual std::optional<TrainingHistory> GetTrainingHistory(int athleteId, SwToolkit::TDateTime start) = 0;
    // nullopt when the person has no Item or no Athlete row.
    virtual std::optional<AthleteAnalysisFlags> GetAthleteAnalysisFlags(int athleteId) = 0;
    // Whether the current user may read or write the person or item.
    virtual bool MayAccess(int id) = 0;
    // Writes the analysed log's values into its Log row.
    virtual void StoreLogSummary(int logId) = 0;
    // Raises the athlete's stored maxima to the given values where those are
    // larger; false, and nothing written, without the rows.
    virtual bool RaiseAthleteMaxima(int logId, int maxHr, int maxRespirationRate, int maxVentilation) = 0;
    // False when the log's Item row is not shown.
    virtual bool SetLogItemType(int logId, int type) = 0;
    // The shown logs that wait for analysis, oldest first; empty while no
    // database is open.
    virtual std::vector<int> WaitingLogIds() = 0;

protected:
    ~IAnalysisStore() = default;
};

} // namespace Vaskel::Training
