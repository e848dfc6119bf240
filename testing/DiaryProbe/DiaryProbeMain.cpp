// diary_probe [--edition=coach|training] <monitor program> <coach name>
//
// The diary as the team monitor meets it, without its windows: the factory
// of the edition asked for (the coach edition unless told otherwise) and its
// data module on "Data/training.mdb" beside this program (made anew: the
// coach, the athletes "Athlete 01" to "Athlete 12" and a second user "Other
// User"), the analysis worker, and the monitor link's receiver window. In
// the training edition the coach is the logged-in user and the athletes
// stay in the database, as another diary's would. It registers the monitor
// program given, writes the manager file as the "Start Vaskel Monitor"
// command does (the monitor is not started: the caller runs it) and prints
//     edition <coach|training> user <the logged-in user's id>
//     manager <path of the manager athletes file>
// Then it serves its window and reads commands from standard input:
//     report   prints a line per session of the coach with its log ids,
//              "logs <n>", a line per monitor log (log, athlete, duration,
//              beats, laps, type, the mean of its heart-rate samples above
//              0, the laps' heart rates), a line "message <text>" per
//              message the diary showed so far (line breaks as "\n") and "end"
//     delete <id>  deletes the athlete's item row (the athlete leaves the diary) and
//              prints "deleted <id>"
//     quit     (or the end of input) stops the worker and ends the program
// Messages the diary would show go to standard error.
// Run it from a folder of its own: Session.dat and Data/ go beside it.
#include "Analysis/Worker/AnalysisEvents.h"
#include "Analysis/Worker/AnalysisWorkerInstall.h"
#include "Common/Db/ADOQuery.h"
#include "Common/OS/FunctorMgr.h"
#include "Common/OS/MainThreadQueue.h"
#include "Common/OS/Registry.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/Ui/Application.h"
#include "Common/Ui/MessageBox.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/LogManager.h"
#include "Data/ManagerFactory.h"
#include "Data/SessionManager.h"
#include "Data/TrData.h"
#include "MonitorLink/MonitorStarter.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/MonitorLink/MonitorLinkAssembly.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace Vaskel;
namespace fs = std::filesystem;

// The mean of the samples that hold a heart rate; 0 without any.
double MeanHeartRate(const std::vector<int>& samples)
{
    double sum = 0, count = 0;
    for (int sample : samples)
        if (sample > 0) {
            sum += sample;
            ++count;
        }
    return count > 0 ? sum / count : 0.0;
}

constexpr int Athletes = 12;
constexpr unsigned FunctorMessage = 35439;

int NewPerson(TTrData& data, int type, const std::string& name, int parentId)
{
    TCoachAthleteData person;
    person.Type = type;
    person.Name = name;
    person.ParentId = parentId;
    person.YearOfBirth = 1985;
    person.Length = 178;
    person.Weight = 70;
    person.MaxHR = 190;
    person.RestingHR = 50;
    person.IsMale = true;
    person.ActivityClass = 7;
    int id = -1;
    data.SaveCoachAthlete(id, person);
    return id;
}

// The messages the diary showed, in order.
std::vector<std::string>& Shown()
{
    static std::vector<std::string> shown;
    return shown;
}

void Report(TTrData& data, int coach)
{
    Training::SessionManager& sessions = Training::SessionManager::Instance();
    sessions.SetCoach(coach);
    for (const auto& session : sessions.Sessions().GetValue()) {
        std::cout << "session";
        for (int id : session->Logs())
            std::cout << " " << id;
        std::cout << "\n";
    }
    Db::TADOQuery query(&data.Cnn);
    // Monitor logs are of type 6 until the analysis makes them type 3.
    query.SetSQL("SELECT ID FROM Item WHERE Type IN (3, 6) ORDER BY ID");
    query.Open();
    std::vector<int> ids;
    for (query.First(); !query.Eof(); query.Next())
        ids.push_back(query.Fields(0).AsInteger());
    std::cout << "logs " << ids.size() << "\n";
    for (int id : ids) {
        const auto log = data.Logs().GetLog(id);
        if (!log) {
            std::cout << "log " << id << " unreadable\n";
            continue;
        }
        // The analysis worker may be writing it.
        auto lock = log->Lock();
        std::cout << "log " << id << " athlete " << log->GetAthleteId().GetValue() << " duration "
                  << log->GetDuration().GetValue() << " beats " << log->GetIbiSamples().GetValue().size() << " laps "
                  << log->GetLaps().GetValue().size() << " type " << log->GetLogType().GetValue() << " mean "
                  << MeanHeartRate(log->GetHrSamples().GetValue()) << " lapHr";
        for (const auto& lap : log->GetLaps().GetValue())
            std::cout << " " << lap.AvgHR;
        std::cout << "\n";
    }
    for (std::string text : Shown()) {
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
            text.replace(at, 1, "\\n");
        std::cout << "message " << text << "\n";
    }
    std::cout << "end" << std::endl;
}

} // namespace

