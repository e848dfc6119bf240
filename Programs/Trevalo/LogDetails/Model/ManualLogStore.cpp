/*
 * Both functions work by publishing value events whose subscribers do the storing, and the item's
 * ID ties the steps together. BeginManualLog gets that ID from the item event, fills the log's own
 * fields, has the log's row inserted, and only then announces the log to the details and the tree.
 * KeepManualLog later saves the entries and reports the log as finished, in that order.
 */
#include "Programs/Trevalo/LogDetails/Model/ManualLogStore.h"

#include "Common/SWToolkit/ErrorLog.h"
#include "Data/LogEvents.h"
#include "Data/LogInterfaces.h"
#include "Data/LogManager.h"
#include "Data/TrainingLog.h"
#include "Programs/Trevalo/LogDetails/Model/LogDetailsEvents.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

namespace Vaskel::Training {

namespace {

constexpr int ManualLogType = 5;

} // namespace

int BeginManualLog(LogManager& logs, int parentItemId, SwToolkit::TDateTime start, IDeleteLog* remover)
{
    // The item event carries this variable's address, so a subscriber can write the new ID here.
    // If it is still -1 or is 0 afterwards, no item exists and there is nothing to delete.
    int id = -1;
    try {
        ValueEvents::InsertIntoItemTableEvent::Instance();
        ValueEvents::InsertIntoItemTableEvent::Publisher().Notify(ValueEvents::InsertIntoItemTableEvent(
            ValueEvents::InsertIntoItemTable{&id, ManualLogType, parentItemId, "new_manual_log", start, nullptr, true}));
        if (id <= 0)
            return 0;
        std::shared_ptr<TrainingLog> log = logs.GetLog(id);
        if (!log)
            throw std::runtime_error("its file cannot be made");
        {
            // The inner block ends the lock before the insert event hands the same log to its
            // subscribers.
            auto lock = log->Lock();
            log->GetLogId().SetValue(id);
            log->GetLogType().SetValue(ManualLogType);
            log->GetStartTime().SetValue(start);
        }
        ValueEvents::InsertLogToDBEvent::Instance();
        ValueEvents::InsertLogToDBEvent::Publisher().Notify(
            ValueEvents::InsertLogToDBEvent(ValueEvents::InsertLogToDB{log.get(), false, true, id}));
    } catch (const std::exception& error) {
        TraceText(("BeginManualLog: the hand-entered log cannot be made: " + std::string(error.what()) + "\n").c_str());
        // A failure after the item was made is undone by ID; one before that leaves id at -1 and
        // skips the deletion.
        if (id > 0 && remover != nullptr)
            remover->DeleteLog(id);
        return 0;
    }
    RefreshLogDetailsEvent::Instance();
    RefreshLogDetailsEvent::Publisher().Notify(RefreshLogDetailsEvent(RefreshLogDetails{id}));
    ValueEvents::SelectItemFromTreeEvent::Instance();
    ValueEvents::SelectItemFromTreeEvent::Publisher().Notify(
        ValueEvents::SelectItemFromTreeEvent(ValueEvents::SelectItemFromTree{id}));
    return id;
}

void KeepManualLog(int id, const std::string& athleteName, int athleteId)
{
    // The save event takes a pointer to a changeable int, so it gets a copy, and the finished
    // event below still reports the ID passed in. An exception from the save skips that event.
    int logId = id;
    ValueEvents::SaveManualLogEvent::Instance();
    ValueEvents::SaveManualLogEvent::Publisher().Notify(
        ValueEvents::SaveManualLogEvent(ValueEvents::SaveManualLog{&logId, athleteName, athleteId}));
    // Its rows now hold what its file does: it stays whatever comes next.
    ValueEvents::LogStoreFinishedEvent::Instance();
    ValueEvents::LogStoreFinishedEvent::Publisher().Notify(
        ValueEvents::LogStoreFinishedEvent(ValueEvents::LogStoreFinished{id}));
}

} // namespace Vaskel::Training
