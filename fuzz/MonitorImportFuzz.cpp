// libFuzzer target for the diary's import of a session the team monitor
// hands over: a transfer file ("Monitor_Logs.dat") in the monitor's session
// folder lists one athlete session log, whose bytes are the input, and the
// import stores it as a training log of a real data module over a real
// database, records the session and, as after the analysis, recomputes the
// laps' heart rates. Any log is imported, skipped or failed without a
// crash, a leak or undefined behaviour, and a log not imported leaves no
// rows behind.
#include "fuzz/support/FuzzDiary.h"
#include "fuzz/support/FuzzFolder.h"

#include "Data/SessionManager.h"
#include "Data/TrainingLog.h"
#include "MonitorLink/Files/TLogTransferFile.h"
#include "MonitorLink/MonitorLogImport.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace Vaskel;
using namespace Vaskel::Monitor;

namespace {

namespace fs = std::filesystem;

// The monitor's session folder with a transfer file naming "Athlete.vml",
// written for the coach of the diary the input goes to.
fs::path SessionFolder(int coachId)
{
    static int writtenFor = -1;
    const fs::path folder = Fuzz::FuzzFolder() / "monitor" / "Coach" / "Sessions";
    if (writtenFor != coachId) {
        fs::create_directories(folder);
        LogTransferData record;
        if (!record.SetPath((folder / "Athlete.vml").string()))
            std::abort();
        TLogTransferFile transfer((folder / TLogTransferFile::FileName).string());
        transfer.SessionNameModel.SetText("Fuzz");
        transfer.DurationModel.SetValue(60.0);
        if (!transfer.Write({record}, coachId))
            std::abort();
        writtenFor = coachId;
    }
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::FuzzDiary& diary = Fuzz::FuzzDiary::ForNextInput();
    const fs::path folder = SessionFolder(diary.User());
    Fuzz::WriteInput(folder / "Athlete.vml", data, size);
    const int before = diary.ItemCount();

    Training::SessionManager sessions(diary.Folder() / "Session.dat");
    sessions.SetCoach(diary.User());
    MonitorLogImport::Services services;
    services.Connection = &diary.Data().Cnn;
    services.Logs = &diary.Logs();
    services.Sessions = &sessions;
    services.Analyze = [](int) {};
    services.MonitorFolder = [] { return Fuzz::FuzzFolder() / "monitor"; };
    MonitorLogImport import(services);
    const MonitorLogImport::Result result =
        import.ImportTransferFile((folder / TLogTransferFile::FileName).string(), MonitorLogImport::TeamKind);
    for (int id : result.imported) {
        if (std::shared_ptr<Training::TrainingLog> log = diary.Logs().GetLog(id))
            MonitorLogImport::UpdateLapHeartRates(*log);
    }
    MonitorLogImport::Report(result, folder.string());
    if (result.imported.empty() && diary.ItemCount() != before)
        std::abort();   // a log not imported left rows behind
    return 0;
}
