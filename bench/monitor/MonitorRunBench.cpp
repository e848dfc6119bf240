// The team monitor as a coach runs it: 42 belts broadcasting four times a
// second into Pulsora's main form (offscreen, 42 monitoring cells shown, a
// recording running) for a minute, by default. The belts are simulated in a
// child process, so the monitor's CPU time is its own. Prints:
//  - the monitor's CPU time over wall time (goal: under 1 % of one core),
//    without the bench's own thread that records the sending times;
//  - broadcast latency, from the simulator's write to the receiver link's
//    delivery to the belt, 50th/99th percentile and maximum (goal: p99
//    under 50 ms);
//  - tick time, the one-second tick that brings every belt's value into the
//    42 cells, through the cells' repaint and its hand-over to the window
//    system (goal: p99 under 50 ms), and beside it the part before the
//    repaint.
//   QT_QPA_PLATFORM=offscreen taskset -c 4,5 monitor_run_bench [seconds]
// (with two CPUs the belts run on the first, the monitor on the other.)
// Before Qt: the stick has a member named emit.
#include "testing/SimulatedDevices/SimulatedAntStick.h"

#include "Programs/Monitor/ApplicationManager/AppConfigurer.h"
#include "Programs/Monitor/ApplicationManager/ApplicationManager.h"
#include "Programs/Monitor/MainForm/MonitorMainForm.h"
#include "Programs/Monitor/MonitorEvents.h"
#include "Programs/Monitor/Pulsora/MonitorWiring.h"

#include "Common/SWToolkit/ErrorLog.h"
#include "Common/Ui/Application.h"
#include "SDK/Sorvik/OrbData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <map>
#include <pthread.h>
#include <sched.h>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace Vaskel::Monitor;

constexpr int Belts = 42;
constexpr std::uint16_t FirstBelt = 101;

std::int64_t NowNs()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double CpuSeconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ThreadCpuSeconds(clockid_t clock)
{
    timespec used {};
    ::clock_gettime(clock, &used);
    return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
}

struct Sent {
    std::uint16_t number;
    std::int64_t at;
};

// The child: the receiver with its belts; the pty path first, then a record
// per broadcast written, until the parent closes the pipe's far end.
[[noreturn]] void RunBelts(int out)
{
    Vaskel::Testing::SimulatedAntStick receiver(977, "Vaskel Orb Team USB Receiver", 250);
    for (int i = 0; i < Belts; ++i)
        receiver.addTeamBelt(Vaskel::Testing::SimulatedBelt(std::uint16_t(FirstBelt + i), 60 + i % 7 * 10, 90 + i % 7 * 10));
    std::mutex writing;
    receiver.setBroadcastSent([&](std::uint16_t number) {
        const Sent record{number, NowNs()};
        std::lock_guard<std::mutex> guard(writing);
        if (::write(out, &record, sizeof record) != sizeof record)
            ::_exit(0);   // the monitor is gone
    });
    const std::string path = receiver.path() + "\n";
    std::uint16_t length = std::uint16_t(path.size());
    {
        std::lock_guard<std::mutex> guard(writing);
        (void)!::write(out, &length, sizeof length);
        (void)!::write(out, path.data(), path.size());
    }
    for (;;)
        ::pause();
}

struct Latencies {
    std::mutex lock;
    std::map<std::uint16_t, std::vector<std::int64_t>> sent, received;
};

// Subscribed before the receiver's threads start (the event's publisher
// takes no lock); records from `from` on.
class Heard : public Vaskel::Sorvik::OrbDataObserver {
public:
    Heard(Latencies& latencies, const std::atomic<std::int64_t>& from) : m_latencies(latencies), m_from(from)
    {
        Vaskel::Sorvik::OrbDataEvent::Publisher().Subscribe(this);
    }
    ~Heard() { Vaskel::Sorvik::OrbDataEvent::Publisher().Unsubscribe(this); }
    void Notify(const Vaskel::Sorvik::OrbDataEventBase& event) override
    {
        const std::int64_t at = NowNs();
        if (at < m_from)
            return;
        std::lock_guard<std::mutex> guard(m_latencies.lock);
        m_latencies.received[std::uint16_t(event.Value().id & 0xFFFF)].push_back(at);
    }

private:
    Latencies& m_latencies;
    const std::atomic<std::int64_t>& m_from;
};

