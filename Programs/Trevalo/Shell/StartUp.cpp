#include "Programs/Trevalo/Shell/StartUp.h"

#include "Common/OS/FileReplace.h"
#include "Common/OS/IniFile.h"
#include "Common/OS/NamedMutex.h"
#include "Common/OS/RuntimeFolder.h"
#include "Common/OS/WindowMessages.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Common/Ui/Application.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/TranslationRuntime.h"
#include "Programs/Trevalo/Common/AskForm.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/Community/KvTreeFrameAdapter.h"
#include "Programs/Trevalo/DeviceSettings/EditDeviceSettingsForm.h"
#include "Programs/Trevalo/Devices/TransferWizard.h"
#include "Programs/Trevalo/Shell/AboutForm.h"
#include "Programs/Trevalo/Shell/DatabaseFile.h"
#include "Programs/Trevalo/Shell/Edition.h"
#include "Programs/Trevalo/Shell/MainForm.h"
#include "Programs/Trevalo/Navigator/PackageJob.h"
#include "Programs/Trevalo/Shell/ProgressForm.h"
#include "Programs/Trevalo/Shell/ShellTexts.h"
#include "Programs/Trevalo/Shell/SplashForm.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace Vaskel::Shell {
namespace {

// Tells the user that a file the program writes is read-only; the file is
// left as it is.
void ReportReadOnly(const std::filesystem::path& file)
{
    std::error_code error;
    const auto permissions = std::filesystem::status(file, error).permissions();
    if (error || (permissions & std::filesystem::perms::owner_write) != std::filesystem::perms::none)
        return;
    DebugTrace() << "CheckDatabaseFile: '" << file.string() << "' is read-only\n";
    Ui::ShowMessage("The file " + file.string() + " is read-only. Changes cannot be saved.");
}

// The forms made at start-up, in creation order; destroyed in reverse.
// A splash screen frees itself when clicked, hence the guarded pointers.
struct AutoCreatedForms {
    std::unique_ptr<TfraMain> main;
    QPointer<TfrmSplash> splash;
    std::unique_ptr<TfrmProgress> progress;
    std::unique_ptr<TfrmAbout> about;
    std::unique_ptr<TZkfrmAbout> zkAbout;
    QPointer<TfrmZkSplash> zkSplash;
    std::unique_ptr<TfrmAsk> ask;
    std::unique_ptr<Devices::TfrmTransferWizard> transferWizard;
    std::unique_ptr<DeviceSettings::TfrmEditDeviceSettings> editDeviceSettings;

