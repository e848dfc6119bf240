#pragma once
// A data module over a real database with a logged-in coach, a private
// runtime folder for the windows and a private registry, and a stand-in for
// the team monitor's handler window that sends records to the receiver
// while the test serves the receiver's window.
#include "MonitorLink/TrainingWinMessageReceiver.h"
#include "MonitorLink/Files/MonitorProtocol.h"

#include "Data/SessionManager.h"
#include "Data/tests/TrDataLogsFixture.h"
#include "testing/TestSupport/FakeWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>

namespace Vaskel::Monitor::Testing {

namespace fs = std::filesystem;

class MonitorLinkFixture : public Vaskel::Testing::TrDataLogsFixture {
protected:
    void SetUp() override
    {
        TrDataLogsFixture::SetUp();
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
            const fs::path folder = m_folder / name;
            fs::create_directories(folder);
            ::setenv(name, folder.c_str(), 1);
        }
        m_diaryFolder = m_folder;   // the data folder's parent, as the data module names it
        m_monitorFolder = m_folder / "monitor";
        fs::create_directories(m_monitorFolder / "Coach" / "Sessions");
        m_sessions = std::make_unique<Training::SessionManager>(m_folder / "Session.dat");
        m_sessions->SetCoach(m_user);
    }
    void TearDown() override
    {
        m_receiver.reset();
        m_sessions.reset();
        TrDataLogsFixture::TearDown();
    }

    TTrainingWinMessageReceiver& MakeReceiver(bool team)
    {
        m_receiver.reset();
        TTrainingWinMessageReceiver::Setup setup;
        setup.TeamEdition = team;
        setup.MonitorRunning = &m_running;
        setup.DiaryFolder = m_diaryFolder;
        setup.CalcPersonalParameters = [](TCoachAthleteData& person) { person.MaxHR = 190; };
        setup.CalcEpocLevels = [](TCoachAthleteData& person) { person.EpocLevel4 = 150; };
        setup.Import = ImportServices();
        m_receiver = std::make_unique<TTrainingWinMessageReceiver>(std::move(setup));
        return *m_receiver;
    }
    MonitorLogImport::Services ImportServices()
    {
        MonitorLogImport::Services services;
        services.Connection = &m_data->Cnn;
        services.Logs = m_logs.get();
        services.Sessions = m_sessions.get();
        services.Analyze = [this](int id) { m_analyzed.push_back(id); };
        services.MonitorFolder = [this] { return m_monitorFolder; };
        return services;
    }

    // Sends the record from the window to the receiver and serves the
    // receiver until the answer is in; nothing when it did not answer.
    std::optional<Os::LRESULT> Send(Vaskel::Testing::FakeWindow& from, std::uint64_t kind,
                                    std::vector<std::uint8_t> bytes)
    {
        Os::CopyDataRecord record{kind, std::move(bytes)};
        const Os::HWND target = m_receiver->GetHandle();
        auto answer = std::async(std::launch::async, [&] {
            return Os::SendCopyData(target, from.Handle(), record, std::chrono::seconds(20));
        });
        while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            m_receiver->Window().Dispatch();
        return answer.get();
    }

    fs::path m_diaryFolder;
    fs::path m_monitorFolder;
    std::unique_ptr<Training::SessionManager> m_sessions;
    ModelToolkit::TValueModel<bool> m_running{false};
    std::vector<int> m_analyzed;
    std::unique_ptr<TTrainingWinMessageReceiver> m_receiver;
};

} // namespace Vaskel::Monitor::Testing
