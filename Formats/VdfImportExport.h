#pragma once
// TVdfImportExport connects the data navigator to the text log format: on
// VdfExportData it lets the user choose a file and writes the stored log
// there and tells the caller where and whether it wrote; on VDFDataToSave it
// reads a text log file, asks the request's Admit hook with the log's start
// time, and stores it as a new log (Item row, Log row and file in one
// transaction) and queues it for analysis unless it is a manual log (type 5).
//
// The navigator makes one while it lives. The dialog, the log manager and
// the analysis queue are not owned. Main thread only; not copyable.
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Data/LogInterfaces.h"
#include "Data/LogManager.h"
#include "Formats/VaskelFileFormat.h"
#include "Formats/VdfEvents.h"

#include <filesystem>

namespace Vaskel::Formats {

class TVdfImportExport {
public:
    // iniFile: the program's ini file ([Settings] LastExportFolder).
    TVdfImportExport(SaveDialog dialog, std::filesystem::path iniFile, Training::LogManager* logs = nullptr,
                     Training::IAnalyzeLog* analyzer = nullptr);
    TVdfImportExport(const TVdfImportExport&) = delete;
    TVdfImportExport& operator=(const TVdfImportExport&) = delete;

    void Import(const VDFDataToSaveEvent& event);
    void Export(const Training::VdfExportDataEvent& event);

    // The format object of a stored log, as Export writes it.
    static void FillFormat(Training::TrainingLogFields& log, TVaskelFileFormat& format);

private:
    SaveDialog m_dialog;
    std::filesystem::path m_iniFile;
    Training::LogManager* m_logs;          // not owned
    Training::IAnalyzeLog* m_analyzer;     // not owned; may be null
    SwToolkit::TValueEventObserverProxy<TVdfImportExport, VDFDataToSaveEvent> m_importProxy;
    SwToolkit::TValueEventObserverProxy<TVdfImportExport, Training::VdfExportDataEvent> m_exportProxy;
};

} // namespace Vaskel::Formats
