#pragma once
// The requests of the data navigator to the text log exchange: write one
// stored log as a text log file (VdfExportData) and read one text log file
// into a new stored log (VDFDataToSave). Published synchronously on the
// user-interface thread.
#include "Common/SWToolkit/TDateTime.h"
#include "Common/SWToolkit/ValueEvent.h"

#include <functional>
#include <string>

namespace Vaskel::Training {

struct VdfExportData {
    int LogId = 0;
    std::string ApplicationFolder;   // not used by the export
    std::string* WrittenTo = nullptr;   // out, optional: the file chosen, empty when none was
    bool* Written = nullptr;            // out, optional: whether the whole file was written there
};
using VdfExportDataEvent = SwToolkit::TValueEvent<VdfExportData>;

} // namespace Vaskel::Training

namespace Vaskel::Formats {

struct VDFDataToSave {
    int ParentId = -1;      // the item the new log goes under
    int AthleteId = -1;     // the person the navigator shows
    std::string FileName;   // full path of the file to read
    int* NewId = nullptr;   // out, optional: the new log's ID, -1 when nothing was stored
    // Optional: asked with the log's start time once the file is read and
    // before anything is stored; false leaves the diary as it was.
    std::function<bool(SwToolkit::TDateTime start)> Admit;
};
using VDFDataToSaveEvent = SwToolkit::TValueEvent<VDFDataToSave>;

} // namespace Vaskel::Formats
