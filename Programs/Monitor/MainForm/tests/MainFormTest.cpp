// Pulsora's start lines and main form on the offscreen platform, with the
// program's managers (the coach folder goes beside the test program).
#include "Programs/Monitor/MainForm/MonitorMainForm.h"
#include "Programs/Monitor/MainForm/PulsoraEntry.h"
#include "Programs/Monitor/Adapters/WindowPlacement.h"
#include "Programs/Monitor/Adapters/MainFormAdapters.h"

#include "Programs/Monitor/ApplicationManager/ApplicationManager.h"
#include "Programs/Monitor/PresentationManager/PresentationManager.h"

#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Common/Ui/Application.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/WaitWindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using namespace Vaskel::Monitor;
using Vaskel::SwToolkit::TValueEventObserverProxy;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Runs once around the whole test program: a private runtime folder and an absent coach folder
// before the first test, both removed after the last.
class Folders : public testing::Environment {
public:
    void SetUp() override
    {
        char runtime[] = "/tmp/mainform-runtime-XXXXXX";
        // mkdtemp writes the chosen name over the six X characters, so the template must be a
        // writable array; the lines below read the real path from it.
        ASSERT_NE(::mkdtemp(runtime), nullptr);
        m_runtime = runtime;
        ::setenv("XDG_RUNTIME_DIR", runtime, 1);
        // A run that broke off before TearDown leaves its coach folder behind, so it is cleared
        // here too. remove_all accepts a path that does not exist.
        fs::remove_all(CoachFolder());
    }
    void TearDown() override
    {
        fs::remove_all(m_runtime);
        fs::remove_all(CoachFolder());
    }
    static fs::path CoachFolder() { return Vaskel::Ui::TApplication::ExeName().parent_path() / "Monitor Coach"; }

private:
    fs::path m_runtime;
};
// The initialiser registers the environment before main runs the tests. GoogleTest takes ownership
// of the pointer and deletes it, so nothing here may free it.
[[maybe_unused]] testing::Environment* const folders = testing::AddGlobalTestEnvironment(new Folders);

// A file that cannot be opened gives "", so a missing log shows up as a failed search in the
// caller and not as an exception.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(PulsoraEntry, TheStartLinesGoBesideTheProgramWhateverTheWorkingFolder)
{
    // The process id keeps two test programs running at once out of each other's folder.
    const fs::path program = fs::temp_directory_path() / ("pulsora-" + std::to_string(::getpid()));
    const fs::path elsewhere = program / "elsewhere";
    fs::create_directories(elsewhere);
    const fs::path before = fs::current_path();
    // The working folder now differs from the program folder, so a log opened by its bare name
    // would land in "elsewhere" and fail the check below.
    fs::current_path(elsewhere);
    StartErrorLog(program, "");
    // Put back before the cleanup, because the folder being left is deleted there and later tests
    // need a working folder that exists.
    fs::current_path(before);
    const std::string log = ReadFile(program / "Monitor_Errors.txt");
    const std::size_t start = log.find("Starting Vaskel Monitor\n");
    ASSERT_NE(start, std::string::npos);
    // The search begins at the first start line, which also proves the order of the two.
    EXPECT_NE(log.find("Manager file: \n", start), std::string::npos);
    EXPECT_FALSE(fs::exists(elsewhere / "Monitor_Errors.txt"));
    // The log's file and append mode are global settings that outlast StartErrorLog, so both are
    // set again before the folder goes and another test begins.
    Vaskel::SetErrorLogFile("");
    Vaskel::SetErrorLogAppend(false);
    fs::remove_all(program);

    char name[] = "Pulsora";
    char path[] = "/home/coach/My \"Manager\" file.dat";
    char* withPath[] = {name, path};
    // Quotes and blanks must come through untouched. With a count of 1 the path is ignored
    // although the array still holds it: the count decides, not the array.
    EXPECT_EQ(ManagerFileArgument(2, withPath), "/home/coach/My \"Manager\" file.dat");
    EXPECT_EQ(ManagerFileArgument(1, withPath), "");
}

