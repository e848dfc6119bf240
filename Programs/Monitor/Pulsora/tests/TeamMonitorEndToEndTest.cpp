// The team monitor end to end: the diary's end of the link runs as a process
// of its own (diary_probe: the edition's factory, the real receiver window,
// import, analysis worker and data module on a database of its folder, a
// coach, 12 athletes and another user) and writes the manager file;
// Pulsora's main form, with the program's own windows and frames, runs here
// on that file with a simulated team receiver of 12 belts on a
// pseudo-terminal. In the coach edition the test pairs the belts, records
// with two laps and a pause, stops and saves, and asks the diary what it
// holds once it has analysed the logs. In the training edition the diary
// hands the monitor its logged-in user alone.
// The monitor's managers are process-wide, so each test needs a process of
// its own, as ctest runs them.
// Before Qt: the stick has a member named emit.
#include "testing/SimulatedDevices/SimulatedAntStick.h"

#include "Programs/Monitor/ApplicationManager/AppConfigurer.h"
#include "Programs/Monitor/ApplicationManager/ApplicationManager.h"
#include "Programs/Monitor/BeltManager/BeltManager.h"
#include "Programs/Monitor/MainForm/MonitorMainForm.h"
#include "Programs/Monitor/MessageHandler/MonitorMessageHandler.h"
#include "Programs/Monitor/MonitorEvents.h"
#include "Programs/Monitor/PresentationManager/PresentationManager.h"
#include "Programs/Monitor/Pulsora/MonitorWiring.h"

#include "MonitorLink/Files/AthleteLog.h"
#include "MonitorLink/Files/TAthletesFile.h"

#include "Common/SWToolkit/ErrorLog.h"
#include "Common/Ui/Application.h"
#include "Common/Ui/MessageBox.h"
#include "BuildPaths.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace Vaskel::Monitor;
using Vaskel::Testing::SimulatedAntStick;
using Vaskel::Testing::SimulatedBelt;
namespace fs = std::filesystem;

constexpr int Belts = 12;

bool PumpUntil(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ::usleep(2000);
    }
    return true;
}

// The diary probe as a child process: commands on its standard input,
// answers read line by line from its standard output.
class DiaryProbe {
public:
    DiaryProbe(const fs::path& folder, const fs::path& monitorProgram, const std::string& coach,
               const std::string& edition)
    {
        // Session.dat and Data/ go beside the program, so it runs from a copy.
        const fs::path program = folder / "diary_probe";
        fs::copy_file(BuildPaths::diaryProbe, program, fs::copy_options::overwrite_existing);
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            ::close(in[1]);
            ::close(out[0]);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            const std::string option = "--edition=" + edition;
            ::execl(program.c_str(), program.c_str(), option.c_str(), monitorProgram.c_str(), coach.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        m_input = ::fdopen(in[1], "w");
        m_output = ::fdopen(out[0], "r");
    }
    ~DiaryProbe()
    {
        Continue();
        if (m_input)
            std::fclose(m_input);
        if (m_pid > 0) {
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        if (m_output)
            std::fclose(m_output);
    }

    std::string Line()
    {
        char buffer[4096];
        if (!m_output || !std::fgets(buffer, sizeof buffer, m_output))
            return {};
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        return line;
    }
    void Send(const std::string& command)
    {
        std::fputs((command + "\n").c_str(), m_input);
        std::fflush(m_input);
    }
    // The report's lines up to "end".
    std::vector<std::string> Report()
    {
        Send("report");
        std::vector<std::string> lines;
        for (std::string line = Line(); !line.empty() && line != "end"; line = Line())
            lines.push_back(line);
        return lines;
    }
    void Stop() { ::kill(m_pid, SIGSTOP); }
    void Continue()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGCONT);
    }

private:
    pid_t m_pid = -1;
    FILE* m_input = nullptr;
    FILE* m_output = nullptr;
};

