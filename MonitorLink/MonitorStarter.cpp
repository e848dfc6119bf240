/*
 * Locates the monitor's program, has its athletes file prepared and launches it. Start drives the
 * sequence: the request goes out as one event, and the answer comes back as another, through the
 * observer proxy, into WriteAthletesFile. The outcome of that write travels back to Start in two
 * members, the file's path and the failure flag. Start reads both right after the request, so the
 * answer has to arrive before the notification returns.
 */
#include "MonitorLink/MonitorStarter.h"

#include "MonitorLink/Files/TAthletesFile.h"

#include "Common/OS/Process.h"
#include "Common/OS/Registry.h"
#include "Common/SWToolkit/ErrorLog.h"

namespace Vaskel::Monitor {

namespace {

constexpr std::uint8_t TeamAthletesMode = 2;
constexpr std::uint8_t TrainingUserMode = 4;

// A registered value naming a file that cannot be run counts as no value, so the caller goes on to
// the next root.
std::optional<std::filesystem::path> RegisteredUnder(Os::Registry::Root root)
{
    const Os::Registry registry(root);
    if (!registry.ValueExists(MonitorRegistryKey, MonitorPathValue))
        return std::nullopt;
    const std::filesystem::path program = registry.ReadString(MonitorRegistryKey, MonitorPathValue);
    if (program.empty() || !Os::IsRunnableFile(program))
        return std::nullopt;
    return program;
}

} // namespace

std::optional<std::filesystem::path> FindMonitorProgram(const std::filesystem::path& diaryFolder)
{
    // With an empty folder the joined path would be the bare program name, resolved against the
    // working directory.
    if (!diaryFolder.empty()) {
        const std::filesystem::path beside = diaryFolder / MonitorProgramName;
        if (Os::IsRunnableFile(beside))
            return beside;
    }
    return RegisteredMonitorProgram();
}

std::optional<std::filesystem::path> RegisteredMonitorProgram()
{
    if (auto program = RegisteredUnder(Os::Registry::Root::CurrentUser))
        return program;
    return RegisteredUnder(Os::Registry::Root::LocalMachine);
}

TMonitorStarter::TMonitorStarter(Os::HWND targetWindow, Setup setup)
    : m_targetWindow(targetWindow), m_setup(std::move(setup))
{
    if (!m_setup.Launch)
        m_setup.Launch = [](const std::filesystem::path& program, const std::vector<std::string>& arguments) {
            return Os::StartDetached(program, arguments);
        };
}

bool TMonitorStarter::Start()
{
    const std::optional<std::filesystem::path> program = FindMonitorProgram(m_setup.DiaryFolder);
    if (!program)
        return false;
    RequestAthletes();
    // The flag is not cleared again, so after a failed write this starter refuses each later Start
    // too.
    if (m_writeFailed)
        return false;   // a monitor without its athletes file would not answer the diary
    // Nobody logged in: the monitor runs on its own, without a manager file.
    std::vector<std::string> arguments;
    if (!m_athletesFile.empty())
        arguments.push_back(m_athletesFile);
    if (!m_setup.Launch(*program, arguments)) {
        DebugTrace() << "TMonitorStarter: cannot start '" << program->string() << "'\n";
        return false;
    }
    return true;
}

void TMonitorStarter::RequestAthletes()
{
    ValueEvents::CreateMonitorFileDataEvent event(
        ValueEvents::CreateMonitorFileData{m_setup.TeamEdition ? TeamAthletesMode : TrainingUserMode, 0});
    ValueEvents::CreateMonitorFileDataEvent::Publisher().Notify(event);
}

void TMonitorStarter::WriteAthletesFile(const ValueEvents::SendMonitorAthleteFileDataEvent& event)
{
    const ValueEvents::MonitorAthleteFileData& data = event.Value();
    const std::string path = (std::filesystem::path(data.Folder) / TAthletesFile::FileName).string();
    if (!TAthletesFile(path).Write(data.Athletes, data.CoachName, data.CoachId, int(m_targetWindow),
                                   m_setup.TeamEdition)) {
        DebugTrace() << "TMonitorStarter: cannot write '" << path << "'\n";
        m_writeFailed = true;
        return;
    }
    // Stored only after a successful write, so Start does not pass on the path of a file that
    // failed.
    m_athletesFile = path;
}

} // namespace Vaskel::Monitor
