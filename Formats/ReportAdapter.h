#pragma once
// TReportAdapter: the state the log and lap data sets of the printed log
// report share. It keeps the ids of the last selection of logs (the program
// hands every SelectedLogs event to OnSelectedLogs), which log row is
// current, the laps of that log and the lap cursor over them.
//
// One per process (Instance); the data sets reach it when they open. Main
// thread only, no lock. Not copyable.
#include "Common/SWToolkit/Singleton.h"
#include "Common/Storage/k7LapData.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vaskel::Reports {

// A cursor over a list: before the first entry, at an entry, or past the last.
struct TCursor {
    enum State { None, At, End };
    State state = None;
    std::size_t index = 0;   // meaningful when At

    bool operator==(const TCursor&) const = default;
};

class TReportAdapter : public SwToolkit::TSingleton<TReportAdapter> {
public:
    TReportAdapter() = default;
    TReportAdapter(const TReportAdapter&) = delete;
    TReportAdapter& operator=(const TReportAdapter&) = delete;

    // A copy of the selection's ids; positions and laps stay as they are.
    void OnSelectedLogs(const std::vector<std::int32_t>& logIds) { selectedLogIds = logIds; }
    std::vector<std::int32_t> GetSelectedLogs() const { return selectedLogIds; }

    // Replaces the laps (the log row fetched last); the lap cursor is kept.
    void SetLaps(std::vector<Training::k7LapData> laps) { currentLaps = std::move(laps); }

    std::vector<std::int32_t> selectedLogIds;
    std::vector<Training::k7LapData> currentLaps;
    TCursor currentLogPosition;   // over the log data set's snapshot of the ids
    TCursor lapCursor;            // over currentLaps
};

} // namespace Vaskel::Reports