struct LoggedLog {
    int athlete = 0;
    double duration = 0;
    std::size_t beats = 0;
    std::size_t laps = 0;
    int type = 0;
    std::vector<int> lapHr;
};

struct DiaryReport {
    std::vector<std::vector<int>> sessions;
    std::map<int, LoggedLog> logs;
    std::string text;   // as the diary wrote it
};

DiaryReport Parse(const std::vector<std::string>& lines)
{
    DiaryReport report;
    for (const std::string& line : lines)
        report.text += line + "\n";
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "session") {
            std::vector<int> ids;
            for (int id; in >> id;)
                ids.push_back(id);
            report.sessions.push_back(ids);
        } else if (word == "log") {
            int id = 0;
            LoggedLog log;
            std::string a, d, b, l, t, h;
            in >> id >> a >> log.athlete >> d >> log.duration >> b >> log.beats >> l >> log.laps >> t >> log.type >> h;
            for (int hr; in >> hr;)
                log.lapHr.push_back(hr);
            report.logs[id] = log;
        }
    }
    return report;
}

// The average heart rate of each lap of a session log, worked out from the
// recorded beats: the beats that end within the lap (a beat's time is the sum
// of the intervals up to it), as beats per minute of their own duration.
// What the monitor adds to keep step with the session time (the bridge at a
// pause and at the stop) is no beat: intervals more than a fifth away from
// the lap's median are left out.
std::vector<double> LapAveragesFromBeats(AthleteLog& log)
{
    const std::vector<double> intervals = log.IbiSamplesModel().GetValue();
    std::vector<double> averages;
    double from = 0;
    for (const MonitorLapData& lap : log.LapsModel().GetValue()) {
        std::vector<double> inLap;
        double time = 0;
        for (double interval : intervals) {
            time += interval / 1000.0;
            if (interval > 0 && time >= from && time < lap.SessionTime)
                inLap.push_back(interval);
        }
        std::vector<double> sorted = inLap;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
        double beats = 0, spanned = 0;
        for (double interval : inLap)
            if (std::abs(interval - median) <= median / 5) {
                ++beats;
                spanned += interval;
            }
        averages.push_back(spanned > 0 ? 60000.0 * beats / spanned : 0.0);
        from = lap.SessionTime;
    }
    return averages;
}

bool OwnerOnly(const fs::path& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && (status.st_mode & 077) == 0;
}

