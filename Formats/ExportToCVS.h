#pragma once
// TExportToCVS writes one stored training log as a semicolon-separated file
// for spreadsheets: 59 key/value rows about the log and the athlete, a
// "SAMPLES" row, the column titles, one row per heart-rate sample, and the
// beat intervals in two columns beside the sample rows. Values are written
// as stored (metric units); reals with '.', except the EPOC levels and the
// beat intervals, which take the user's decimal separator.
//
// Texts that a spreadsheet would run as a formula (starting with "=", "+",
// "-" or "@") are written with a leading apostrophe. Keeps no state; the
// caller holds the log's lock. Main thread.
#include "Common/SWToolkit/Singleton.h"
#include "Data/TrainingLog.h"

#include <filesystem>

namespace Vaskel::SwToolkit {

class TExportToCVS : public TSingleton<TExportToCVS> {
public:
    // Replaces the file at the path with the log's table; false when it
    // could not be written.
    bool Export(const std::filesystem::path& fileName, Training::TrainingLog& log);

private:
    friend class TSingleton<TExportToCVS>;
    TExportToCVS() = default;
};

} // namespace Vaskel::SwToolkit