TEST(PulsoraEntry, TheErrorLogKeepsThePreviousRunsLinesAndNoEarlierOnes)
{
    const fs::path program = fs::temp_directory_path() / ("pulsora-runs-" + std::to_string(::getpid()));
    fs::create_directories(program);
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // StartErrorLog reads it. KeepLastRun finds the header of log 2 as the last one, sees the line
    // break in front of it and erases what comes before, which is log 1 with its line.
    std::ofstream(program / "Monitor_Errors.txt") << "------------------- Error Log 1 -------------------\n"
                                                     "[0.001] the run before the last\n"
                                                     "------------------- Error Log 2 -------------------\n"
                                                     "[0.002] the last run, which crashed\n";
    StartErrorLog(program, "");
    const std::string log = ReadFile(program / "Monitor_Errors.txt");
    EXPECT_EQ(log.find("the run before the last"), std::string::npos) << log;
    const std::size_t last = log.find("[0.002] the last run, which crashed\n");
    ASSERT_NE(last, std::string::npos) << log;
    // Searching from the kept line shows that the new run was appended after it; a log opened
    // without append mode would have lost that line.
    EXPECT_NE(log.find("Starting Vaskel Monitor\n", last), std::string::npos) << log;
    Vaskel::SetErrorLogFile("");
    Vaskel::SetErrorLogAppend(false);
    fs::remove_all(program);
}

TEST(MainFormAdapters, BoundsComeBackNormalOrMaximized)
{
    Vaskel::ModelToolkit::TValueModel<MainFormSizeData> bounds{MainFormSizeData{30, 40, 640, 480, 0, {}}};
    QWidget form;
    // The constructor already applies the model's value: the geometry is checked next, with no
    // change of the model in between.
    TFormSizeAdapter adapter(&form, &bounds);
    EXPECT_EQ(form.geometry(), QRect(30, 40, 640, 480));
    const MainFormSizeData stored = TFormSizeAdapter::Current(&form, bounds.GetValue());
    EXPECT_EQ(stored.Left, 30);
    EXPECT_EQ(stored.Width, 640);
    EXPECT_EQ(stored.Maximized, 0);
    // Setting the model is enough to move the form, as the adapter observes it.
    bounds.SetValue(MainFormSizeData{5000, -900, 640, 480, 0, {}});   // a screen that is gone
    EXPECT_TRUE(QRect(QPoint(0, 0), QSize(100000, 100000)).contains(form.geometry().topLeft()));
    EXPECT_GE(form.x(), 0);
    EXPECT_GE(form.y(), 0);
    // The form is never shown, so the window state flag is what can be checked, not a size on
    // screen.
    bounds.SetValue(MainFormSizeData{30, 40, 640, 480, 1, {}});
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(TFormSizeAdapter::Current(&form, bounds.GetValue()).Maximized, 1);
}

// A desktop at 1.5 times the usual size has two thirds of the room: the
// form, and the bounds it comes back to from maximized, keep to the screen
// (the offscreen screen, 800 pixels wide, is narrower than the design too).
TEST(MainFormAdapters, TheFormAndItsBoundsKeepToASmallScreen)
{
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    // On a screen at least 1022 wide the form would fit without being limited and the test would
    // prove nothing, so it stops here.
    ASSERT_LT(visible.width(), 1022);
    TMonitorMainForm form;
    const QSize room = RoomOnScreen(form);
    EXPECT_LE(form.width(), room.width());
    EXPECT_LE(form.height(), room.height());

    // Bounds stored at the usual scale, larger than this screen.
    Vaskel::ModelToolkit::TValueModel<MainFormSizeData> bounds{MainFormSizeData{200, 150, 1022, 766, 0, {}}};
    QWidget other;
    TFormSizeAdapter adapter(&other, &bounds);
    // What the screen has beyond the room for the content is the window frame's share. A screen of
    // 800 x 800 with room for 790 x 770 would give a frame of 10 x 30.
    const QSize frame = visible.size() - RoomOnScreen(other);
    // pos() is the corner of the window with its frame, while size() leaves the frame out. The
    // frame's whole width and height are therefore added at the right and bottom, so 790 x 770
    // with a frame of 10 x 30 becomes 800 x 800 from the same corner.
    const QRect framed(other.pos(), other.size().grownBy(QMargins(0, 0, frame.width(), frame.height())));
    EXPECT_TRUE(visible.contains(framed)) << framed.x() << "," << framed.y() << " " << framed.width() << "x"
                                          << framed.height();
}