class TeamMonitorEndToEnd : public testing::Test {
protected:
    TeamMonitorEndToEnd()
    {
        char temp[] = "/tmp/team-e2e-XXXXXX";
        folder = ::mkdtemp(temp);
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
            fs::create_directories(folder / name);
            fs::permissions(folder / name, fs::perms::owner_all);
            ::setenv(name, (folder / name).c_str(), 1);
        }
        fs::create_directories(folder / "diary");
        Vaskel::SetErrorLogFile((folder / "Monitor_Errors.txt").string());
        // Each belt beats within 3 bpm of its own rate.
        for (int i = 0; i < Belts; ++i)
            receiver.addTeamBelt(SimulatedBelt(std::uint16_t(101 + i), 70 + 5 * i, 73 + 5 * i));
        ::setenv("TREVALIX_SERIAL_PORTS",
                 ("COM" + std::to_string(receiver.portNumber()) + "=" + receiver.path() + "," + ReceiverName).c_str(),
                 1);
        Vaskel::Ui::SetMessageAnswer([this](const Vaskel::Ui::MessageRequest& request) {
            shown.push_back(request.text);
            return static_cast<int>(Vaskel::Ui::mrOk);
        });
    }
    ~TeamMonitorEndToEnd() override
    {
        form.reset();
        probe.reset();
        Vaskel::Ui::SetMessageAnswer({});
        Vaskel::SetErrorLogFile("");
        fs::remove_all(monitorCoachFolder);
        if (!::getenv("KEEP_E2E"))
            fs::remove_all(folder);
    }

    // Starts the diary in the edition given, then the monitor's main form on
    // the diary's manager file, with a session-files window that saves
    // under the given name.
    void Start(const std::string& edition = "coach")
    {
        // The monitor keeps its coach's folder beside its program: a name of
        // this run's own keeps parallel runs apart.
        const std::string coach = "Coach " + std::to_string(::getpid());
        probe = std::make_unique<DiaryProbe>(folder / "diary", Vaskel::Ui::TApplication::ExeName(), coach, edition);
        std::string line = probe->Line();
        std::istringstream announced(line);
        std::string word, named, userWord;
        announced >> word >> named >> userWord >> userId;
        ASSERT_EQ(word + " " + named, "edition " + edition) << line;
        line = probe->Line();
        ASSERT_EQ(line.rfind("manager ", 0), 0u) << line;
        managerFile = line.substr(8);
        monitorCoachFolder = Vaskel::Ui::TApplication::ExeName().parent_path() / coach;
        fs::remove_all(monitorCoachFolder);
        AppConfigurer::SetManagerFilePath(managerFile);

        MonitorDialogs dialogs = ProgramWindows();
        dialogs.SessionFiles = [this](QWidget*, int mode) {
            auto dialog = std::make_unique<QDialog>();
            if (mode == 0)
                QTimer::singleShot(0, dialog.get(), [this, window = dialog.get()] { SaveFrom(*window); });
            else
                QTimer::singleShot(0, dialog.get(), &QDialog::reject);
            return dialog;
        };
        form = std::make_unique<TMonitorMainForm>(std::move(dialogs));
        form->show();
    }

    // What the user does in the session-files window: types the name and
    // presses Save; the window closes only when the session is saved.
    void SaveFrom(QDialog& window)
    {
        SaveSessionResult result = SaveSessionResult::Saved;
        PublishEvent(SaveSessionFileData{"Tuesday training", &result});
        saves.push_back(result);
        if (result == SaveSessionResult::Saved)
            window.accept();
        else if (onFailedSave) {
            // The handler may replace itself: it runs from a copy.
            const std::function<void(QDialog&)> handler = onFailedSave;
            handler(window);
        }
        else
            window.reject();
    }

    // Waits until every belt is heard, then pairs each free belt with the
    // next athlete offered (the coach, offered too, stays without a belt) and
    // ticks every paired athlete in the list.
    void PairTheBelts()
    {
        auto& free = BeltManager::Instance().ActiveBeltsModel();
        ASSERT_TRUE(PumpUntil([&] { return free.GetValue().size() == std::size_t(Belts); }, 30000))
            << free.GetValue().size() << " belts heard";
        auto& application = ApplicationManager::Instance();
        for (int belt : free.GetValue()) {
            application.AssignBeltModel().SetValue(belt);
            auto& offered = application.AssignAthleteSelection();
            for (int i = 0; i < offered.GetCount(); ++i) {
                char name[256] = {};
                offered.GetItemText(i, name, sizeof name);
                if (std::string(name).rfind("Athlete ", 0) == 0) {
                    offered.SetSelection(i);
                    break;
                }
            }
            PublishEvent(PairBeltData{});
        }
        const ApplicationManager::AthleteList paired = application.PairedAthletesModel().GetValue();
        ASSERT_EQ(paired.size(), std::size_t(Belts));
        for (const AthleteData& athlete : paired)
            PublishEvent(AthleteVisibleData{athlete.AthleteId, true});
    }

    // Rec, a lap, a pause, Rec again, a second lap, Stop: the session-files
    // window opens and saves. The legs' lengths in seconds: a minute in all
    // is enough for the hand-over (the diary takes logs of 50 s and more),
    // but the analysis reaches its results only with about a minute and a
    // half of beats (its longest window); a shorter log is analysed without
    // a heart-rate series.
    void RecordAndStop(int firstLeg = 25, int secondLeg = 22, int lastLeg = 12)
    {
        auto& time = PresentationManager::Instance().SessionTimeModel();
        auto waitSeconds = [&](int seconds) {
            const int until = time.GetValue() + seconds;
            ASSERT_TRUE(PumpUntil([&] { return time.GetValue() >= until; }, 1000 * seconds + 20000));
        };
        form->btnRecClick();
        waitSeconds(firstLeg);
        form->btnLap1->click();
        waitSeconds(2);
        form->btnPauseClick();
        PumpUntil([] { return false; }, 1500);
        form->btnPauseClick();
        waitSeconds(secondLeg);
        form->btnLap2->click();
        waitSeconds(lastLeg);
        recordedSeconds = time.GetValue();
        form->btnStopClick();
    }

    std::vector<fs::path> SessionFiles(const std::string& extension) const
    {
        std::vector<fs::path> files;
        const fs::path sessions = monitorCoachFolder / "Sessions";
        if (fs::exists(sessions))
            for (const auto& entry : fs::directory_iterator(sessions))
                if (entry.path().extension() == extension)
                    files.push_back(entry.path());
        return files;
    }
    fs::path TransferFile() const { return monitorCoachFolder / "Sessions" / "Monitor_Logs.dat"; }

    // The diary holds one log per athlete, in one session, each as long as
    // the recording, with its beats and three laps (two marks and the end).
    void ExpectTheDiaryHoldsTheSession(const DiaryReport& report)
    {
        SCOPED_TRACE(report.text);
        ASSERT_EQ(report.logs.size(), std::size_t(Belts));
        ASSERT_EQ(report.sessions.size(), 1u);
        std::vector<int> ids;
        for (const auto& [id, log] : report.logs)
            ids.push_back(id);
        EXPECT_EQ(std::set<int>(report.sessions[0].begin(), report.sessions[0].end()),
                  std::set<int>(ids.begin(), ids.end()));
        std::set<int> athletes;
        for (const auto& [id, log] : report.logs) {
            athletes.insert(log.athlete);
            EXPECT_NEAR(log.duration, recordedSeconds, 1.0) << id;
            EXPECT_GT(log.beats, 0u) << id;
            EXPECT_EQ(log.laps, 3u) << id;
        }
        EXPECT_EQ(athletes.size(), std::size_t(Belts));
    }

    // The report once every log is analysed, or the last report when that
    // does not come within the bound.
    DiaryReport AnalysedReport()
    {
        DiaryReport report;
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            report = Parse(probe->Report());
            bool done = report.logs.size() == std::size_t(Belts);
            for (const auto& [id, log] : report.logs)
                done = done && log.type == 3;
            if (done || timer.elapsed() > 120000)
                return report;
            PumpUntil([] { return false; }, 200);
        }
    }

    static constexpr const char* ReceiverName = "Vaskel Orb Team USB Receiver";
    SimulatedAntStick receiver{981, ReceiverName, 250};
    fs::path folder;
    fs::path monitorCoachFolder;
    std::string managerFile;
    std::unique_ptr<DiaryProbe> probe;
    std::unique_ptr<TMonitorMainForm> form;
    std::vector<std::string> shown;
    std::vector<SaveSessionResult> saves;
    std::function<void(QDialog&)> onFailedSave;
    int recordedSeconds = 0;
    int userId = 0;   // the diary's logged-in user
};

