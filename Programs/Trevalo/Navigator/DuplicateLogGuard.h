#pragma once
// One import's guard against copies: before a log is added it looks whether
// the athlete already has a log starting at that moment and, if so, asks the
// user whether to add a copy or skip it. With several logs to come the user
// may answer once for the rest. At the end it tells what was added and
// skipped. Main thread; one guard per import.
#include "Common/Db/ADOConnection.h"
#include "Common/SWToolkit/TDateTime.h"

#include <string>

namespace Vaskel::Navigator {

class TDuplicateLogGuard {
public:
    // several: the import may hold more than one log (the question then
    // offers an answer for the rest).
    TDuplicateLogGuard(Db::TADOConnection& connection, int athleteId, bool several);

    // Whether a log starting then may be added; counts a skipped one.
    bool Admit(SwToolkit::TDateTime start);
    // Counts what the importer did with an admitted item.
    void Stored(bool stored);

    int AddedCount() const { return m_added; }
    int SkippedCount() const { return m_skipped; }
    // "Import finished: 2 added, 1 skipped as already in the diary." and the like.
    std::string Summary() const;

private:
    enum class Rest { Ask, AddAll, SkipAll };

    Db::TADOConnection& m_connection;
    int m_athleteId;
    bool m_several;
    Rest m_rest = Rest::Ask;
    int m_added = 0;
    int m_skipped = 0;
    int m_failed = 0;
};

} // namespace Vaskel::Navigator