void PrintPercentiles(const char* what, std::vector<double> ms)
{
    if (ms.empty()) {
        std::printf("%s: no samples\n", what);
        return;
    }
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, std::size_t(q * double(ms.size())))]; };
    std::printf("%s: %zu samples, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", what, ms.size(), at(0.5), at(0.99),
                ms.back());
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 60;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return 1;
    // Given two cores or more, the belts take the first and the monitor the
    // rest: on a shared core the monitor's reader, woken by a write, runs
    // before the belts note its time, and the broadcast would be matched
    // with the one before it, 250 ms earlier.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const bool split = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) >= 2;
    int beltsCpu = 0;
    while (split && !CPU_ISSET(beltsCpu, &allowed))
        ++beltsCpu;
    const pid_t belts = ::fork();
    if (belts == 0) {
        ::close(pipeEnds[0]);
        if (split) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(beltsCpu, &one);
            ::sched_setaffinity(0, sizeof one, &one);
        }
        RunBelts(pipeEnds[1]);
    }
    if (split) {
        CPU_CLR(beltsCpu, &allowed);
        ::sched_setaffinity(0, sizeof allowed, &allowed);
        std::printf("monitor_run_bench: belts on CPU %d, the monitor on the %d others\n", beltsCpu,
                    CPU_COUNT(&allowed));
    } else {
        std::printf("monitor_run_bench: belts and monitor share one CPU; a broadcast heard before its\n"
                    "  sending time is noted counts 250 ms late (give two CPUs for exact figures)\n");
    }
    ::close(pipeEnds[1]);
    std::uint16_t length = 0;
    std::string path;
    if (::read(pipeEnds[0], &length, sizeof length) == sizeof length) {
        path.resize(length);
        (void)!::read(pipeEnds[0], path.data(), length);
        path.pop_back();
    }
    if (path.empty()) {
        std::fprintf(stderr, "monitor_run_bench: the belts did not start\n");
        return 1;
    }
    ::setenv("TREVALIX_SERIAL_PORTS", ("COM977=" + path + ",Vaskel Orb Team USB Receiver").c_str(), 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    Latencies latencies;
    std::atomic<std::int64_t> measureFrom{INT64_MAX};
    std::thread reader([&] {
        Sent record {};
        while (::read(pipeEnds[0], &record, sizeof record) == sizeof record) {
            if (record.at < measureFrom)
                continue;
            std::lock_guard<std::mutex> guard(latencies.lock);
            latencies.sent[record.number].push_back(record.at);
        }
    });

    QApplication application(argc, argv);
    Vaskel::Ui::TApplication vcl;
    Vaskel::SetErrorLogFile("/dev/null");
    AppConfigurer::SetManagerFilePath("");
    std::vector<double> ticks;
    std::vector<double> modelTicks;
    Heard heard(latencies, measureFrom);
    {
        TMonitorMainForm form(ProgramWindows());
        form.resize(1400, 1000);
        form.show();
        for (int i = 0; i < Belts; ++i) {
            AthleteData athlete;
            std::snprintf(athlete.Name, sizeof athlete.Name, "Athlete %02d", i + 1);
            athlete.MaxHr = 190;
            athlete.BeltId = FirstBelt + i;
            PublishEvent(AddNewAthleteData{athlete});
        }
        // Belts are heard and paired on the ticks; then every athlete's cell
        // is shown and the recording starts.
        QElapsedTimer waiting;
        waiting.start();
        while (ApplicationManager::Instance().PairedAthletesModel().GetValue().size() < std::size_t(Belts) &&
               waiting.elapsed() < 30000)
            application.processEvents(QEventLoop::WaitForMoreEvents, 100);
        const auto paired = ApplicationManager::Instance().PairedAthletesModel().GetValue();
        if (paired.size() < std::size_t(Belts))
            std::fprintf(stderr, "monitor_run_bench: only %zu belts paired\n", paired.size());
        for (const AthleteData& athlete : paired)
            PublishEvent(AthleteVisibleData{athlete.AthleteId, true});
        form.btnRecClick();

        // The form's own tick, timed.
        form.Timer1->stop();
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            QElapsedTimer took;
            took.start();
            form.Timer1Timer();
            modelTicks.push_back(double(took.nsecsElapsed()) / 1e6);
            // The cells' repaint the tick asked for, made now as the event
            // loop would make it next, and handed to the window system.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            QGuiApplication::sync();
            ticks.push_back(double(took.nsecsElapsed()) / 1e6);
        });
        {
            std::lock_guard<std::mutex> guard(latencies.lock);
            latencies.received.clear();
            measureFrom = NowNs();
        }
        // The recorder of the belts' sending times is the bench's own work.
        clockid_t recorderClock {};
        ::pthread_getcpuclockid(reader.native_handle(), &recorderClock);
        const double recorderBefore = ThreadCpuSeconds(recorderClock);
        const double cpuBefore = CpuSeconds();
        QElapsedTimer wall;
        wall.start();
        tick.start(1000);
        // A loop of its own: quitting the application would close the main
        // form, whose running recording asks for a save in a modal window.
        QEventLoop measuring;
        QTimer::singleShot(seconds * 1000, &measuring, &QEventLoop::quit);
        measuring.exec();
        tick.stop();
        const double cpu = CpuSeconds() - cpuBefore - (ThreadCpuSeconds(recorderClock) - recorderBefore);
        const double elapsed = double(wall.elapsed()) / 1000.0;
        std::printf("monitor: %d belts, %zu cells shown, %.0f s: CPU %.3f s = %.2f %% of one core (goal < 1 %%)\n",
                    Belts, paired.size(), elapsed, cpu, 100.0 * cpu / elapsed);
        ::kill(belts, SIGTERM);
        // Stopped and thrown away without the save window; the recording's
        // logs go with it.
        PublishEvent(StopSessionData{});
        PublishEvent(DiscardData{});
    }
    ::close(pipeEnds[0]);
    reader.join();
    ::waitpid(belts, nullptr, 0);

    // Each broadcast heard is matched with the latest one written for its
    // belt before it: a belt writes every 250 ms, so any delay under that is
    // measured exactly, and a dropped broadcast cannot shift the others.
    std::vector<double> broadcast;
    {
        std::lock_guard<std::mutex> guard(latencies.lock);
        for (auto& [number, heardAt] : latencies.received) {
            const std::vector<std::int64_t>& sentAt = latencies.sent[number];
            for (std::int64_t at : heardAt) {
                const auto after = std::upper_bound(sentAt.begin(), sentAt.end(), at);
                if (after != sentAt.begin())
                    broadcast.push_back(double(at - *(after - 1)) / 1e6);
            }
        }
    }
    PrintPercentiles("broadcast to belt (goal p99 < 50 ms)", broadcast);
    PrintPercentiles("tick into 42 cells, repainted (goal p99 < 50 ms)", ticks);
    PrintPercentiles("  of which the tick before the repaint", modelTicks);
    return 0;
}
