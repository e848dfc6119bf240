/*
 * Cuts a log by constructing one LogSplitManager with no confirmation; source and parts then stay
 * until DeleteLog is called, on the same data module that the split undoes its failures with.
 */
#include "Programs/Trevalo/LogTools/Model/LogSplitCutter.h"

#include "Data/TrData.h"

namespace Vaskel::Training {

LogSplitCutter::LogSplitCutter(TTrData& data, const LogSplitSetup& setup)
    : m_data(data), m_setup(setup),
      m_programFolder(SplitProgramFolder(&data))
{
    m_setup.deleter = &m_data;
    m_setup.confirm = nullptr;
}

ISampleCutter::Parts LogSplitCutter::Split(double start, double end)
{
    const LogSplitManager split(start, end, m_programFolder, false, m_setup);
    if (!split.Succeeded())
        return {};
    return {split.GetNewLogIds()[0], split.GetNewLogIds()[1]};
}

void LogSplitCutter::DeleteLog(int logId)
{
    m_data.DeleteLog(logId);
}

} // namespace Vaskel::Training
