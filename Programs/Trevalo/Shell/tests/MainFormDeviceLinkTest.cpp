// The main form's device link end to end: a simulated K7 holding three
// recordings on a pseudo-terminal, found by the real device library through
// the form's device and connection managers, shows in the device frame with
// its logs and in the device settings; the transfer wizard is asked for; logs
// chosen in the device frame's tree and transferred with its button are
// stored and analysed in the background; and closing the form while the
// watch is connected takes the link down. Then the requests of the device
// parts that the form answers: the wizard, the personal values question and
// the Connect command.
#include "Common/Db/ADOQuery.h"
#include "Common/Storage/TrainingLogFields.h"
#include "Common/Ui/MessageBox.h"
#include "Data/CoachAthleteHandler.h"
#include "Programs/Trevalo/DeviceSettings/DeviceSettingsFrame.h"
#include "Programs/Trevalo/DeviceSettings/Model/SettingsController.h"
#include "Programs/Trevalo/DeviceSettings/SynchPropertiesForm.h"
#include "Programs/Trevalo/Devices/DeviceFrame.h"
#include "Programs/Trevalo/Devices/TransferWizard.h"
#include "Programs/Trevalo/Navigator/TreeFrame.h"
#include "Programs/Trevalo/Navigator/LocalDataFrame.h"
#include "Programs/Trevalo/Shell/tests/MainFormFixture.h"
#include "SDK/DevicePolicy/TrevaloDevicePolicy.h"
#include "testing/SimulatedDevices/SimulatedK7Family.h"

#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Vaskel;
using namespace Vaskel::Shell;

namespace {

using SimulatedK7Family = Vaskel::Testing::SimulatedK7Family;

constexpr int Recordings = 3;
constexpr int Beats = 300;

// The n-th recording: five minutes of steady beats on day 17 + n.
SimulatedK7Family::Log Recording(int n)
{
    SimulatedK7Family::Log log;
    log.day = 17 + n;
    log.durationMinutes = 5;
    log.hrMin = 60, log.hrAvg = 60, log.hrMax = 60;
    log.rr.assign(Beats, 1000);
    return log;
}

class MainFormDeviceLinkTest : public Shell::Testing::MainFormFixture {
protected:
    MainFormDeviceLinkTest()
    {
        for (int n = 0; n < Recordings; ++n)
            m_watch.addLog(Recording(n));
        // The library finds the cable among the extra ports a user may list.
        SetEnvironment("TREVALIX_SERIAL_PORTS", "COM962=" + m_watch.path() + ",Vaskel USB Serial Port;");
        LendDeviceLink(200);
        frmTransferWizard = &m_wizard;
        m_user = NewUser();
        Remember(true, m_user);
    }

    ~MainFormDeviceLinkTest() override
    {
        form.reset();
        frmTransferWizard = nullptr;
    }

