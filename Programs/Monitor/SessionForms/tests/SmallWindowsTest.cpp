// The marks editor, the about box, the language window and the progress
// window (offscreen).
#include "Programs/Monitor/SessionForms/AboutForm.h"
#include "Programs/Monitor/SessionForms/ChangeLangForm.h"
#include "Programs/Monitor/SessionForms/MarksEditorForm.h"
#include "Programs/Monitor/SessionForms/ProgressForm.h"

#include "Programs/Monitor/MonitorEvents.h"
#include "testing/FormCheck/FormCheck.h"

#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Common/Ui/Application.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/VersionInfo.h"
#include "Common/Ui/tests/TranslationFakes.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

using namespace Vaskel::Monitor;
namespace Model = Vaskel::ModelToolkit;
namespace Ui = Vaskel::Ui;
using Strings = std::vector<std::string>;

// Collects the text of each ShowErrorMessageEvent, so a test can check which errors were reported
// and how many.
struct Errors {
    void OnError(const ShowErrorMessageEvent& event) { shown.push_back(event.Value().Message); }
    Strings shown;
    Vaskel::SwToolkit::TValueEventObserverProxy<Errors, ShowErrorMessageEvent> proxy{this, &Errors::OnError};
};

class MarksEditorTest : public testing::Test {
protected:
    // The editor gets pointers to the fixture's own laps, so Texts shows exactly what a save wrote
    // back; each editor is local to its test and goes before them.
    MarksEditorModels Models() { return MarksEditorModels{{&laps[0], &laps[1], &laps[2]}}; }
    Strings Texts() const
    {
        return {Model::ReadText(laps[0]), Model::ReadText(laps[1]), Model::ReadText(laps[2])};
    }
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        // Typing replaces the selected text, but keyClicks with an empty string sends no key and
        // would leave the old text, so emptying takes a Delete.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }

    Model::TTextModel laps[3] = {Model::TTextModel{"Mark 1"}, Model::TTextModel{"Mark 2"}, Model::TTextModel{"Mark 3"}};
    Errors errors;
};

TEST_F(MarksEditorTest, SaveWritesAllThreeOnlyWhenNoneIsEmpty)
{
    TfrmMarksEditor editor(nullptr, Models());
    editor.show();
    EXPECT_EQ(editor.txtMark2->text(), "Mark 2");
    Type(editor.txtMark1, "Sprint");
    // Spaces alone count as empty. Marks 2 and 3 both fail here, yet only the first of them is
    // reported and focused, and the valid "Sprint" is held back too.
    Type(editor.txtMark2, "   ");
    Type(editor.txtMark3, "");
    editor.btnSaveClick();
    EXPECT_EQ(Texts(), (Strings{"Mark 1", "Mark 2", "Mark 3"}));
    EXPECT_EQ(editor.RejectedControl(), editor.txtMark2);
    // focusWidget of a window names the child that last asked for the focus, so this holds even if
    // the offscreen window is not active.
    EXPECT_EQ(editor.focusWidget(), editor.txtMark2);
    EXPECT_EQ(errors.shown, Strings{"Mark 2 description missing"});
    EXPECT_EQ(editor.ModalResult(), Ui::mrNone);

    Type(editor.txtMark2, "Tempo");
    Type(editor.txtMark3, "Cool down");
    editor.btnSaveClick();
    EXPECT_EQ(editor.RejectedControl(), nullptr);
    EXPECT_EQ(Texts(), (Strings{"Sprint", "Tempo", "Cool down"}));
    EXPECT_EQ(editor.ModalResult(), Ui::mrOk);
}

TEST_F(MarksEditorTest, CancelKeepsTheEarlierTexts)
{
    TfrmMarksEditor editor(nullptr, Models());
    Type(editor.txtMark1, "Changed");
    editor.btnCancelClick();
    EXPECT_EQ(editor.ModalResult(), Ui::mrCancel);
    EXPECT_EQ(Texts(), (Strings{"Mark 1", "Mark 2", "Mark 3"}));
}