TEST_F(TeamMonitorEndToEnd, ARecordedSessionBecomesOneLogPerAthleteInTheDiary)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(PairTheBelts());
    ASSERT_NO_FATAL_FAILURE(RecordAndStop(45, 40, 30));
    ASSERT_EQ(saves, std::vector<SaveSessionResult>{SaveSessionResult::Saved});

    const DiaryReport report = AnalysedReport();
    ASSERT_NO_FATAL_FAILURE(ExpectTheDiaryHoldsTheSession(report));

    // Every log is analysed, and each lap's average heart rate is the one
    // its recorded beats give: the diary stores whole beats per minute,
    // truncated, so the whole part of the beats' average within 1.
    for (const auto& [id, log] : report.logs)
        EXPECT_EQ(log.type, 3) << report.text;
    std::map<int, std::vector<double>> recorded;
    for (const fs::path& file : SessionFiles(".vml")) {
        AthleteLog log(file.string());
        recorded[log.AthleteIdModel().GetValue()] = LapAveragesFromBeats(log);
    }
    for (const auto& [id, log] : report.logs) {
        const std::vector<double>& expected = recorded[log.athlete];
        ASSERT_EQ(log.lapHr.size(), expected.size()) << report.text;
        for (std::size_t lap = 0; lap < expected.size(); ++lap) {
            EXPECT_GT(expected[lap], 0.0) << "log " << id << " lap " << lap + 1;
            EXPECT_NEAR(log.lapHr[lap], std::floor(expected[lap]), 1.0)
                << "log " << id << " lap " << lap + 1 << "\n" << report.text;
        }
    }

    // Every exchange file is this user's alone.
    std::vector<fs::path> exchanged = SessionFiles(".vml");
    EXPECT_EQ(exchanged.size(), std::size_t(Belts));
    for (const fs::path& extra : {fs::path(managerFile), TransferFile()})
        exchanged.push_back(extra);
    for (const fs::path& session : SessionFiles(".log"))
        exchanged.push_back(session);
    for (const fs::path& file : exchanged)
        EXPECT_TRUE(OwnerOnly(file)) << file;

    // The same transfer file handed over again adds nothing.
    ManagerMessage again;
    again.Type = 3;
    const std::string path = TransferFile().string();
    std::copy(path.begin(), path.end(), again.Data);
    EXPECT_TRUE(MonitorMessageHandler::Instance().Send(again));
    const DiaryReport after = Parse(probe->Report());
    EXPECT_EQ(after.logs.size(), report.logs.size());
    EXPECT_EQ(after.sessions.size(), 1u);
}