    ~AutoCreatedForms()
    {
        editDeviceSettings.reset();
        frmTransferWizard = nullptr;
        transferWizard.reset();
        ask.reset();
        delete zkSplash.data();
        zkAbout.reset();
        about.reset();
        CommunityUi::SetKvProgressWindow({});
        Navigator::SetPackageProgressWindow({});
        progress.reset();
        delete splash.data();
        main.reset();
    }
};

void MakeStartForms(AutoCreatedForms& forms)
{
    forms.splash = new TfrmSplash();
    forms.progress = std::make_unique<TfrmProgress>();
    frmProgress = forms.progress.get();
    // The community exchanges wait in it, with its Cancel button.
    CommunityUi::SetKvProgressWindow(ExchangeWaitWindow());
    // So do the package imports and exports of the training-data tree.
    const CommunityUi::KvProgressWindow wait = ExchangeWaitWindow();
    Navigator::SetPackageProgressWindow({wait.Show, wait.Close, wait.OfferCancel, wait.Widget});
    // The send dialog, the printed log, the EPOC calculator and the community
    // account dialog join the list here with their parts.
    forms.about = std::make_unique<TfrmAbout>();
    forms.zkAbout = std::make_unique<TZkfrmAbout>();
    forms.zkSplash = new TfrmZkSplash();
    // The batch analysis dialog follows here.
    forms.ask = std::make_unique<TfrmAsk>();
    frmAsk = forms.ask.get();
}

// The device dialogs: opened from the main window only, made once it is on
// the screen.
void MakeDeviceDialogs(AutoCreatedForms& forms)
{
    // Over the main window, which owns it as its dialog (it opens centred on it).
    forms.transferWizard = std::make_unique<Devices::TfrmTransferWizard>(
        fraMain, ZkTools::CommonModels::Instance().EditionFlag().GetValue());
    frmTransferWizard = forms.transferWizard.get();
    forms.editDeviceSettings = std::make_unique<DeviceSettings::TfrmEditDeviceSettings>();
    DeviceSettings::frmEditDeviceSettings = forms.editDeviceSettings.get();
}

int RunApplication(const std::string& commandLine)
{
    if (IsMonitorRequest(commandLine))
        RecordMonitorRequest();
    Ui::TApplication application;
    // Before the first message box, which carries the title.
    application.SetTitle(ApplicationTitle(CurrentEdition()));
    if (!CheckDatabaseFile())
        return 1;
    application.ProcessMessages();

    AutoCreatedForms forms;
    forms.main = std::make_unique<TfraMain>();
    fraMain = forms.main.get();
    application.SetMainForm(fraMain);
    // Nothing needs the other forms before the user has logged in: they are
    // made once the login is on the screen.
    fraMain->SetBeforeFrames([&forms] { MakeStartForms(forms); });
    fraMain->SetAfterFirstPaint([&forms] { MakeDeviceDialogs(forms); });
    fraMain->show();
    application.Run();
    application.SetMainForm(nullptr);
    return 0;
}

} // namespace

std::string CommandLine(int argc, char** argv)
{
    return CommandLine(std::vector<std::string>(argv + std::min(argc, 1), argv + std::max(argc, 1)));
}

std::string CommandLine(const std::vector<std::string>& arguments)
{
    std::string line;
    for (std::size_t i = 0; i < arguments.size(); ++i)
        line += (i > 0 ? " " : "") + arguments[i];
    return line;
}

bool IsMonitorRequest(const std::string& commandLine)
{
    return commandLine == MonitorKeyword;
}

std::filesystem::path ProgramFolder()
{
    return Ui::TApplication::ExeName().parent_path();
}

namespace {
std::filesystem::path& ChosenIniFile()
{
    static std::filesystem::path file;
    return file;
}
} // namespace

void SetIniFileName(const std::filesystem::path& file)
{
    ChosenIniFile() = file;
}

std::filesystem::path IniFileName()
{
    if (!ChosenIniFile().empty())
        return ChosenIniFile();
    std::filesystem::path file = Ui::TApplication::ExeName();
    file.replace_extension(".ini");
    return file;
}

void RecordMonitorRequest()
{
    SwToolkit::TIniFile ini(IniFileName());
    if (!ini.WriteInteger("Settings", "Monitor", 1))
        DebugTrace() << "Cannot write [Settings] Monitor to '" << ini.FileName().string() << "'\n";
}

bool ActivateRunningInstance(const std::string& commandLine)
{
    Os::HWND window = Os::FindWindow("TfrmZkLogin");
    if (window == 0) {
        window = Os::FindWindow("TfraMain");
        if (window == 0) {
            Ui::ShowMessage(ShellText(IdProgramBusy));
            return false;
        }
    }
    if (IsMonitorRequest(commandLine))
        RecordMonitorRequest();
    Os::RestoreAndBringToFront(window);
    return true;
}

bool WaitForEndingInstance(Os::TNamedMutex& mutex, std::chrono::milliseconds bound)
{
    try {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (mutex.HolderClosing()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            if (mutex.Acquire(std::min(left, std::chrono::milliseconds(200))))
                return true;
        }
        // Ended between the two looks, or running on.
        return mutex.Acquire(std::chrono::milliseconds(0));
    } catch (const std::system_error&) {
        return false;   // the lock files cannot be used: handed over as before
    }
}

