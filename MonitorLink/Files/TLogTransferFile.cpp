/*
 * Stores and returns the log list with its coach; session fields set through the models beforehand
 * are saved by Write too.
 */
#include "MonitorLink/Files/TLogTransferFile.h"

namespace Vaskel::Monitor {

bool TLogTransferFile::Write(std::vector<LogTransferData> logs, int coachId)
{
    m_logs.Set() = std::move(logs);
    m_coachId.Set() = coachId;
    return Save();
}

void TLogTransferFile::Read(std::vector<LogTransferData>& logs, int& coachId)
{
    logs = m_logs.Get();
    coachId = m_coachId.Get();
}

} // namespace Vaskel::Monitor
