#pragma once
// A simulated K7 on a pseudo-terminal, found by the real libFenwyr.so through
// the connection and device managers, the device policy over them and the
// data module of DownloadFixture, and what the policy tells.
#include "SDK/DevicePolicy/TrevaloDevicePolicy.h"
#include "SDK/DevicePolicy/tests/DownloadFixture.h"
#include "SDK/DevicePolicy/tests/PolicyTestSupport.h"
#include "testing/SimulatedDevices/SimulatedK7Family.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Testing {

class WatchLinkFixture : public DownloadFixture {
protected:
    static constexpr int FiveMinuteBeats = 300;

    // The n-th of a watch's short recordings: five minutes of beats at
    // 1000 ms ending in a stop lap, on day 17 + n, its average heart rate 80 + n.
    static SimulatedK7Family::Log FiveMinuteRecording(int n)
    {
        SimulatedK7Family::Log log;
        log.day = 17 + n;
        log.durationMinutes = 5;
        log.hrMin = 70, log.hrAvg = 80 + n, log.hrMax = 90;
        log.hrLimitLow = 60, log.hrLimitHigh = 150;
        log.rr.assign(FiveMinuteBeats, 1000);
        SimulatedK7Family::Lap stop;
        stop.minute = 5, stop.hr = 85, stop.hrAvg = 80, stop.distance10m = 50, stop.altitude = 10, stop.type = 1;
        log.laps = {stop};
        return log;
    }

    // The watch holding `logs` on port `port`, then the library and the
    // policy, whose connection check runs every `checkPeriodMs`.
    void ConnectWatch(int port, std::uint32_t serial, const std::vector<SimulatedK7Family::Log>& logs,
                      unsigned long checkPeriodMs)
    {
        m_watch = std::make_unique<SimulatedK7Family>(port, SimulatedK7Family::Model::K7, serial);
        for (const SimulatedK7Family::Log& log : logs)
            m_watch->addLog(log);
        // The library finds the cable through the extra ports a user may list.
        const std::string ports =
            "COM" + std::to_string(port) + "=" + m_watch->path() + ",Vaskel USB Serial Port;";
        setenv("TREVALIX_SERIAL_PORTS", ports.c_str(), 1);
        m_link = std::make_unique<DeviceLink>();
        m_policy = std::make_unique<Training::TrevaloDevicePolicy>(m_data.get(), m_data.get(), &m_link->devices(),
                                                                   checkPeriodMs);
    }

    // The policy's events and its progress recorded from now on.
    void RecordPolicy()
    {
        m_status = std::make_unique<IntRecorder>(*m_policy);
        m_progress = std::make_unique<IntRecorder>(m_policy->progress());
    }

    // A derived fixture drops its own views of the policy first. Replies the
    // watch still holds go out, so that nothing waits on them.
    void TearDown() override
    {
        if (m_watch)
            m_watch->releaseReplies();
        m_progress.reset();
        m_status.reset();
        m_policy.reset();
        m_link.reset();
        m_watch.reset();
        unsetenv("TREVALIX_SERIAL_PORTS");
        DownloadFixture::TearDown();
    }

    std::unique_ptr<SimulatedK7Family> m_watch;
    std::unique_ptr<DeviceLink> m_link;
    std::unique_ptr<Training::TrevaloDevicePolicy> m_policy;
    std::unique_ptr<IntRecorder> m_status;
    std::unique_ptr<IntRecorder> m_progress;
};

} // namespace Vaskel::Testing
