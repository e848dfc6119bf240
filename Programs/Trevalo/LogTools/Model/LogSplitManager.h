#pragma once
// LogSplitManager: cuts the log that the log details show into two or three
// new logs at a time window, stores them beside it and registers them, and
// then keeps either the source or the parts. The whole split runs in the
// constructor; the object is a short-lived local of the command that
// starts it.
//
// A window that lies strictly inside the log gives three parts (before,
// the window, after); one that starts at 0 is cut at its end, one that
// reaches the log's end is cut at its start. With askToConfirm the parts are
// named "_1", "_2" ("_3"), the window's part is shown and the registered
// confirmation asks the user: OK deletes the source, anything else the
// parts. Without it nothing is deleted and the caller decides (the details'
// delete-section command). Deletions go by id to the data module.
//
// Parts keep the source's parent and item type. A window outside the log,
// start >= end or a sample interval below 1 s is refused before anything is
// written; a part file that cannot be made or written undoes the rows and
// files made so far. Both are told to the user (ShowMessage) and leave
// Succeeded() false. The parts are stored all or none: a kill before every
// part has its rows leaves them noted as unfinished (Data/PendingLogFiles.h),
// and the next start deletes them. Main thread only; not copyable.
#include "Data/LogInterfaces.h"
#include "Common/Storage/k7LapData.h"

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Vaskel {
class TTrData;
}

namespace Vaskel::Training {

class LogManager;
class TrainingLog;
class TrainingLogDetailsModel;
class TPendingLogFiles;

// What the split works with; every null takes the program's own.
struct LogSplitSetup {
    TrainingLogDetailsModel* details = nullptr;   // the application logic's details model
    LogManager* logs = nullptr;                   // the process-wide log cache
    IDeleteLog* deleter = nullptr;                // the application's data module
    std::function<bool()> confirm;                // the registered confirmation
};

// The folder whose "Data" holds the data module's logs, ending with a
// separator: where the parts of a split go. Null: the application logic's
// data module; empty when there is none.
std::string SplitProgramFolder(const TTrData* data = nullptr);

class LogSplitManager {
public:
    // start, end: seconds from the log's start; programFolder ends with a separator.
    LogSplitManager(double start, double end, const std::string& programFolder, bool askToConfirm,
                    const LogSplitSetup& setup = {});
    virtual ~LogSplitManager();
    LogSplitManager(const LogSplitManager&) = delete;
    LogSplitManager& operator=(const LogSplitManager&) = delete;

    // The second part of a two-part split; 0 otherwise.
    int GetSecondPartLogId() const { return secondPartLogId; }
    // The parts' item ids in time order; 0 for a part not made.
    const std::array<int, 3>& GetNewLogIds() const { return newLogIds; }
    // The parts were written and registered (whatever the user then chose).
    bool Succeeded() const { return m_succeeded; }

    // The question asked before a confirmed split stands: true keeps it.
    // The user interface registers the split dialog; without one a split
    // that asks is undone.
    using Confirmation = std::function<bool()>;
    static void SetConfirmation(Confirmation confirm);
    static const Confirmation& GetConfirmation();

private:
    struct Part;

    bool Refused(double duration) const;
    void CreateItems(double startTime, bool suffixed);
    void MakePartFiles(int count);
    void SetIdentities(std::span<const Part> parts);
    void WriteParts();
    void SplitInTwo(bool suffixNames);
    void SplitInThree();
    void FillPart(TrainingLog& part, long sampleFrom, long sampleTo, double beatFrom, double beatTo,
                  int beatOverlap, double from, double to, double offset);
    bool ConfirmSplit();
    void DeleteLogs(const std::vector<int>& ids);
    void Undo();
    void Select(int id);
    void ShowInDetails(int id);

    int sampleInterval = 0;
    std::shared_ptr<TrainingLog> log;   // the source, held from the cache
    std::string logName;
    std::array<int, 3> newLogIds {0, 0, 0};
    int secondPartLogId = 0;
    std::vector<k7LapData> laps;
    double start;
    double end;
    std::string programFolder;
    bool threeParts = false;

    LogSplitSetup m_setup;
    int m_sourceId = 0;
    int m_parentId = -1;    // the source item's; -1: the data module's current row
    int m_itemType = 3;     // the source item's
    std::vector<std::shared_ptr<TrainingLog>> m_parts;
    TPendingLogFiles* m_note = nullptr;   // the split's, while its parts are made
    bool m_succeeded = false;
};

} // namespace Vaskel::Training
