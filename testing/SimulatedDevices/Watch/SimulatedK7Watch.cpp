// simulated_k7
//
// Opens a pseudo-terminal and plays a K7 watch on its far end that holds
// three logs: rides of 40, 55 and 70 minutes on the last three days, with
// heart rate, altitude, distance (about 25 km/h) and a lap every ten
// minutes, kept as a watch keeps them: metres per interval, each lap's own
// time and distance. Prints the
// TREVALIX_SERIAL_PORTS entry that names it, so that the diary started with
// that setting finds the watch. Runs until it is stopped by a signal.
#include "testing/SimulatedDevices/SimulatedK7Family.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include <unistd.h>

namespace {

using Vaskel::Testing::SimulatedK7Family;

SimulatedK7Family::Log Ride(int n)
{
    std::time_t now = std::time(nullptr) - std::time_t(n + 1) * 86400;
    std::tm day{};
    localtime_r(&now, &day);
    SimulatedK7Family::Log log;
    log.year = day.tm_year + 1900;
    log.month = day.tm_mon + 1;
    log.day = day.tm_mday;
    log.hour = 14, log.minute = 7 + n;
    const int minutes = 40 + 15 * n;
    log.durationHours = minutes / 60;
    log.durationMinutes = minutes % 60;
    log.sampleInterval = 2;
    const int samples = minutes * 30;
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / samples;
        log.heartRate.push_back(110 + int(40 * std::sin(3.14159 * t)) + i % 5);
        log.altitude.push_back(300 + int(80 * std::sin(6.28318 * t)));
        // The watch stores the metres covered in each interval, not the sum.
        log.distance.push_back(13 + i % 3);
    }
    // A K7 keeps the beats; the diary computes the heart rate from them.
    for (double elapsed = 0; elapsed < minutes * 60.0;) {
        const int hr = log.heartRate[std::min<std::size_t>(std::size_t(elapsed / 2), log.heartRate.size() - 1)];
        const int interval = 60000 / hr;
        log.rr.push_back(interval);
        elapsed += interval / 1000.0;
    }
    log.hrMin = 105, log.hrAvg = 135, log.hrMax = 155;
    log.hrLimitLow = 120, log.hrLimitHigh = 150;
    int metres = 0;
    for (const int covered : log.distance)
        metres += covered;
    log.distance10m = metres / 10;
    log.trainingEffectTenths = 30 + n * 5;
    log.epoc = 60 + 30 * n;
    log.calories = 500 + 100 * n;
    // The watch keeps each lap's own time and distance: ten minutes, then the rest.
    const auto lapTens = [&](int fromMinute, int toMinute) {
        int covered = 0;
        for (int i = fromMinute * 30; i < toMinute * 30 && i < samples; ++i)
            covered += log.distance[std::size_t(i)];
        return covered / 10;
    };
    int lapped = 0;
    for (; lapped + 10 < minutes; lapped += 10) {
        SimulatedK7Family::Lap mark;
        mark.minute = 10;
        mark.hr = 140, mark.hrAvg = 135;
        mark.distance10m = lapTens(lapped, lapped + 10);
        log.laps.push_back(mark);
    }
    SimulatedK7Family::Lap stop;
    stop.type = 1;
    stop.minute = minutes - lapped;
    stop.distance10m = lapTens(lapped, minutes);
    log.laps.push_back(stop);
    return log;
}

} // namespace

int main()
{
    constexpr int logs = 3;
    constexpr int port = 240;
    SimulatedK7Family watch(port, SimulatedK7Family::Model::K7, 20081405);
    for (int n = logs - 1; n >= 0; --n)
        watch.addLog(Ride(n));

    std::printf("TREVALIX_SERIAL_PORTS='COM%d=%s,Vaskel USB Serial Port'\n", port, watch.path().c_str());
    std::printf("a K7 with %d logs\n", logs);
    std::fflush(stdout);
    for (;;)
        ::pause();
}
