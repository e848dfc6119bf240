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
#include "testing/TestSupport/ChildProcess.h"
#include "BuildPaths.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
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
// answers read line by line from its standard output. Spawned, not forked:
// the simulated receiver's threads and Qt's run in this process.
class DiaryProbe {
public:
    DiaryProbe(const fs::path& folder, const fs::path& monitorProgram, const std::string& coach,
               const std::string& edition)
    {
        // Session.dat and Data/ go beside the program, so it runs from a copy.
        const fs::path program = folder / "diary_probe";
        fs::copy_file(BuildPaths::diaryProbe, program, fs::copy_options::overwrite_existing);
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0)
            return;
        if (::pipe2(out, O_CLOEXEC) != 0) {
            ::close(in[0]);
            ::close(in[1]);
            return;
        }
        // The pipes' other ends close at the exec: only the duplicates stay open.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        m_child.emplace(Vaskel::Testing::ChildProcess::Spawn(
            program, {program.string(), "--edition=" + edition, monitorProgram.string(), coach},
            Vaskel::Testing::EnvironmentWith("QT_QPA_PLATFORM=offscreen"), &actions));
        posix_spawn_file_actions_destroy(&actions);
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
        // Its input closed, the probe ends; one that does not is killed.
        if (m_child)
            m_child->Wait(std::chrono::seconds(120));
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
    void Stop()
    {
        if (m_child && m_child->started())
            ::kill(m_child->pid(), SIGSTOP);
    }
    void Continue()
    {
        if (m_child && m_child->started())
            ::kill(m_child->pid(), SIGCONT);
    }

private:
    std::optional<Vaskel::Testing::ChildProcess> m_child;
    FILE* m_input = nullptr;
    FILE* m_output = nullptr;
};

struct LoggedLog {
    int athlete = 0;
    double duration = 0;
    std::size_t beats = 0;
    std::size_t laps = 0;
    int type = 0;
    double meanHr = 0;   // of the analysed heart-rate series
    std::vector<int> lapHr;
};

struct DiaryReport {
    std::vector<std::vector<int>> sessions;
    std::map<int, LoggedLog> logs;
    std::vector<std::string> messages;   // what the diary showed, "\n" for line breaks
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
            std::string a, d, b, l, t, m, h;
            in >> id >> a >> log.athlete >> d >> log.duration >> b >> log.beats >> l >> log.laps >> t >> log.type >> m >>
                log.meanHr >> h;
            for (int hr; in >> hr;)
                log.lapHr.push_back(hr);
            report.logs[id] = log;
        } else if (word == "message") {
            report.messages.push_back(line.substr(8));
        }
    }
    return report;
}

using Clock = std::chrono::steady_clock;

// The heart rate of the beats a belt sent from `from` up to `to`: the
// intervals that end within the span, as beats per minute of their time.
double RateOfBeats(const std::vector<Clock::time_point>& beats, Clock::time_point from, Clock::time_point to)
{
    double count = 0, spanned = 0;
    for (std::size_t i = 1; i < beats.size(); ++i)
        if (beats[i] >= from && beats[i] < to) {
            ++count;
            spanned += std::chrono::duration<double, std::milli>(beats[i] - beats[i - 1]).count();
        }
    return spanned > 0 ? 60000.0 * count / spanned : 0.0;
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
        // Each belt beats as a heart does, its rate wandering over 25 bpm.
        for (int i = 0; i < Belts; ++i) {
            SimulatedBelt belt(std::uint16_t(101 + i), 60 + 5 * i, 85 + 5 * i);
            traces[belt.number()] = belt.trace();
            receiver.addTeamBelt(std::move(belt));
        }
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
        // The monitor's receiver search goes on until the process ends: once
        // the receiver's terminal is gone, a setting that still named it
        // would lead the search to the next terminal that takes its name,
        // another test's device.
        ::unsetenv("TREVALIX_SERIAL_PORTS");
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
        for (const AthleteData& athlete : paired) {
            PublishEvent(AthleteVisibleData{athlete.AthleteId, true});
            beltOf[athlete.ManagerAthleteId] = athlete.BeltId;
        }
    }

    // Rec, a lap, a pause, Rec again, a second lap, Stop: the session-files
    // window opens and saves. Halfway through the second leg every belt's
    // broadcasts come late by three seconds. The wall times of Rec, the
    // lap marks and Stop are kept in `marks`. The legs' lengths in seconds: a minute in all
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
        marks.clear();
        form->btnRecClick();
        marks.push_back(Clock::now());
        waitSeconds(firstLeg);
        form->btnLap1->click();
        marks.push_back(Clock::now());
        waitSeconds(2);
        form->btnPauseClick();
        PumpUntil([] { return false; }, 1500);
        form->btnPauseClick();
        waitSeconds(secondLeg / 2);
        for (const auto& [number, trace] : traces)
            trace->HoldBroadcasts(std::chrono::milliseconds(3000));
        waitSeconds(secondLeg - secondLeg / 2);
        form->btnLap2->click();
        marks.push_back(Clock::now());
        waitSeconds(lastLeg);
        recordedSeconds = time.GetValue();
        form->btnStopClick();
        marks.push_back(Clock::now());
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

    // Whether the diary comes to hold that many logs within the bound.
    bool DiaryComesToHold(std::size_t logs)
    {
        QElapsedTimer timer;
        timer.start();
        while (Parse(probe->Report()).logs.size() < logs) {
            if (timer.elapsed() > 120000)
                return false;
            PumpUntil([] { return false; }, 200);
        }
        return true;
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
    std::map<int, std::shared_ptr<Vaskel::Testing::BeltTrace>> traces;   // by belt number
    std::map<int, int> beltOf;                                            // diary athlete id -> belt number
    std::vector<Clock::time_point> marks;   // Rec, the two lap marks, Stop
};