TEST(ProgressWindowTest, TheBarFollowsTheAttemptsAndTheWindowKeepsItsSize)
{
    Model::TValueModel<int> position{0};
    Model::TValueModel<int> maximum{0};
    Model::TTextModel caption{""};
    TfrmProgress progress(nullptr, ProgressModels{&position, &maximum, &caption});
    progress.show();
    caption.SetText("Connecting to ORB");
    maximum.SetValue(20);
    position.SetValue(3);
    EXPECT_EQ(progress.ProgressBar->maximum(), 20);
    EXPECT_EQ(progress.ProgressBar->value(), 3);
    EXPECT_EQ(progress.Caption->text(), "Connecting to ORB");
    EXPECT_TRUE(progress.windowFlags().testFlag(Qt::FramelessWindowHint));
    // One size above and one below the fixed 490 by 60: the window must return to it from both
    // sides.
    for (QSize size : {QSize(800, 200), QSize(100, 20)}) {
        progress.resize(size);
        QApplication::processEvents();
        EXPECT_EQ(progress.size(), QSize(490, 60));
    }
    EXPECT_EQ(Vaskel::Testing::FormFaults(progress), Strings{});
}

// A receiver that cannot be opened is told while the window connects: the
// message is the active window, the progress window stands aside until it
// has been answered, and comes back over the main window for the next try.
TEST(ProgressWindowTest, AMessageWhileConnectingIsInFrontOfTheWindow)
{
    Model::TValueModel<int> position{0};
    Model::TValueModel<int> maximum{0};
    Model::TTextModel caption{"Connecting to ORB"};
    QWidget main;
    main.resize(700, 500);
    main.show();
    TfrmProgress progress(&main, ProgressModels{&position, &maximum, &caption});
    progress.show();
    QApplication::setActiveWindow(&progress);
    bool looked = false;
    bool active = false;
    // Starts true, the opposite of what is expected, so a callback that never finds the box cannot
    // pass the check.
    bool progressShown = true;
    QWidget* over = nullptr;
    // Queued before ShowMessage because that call does not return until the box is answered: the
    // timer fires in the box's event loop, looks at the windows and clicks Ok, which lets the test
    // go on.
    QTimer::singleShot(0, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box == nullptr || !box->isVisible())
                continue;
            // The window system's word on the box's activation comes as an event.
            QApplication::processEvents();
            looked = true;
            active = QApplication::activeWindow() == box;
            progressShown = progress.isVisible();
            over = box->parentWidget();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        }
    });
    Ui::ShowMessage("The receiver could not be opened.");
    EXPECT_TRUE(looked);
    EXPECT_TRUE(active);
    EXPECT_FALSE(progressShown);
    EXPECT_EQ(over, &main);
    EXPECT_TRUE(progress.isVisible());
}

// The receiver's reports reach the window through the event queue, and the
// bar runs that queue before it redraws: the report that ends the
// connection frees the window while the bar is still busy with the one
// before (a use after free, seen by the sanitizer build).
TEST(ProgressWindowTest, AWindowFreedWhileTheBarRunsTheQueueIsNotTouchedAgain)
{
    Model::TValueModel<int> position{0};
    Model::TValueModel<int> maximum{0};
    Model::TTextModel caption{""};
    // Held by a raw pointer because the queued call below deletes it; the capture by reference
    // lets that call null this variable too.
    auto* progress = new TfrmProgress(nullptr, ProgressModels{&position, &maximum, &caption});
    progress->show();
    QMetaObject::invokeMethod(
        qApp,
        [&progress] {
            delete progress;
            progress = nullptr;
        },
        Qt::QueuedConnection);
    // The deletion happens inside this call: the change makes the bar run the queue, and the null
    // pointer checked next proves that it did.
    maximum.SetValue(20);
    EXPECT_EQ(progress, nullptr);
    // With the window gone, a further change must find no observer left behind; the models belong
    // to the test and stay usable.
    position.SetValue(3);
    EXPECT_EQ(maximum.GetValue(), 20);
}

TEST(AboutWindowTest, TheCaptionCarriesTheWholeVersion)
{
    // The program version is shared by the whole process, so it is kept here and put back for
    // later tests.
    const Ui::VersionInfo previous = Ui::VersionInfo::Program();
    Ui::VersionInfo::SetProgram(Ui::VersionInfo("3.1.4.15"));
    {
        TfrmAbout about;
        EXPECT_EQ(about.windowTitle(), "Vaskel Monitor 3.1.4.15");
        EXPECT_EQ(about.pnlMain->text(), "Vaskel Monitor");
        about.btnCloseClick();
        EXPECT_EQ(about.ModalResult(), Ui::mrOk);
        EXPECT_EQ(Vaskel::Testing::FormFaults(about), Strings{});
    }
    Ui::VersionInfo::SetProgram(previous);
}

