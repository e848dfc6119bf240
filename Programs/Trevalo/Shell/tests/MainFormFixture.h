#pragma once
// A main form over the shell tests' real database, with a runtime folder,
// registry and ini file of the test's own, and modal dialogs answered by
// the test: the login dialog logs the chosen user in with the chosen
// password or gives up, other dialogs are recorded and closed.
//
// The forms work with a device link lent for the test: a copy of the real
// device library of its own and device and connection managers over it,
// so that a form's close, which closes them, leaves the process's for the
// next test. The process's binding and connection manager exist before the
// first lent copy, as the configurer of every form reaches them.
#include "Common/OS/IniFile.h"
#include "Common/OS/MainThreadQueue.h"
#include "Common/OS/WindowMessages.h"
#include "Common/OS/tests/RuntimeFolderFixture.h"
#include "Common/Ui/Form.h"
#include "Data/TrData.h"
#include "Programs/Trevalo/LogDetails/Model/ItemController.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"
#include "Programs/Trevalo/Navigator/ZkLoginForm.h"
#include "Programs/Trevalo/Shell/MainForm.h"
#include "Programs/Trevalo/Shell/StartUp.h"
#include "Programs/Trevalo/Shell/TrainingFactoryHolder.h"
#include "Programs/Trevalo/Shell/VersionInfo.h"
#include "Programs/Trevalo/Shell/tests/ShellTestFolder.h"
#include "SDK/ConnectionManager.h"
#include "SDK/DeviceManager.h"
#include "SDK/Dravik.h"
#include "BuildPaths.h"
#include "testing/TestSupport/PrivateLogFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vaskel::Shell::Testing {

// A device link of the test's own, lent to the forms made while it lives.
class LentDeviceLink {
public:
    explicit LentDeviceLink(unsigned long pollingMs)
        : m_library(::Vaskel::Testing::PrivateLogFolder::LibraryCopy(BuildPaths::fenwyrLibrary)), m_connections(pollingMs), m_devices(m_connections)
    {
    }

    ~LentDeviceLink()
    {
        m_devices.close();
        m_connections.close();
    }

    LentDeviceLink(const LentDeviceLink&) = delete;
    LentDeviceLink& operator=(const LentDeviceLink&) = delete;

    DeviceManager& Devices() { return m_devices; }
    TDeviceLinkAssembly::Link Link() { return {&m_devices, &m_connections}; }

private:
    Training::ScopedDravik m_library;
    Training::ConnectionManager m_connections;
    DeviceManager m_devices;
};

class MainFormFixture : public Os::Testing::RuntimeFolderFixture {
protected:
    MainFormFixture()
    {
        ShellTestFolder();
        VersionInfo::SetProgram(VersionInfo("2.3.0.15"));
        std::filesystem::create_directories(m_temp.Path() / "config" / "user");
        std::filesystem::create_directories(m_temp.Path() / "config" / "machine");
        SetEnvironment("XDG_CONFIG_HOME", (m_temp.Path() / "config" / "user").string());
        SetEnvironment("XDG_CONFIG_DIRS", (m_temp.Path() / "config" / "machine").string());
        SetIniFileName(m_temp.Path() / "Trevalix.ini");
        Training::Dravik::instance(0);
        Training::ConnectionManager::Instance();
        LendDeviceLink(Training::ConnectionManager::PollingPeriodMs);
        m_previousHook = Ui::TForm::SetShowModalHook([this](Ui::TForm& form) { Answer(form); });
    }

    ~MainFormFixture() override
    {
        form.reset();
        m_deviceLink.reset();
        Ui::TForm::SetShowModalHook(m_previousHook);
        // The form closed the main thread's queue; the next test gets it open.
        Os::MainThreadQueue::Instance().Open();
        SetIniFileName({});
        for (const auto& [name, value] : m_savedEnvironment) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        VersionInfo::SetProgram(VersionInfo());
    }

    // A main form over the lent device link.
    std::unique_ptr<TfraMain> MakeMainForm() { return std::make_unique<TfraMain>(nullptr, m_deviceLink->Link()); }

    // A fresh lent link polling every pollingMs, for the forms made from now on.
    void LendDeviceLink(unsigned long pollingMs)
    {
        m_deviceLink.reset();
        m_deviceLink = std::make_unique<LentDeviceLink>(pollingMs);
    }