TEST_F(TeamMonitorEndToEnd, ARecordedSessionBecomesOneLogPerAthleteInTheDiary)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(PairTheBelts());
    ASSERT_NO_FATAL_FAILURE(RecordAndStop(45, 40, 30));
    ASSERT_EQ(saves, std::vector<SaveSessionResult>{SaveSessionResult::Saved});

    const DiaryReport report = AnalysedReport();
    ASSERT_NO_FATAL_FAILURE(ExpectTheDiaryHoldsTheSession(report));

    // Every log is analysed, and agrees with the beats its belt sent. The
    // diary keeps whole beats per minute, truncated: each second of the
    // analysed series (on average half a beat below its rate) and each lap's
    // average of those seconds. So the series' mean, raised by that half,
    // lies within half a beat of the rate of all the beats sent while
    // recording, and each lap's average within 1 of the whole part of the
    // rate of the beats sent over the lap: the second lap across the pause
    // and the late broadcasts too.
    for (const auto& [id, log] : report.logs)
        EXPECT_EQ(log.type, 3) << report.text;
    ASSERT_EQ(marks.size(), 4u);
    for (const auto& [id, log] : report.logs) {
        ASSERT_EQ(beltOf.count(log.athlete), 1u) << log.athlete;
        const std::vector<Clock::time_point> beats = traces.at(beltOf.at(log.athlete))->Beats();
        ASSERT_EQ(log.lapHr.size(), 3u) << report.text;
        for (std::size_t lap = 0; lap < 3; ++lap)
            EXPECT_NEAR(log.lapHr[lap], std::floor(RateOfBeats(beats, marks[lap], marks[lap + 1])), 1.0)
                << "log " << id << " lap " << lap + 1 << "\n" << report.text;
        EXPECT_NEAR(log.meanHr + 0.5, RateOfBeats(beats, marks.front(), marks.back()), 0.5) << "log " << id;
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
        // The user saves again once the diary has taken the first hand-over:
        // saved at once, the second may reach the diary first and take every
        // log itself, which the diary then says as truly.
        QTimer::singleShot(0, &window, [this, &window] {
            EXPECT_TRUE(DiaryComesToHold(std::size_t(Belts)));
            SaveFrom(window);
        });
    };
    ASSERT_NO_FATAL_FAILURE(RecordAndStop());
    EXPECT_EQ(saves, (std::vector<SaveSessionResult>{SaveSessionResult::NotHandedOver, SaveSessionResult::Saved}));
    // What went wrong the first time, and that the second went through:
    // the diary took the first hand-over once it went on, so the second
    // finds every log there already, and says so.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], "The diary has all 12 logs of the session: 0 new, 12 it had already.");

    ASSERT_NO_FATAL_FAILURE(ExpectTheDiaryHoldsTheSession(Parse(probe->Report())));
}

TEST_F(TeamMonitorEndToEnd, AnAthleteDeletedInTheDiaryLeavesTheMonitorAndItsRecordingIsKept)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(PairTheBelts());
    // The coach deletes one athlete in the diary while the monitor runs.
    const AthleteData gone = ApplicationManager::Instance().PairedAthletesModel().GetValue().front();
    probe->Send("delete " + std::to_string(gone.ManagerAthleteId));
    ASSERT_EQ(probe->Line(), "deleted " + std::to_string(gone.ManagerAthleteId));
    // The hand-over is refused for that athlete; a second try could not
    // change that, so the save ends there.
    ASSERT_NO_FATAL_FAILURE(RecordAndStop());
    EXPECT_EQ(saves, std::vector<SaveSessionResult>{SaveSessionResult::Saved});

    // The monitor's refusal names the athlete, says why and where the
    // recording is kept, offers no retry, and the recording is there.
    fs::path kept;
    for (const fs::path& file : SessionFiles(".vml"))
        if (AthleteLog(file.string()).AthleteIdModel().GetValue() == gone.ManagerAthleteId)
            kept = file;
    ASSERT_FALSE(kept.empty());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].find("The diary has 11 of the 12 logs handed over: 11 new, 0 it had already."), 0u)
        << shown[0];
    EXPECT_NE(shown[0].find(std::string("\n") + gone.Name + ": The athlete is no longer in the diary.\n    " +
                            kept.string()),
              std::string::npos)
        << shown[0];
    EXPECT_EQ(shown[0].find("try again"), std::string::npos) << shown[0];
    // The athlete left the monitor's lists.
    auto& application = ApplicationManager::Instance();
    for (const auto* list : {&application.ManagerAthletesModel(), &application.PairedAthletesModel()})
        for (const AthleteData& athlete : list->GetValue())
            EXPECT_NE(athlete.AthleteId, gone.AthleteId) << athlete.Name;

    // The diary took the other eleven and told the coach about the one it
    // did not take: by session and athlete, with the one reason.
    const DiaryReport report = Parse(probe->Report());
    EXPECT_EQ(report.logs.size(), std::size_t(Belts - 1));
    ASSERT_EQ(report.messages.size(), 1u) << report.text;
    EXPECT_EQ(report.messages[0], std::string("Some logs of the session \"Tuesday training\" were not imported:\\n") +
                                      gone.Name + ": The athlete is no longer in the diary.");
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