// The receiver does not answer: each retry shows a fresh progress window and
// frees it when the attempt fails. While a message is open, no retry's
// window shows in front of it; after it has closed, the running attempt's
// does.
TEST(MainFormProgress, RetriesWhileAMessageIsOpenKeepTheirWindowBehindIt)
{
    MonitorDialogs dialogs;
    int made = 0;
    // The factory holds a reference to the counter, which is declared before the form and so
    // outlives it.
    dialogs.Progress = [&made](QWidget* owner) {
        ++made;
        auto window = std::make_unique<Vaskel::Ui::TWaitWindow<QWidget>>(owner, Qt::Dialog | Qt::FramelessWindowHint);
        window->resize(300, 60);
        return window;
    };
    TMonitorMainForm form(std::move(dialogs));
    form.show();
    PublishEvent(ProgressBarData{true});
    ASSERT_NE(form.ProgressWindow(), nullptr);
    EXPECT_TRUE(form.ProgressWindow()->isVisible());

    std::vector<bool> shownWhileOpen;
    bool answered = false;
    // MessageDlg blocks until it is answered, so the retries must come from inside its event loop.
    // A zero timer queued now fires there, once the box is the active modal window.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Without a box "answered" stays false and the assertion after the dialog reports it.
        if (box == nullptr)
            return;
        // Each pass ends one attempt and starts the next, making one window. With the one made
        // before the message that is 1 + 3 = 4.
        for (int attempt = 0; attempt < 3; ++attempt) {
            PublishEvent(ProgressBarData{false});
            PublishEvent(ProgressBarData{true});
            // Lets queued events run first, so that a hidden window means it was held back and not
            // merely still waiting to be shown.
            QApplication::processEvents();
            shownWhileOpen.push_back(form.ProgressWindow() != nullptr && form.ProgressWindow()->isVisible());
        }
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        answered = true;
    });
    Vaskel::Ui::MessageDlg("The receiver does not answer.", Vaskel::Ui::mtError, Vaskel::Ui::mbOK);
    ASSERT_TRUE(answered);
    EXPECT_EQ(made, 4);
    EXPECT_EQ(shownWhileOpen, (std::vector<bool>{false, false, false}));
    // No event was published after the click, and the count is still 4, so this is the window of
    // the third pass, shown because the message closed.
    ASSERT_NE(form.ProgressWindow(), nullptr);
    EXPECT_TRUE(form.ProgressWindow()->isVisible());
    PublishEvent(ProgressBarData{false});
    EXPECT_EQ(form.ProgressWindow(), nullptr);
}

// A main form whose save window records its mode and closes at once.
class MainFormTest : public testing::Test {
protected:
    MainFormTest()
    {
        MonitorDialogs dialogs;
        dialogs.SessionFiles = [this](QWidget*, int mode) {
            modes.push_back(mode);
            auto dialog = std::make_unique<QDialog>();
            // Fires once the dialog's own event loop runs, so a modal call returns without input.
            // With the dialog as context, the timer is dropped if the dialog is deleted first.
            QTimer::singleShot(0, dialog.get(), &QDialog::reject);
            return dialog;
        };
        dialogs.WindowsFrame = [this](QWidget* panel) {
            auto* frame = new QWidget(panel);
            // The handler writes to the fixture's list whenever the frame dies, at closing or with
            // the form, so the list must outlive both.
            QObject::connect(frame, &QObject::destroyed, [this] { closing.push_back("frames freed"); });
            return frame;
        };
        form = std::make_unique<TMonitorMainForm>(std::move(dialogs));
    }
    ~MainFormTest() override
    {
        form.reset();
    }
    PresentationManager& Presentation() { return PresentationManager::Instance(); }

    std::vector<int> modes;
    Strings closing;
    // Declared after the lists its callbacks write to, so it is destroyed before them.
    std::unique_ptr<TMonitorMainForm> form;
};

// The selection reads 0 while recording, 1 when paused and 2 when stopped. Rec is disabled at 0,
// and a second click on Pause returns from 1 to 0.
TEST_F(MainFormTest, SessionButtonsKeepRecEnabledAsTheSessionAllows)
{
    auto& control = Presentation().SessionControlSelection();
    form->btnRecClick();
    EXPECT_EQ(control.GetSelection(), 0);
    EXPECT_FALSE(form->btnRec->isEnabled());
    form->btnPauseClick();
    EXPECT_EQ(control.GetSelection(), 1);
    EXPECT_TRUE(form->btnRec->isEnabled());
    form->btnPauseClick();
    EXPECT_EQ(control.GetSelection(), 0);
    EXPECT_FALSE(form->btnRec->isEnabled());
    form->btnStopClick();
    EXPECT_EQ(control.GetSelection(), 2);
    // One entry means that Stop alone opened the save window. Rejecting that window leaves the
    // session stopped.
    EXPECT_EQ(modes, std::vector<int>{0});
    EXPECT_TRUE(form->btnRec->isEnabled());
    EXPECT_FALSE(form->btnStop->isChecked());

    form->btnHR->click();
    // A plain checkable button would switch off on the second click; the current view mode has to
    // stay checked.
    form->btnHR->click();
    EXPECT_EQ(Presentation().ViewModeSelection().GetSelection(), 1);
    EXPECT_TRUE(form->btnHR->isChecked());
    form->btnPercent->click();
    EXPECT_EQ(Presentation().ViewModeSelection().GetSelection(), 0);
    // Tool button and menu item share one selection, so using either one updates the other.
    EXPECT_TRUE(form->vvPercentage->isChecked());
    form->vwHR->trigger();
    EXPECT_EQ(Presentation().ViewModeSelection().GetSelection(), 1);
}

