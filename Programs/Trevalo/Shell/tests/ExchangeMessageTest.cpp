// Connect to a community service that refuses, with the program's own wait
// window: the message of the failed exchange is the active window, the wait
// window is not over it, the user answers it, and the diary goes on.
#include "Programs/Trevalo/Shell/ProgressForm.h"

#include "Community/KvTree_Training.h"
#include "Community/tests/ScriptedService.h"
#include "Programs/Trevalo/Common/AskForm.h"
#include "Programs/Trevalo/Community/KvTreeFrameAdapter.h"
#include "Programs/Trevalo/Community/KvcomFrame.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace Vaskel::Shell {
namespace {

using Community::Support::ScriptedService;

QMessageBox* OpenBox()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
            return box;
    return nullptr;
}

// The service's address, the program's wait window as the shell installs it,
// and the main window with the community frame.
class ExchangeMessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(folder.Path() / "work");
        folder.WriteFile("Trevalix.ini", "[Kestrova]\nAddressType=3\nAddress=" + service.Url() + "\n");
        frmProgress = &progress;
        CommunityUi::SetKvProgressWindow(ExchangeWaitWindow());
        window.resize(800, 600);
        kvcom = new CommunityUi::TfraKvcom(&window, [this](Navigator::TfraTree* tree) {
            return std::make_unique<Community::KvTree_Training>(
                std::make_unique<CommunityUi::TKvTreeFrameAdapter>(tree),
                std::make_unique<CommunityUi::TKvProgressAdapter>(), folder.Path() / "Trevalix.ini",
                folder.Path() / "work");
        });
        // No account is kept here: the one the connect asks for.
        kvcom->AskAccount = [](std::string& userName, std::string& password) {
            userName = "anna";
            password = "pw";
            return true;
        };
        window.show();
        QApplication::setActiveWindow(&window);
    }
    void TearDown() override
    {
        CommunityUi::SetKvProgressWindow({});
        frmProgress = nullptr;
    }

    Community::Support::ScratchFolder folder;
    ScriptedService service{folder};
    TfrmProgress progress;
    QWidget window;
    CommunityUi::TfraKvcom* kvcom = nullptr;   // owned by the window
};

TEST_F(ExchangeMessageTest, TheMessageOfAFailedConnectIsInFrontOfTheWaitWindowAndAnswered)
{
    service.Script("R6001A", "HTTP500");
    struct Seen {
        bool box = false;
        bool active = false;
        bool waitShown = false;
        bool covered = false;
        std::string waitText;
    } seen;
    bool answered = false;
    // The main thread is inside the refresh, in the box's own loop: a timer
    // of that loop finds the box, looks, and presses OK as a user would.
    // Without a box (or a box nobody can answer) the refresh still ends.
    QTimer look;
    const auto start = std::chrono::steady_clock::now();
    QObject::connect(&look, &QTimer::timeout, [&] {
        QMessageBox* box = OpenBox();
        if (box == nullptr || seen.box) {
            if (box != nullptr && std::chrono::steady_clock::now() - start > std::chrono::seconds(20))
                box->done(QMessageBox::Ok);   // held back from the user: the test fails, not hangs
            return;
        }
        // The window system's word on the box's activation comes as an event.
        QApplication::processEvents();
        seen.box = true;
        seen.active = QApplication::activeWindow() == box;
        seen.waitShown = progress.isVisible();
        seen.covered = progress.isVisible() && progress.frameGeometry().intersects(box->frameGeometry());
        seen.waitText = progress.lblMessage->text().toStdString();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        answered = OpenBox() == nullptr;
    });
    look.start(10);

    QTest::mouseClick(kvcom->btnConnect, Qt::LeftButton);
    look.stop();

    ASSERT_TRUE(seen.box);
    EXPECT_TRUE(seen.active);
    EXPECT_FALSE(seen.waitShown);
    EXPECT_FALSE(seen.covered);
    EXPECT_EQ(seen.waitText, "Getting list of logs...");
    EXPECT_TRUE(answered);
    // The refresh has ended: the wait window is gone and the diary answers.
    EXPECT_FALSE(progress.isVisible());
    EXPECT_FALSE(progress.SteppedAside());
    EXPECT_EQ(service.Names(), std::vector<std::string>{"R6001A"});
    int clicks = 0;
    auto* other = new QPushButton("Other", &window);
    other->show();
    QObject::connect(other, &QPushButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

// The diary's own question, asked while the wait window is up, is in front
// of it as well.
TEST_F(ExchangeMessageTest, AQuestionAskedWhileTheWaitWindowIsUpIsInFrontOfIt)
{
    progress.ShowProgress("Removing...");
    ASSERT_TRUE(progress.isVisible());
    TfrmAsk ask;
    bool active = false;
    bool waitShown = true;
    const Ui::TForm::ShowModalHook previous = Ui::TForm::SetShowModalHook([&](Ui::TForm& form) {
        QApplication::processEvents();
        active = QApplication::activeWindow() == &form;
        waitShown = progress.isVisible();
        QTest::mouseClick(static_cast<TfrmAsk&>(form).btnYes, Qt::LeftButton);
    });
    const int answer = ask.YesNo("Delete selected and all items in it?", "Delete selected and all items in it?");
    Ui::TForm::SetShowModalHook(previous);
    EXPECT_EQ(answer, 6);
    EXPECT_TRUE(active);
    EXPECT_FALSE(waitShown);
    // Back for the work the answer starts.
    EXPECT_TRUE(progress.isVisible());
}

} // namespace
} // namespace Vaskel::Shell
