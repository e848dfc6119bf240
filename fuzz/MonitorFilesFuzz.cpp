// libFuzzer target for the files the diary and the team monitor hand each
// other and the monitor keeps: the manager athletes file, the coaches file,
// the log transfer file, an athlete's session log (".vml"), the coach file
// ("Coach.vmc") and a saved session ("<name>.log"). Each reader takes the
// same bytes and every value is read as the programs read it. Any file
// reads without a crash, a leak or undefined behaviour, every text of a
// fixed record ends inside it, and reading leaves the file as it was.
#include "fuzz/support/FuzzFolder.h"

#include "MonitorLink/Files/AthleteLog.h"
#include "MonitorLink/Files/TAthletesFile.h"
#include "MonitorLink/Files/TCoachesFile.h"
#include "MonitorLink/Files/TLogTransferFile.h"
#include "Programs/Monitor/ApplicationManager/ApplicationData.h"
#include "Programs/Monitor/ApplicationManager/SessionData.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

using namespace Vaskel;
using namespace Vaskel::Monitor;

namespace {

template <std::size_t N>
void CheckTerminated(const char (&field)[N])
{
    if (std::memchr(field, '\0', N) == nullptr)
        std::abort();
}

void ReadText(ModelToolkit::ITextModel& model)
{
    char buffer[600];
    if (model.GetText(buffer, sizeof buffer) >= sizeof buffer && buffer[sizeof buffer - 1] != '\0')
        std::abort();   // a text cut to the buffer ends in it
}

void ReadExchangeFiles(const std::string& path)
{
    std::vector<MonitorAthleteData> athletes;
    std::string coachName;
    int coachId = 0, targetWindow = 0;
    bool isTeam = false;
    TAthletesFile(path).Read(athletes, coachName, coachId, targetWindow, isTeam);
    for (const auto& athlete : athletes)
        CheckTerminated(athlete.Name);

    for (const auto& coach : TCoachesFile(path).Read())
        CheckTerminated(coach.Name);

    TLogTransferFile transfer(path);
    std::vector<LogTransferData> logs;
    transfer.Read(logs, coachId);
    for (const auto& log : logs) {
        CheckTerminated(log.path);
        if (log.Path().size() > LogTransferData::MaxPath)
            std::abort();
    }
    ReadText(transfer.SessionNameModel);
    transfer.StartTimeModel.GetValue();
    transfer.DurationModel.GetValue();
}

void ReadAthleteLog(const std::string& path)
{
    AthleteLog log(path);
    log.AthleteIdModel().GetValue();
    ReadText(log.AthleteNameModel());
    log.DeviceIdModel().GetValue();
    log.MonitorIdModel().GetValue();
    log.StartTimeModel().GetValue();
    log.DurationModel().GetValue();
    log.LogAnalyzedModel().GetValue();
    log.StoreIntervalModel().GetValue();
    log.HrSamplesModel().GetValue();
    log.IbiSamplesModel().GetValue();
    for (const auto& lap : log.LapsModel().GetValue())
        CheckTerminated(lap.Text);
}

void ReadMonitorFiles(const std::string& path)
{
    {
        ApplicationData coach(path);
        for (auto* athletes : {&coach.MonitorAthletesModel(), &coach.ManagerAthletesModel()})
            for (const auto& athlete : athletes->GetValue())
                CheckTerminated(athlete.Name);
        coach.LastAthleteIdModel().GetValue();
        coach.ManagerCoachIdModel().GetValue();
        for (auto* text : {&coach.LapDesc1Model(), &coach.LapDesc2Model(), &coach.LapDesc3Model()})
            ReadText(*text);
        for (auto* zone : {&coach.TargetHrZone1Model(), &coach.TargetHrZone2Model(), &coach.TargetHrZone3Model(),
                           &coach.TargetHrZone4Model(), &coach.TargetHrZone5Model()})
            zone->GetValue();
        coach.MainFormSizeModel().GetValue();
        coach.GridSizeModel().GetValue();
        coach.HrShowModeModel().GetValue();
        coach.ShowColorsModel().GetValue();
        coach.ShowGeneralZonesModel().GetValue();
        coach.GeneralZone1ColorModel().GetValue();
        coach.IndividualZone6ColorModel().GetValue();
    }
    SessionData session(path);
    ReadText(session.SessionNameModel());
    for (const auto& record : session.LogFilePathsModel().GetValue())
        CheckTerminated(record.Path);
}

std::string Content(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

} // namespace

// Damaged inputs write check lines; they would fill the working folder.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Vaskel::SetErrorLogFile("/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = (Fuzz::FuzzFolder() / "exchange.dat").string();
    Fuzz::WriteInput(path, data, size);
    ReadExchangeFiles(path);
    ReadAthleteLog(path);
    ReadMonitorFiles(path);
    if (Content(path) != std::string(reinterpret_cast<const char*>(data), size))
        std::abort();   // a reader wrote the file
    return 0;
}