class LanguageWindowTest : public testing::Test {
protected:
    // The process id keeps test processes that run at the same time out of each other's folder,
    // and the changed XDG_CONFIG_HOME keeps the stored language out of the user's settings.
    LanguageWindowTest()
        : m_folder(std::filesystem::temp_directory_path() / ("monitor-language-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_folder);
        ::setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
        m_previous = Ui::SetTranslationSource(&m_source);
        m_source.locales = {"de", "en"};
    }
    // Order matters: the previous source returns before English is loaded, so the load does not go
    // to the fake that dies with the fixture. The main form was local to the test and is already
    // destroyed, so its pointer is cleared.
    ~LanguageWindowTest() override
    {
        Ui::SetTranslationSource(m_previous);
        Ui::LoadNewResourceDll(Ui::EnglishLocale);
        Ui::Application().SetMainForm(nullptr);
        std::filesystem::remove_all(m_folder);
    }

    // First member, so it is built before the constructor body changes the variable and destroyed
    // last, after the folder is removed.
    Ui::Testing::SavedEnvironment m_environment{"XDG_CONFIG_HOME"};
    std::filesystem::path m_folder;
    Ui::Testing::FakeTranslationSource m_source;
    Ui::ITranslationSource* m_previous = nullptr;
};

TEST_F(LanguageWindowTest, ChoosingALanguageStoresItAndAsksToShutDown)
{
    QWidget mainForm;
    mainForm.show();
    Ui::Application().SetMainForm(&mainForm);
    TfrmChangeLang window(&mainForm);
    EXPECT_EQ(window.windowTitle(), "Change language");
    ASSERT_EQ(window.cmbLang->count(), 2);
    EXPECT_EQ(window.cmbLang->currentText(), "English");
    EXPECT_EQ(Vaskel::Testing::FormFaults(window), Strings{});

    std::vector<Ui::MessageRequest> asked;
    // The answer lambda reads this variable by reference, so changing it later changes the reply
    // to the next box.
    int answer = Ui::mrNo;
    Ui::ScopedMessageAnswer boxes([&](const Ui::MessageRequest& request) {
        asked.push_back(request);
        return answer;
    });
    window.cmbLang->setCurrentIndex(window.cmbLang->findText("German"));
    window.cmbLangChange();
    EXPECT_EQ(Ui::GetCurrentLocale(), "de");
    EXPECT_EQ(Ui::GetCurrentDefaultLocaleReg(), "de");
    // Setting the index and calling the handler must ask only once. Answering No refuses the
    // shutdown alone: German is stored and current all the same, and the main form stays.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, "Program will shut down.");
    EXPECT_EQ(asked[0].text, "Program will shutdown after selecting language.\nDo you want to proceed?");
    EXPECT_TRUE(mainForm.isVisible());

    answer = Ui::mrYes;
    window.cmbLang->setCurrentIndex(window.cmbLang->findText("English"));
    window.cmbLangChange();
    EXPECT_EQ(Ui::GetCurrentDefaultLocaleReg(), "en");
    EXPECT_FALSE(mainForm.isVisible());
}

TEST(SmallWindowsLayoutTest, NoTextIsClippedAtLargerFonts)
{
    Model::TTextModel laps[3] = {Model::TTextModel{"Mark 1"}, Model::TTextModel{"Mark 2"}, Model::TTextModel{"Mark 3"}};
    for (double scale : {1.0, 1.5}) {
        // Built before the forms of this round, so they are laid out at its scale and destroyed
        // before it ends; the scale in the message tells which round failed.
        Vaskel::Testing::ScopedFontScale font(scale);
        TfrmMarksEditor editor(nullptr, MarksEditorModels{{&laps[0], &laps[1], &laps[2]}});
        EXPECT_EQ(Vaskel::Testing::FormFaults(editor), Strings{}) << scale;
        TfrmChangeLang language;
        EXPECT_EQ(Vaskel::Testing::FormFaults(language), Strings{}) << scale;
    }
}

} // namespace
