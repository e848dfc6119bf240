#pragma once
// LogSplitCutter: how the log details' delete-section command cuts samples
// off the shown log: a split without confirmation, after which the command
// deletes the part it does not keep and the source, by id, through the
// data module. Main thread; the data module must outlive the cutter.
#include "Programs/Trevalo/LogDetails/Model/SampleCutter.h"
#include "Programs/Trevalo/LogTools/Model/LogSplitManager.h"

#include <string>

namespace Vaskel {
class TTrData;
}

namespace Vaskel::Training {

class LogSplitCutter : public ISampleCutter {
public:
    // The parts are written beside the data module's logs; setup's
    // details and logs as for the split (null: the program's).
    explicit LogSplitCutter(TTrData& data, const LogSplitSetup& setup = {});

    Parts Split(double start, double end) override;
    void DeleteLog(int logId) override;

private:
    TTrData& m_data;
    LogSplitSetup m_setup;
    std::string m_programFolder;   // ends with a separator
};

} // namespace Vaskel::Training
