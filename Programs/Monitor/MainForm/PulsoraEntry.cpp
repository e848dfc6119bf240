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
#include <memory>

namespace Vaskel::Monitor {

void StartErrorLog(const std::filesystem::path& programFolder, const std::string& managerFile)
{
    SetErrorLogFile((programFolder / "Monitor_Errors.txt").string());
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