bool CheckDatabaseFile()
{
    Ui::Application().SetHint(VersionInfo::Program().VersionText(false, true, true, true));
    const std::filesystem::path folder = ProgramFolder();
    const std::optional<std::filesystem::path> file = FindDatabaseFile(folder);
    if (!file) {
        Ui::ShowMessage(FormatShellText(IdDatabaseMissing, (folder / DatabaseFileName).string()));
        return false;
    }
    SetDatabaseFile(*file);
    // A save cut short by a crash or a kill leaves its temporary file beside
    // the logs, as large as the log; the next start removes those of ended
    // processes.
    if (const int removed = Os::RemoveStaleTemporaries(file->parent_path().string()); removed > 0)
        DebugTrace() << "CheckDatabaseFile: removed " << removed << " temporary file(s) of ended saves\n";
    if (std::filesystem::exists(*file)) {
        ReportReadOnly(*file);
        if (std::filesystem::exists(IniFileName()))
            ReportReadOnly(IniFileName());
    }
    return true;
}

std::filesystem::path SecondStartLogFile()
{
    try {
        return Os::RuntimeFolder() / SecondStartLogName;
    } catch (const std::system_error&) {
        return std::filesystem::temp_directory_path() / SecondStartLogName;
    }
}

namespace {

// How long a start waits for an ending program (its exit takes seconds).
constexpr std::chrono::seconds EndingInstanceWait(30);

} // namespace

int RunTrevalix(int argc, char** argv, const VersionInfo& version)
{
    VersionInfo::SetProgram(version);
    // Whether another start runs is known before any line is logged: a
    // second start writes its own log, so that the running program's log
    // (open at its offset) is never emptied under it.
    std::unique_ptr<Os::TNamedMutex> mutex;   // held until the process ends
    std::string mutexFailure;
    try {
        mutex = std::make_unique<Os::TNamedMutex>(ProductName);
    } catch (const std::system_error& error) {
        mutexFailure = error.what();
    }
    // A start made while the running program ends waits for it to end and
    // then starts: handed to a program that is going away, it would be lost.
    const bool second = mutex && mutex->AlreadyExists() && !WaitForEndingInstance(*mutex, EndingInstanceWait);
    SetErrorLogFile((second ? SecondStartLogFile() : ProgramFolder() / "ErrorLog.txt").string());
    DebugTrace() << "========= Started " << ProductName << " " << version.VersionText(false, true, true, true) << "."
                 << version.GetBuild() << " =========\n";
    if (!mutexFailure.empty())
        DebugTrace() << "Single-instance check not possible: " << mutexFailure << "\n";
    std::vector<std::string> arguments(argv + std::min(argc, 1), argv + std::max(argc, 1));
    const Edition edition = ChooseEdition(arguments, IniFileName());
    SetEdition(edition);
    DebugTrace() << "Edition: " << (edition == Edition::Coach ? "coach" : "training") << "\n";
    const std::string commandLine = CommandLine(arguments);
    QApplication qtApplication(argc, argv);
    // From the moment the program starts to end, a new start waits for it.
    const auto markClosing = [&mutex] {
        if (mutex)
            mutex->MarkClosing();
    };
    QObject::connect(&qtApplication, &QCoreApplication::aboutToQuit, markClosing);

    if (second) {
        ActivateRunningInstance(commandLine);
        return 0;
    }
    try {
        // The language chosen last time applies from the first form on.
        Ui::LoadDefaultLocale();
        return RunApplication(commandLine);
    } catch (const std::exception& error) {
        Ui::TApplication reporter;
        reporter.ShowException(error);
    } catch (...) {
        Ui::TApplication reporter;
        reporter.ShowException(std::runtime_error(""));
    }
    return 0;
}

} // namespace Vaskel::Shell