TEST_F(MainFormTest, MenusAndLabelsShowTheirModels)
{
    form->mnuGridSizes[5]->trigger();
    // The sixth entry stands for 30 cells, 6 times 5.
    EXPECT_EQ(ApplicationManager::Instance().GridSizeModel().GetValue(), (GridSizeData{30, 6, 5}));
    for (std::size_t i = 0; i < form->mnuGridSizes.size(); ++i)
        EXPECT_EQ(form->mnuGridSizes[i]->isChecked(), i == 5) << i;

    const std::pair<int, const char*> states[] = {{0, "Orb not connected"}, {1, "Orb connected"},
                                                   {2, "Orb not connected"}, {-1, "Orb not connected"}};
    // State 1 is the connected one; 0, 2 and the negative value must all read as not connected.
    for (const auto& [state, text] : states) {
        Presentation().ConnectionStateModel().SetValue(state);
        EXPECT_EQ(form->lblConnectState->text(), text);
        const QColor shown = form->imgOrbState->pixmap().toImage().pixelColor(2, 2);
        // Comparing green with red tells the two pictures apart without fixing their exact shades.
        EXPECT_EQ(shown.green() > shown.red(), state == 1) << state;
    }
    EXPECT_EQ(form->lblSessionTime->text(), "00:00:00");
    Presentation().SessionTimeModel().SetValue(75);
    // 75 seconds are 1 minute and 15 seconds. A set time carries a digit after the comma, which
    // the initial text lacks.
    EXPECT_EQ(form->lblSessionTime->text(), "00:01:15,0");
    ApplicationManager::Instance().LapDescModel(1).SetText("Sprint");
    EXPECT_EQ(form->btnLap1->toolTip(), "Set Lap, Sprint");
    EXPECT_EQ(form->btnLap1->statusTip(), "Set Lap, Sprint");
    ApplicationManager::Instance().LapDescModel(1).SetText("");
    EXPECT_EQ(form->btnLap1->toolTip(), "Set Lap, ");
    // The status bar shows no comma left hanging.
    EXPECT_EQ(form->btnLap1->statusTip(), "Set Lap");
}

TEST_F(MainFormTest, ClosingStoresBoundsThenStopsThenFreesFramesThenUnplugs)
{
    struct Watch {
        void OnClose(const SaveSessionOnCloseEvent&) { out->push_back("close data"); }
        void OnReset(const ResetAthleteHrModelEvent&) { out->push_back("reset heart rates"); }
        Strings* out;
        // The proxies keep the address of this object, so it is built in place and must not be
        // copied or moved. They come after "out", which is thus set before a handler can use it.
        TValueEventObserverProxy<Watch, SaveSessionOnCloseEvent> p1{this, &Watch::OnClose};
        TValueEventObserverProxy<Watch, ResetAthleteHrModelEvent> p2{this, &Watch::OnReset};
    } watch{&closing};
    struct Bounds : Vaskel::ModelToolkit::IValueModel<MainFormSizeData>::Observer {
        void Notify(const Vaskel::ModelToolkit::IValueModel<MainFormSizeData>::Event&) override
        {
            out->push_back("bounds stored");
        }
        Strings* out;
    } bounds;
    bounds.out = &closing;
    auto& model = ApplicationManager::Instance().MainFormSizeModel();
    // Bounds are to be stored as normal ones, so a maximized state must be cleared before the
    // geometry is set.
    form->setWindowState(Qt::WindowNoState);
    form->setGeometry(50, 60, 900, 700);
    // Subscribed after the geometry is set, so the entries come from closing alone.
    model.Subscribe(&bounds);
    // Qt sends the close event to a hidden window too, so the form need not be shown.
    form->close();
    // The model belongs to the application manager and outlives this local observer, which must be
    // gone from its list before the test returns.
    model.Unsubscribe(&bounds);
    // Guards the index and the step of three back from the end. Bounds may be stored more than
    // once, so the first entry and the last three are compared, not the whole list.
    ASSERT_GE(closing.size(), 4u);
    EXPECT_EQ(closing[0], "bounds stored");
    EXPECT_EQ(Strings(closing.end() - 3, closing.end()), (Strings{"close data", "frames freed", "reset heart rates"}));
    EXPECT_EQ(model.GetValue().Width, 900);
    EXPECT_EQ(model.GetValue().Maximized, 0);
}

} // namespace