    // Runs the event loop until the condition holds; reading and analysing
    // take a while under the sanitizers, hence the wide bound.
    static bool Await(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (!condition() && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return condition();
    }

    QAbstractItemModel* Tree() const { return form->fraDevice->tree->GetTreeList()->model(); }

    // The log nodes under the first device node, top to bottom.
    std::vector<QModelIndex> LogNodes() const
    {
        std::vector<QModelIndex> nodes;
        if (form->fraDevice == nullptr || Tree()->rowCount() == 0)
            return nodes;
        const QModelIndex device = Tree()->index(0, 0);
        for (int row = 0; row < Tree()->rowCount(device); ++row)
            nodes.push_back(Tree()->index(row, 0, device));
        return nodes;
    }

    bool WatchShown() const { return LogNodes().size() == Recordings; }

    static std::size_t ListedSettings()
    {
        return SwToolkit::TSingleton<DeviceSettings::SettingsController>::Instance().devices.GetValue().size();
    }

    // Item ID and Type of the logs filed under the user (downloaded: 6, 11
    // or 12; analysed: 3).
    std::vector<std::pair<int, int>> UserLogs() const
    {
        std::vector<std::pair<int, int>> logs;
        Db::TADOQuery query(&Data().Cnn);
        query.SetSQL("SELECT ID, Type FROM Item WHERE Type IN (3, 6, 11, 12) AND ParentId = " + std::to_string(m_user)
                     + " ORDER BY ID");
        query.Open();
        for (; !query.Eof(); query.Next())
            logs.emplace_back(query.Fields(0).AsInteger(), query.Fields(1).AsInteger());
        return logs;
    }

    bool WizardAskedFor() const
    {
        return std::any_of(messages.begin(), messages.end(),
                           [](const std::string& shown) { return shown.rfind("Transfer wizard|", 0) == 0; });
    }

    SimulatedK7Family m_watch{962, SimulatedK7Family::Model::K7, 20081405};
    Devices::TfrmTransferWizard m_wizard{nullptr, false};
    std::vector<std::string> m_boxes;
    Ui::ScopedMessageAnswer m_answer{[this](const Ui::MessageRequest& request) {
        m_boxes.push_back(request.text);
        return int(request.buttons & Ui::mbYes ? Ui::mrYes : Ui::mrOk);
    }};
    int m_user = -1;
};

TEST_F(MainFormDeviceLinkTest, ConnectedWatchShowsWithItsLogsAndAsksForTheWizard)
{
    ShowForm();
    ASSERT_NE(form->fraDevice, nullptr);
    EXPECT_EQ(form->fraDevice->parentWidget(), form->panDevice);
    EXPECT_EQ(form->fraDeviceSettings->parentWidget(), form->panBottom);

    ASSERT_TRUE(Await([&] { return WatchShown(); }));
    EXPECT_EQ(Tree()->rowCount(), 1);
    ASSERT_EQ(form->DevicePolicy()->getDevices().size(), 1u);
    EXPECT_EQ(ListedSettings(), 1u);
    // The new user's coach row keeps the wizard on: it opens once the
    // controller's notification has returned.
    EXPECT_TRUE(Await([&] { return WizardAskedFor(); }));
}

TEST_F(MainFormDeviceLinkTest, LogsChosenInTheDeviceTreeAreStoredAndAnalysedInTheBackground)
{
    ShowForm();
    ASSERT_TRUE(Await([&] { return WatchShown(); }));
    // The navigator shows the user: the logs go there.
    ValueEvents::OnItemChangeEvent user(ValueEvents::OnItemChange{0, m_user, m_user});
    ValueEvents::OnItemChangeEvent::Publisher().Notify(user);

    // As a user does it: open the watch's node, click the first log and
    // Ctrl-click the others, then press Download once the tree has reported.
    QTreeView* list = form->fraDevice->tree->GetTreeList();
    const QRect watchRow = list->visualRect(Tree()->index(0, 0));
    ASSERT_FALSE(watchRow.isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(watchRow.left() - list->indentation() / 2, watchRow.center().y()));
    ASSERT_TRUE(list->isExpanded(Tree()->index(0, 0)));
    const std::vector<QModelIndex> logs = LogNodes();
    for (std::size_t n = 0; n < logs.size(); ++n) {
        const QRect row = list->visualRect(logs[n]);
        ASSERT_FALSE(row.isEmpty()) << "log row " << n << " is not shown";
        QTest::mouseClick(list->viewport(), Qt::LeftButton, n == 0 ? Qt::NoModifier : Qt::ControlModifier,
                          row.center());
    }
    ASSERT_TRUE(Await([&] { return form->fraDevice->btnDownloadSelected->isEnabled(); }));
    QTest::mouseClick(form->fraDevice->btnDownloadSelected, Qt::LeftButton);
    EXPECT_EQ(form->statusPanel0->text().toStdString(), "Loading logs..." + std::to_string(Recordings));

    // Analysed logs become Type 3.
    ASSERT_TRUE(Await([&] {
        const auto logs = UserLogs();
        return logs.size() == Recordings
            && std::all_of(logs.begin(), logs.end(), [](const auto& log) { return log.second == 3; });
    }));
    for (const auto& [id, type] : UserLogs()) {
        SCOPED_TRACE("log " + std::to_string(id));
        Training::TrainingLogFields stored(
            (Shell::Testing::ShellTestFolder() / "Data" / ("Log" + std::to_string(id) + ".dat")).string());
        EXPECT_FALSE(stored.IbiSamples.Get().empty());
        EXPECT_TRUE(stored.LogAnalyzed.Get());
    }
    // The download count went back to empty.
    EXPECT_TRUE(form->statusPanel0->text().isEmpty());
    EXPECT_TRUE(m_boxes.empty());
}

// The navigator selects the user itself at the login and reports no item:
// a log chosen in the device tree can be transferred at once, under the
// user, without a click on the user first.
TEST_F(MainFormDeviceLinkTest, ALogChosenAfterTheLoginIsTransferredToTheUserTheNavigatorShows)
{
    ShowForm();
    ASSERT_TRUE(Await([&] { return WatchShown(); }));
    QTreeView* list = form->fraDevice->tree->GetTreeList();
    list->expand(Tree()->index(0, 0));
    const QRect row = list->visualRect(LogNodes().front());
    ASSERT_FALSE(row.isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    ASSERT_TRUE(Await([&] { return form->fraDevice->LogSelected(); }));
    ASSERT_TRUE(form->fraDevice->btnDownloadSelected->isEnabled());
    QTest::mouseClick(form->fraDevice->btnDownloadSelected, Qt::LeftButton);
    // Stored under the user and analysed there.
    EXPECT_TRUE(Await([&] {
        const auto logs = UserLogs();
        return logs.size() == 1 && logs[0].second == 3;
    }));
}

TEST_F(MainFormDeviceLinkTest, AWatchLogDraggedOntoAnAthleteIsDownloadedUnderHim)
{
    TCoachAthleteData person;
    person.Type = 2;
    person.Name = "Anna";
    person.ParentId = m_user;
    int athlete = -1;
    Data().SetCurrentCoach(m_user);
    SwToolkit::TSingleton<Vaskel::TCoachAthleteHandler>::Instance().SetLoggedUser(m_user);
    Data().SaveCoachAthlete(athlete, person);
    ShowForm();
    ASSERT_TRUE(Await([&] { return WatchShown(); }));
    ASSERT_TRUE(Await([&] { return form->fraLocalData->Tree()->GetItemData(athlete) != nullptr; }));

    Navigator::TTreeData* log = form->fraDevice->tree->NodeData(LogNodes().front());
    Navigator::TTreeDataList dragged{log};
    Navigator::TTreeData* target = form->fraLocalData->Tree()->GetItemData(athlete);
    bool accept = false;
    form->fraLocalData->DragOver(form->fraDevice->tree, dragged, target, accept);
    ASSERT_TRUE(accept);
    form->fraLocalData->DragDrop(form->fraDevice->tree, form->fraLocalData->Tree(), dragged, target);
    ASSERT_TRUE(Await([&] {
        Db::TADOQuery query(&Data().Cnn);
        query.SetSQL("SELECT count(*) FROM Item WHERE Type IN (3, 6, 11, 12) AND ParentId = ?");
        query.Parameters().Add(athlete);
        query.Open();
        return query.Fields(0).AsInteger() == 1;
    }));
}

TEST_F(MainFormDeviceLinkTest, ClosingWhileTheWatchIsConnectedTakesTheLinkDown)
{
    ShowForm();
    ASSERT_TRUE(Await([&] { return WatchShown(); }));
    ASSERT_TRUE(form->CloseForm());
    EXPECT_TRUE(form->Closed());
    EXPECT_EQ(form->fraDevice, nullptr);
    EXPECT_EQ(form->fraDeviceSettings, nullptr);
    EXPECT_EQ(form->DevicePolicy(), nullptr);
    // The settings models hold no device of the closed link.
    EXPECT_EQ(ListedSettings(), 0u);
    // The wizard no longer follows the gone policy; asking for it does nothing.
    EXPECT_FALSE(form->RunTransferWizard());
    form.reset();
}

// The requests that reach the main form from the device link's parts,
// without a watch.
class MainFormDeviceRequestsTest : public Shell::Testing::MainFormFixture {
protected:
    MainFormDeviceRequestsTest() { frmTransferWizard = &m_wizard; }

    ~MainFormDeviceRequestsTest() override
    {
        form.reset();
        frmTransferWizard = nullptr;
    }

    int WizardShows() const
    {
        return static_cast<int>(std::count_if(messages.begin(), messages.end(), [](const std::string& shown) {
            return shown.rfind("Transfer wizard|", 0) == 0;
        }));
    }

    Devices::TfrmTransferWizard m_wizard{nullptr, false};
};

TEST_F(MainFormDeviceRequestsTest, WizardRequestOpensItOnlyAfterTheFirstShowAndWhenTheCoachRowWantsIt)
{
    struct Case {
        const char* name;
        bool useTransferWizard;
        bool shown;
        int shows;
    };
    const Case cases[] = {
        {"wanted after the first show", true, true, 1},
        {"switched off by the user", false, true, 0},
        {"before the first show", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        Remember(true, NewUser({}, c.useTransferWizard));
        Os::MainThreadQueue::Instance().Open();
        form = MakeMainForm();
        if (c.shown)
            form->show();
        ValueEvents::ShowTransferWizardEvent request {ValueEvents::ShowTransferWizard {}};
        ValueEvents::ShowTransferWizardEvent::Publisher().Notify(request);
        // Not inside the publisher's notification: queued.
        EXPECT_EQ(WizardShows(), 0);
        if (c.shows > 0) {
            EXPECT_TRUE(ProcessEventsUntil([&] { return WizardShows() == c.shows; }));
        }
        // The queued opening has had its turn.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(WizardShows(), c.shows);
        form.reset();
    }
}

TEST_F(MainFormDeviceRequestsTest, ConnectToDeviceCommandShowsTheWizardWhateverTheCoachRowSays)
{
    Remember(true, NewUser({}, false));
    ShowForm();
    ASSERT_TRUE(form->acConnectToDevice->isEnabled());
    form->acConnectToDevice->trigger();
    EXPECT_EQ(WizardShows(), 1);
}

TEST_F(MainFormDeviceRequestsTest, PersonalValuesOfAWatchAreTakenOnlyAfterYes)
{
    struct Case {
        const char* name;
        bool clickYes;
        bool accepted;
    };
    const Case cases[] = {{"Yes", true, true}, {"No", false, false}};
    Remember(true, NewUser());
    ShowForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        Ui::TForm::SetShowModalHook([&](Ui::TForm& shown) {
            auto* dialog = qobject_cast<DeviceSettings::TfrmSynchProperties*>(&shown);
            if (dialog == nullptr)
                return;
            ++asked;
            (c.clickYes ? dialog->btnOk : dialog->btnNo)->click();
        });
        bool accepted = !c.accepted;
        DevicePersonalData device;
        device.WeightDiffers = true;
        ValueEvents::ConfirmSettingsSynchroEvent question(
            ValueEvents::ConfirmSettings {device, DevicePersonalData {}, &accepted});
        ValueEvents::ConfirmSettingsSynchroEvent::Publisher().Notify(question);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(accepted, c.accepted);
    }
}

} // namespace
