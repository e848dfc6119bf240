// Every list of Pulsora whose rows a user ticks, ticked and unticked row by
// row on the offscreen platform with the program's own windows: the belts
// list (whose Assign box pairs the belt and so removes its own row), the
// paired athletes, and the athletes window's two lists (whose "Monitoring
// Only" box refills its own list). Modal windows that a tick opens are
// answered as a user would (in the belt dialog the first athlete, then OK). The managers are
// process-wide: the suite runs in a process of its own.
// Before Qt: the stick has a member named emit.
#include "testing/SimulatedDevices/SimulatedAntStick.h"

#include "Programs/Monitor/ApplicationManager/AppConfigurer.h"
#include "Programs/Monitor/ApplicationManager/ApplicationManager.h"
#include "Programs/Monitor/BeltManager/BeltManager.h"
#include "Programs/Monitor/MainForm/MonitorMainForm.h"
#include "Programs/Monitor/Pulsora/MonitorWiring.h"
#include "MonitorLink/Files/TAthletesFile.h"

#include "Common/SWToolkit/ErrorLog.h"
#include "Common/Ui/Application.h"
#include "Common/Ui/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

using namespace Vaskel::Monitor;
namespace fs = std::filesystem;

constexpr int ClickedBelts = 3;

MonitorAthleteData FromDiary(const char* name, int id)
{
    MonitorAthleteData athlete;
    CopyText(athlete.Name, name);
    athlete.ID = id;
    athlete.MaxHR = 190;
    athlete.HRZoneValue3 = 150;
    return athlete;
}

// Ticks every tickable cell of every tree list under the root and unticks
// it again, letting queued work run after each click; rows that a click
// removed are skipped. Counts the clicks.
int ClickEveryBox(QWidget* root)
{
    int clicks = 0;
    for (QTreeWidget* found : root->findChildren<QTreeWidget*>()) {
        QPointer<QTreeWidget> tree(found);
        for (int row = 0; tree && row < tree->topLevelItemCount(); ++row)
            for (int column = 0; tree && column < tree->columnCount(); ++column)
                for (int pass = 0; pass < 2; ++pass) {
                    if (!tree || row >= tree->topLevelItemCount())
                        break;
                    QTreeWidgetItem* item = tree->topLevelItem(row);
                    if (!(item->flags() & Qt::ItemIsUserCheckable) || !item->data(column, Qt::CheckStateRole).isValid())
                        break;
                    item->setCheckState(column, item->checkState(column) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
                    ++clicks;
                    QCoreApplication::processEvents();
                }
    }
    return clicks;
}

// The monitor's managers write the coach's folder (beside the test program)
// once more as the process ends: it is removed after them, by a handler
// registered before they exist.
char g_coachFolder[4096];
void RemoveCoachFolder()
{
    std::error_code error;
    fs::remove_all(g_coachFolder, error);
}

class ListClicks : public testing::Test {
protected:
    ListClicks()
    {
        char temp[] = "/tmp/list-clicks-XXXXXX";
        folder = ::mkdtemp(temp);
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
            fs::create_directories(folder / name);
            fs::permissions(folder / name, fs::perms::owner_all);
            ::setenv(name, (folder / name).c_str(), 1);
        }
        Vaskel::SetErrorLogFile((folder / "Monitor_Errors.txt").string());
        for (int i = 0; i < ClickedBelts; ++i)
            receiver.addTeamBelt(Vaskel::Testing::SimulatedBelt(std::uint16_t(101 + i), 60 + 5 * i, 90 + 5 * i));
        ::setenv("TREVALIX_SERIAL_PORTS",
                 ("COM" + std::to_string(receiver.portNumber()) + "=" + receiver.path() + "," + ReceiverName).c_str(),
                 1);
        // The diary's athletes, with a coach of this run's own (its folder
        // lies beside the test program).
        coach = "Clicks " + std::to_string(::getpid());
        const std::string coachFolder = (Vaskel::Ui::TApplication::ExeName().parent_path() / coach).string();
        if (coachFolder.size() < sizeof g_coachFolder) {
            coachFolder.copy(g_coachFolder, coachFolder.size());
            std::atexit(RemoveCoachFolder);
        }
        const fs::path managerFile = folder / TAthletesFile::FileName;
        TAthletesFile(managerFile.string())
            .Write({FromDiary("Anna", 11), FromDiary("Bert", 12), FromDiary("Cleo", 13)}, coach, 12, 0, true);
        AppConfigurer::SetManagerFilePath(managerFile.string());
        Vaskel::Ui::SetMessageAnswer([](const Vaskel::Ui::MessageRequest&) { return int(Vaskel::Ui::mrOk); });
    }
    ~ListClicks() override
    {
        // The receiver search outlives the test: no setting may name the
        // receiver's terminal once it is gone.
        ::unsetenv("TREVALIX_SERIAL_PORTS");
        Vaskel::Ui::SetMessageAnswer({});
        Vaskel::SetErrorLogFile("");
        std::error_code error;
        fs::remove_all(folder, error);
    }

    static constexpr const char* ReceiverName = "Vaskel Orb Team USB Receiver";
    Vaskel::Testing::SimulatedAntStick receiver{983, ReceiverName, 250};
    fs::path folder;
    std::string coach;
};

TEST_F(ListClicks, EveryTickableRowOfEveryListTicksAndUnticks)
{
    int dialogClicks = 0;
    int dialogs = 0;
    {
        TMonitorMainForm form(ProgramWindows());
        form.show();
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return BeltManager::Instance().ActiveBeltsModel().GetValue().size() == ClickedBelts; }, 30000));

        // A modal window a click opens: its own lists clicked, then accepted.
        bool answering = false;
        QTimer modal;
        QObject::connect(&modal, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || answering)
                return;
            answering = true;
            ++dialogs;
            dialogClicks += ClickEveryBox(dialog);
            // The belt dialog: the first athlete offered, then OK.
            for (QComboBox* choice : dialog->findChildren<QComboBox*>())
                if (choice->count() > 0 && choice->currentIndex() < 0) {
                    choice->setCurrentIndex(0);
                    emit choice->activated(0);
                }
            auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("btnOk"));
            if (ok && ok->isVisible() && ok->isEnabled())
                ok->click();
            else
                dialog->accept();
            answering = false;
        });
        modal.start(20);

        // The belts list's Assign box opens the belt dialog, whose pairing
        // takes the row away.
        const int formClicks = ClickEveryBox(&form);
        EXPECT_GE(formClicks, ClickedBelts);
        EXPECT_GE(dialogs, 1);
        EXPECT_FALSE(ApplicationManager::Instance().PairedAthletesModel().GetValue().empty());
        // With a belt paired, the paired athletes list has boxes too.
        EXPECT_GT(ClickEveryBox(&form), 0);

        // The athletes window: "Monitoring Only" of each diary athlete on
        // and off again.
        const auto before = ApplicationManager::Instance().ManagerAthletesModel().GetValue();
        form.edAthletes->trigger();
        EXPECT_GE(dialogClicks, 2 * 3);
        const auto after = ApplicationManager::Instance().ManagerAthletesModel().GetValue();
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i].MonitoringOnly, before[i].MonitoringOnly) << after[i].Name;
        modal.stop();
    }
}

} // namespace
