// The data module: a merged log, stored as a copy of its watch log's file
// with the corrected beat intervals.
#include "Common/Db/ADOConnection.h"
#include "Common/Db/DatabaseError.h"
#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/ShowMessage.h"
#include "Common/Storage/LogFile.h"
#include "Data/FileCopy.h"
#include "Data/TrData.h"

namespace Vaskel {

namespace {

const int NotMergedText = 30301;          // "The merged log was not stored: %s"
const int MergedNotInPlaceText = 30302;   // "its file cannot be put in place in the diary's data folder"
const int MergedNotWrittenText = 30303;   // "its file cannot be written"

} // namespace

int TTrData::CreateLog(int sourceLogId, const std::vector<int>& correctedIntervals)
{
    const std::filesystem::path source = m_dataFolder / GetLogName(sourceLogId);
    std::error_code exists;
    if (!std::filesystem::is_regular_file(source, exists))
        return -1;   // nothing to merge with
    std::string copyPath;
    try {
        FileCopy copy(m_dataFolder.string(), source.string());
        if (copy.GetFileName().empty())
            return -1;
        copyPath = copy.GetPath();
        double start = 0;
        int athleteId = 0;
        {
            Storage::LogFile file(copy.GetPath());
            file.Load();
            file.GetValue("STARTTIME", start);
            file.GetValue("ATHLETEID", athleteId);
        }
        const std::string name = GetFriedlyLogName(sourceLogId) + "_merged";
        // The item and the rows come together or not at all.
        Db::TTransaction transaction(Cnn);
        const int id = InsertItemRow(6, name, athleteId, start);
        if (copy.Rename(GetLogName(id)) != 0)
            throw Db::EDatabaseError(SwToolkit::LoadResString(MergedNotInPlaceText));
        copyPath = copy.GetPath();
        std::shared_ptr<Training::TrainingLog> log = GetLog(id);
        {
            auto lock = log->Lock();
            log->GetLogFileName().SetValue(copy.GetFileName());
            log->GetLogName().SetValue(name);
            log->GetIbiSamples().SetValue(std::vector<double>(correctedIntervals.begin(), correctedIntervals.end()));
            log->GetLogId().SetValue(id);
            if (!log->Save())
                throw Db::EDatabaseError(SwToolkit::LoadResString(MergedNotWrittenText));
        }
        AppendLogRow(log.get(), false, true, id);
        transaction.Commit();
        return id;
    } catch (const std::exception& error) {
        SwToolkit::ShowMessage(SwToolkit::FormatResString(NotMergedText, error.what()));
        if (!copyPath.empty()) {
            std::error_code ignored;
            std::filesystem::remove(copyPath, ignored);
        }
        return -1;
    }
}

} // namespace Vaskel