    void SetEnvironment(const std::string& name, const std::string& value)
    {
        const char* previous = std::getenv(name.c_str());
        m_savedEnvironment.emplace_back(name, previous ? std::optional<std::string>(previous) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    static TTrData& Data() { return *TrainingFactory().GetDataModule(); }

    // A new user of the shared database, with a name no other test uses.
    static int NewUser(const std::string& password = {}, bool useTransferWizard = true)
    {
        static int count = 0;
        TCoachAthleteData person;
        person.Type = 0;
        person.Name = "User " + std::to_string(++count);
        person.Password = password;
        person.UseLogTransferWizard = useTransferWizard;
        int id = -1;
        Data().SaveCoachAthlete(id, person);
        return id;
    }

    // An athlete of the user with a maximum heart rate of 190.
    static int NewAthlete(int user, const std::string& name)
    {
        TCoachAthleteData person;
        person.Type = 2;
        person.Name = name;
        person.ParentId = user;
        person.MaxHR = 190;
        int id = -1;
        Data().SaveCoachAthlete(id, person);
        return id;
    }

    SwToolkit::TIniFile Ini() const { return SwToolkit::TIniFile(m_temp.Path() / "Trevalix.ini"); }

    void Remember(bool remember, int userId)
    {
        SwToolkit::TIniFile ini = Ini();
        ini.WriteBool("Settings", "Remember", remember);
        ini.WriteInteger("Settings", "UserToRemember", userId);
    }

    // The login dialog logs this user in with the password; -1 gives up.
    // What the data tree does with a selection of logs of the item type.
    static void SelectLogsAsTheTreeDoes(const std::vector<int>& ids, int itemType)
    {
        Training::ItemController().SelectLogs(ids);
        std::vector<UpperGridData> rows;
        for (int id : ids) {
            UpperGridData row;
            row.itemType = itemType;
            row.itemId = id;
            rows.push_back(row);
        }
        Training::SelectedItemsEvent::Instance();
        Training::SelectedItemsEvent::Publisher().Notify(Training::SelectedItemsEvent(Training::SelectedItems{rows}));
        ValueEvents::MultiselectedItemsEvent::Instance();
        ValueEvents::MultiselectedItemsEvent::Publisher().Notify(
            ValueEvents::MultiselectedItemsEvent(ValueEvents::MultiselectedItems{int(ids.size()), ids}));
    }

    void AnswerLogin(int userId, const std::string& password = {})
    {
        m_loginUser = userId;
        m_loginPassword = password;
    }

    void Answer(Ui::TForm& shown)
    {
        if (auto* login = qobject_cast<Navigator::TfrmZkLogin*>(&shown)) {
            ++loginsShown;
            loginWindowRegistered = Os::FindWindow("TfrmZkLogin") != 0;
            if (whileLoginShows)
                whileLoginShows(*login);
            if (m_loginUser < 0)
                return;   // left open: closed with Cancel
            login->dxUserName->setCurrentIndex(login->dxUserName->findData(m_loginUser));
            login->txtPassword->setText(QString::fromStdString(m_loginPassword));
            login->btnLogin->click();
            return;
        }
        std::string texts;
        for (const QLabel* label : shown.findChildren<QLabel*>())
            if (label->isVisibleTo(&shown) && !label->text().isEmpty())
                texts += label->text().toStdString() + "|";
        messages.push_back(shown.windowTitle().toStdString() + "|" + texts);
    }

    // Makes and shows a new form; its first show logs in.
    void ShowForm()
    {
        form = MakeMainForm();
        form->show();
    }

    // Runs the event loop until the condition holds or a generous bound passes.
    static bool ProcessEventsUntil(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition() && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return condition();
    }

    std::unique_ptr<TfraMain> form;
    // Runs while the login dialog is open, before it is answered.
    std::function<void(Navigator::TfrmZkLogin&)> whileLoginShows;
    int loginsShown = 0;
    bool loginWindowRegistered = false;   // while the last login dialog was shown
    std::vector<std::string> messages;   // caption|texts| of the other dialogs shown

private:
    std::unique_ptr<LentDeviceLink> m_deviceLink;
    Ui::TForm::ShowModalHook m_previousHook;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_savedEnvironment;
    int m_loginUser = -1;
    std::string m_loginPassword;
};

} // namespace Vaskel::Shell::Testing