TEST_F(TeamMonitorEndToEnd, ADiaryThatDoesNotAnswerKeepsTheSessionForALaterHandOver)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(PairTheBelts());
    MonitorMessageHandler::Instance().SetSendTimeout(std::chrono::milliseconds(1500));
    probe->Stop();
    // The first save finds the diary stopped; the user lets the diary go on
    // and saves again from the window, which stayed open.
    onFailedSave = [this](QDialog& window) {
        EXPECT_FALSE(SessionFiles(".log").empty());
        EXPECT_EQ(SessionFiles(".vml").size(), std::size_t(Belts));
        EXPECT_TRUE(fs::exists(TransferFile()));
        probe->Continue();
        onFailedSave = {};
        MonitorMessageHandler::Instance().SetSendTimeout(std::chrono::seconds(60));
        QTimer::singleShot(0, &window, [this, &window] { SaveFrom(window); });
    };
    ASSERT_NO_FATAL_FAILURE(RecordAndStop());
    EXPECT_EQ(saves, (std::vector<SaveSessionResult>{SaveSessionResult::NotHandedOver, SaveSessionResult::Saved}));
    ASSERT_EQ(shown.size(), 1u);

    ASSERT_NO_FATAL_FAILURE(ExpectTheDiaryHoldsTheSession(Parse(probe->Report())));
}

TEST_F(TeamMonitorEndToEnd, TheTrainingEditionHandsTheMonitorItsLoggedInUserAlone)
{
    ASSERT_NO_FATAL_FAILURE(Start("training"));
    std::vector<MonitorAthleteData> athletes;
    std::string coachName;
    int coachId = 0, window = 0;
    bool coachEdition = true;
    TAthletesFile(managerFile).Read(athletes, coachName, coachId, window, coachEdition);
    // Not the coach's athletes, not the other user of the database.
    ASSERT_EQ(athletes.size(), 1u);
    EXPECT_EQ(athletes[0].ID, userId);
    EXPECT_EQ(std::string(athletes[0].Name), "Coach " + std::to_string(::getpid()));
    EXPECT_EQ(coachId, userId);
    EXPECT_FALSE(coachEdition);
    EXPECT_NE(window, 0);
}

} // namespace
