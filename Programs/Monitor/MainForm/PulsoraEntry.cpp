#include "Programs/Monitor/MainForm/PulsoraEntry.h"

#include "Programs/Monitor/ApplicationManager/AppConfigurer.h"
#include "Programs/Monitor/MainForm/MonitorMainForm.h"

#include "Common/OS/NamedMutex.h"
#include "Common/OS/WindowMessages.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Common/SWToolkit/LocaleSettings.h"
#include "Common/Ui/Application.h"

#include <QApplication>

#include <exception>
#include <fstream>
#include <iterator>
#include <system_error>
#include <memory>

namespace Vaskel::Monitor {

namespace {

constexpr std::uintmax_t LongestKeptRun = 1 << 20;

// Leaves in the log only the last run before this one (at most its last
// megabyte), so a crashed run's lines survive the next start and the file
// does not grow from run to run.
void KeepLastRun(const std::filesystem::path& log)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(log, error)))
        return;
    std::string text;
    {
        std::ifstream file(log, std::ios::binary);
        const std::uintmax_t size = std::filesystem::file_size(log, error);
        if (error)
            return;
        if (size > LongestKeptRun)
            file.seekg(std::streamoff(size - LongestKeptRun));
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    const std::size_t run = text.rfind("------------------- Error Log ");
    if (run != std::string::npos && (run == 0 || text[run - 1] == '\n'))
        text.erase(0, run);
    const std::filesystem::path trimmed = log.string() + ".new";
    {
        std::ofstream file(trimmed, std::ios::binary | std::ios::trunc);
        file << text;
        if (!file.flush())
            return;
    }
    std::filesystem::rename(trimmed, log, error);
}

} // namespace

void StartErrorLog(const std::filesystem::path& programFolder, const std::string& managerFile)
{
    const std::filesystem::path log = programFolder / "Monitor_Errors.txt";
    KeepLastRun(log);
    SetErrorLogAppend(true);
    SetErrorLogFile(log.string());
    DebugTrace() << "Starting Vaskel Monitor\n";
    DebugTrace() << "Manager file: " << managerFile << "\n";
}

std::string ManagerFileArgument(int argc, char** argv)
{
    return argc > 1 && argv[1] != nullptr ? std::string(argv[1]) : std::string();
}

int RunPulsora(int argc, char** argv, MonitorDialogs dialogs)
{
    std::unique_ptr<Os::TNamedMutex> instance;
    try {
        instance = std::make_unique<Os::TNamedMutex>("Pulsora");
    } catch (const std::exception&) {
        // Without a runtime folder there is no second copy to find either.
    }
    if (instance && instance->AlreadyExists()) {
        // Opening the log here would empty the running copy's.
        if (const Os::HWND window = Os::FindWindow("TMonitorMainForm"))
            Os::RestoreAndBringToFront(window);
        return 0;
    }
    // Numbers are shown and read with the user's decimal separator.
    SwToolkit::LocaleSettings::Instance();
    const std::string managerFile = ManagerFileArgument(argc, argv);
    StartErrorLog(Ui::TApplication::ExeName().parent_path(), managerFile);
    AppConfigurer::SetManagerFilePath(managerFile);
    QApplication application(argc, argv);
    Ui::TApplication vcl;
    try {
        vcl.SetTitle("Vaskel Monitor");
        TMonitorMainForm form(std::move(dialogs));
        vcl.SetMainForm(&form);
        form.show();
        QObject::connect(&application, &QApplication::lastWindowClosed, &application, &QApplication::quit);
        application.exec();
        vcl.SetMainForm(nullptr);
    } catch (const std::exception& error) {
        vcl.ShowException(error);
    } catch (...) {
        vcl.ShowException(std::runtime_error(""));
    }
    return 0;
}

} // namespace Vaskel::Monitor
