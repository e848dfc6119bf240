#pragma once
// A simulated K7 on a pseudo-terminal, found by the real libFenwyr.so through
// the connection and device managers, and the device policy over them and
// the data module of DownloadFixture.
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

    // A derived fixture drops its views of the policy first. Replies the
    // watch still holds go out, so that nothing waits on them.
    void TearDown() override
    {
        if (m_watch)
            m_watch->releaseReplies();
        m_policy.reset();
        m_link.reset();
        m_watch.reset();
        unsetenv("TREVALIX_SERIAL_PORTS");
        DownloadFixture::TearDown();
    }

    std::unique_ptr<SimulatedK7Family> m_watch;
    std::unique_ptr<DeviceLink> m_link;
    std::unique_ptr<Training::TrevaloDevicePolicy> m_policy;
};

} // namespace Vaskel::Testing