int main(int argc, char** argv)
{
    bool coachEdition = true;
    int first = 1;
    if (argc > 1 && std::string(argv[1]).rfind("--edition=", 0) == 0) {
        const std::string edition = std::string(argv[1]).substr(10);
        if (edition != "coach" && edition != "training") {
            std::fprintf(stderr, "diary_probe: unknown edition %s\n", edition.c_str());
            return 2;
        }
        coachEdition = edition == "coach";
        first = 2;
    }
    if (argc - first != 2) {
        std::fprintf(stderr, "usage: %s [--edition=coach|training] <monitor program> <coach name>\n", argv[0]);
        return 2;
    }
    const std::string monitorProgram = argv[first];
    const std::string coachName = argv[first + 1];
    QApplication application(argc, argv);
    Ui::TApplication vcl;
    const fs::path folder = Ui::TApplication::ExeName().parent_path();
    SetErrorLogFile((folder / "ErrorLog.txt").string());
    // What the diary would show goes to the error stream, answered at once.
    Ui::SetMessageAnswer([](const Ui::MessageRequest& request) {
        std::cerr << "diary_probe: message: " << request.text << std::endl;
        Shown().push_back(request.text);
        return static_cast<int>(Ui::mrOk);
    });
    Os::FunctorMgr::Instance().SetReceiver(&Os::MainThreadQueue::Instance(), FunctorMessage);
    fs::remove_all(folder / "Data");
    fs::create_directories(folder / "Data");
    // The factory plugs the edition flag that the link follows.
    auto& editionFlag = ZkTools::CommonModels::Instance().EditionFlag();
    std::unique_ptr<CTrainingFactory> factory =
        coachEdition ? std::make_unique<CCoachFactory>(folder / "Data", editionFlag)
                     : std::make_unique<CTrainingFactory>(folder / "Data", editionFlag);
    TTrData* data = factory->GetDataModule();
    const int coach = NewPerson(*data, 0, coachName, -1);
    data->SetCurrentCoach(coach);
    SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().SetLoggedUser(coach);
    for (int i = 1; i <= Athletes; ++i)
        NewPerson(*data, 2, (i < 10 ? "Athlete 0" : "Athlete ") + std::to_string(i), coach);
    NewPerson(*data, 0, "Other User", -1);
    data->SetCurrentCoach(coach);
    Training::SessionManager::Instance().SetCoach(coach);
    Analysis::InstallAnalysisWorker(*data);

    Os::Registry().WriteString(Monitor::MonitorRegistryKey, Monitor::MonitorPathValue, monitorProgram);
    auto link = std::make_unique<Trevalo::TMonitorLinkAssembly>(nullptr, folder, &data->Cnn);
    if (!link->Receiver()) {
        std::fprintf(stderr, "diary_probe: no receiver window\n");
        return 1;
    }
    Monitor::TMonitorStarter starter(
        link->Receiver()->GetHandle(),
        {folder, editionFlag.GetValue(), [](const fs::path&, const std::vector<std::string>&) { return true; }});
    if (!starter.Start() || starter.AthletesFilePath().empty()) {
        std::fprintf(stderr, "diary_probe: the manager file was not written\n");
        return 1;
    }
    std::cout << "edition " << (coachEdition ? "coach" : "training") << " user " << coach << "\n";
    std::cout << "manager " << starter.AthletesFilePath() << std::endl;

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string command;
        if (!std::getline(std::cin, command) || command == "quit") {
            input.setEnabled(false);
            QCoreApplication::quit();
        } else if (command == "report") {
            Report(*data, coach);
        } else if (command.rfind("delete ", 0) == 0) {
            const int id = std::atoi(command.c_str() + 7);
            Db::TADOQuery remove(&data->Cnn);
            remove.SetSQL("DELETE FROM Item WHERE ID = ?");
            remove.Parameters().Add(id);
            remove.ExecSQL();
            std::cout << "deleted " << id << std::endl;
        }
    });
    QApplication::exec();

    link.reset();
    Analysis::UninstallAnalysisWorker(*data);
    factory.reset();
    editionFlag.SetModel(nullptr, false);
    return 0;
}
