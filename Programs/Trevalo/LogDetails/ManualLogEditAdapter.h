#pragma once
// ManualLogEditAdapter: binds the hand-entered log frame TfraCreateManualLog
// to staged copies of the new log's models (LogFieldBindings, commit group
// 0). Made by TfrmCreateManualLog over its frame once the new log is bound;
// lives as long as the frame. Main thread only; not copyable.
#include "Programs/Trevalo/LogDetails/LogFieldBindings.h"

#include <memory>
#include <string>

namespace Vaskel::Training {

class TfraCreateManualLog;

class ManualLogEditAdapter {
public:
    // Binds the shown log for editing first, so that the fields start with
    // its values and the average heart rate takes its edit range.
    explicit ManualLogEditAdapter(TfraCreateManualLog* frame);
    ~ManualLogEditAdapter();
    ManualLogEditAdapter(const ManualLogEditAdapter&) = delete;
    ManualLogEditAdapter& operator=(const ManualLogEditAdapter&) = delete;

    LogFieldBindings& Fields() { return *m_fields; }
    // Binds the shown log again (LogDetailsFacade::Rebind).
    static void Rebind();
    // Stores the committed entries; athleteId -1 keeps the log's athlete.
    bool CommitEdits(int athleteId, const std::string& athleteName) { return m_fields->Store(athleteId, athleteName); }
    static int GetLogId();

private:
    std::unique_ptr<LogFieldBindings> m_fields;
};

} // namespace Vaskel::Training
