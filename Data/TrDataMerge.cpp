// The data module: a merged log, stored as a copy of its watch log's file
// with the corrected beat intervals.
#include "Common/Db/ADOConnection.h"
#include "Common/Db/DatabaseError.h"
#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/ShowMessage.h"
#include "Common/Storage/LogFile.h"
#include "Data/FileCopy.h"
#include "Data/PendingLogFiles.h"
#include "Data/TrData.h"

#include <unistd.h>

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
    std::unique_ptr<Training::TPendingLogFiles> note;
    try {
        // The merged log is finished only once its time line is written
        // (LogStoreFinished): until then its note undoes it at the next
        // start, and names the copy made on the way.
        static unsigned merges = 0;
        note = std::make_unique<Training::TPendingLogFiles>(
            Training::TPendingLogFiles::NoteOfChange(m_dataFolder, ::getpid(), "merge" + std::to_string(++merges)));
        note->NoteTemporaries();
        FileCopy copy(m_dataFolder.string(), source.string());
        if (copy.GetFileName().empty()) {
            note->Discard();
            return -1;
        }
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
        // A name an older run left taken is passed over, as for any new log.
        const int id = InsertUnfinishedLogItem(6, name, athleteId, start, *note);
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
        m_unfinishedLogs[id] = std::move(note);
        return id;
    } catch (const std::exception& error) {
        SwToolkit::ShowMessage(SwToolkit::FormatResString(NotMergedText, error.what()));
        if (!copyPath.empty()) {
            std::error_code ignored;
            std::filesystem::remove(copyPath, ignored);
        }
        // Nothing of the merge is left: the rows were rolled back.
        if (note)
            note->Discard();
        return -1;
    }
}

} // namespace Vaskel
