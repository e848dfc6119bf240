// The session files window on a real application manager over a sessions
// folder of its own (offscreen): saving with its name checks and replace
// question, discarding, the list and its order, opening, renaming and
// deleting.
#include "Programs/Monitor/SessionForms/SessionFilesForm.h"

#include "Programs/Monitor/ApplicationManager/ApplicationManagerImp.h"
#include "Programs/Monitor/ApplicationManager/SessionData.h"
#include "Programs/Monitor/MonitorEvents.h"
#include "testing/FormCheck/FormCheck.h"

#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/Ui/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace Vaskel::Monitor;
namespace fs = std::filesystem;
namespace Ui = Vaskel::Ui;
using Strings = std::vector<std::string>;

// What the window published, and how the "session manager" answers a save.
struct Published {
    // The proxies below are constructed with `this`, so a Published has to stay at the address
    // where it was built for as long as events may arrive.
    template <class E>
    using Proxy = Vaskel::SwToolkit::TValueEventObserverProxy<Published, E>;

    // Stands in for the session manager within the publishing call: the name is recorded first,
    // then the hook runs while the window is still in the middle of its save, and the outcome is
    // written last through the event's Result pointer. A test hook therefore sees `saves` already
    // grown but no answer given yet.
    void OnSave(const SaveSessionFileEvent& event)
    {
        saves.emplace_back(event.Value().Name);
        if (during)
            during();
        // Result is optional in the event, so a publisher that wants no answer may leave it null.
        if (event.Value().Result)
            *event.Value().Result = answer;
    }
    void OnDiscard(const DiscardSessionEvent&) { ++discards; }
    void OnKeep(const KeepSessionEvent&) { ++keeps; }
    // Answers Saved whatever `answer` holds; that field steers OnSave alone.
    void OnHandOver(const HandOverSessionFileEvent& event)
    {
        handOvers.push_back(*event.Value().Path);
        if (event.Value().Result)
            *event.Value().Result = SaveSessionResult::Saved;
    }
    void OnOpen(const OpenSessionFileEvent& event) { opens.emplace_back(event.Value().Path); }
    void OnError(const ShowErrorMessageEvent& event) { errors.push_back(event.Value().Message); }

    Strings saves;
    int discards = 0;
    int keeps = 0;
    Strings handOvers;
    Strings opens;
    Strings errors;   // as the main form would show them
    // Read at the time of the save, so a test can change it between two clicks. It stays in force
    // for later windows of the same test until it is set again.
    SaveSessionResult answer = SaveSessionResult::Saved;
    std::function<void()> during;   // runs while the save is published
    // The proxies come after the fields their handlers write to. Members are built in declaration
    // order and destroyed in reverse, so an event cannot reach a handler whose counters or lists
    // do not exist.
    Proxy<SaveSessionFileEvent> save{this, &Published::OnSave};
    Proxy<DiscardSessionEvent> discard{this, &Published::OnDiscard};
    Proxy<KeepSessionEvent> keep{this, &Published::OnKeep};
    Proxy<HandOverSessionFileEvent> handOver{this, &Published::OnHandOver};
    Proxy<OpenSessionFileEvent> open{this, &Published::OnOpen};
    Proxy<ShowErrorMessageEvent> error{this, &Published::OnError};
};

// Answers every message box with `answer` and keeps what each asked.
struct Boxes {
    // The callback captures `this` and reads the member at the time of the question, not the
    // constructor's parameter. The member is initialised after `scope`, and a test could change it
    // between two boxes.
    explicit Boxes(int answer = Ui::mrYes)
        : scope([this](const Ui::MessageRequest& request) {
              asked.push_back(request);
              return this->answer;
          }),
          answer(answer)
    {
    }
    // Declared before `scope`, so the list exists before the callback can append to it and
    // outlives the callback's registration.
    std::vector<Ui::MessageRequest> asked;
    Ui::ScopedMessageAnswer scope;
    int answer;
};

// Sets both the access and the modification time of a file, from a local date and time with month
// and day counted from 1. It returns void because ASSERT_EQ needs that; a failure there ends this
// helper but not the test that called it.
void SetStamp(const fs::path& file, int year, int month, int day, int hour, int minute)
{
    std::tm local{};
    // std::tm counts years from 1900 and months from 0: 2026 becomes 126 and March, given as 3,
    // becomes 2.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    // A negative value lets mktime work out whether daylight saving applies on that date. A fixed
    // 0 would shift summer stamps by an hour in zones that have it.
    local.tm_isdst = -1;
    const std::time_t stamp = std::mktime(&local);
    // The first entry is the access time, the second the modification time, both in whole seconds.
    const timespec times[2] = {{stamp, 0}, {stamp, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// Collects the texts of one column from top to bottom as the tree currently orders its rows, so
// comparing the result with a list checks the sorting as well as the content.
QStringList Column(const QTreeWidget& list, int column)
{
    QStringList texts;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        texts << list.topLevelItem(row)->text(column);
    return texts;
}

class SessionFilesWindowTest : public testing::Test {
protected:
    // The folder name holds the process id and the test's name, so tests running side by side in
    // separate processes do not share files. The manager is a member and already exists when this
    // body runs; it is pointed at the folder here, before any window is built on it.
    SessionFilesWindowTest()
        : m_program(fs::temp_directory_path() /
                    ("sessionforms-" + std::to_string(::getpid()) + "-" +
                     testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        // Clears what an earlier run with the same process id and test name may have left behind;
        // a folder that does not exist is no error for remove_all.
        fs::remove_all(m_program);
        fs::create_directories(m_program);
        ::setenv("XDG_RUNTIME_DIR", m_program.c_str(), 1);
        // The order matters: the application folder is set first, then the manager file is loaded,
        // and the session folder is asked for last, when the manager knows where it works.
        manager.SetApplicationFolder(m_program.string());
        manager.LoadManagerFile("");
        sessions = manager.SessionFolder();
    }
    // This body runs before the members are destroyed, so the folder is removed while the manager
    // still exists.
    ~SessionFilesWindowTest() override { fs::remove_all(m_program); }

    int recordings = 0;

    // Hands the window this fixture's manager in place of the default
    // SessionFilesModels::Program(). These are bare pointers into the fixture, so a window must be
    // gone before the fixture is; the tests keep their windows as locals for that reason. The
    // recordings count is read when the window asks, not when the models are built.
    SessionFilesModels Models()
    {
        return SessionFilesModels{&manager.sessionFiles, &manager.sessionFileCount, &manager.sessionNameFreeCheck,
                                  &manager.renameAllowedCheck, [this] { return recordings; }};
    }
    // A saved session: its file names its logs.
    fs::path AddSession(const std::string& name, const std::vector<std::string>& logs = {})
    {
        // The session name plus ".log" is the file name, and the tests rely on this when they look
        // for files on disk.
        const fs::path file = sessions / (name + ".log");
        SessionData session(file.string());
        session.SessionNameModel().SetText(name.c_str());
        // Sized up front because MakePath fills each record in place by index.
        std::vector<SessionFilePath> records(logs.size());
        for (std::size_t k = 0; k < logs.size(); ++k)
            EXPECT_TRUE(SessionData::MakePath(logs[k], records[k]));
        session.LogFilePathsModel().SetValue(records);
        EXPECT_TRUE(session.Save());
        return file;
    }
    // Sends the text key by key, so it passes the box's input checks as a user's typing would.
    // setText goes round them, which some tests use on purpose.
    static void Type(QLineEdit* edit, const QString& text) { QTest::keyClicks(edit, text); }

    fs::path m_program;
    ApplicationManagerImp manager;
    fs::path sessions;
    Published published;
};

TEST_F(SessionFilesWindowTest, SaveNeedsANameThatIsNotBlankAndForbiddenCharactersAreRefusedTypedOrPasted)
{
    TfrmSessionFiles window(nullptr, TfrmSessionFiles::SaveMode, Models());
    EXPECT_TRUE(window.txtFileName->isVisibleTo(&window));
    EXPECT_FALSE(window.btnOpen->isVisibleTo(&window));
    EXPECT_FALSE(window.btnSave->isEnabled());
    // These three blanks stay in the box and come before everything typed next, hence the leading
    // blanks in the texts expected below.
    Type(window.txtFileName, "   ");
    EXPECT_FALSE(window.btnSave->isEnabled());
    // Typed characters are judged one at a time: the forbidden ones are dropped singly and "Run",
    // the blank and "1" get through. A paste, by contrast, is taken or refused as a whole.
    Type(window.txtFileName, "Run*<>[]=+\\/\",.:#%&?|\u00a4 1");
    EXPECT_EQ(window.txtFileName->text(), "   Run 1");
    EXPECT_TRUE(window.btnSave->isEnabled());

    // A paste holding one forbidden character, or too long a name, is refused whole.
    for (const QString& pasted : {QString("a/b"), QString("x\ty"), QString(".."), QString(201, QChar('n'))}) {
        QGuiApplication::clipboard()->setText(pasted);
        // Moves the cursor to the end without selecting, so an accepted paste would be appended
        // and a refused one leaves the text exactly as it was.
        window.txtFileName->end(false);
        window.txtFileName->paste();
        EXPECT_EQ(window.txtFileName->text(), "   Run 1") << pasted.toStdString();
    }
    // The counterpart to the refusals above: a paste without a forbidden character goes in.
    QGuiApplication::clipboard()->setText(" and more");
    window.txtFileName->end(false);
    window.txtFileName->paste();
    EXPECT_EQ(window.txtFileName->text(), "   Run 1 and more");

    // A name set past the box is still checked whole on Save.
    window.txtFileName->setText("../Escape");
    window.btnSaveClick();
    EXPECT_EQ(published.errors, Strings{"The session name \"../Escape\" cannot be used as a file name"});
    EXPECT_TRUE(published.saves.empty());

    // The name is saved as typed, blanks and all.
    window.txtFileName->setText("  Tuesday ");
    window.btnSaveClick();
    EXPECT_EQ(published.saves, Strings{"  Tuesday "});
    // A finished save shows in two places: closing is now allowed, and the modal result tells the
    // caller that the window ended with OK.
    EXPECT_TRUE(window.CloseAllowed());
    EXPECT_EQ(window.ModalResult(), Ui::mrOk);
}

TEST_F(SessionFilesWindowTest, AnExistingNameIsReplacedOnlyAfterYes)
{
    AddSession("Morning");
    TfrmSessionFiles window(nullptr, TfrmSessionFiles::SaveMode, Models());
    Type(window.txtFileName, "Morning");
    {
        // Lives in its own block so that the No answer is gone before the Yes answer is installed.
        Boxes no(Ui::mrNo);
        window.btnSaveClick();
        // An ASSERT, because the lines after it index into the list.
        ASSERT_EQ(no.asked.size(), 1u);
        EXPECT_EQ(no.asked[0].text, "Session with name Morning already exists.\n Do you want to replace it with this session?");
        EXPECT_EQ(no.asked[0].caption, "Confirm");
        EXPECT_EQ(no.asked[0].buttons, Ui::mbYesNo);
        EXPECT_TRUE(published.saves.empty());
        // After a No the window is back where it was: nothing published, still not closable, and
        // without a modal result, so the user can pick another name.
        EXPECT_FALSE(window.CloseAllowed());
        EXPECT_EQ(window.ModalResult(), Ui::mrNone);
    }
    Boxes yes(Ui::mrYes);
    window.btnSaveClick();
    EXPECT_EQ(published.saves, Strings{"Morning"});
    EXPECT_EQ(window.ModalResult(), Ui::mrOk);
}

TEST_F(SessionFilesWindowTest, AFailedHandOverKeepsTheWindowAndOffersTheHandOverAgain)
{
    TfrmSessionFiles window(nullptr, TfrmSessionFiles::SaveMode, Models());
    Type(window.txtFileName, "Relay");
    published.answer = SaveSessionResult::NotHandedOver;
    // While the save runs the window says so, takes no input and does not close.
    published.during = [&] {
        EXPECT_EQ(window.lblStatus->text(), "Saving the session and handing its logs to the diary...");
        EXPECT_TRUE(window.lblStatus->isVisibleTo(&window));
        EXPECT_FALSE(window.btnSave->isEnabled());
        EXPECT_FALSE(window.btnDiscard->isEnabled());
        // Even a close asked for by the program is refused while the save is running.
        EXPECT_FALSE(window.CloseForm());
        AddSession("Relay");   // as the session manager writes it
    };
    // Installed so that an unwanted question would be recorded; the empty list afterwards proves
    // that none was asked.
    Boxes boxes;
    window.btnSaveClick();
    // The hook would otherwise run again on each later save, and for `second` it would still check
    // the controls of `window`.
    published.during = nullptr;
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(published.saves, Strings{"Relay"});
    // The window stays open: its list shows the session just saved.
    EXPECT_TRUE(Column(*window.dxFileList, colFileName).contains("Relay")) << Column(*window.dxFileList, colFileName).join(",").toStdString();
    EXPECT_FALSE(window.CloseAllowed());
    EXPECT_EQ(window.ModalResult(), Ui::mrNone);
    EXPECT_EQ(window.btnSave->text(), "Hand over");
    EXPECT_TRUE(window.btnSave->isEnabled());
    EXPECT_EQ(window.lblStatus->text(), "The session is saved, but the diary has not taken all its logs.\nPress Hand "
                                        "over to try again, or Keep to close with every recording kept for a later "
                                        "hand-over.");
    // The session is already on disk under this name, so the name is locked and the second try
    // publishes "Relay" again.
    EXPECT_TRUE(window.txtFileName->isReadOnly());

    // The session's own file is there now: trying again is no replace question.
    AddSession("Relay");
    published.answer = SaveSessionResult::Saved;
    window.btnSaveClick();
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(published.saves, (Strings{"Relay", "Relay"}));
    EXPECT_EQ(window.ModalResult(), Ui::mrOk);

    // A file that could not be written: the name may be changed and saved again.
    TfrmSessionFiles second(nullptr, TfrmSessionFiles::SaveMode, Models());
    Type(second.txtFileName, "Sprint");
    published.answer = SaveSessionResult::NotWritten;
    // Unlike NotHandedOver, NotWritten means there is no file yet, so the name stays editable and
    // the button keeps its Save caption.
    second.btnSaveClick();
    EXPECT_EQ(second.ModalResult(), Ui::mrNone);
    EXPECT_FALSE(second.txtFileName->isReadOnly());
    EXPECT_EQ(second.btnSave->text(), "Save");
}

TEST_F(SessionFilesWindowTest, AfterARefusedHandOverClosingKeepsTheSessionAndDiscardSaysWhatItDeletes)
{
    // With a count above zero the discard question names the number of recordings; with the
    // fixture's default of 0 it uses the wording checked in the discard test further down.
    recordings = 12;
    {
        TfrmSessionFiles window(nullptr, TfrmSessionFiles::SaveMode, Models());
        window.show();
        Boxes no(Ui::mrNo);
        window.btnDiscardClick();
        ASSERT_EQ(no.asked.size(), 1u);
        EXPECT_EQ(no.asked[0].text, "Are you sure that you don't want to save this session?\n12 recordings will be "
                                    "deleted: their heart rates and laps will be lost.");
        // Keep appears only once a hand-over has failed; before that there is no saved session to
        // keep.
        EXPECT_FALSE(window.btnKeep->isVisibleTo(&window));

        Type(window.txtFileName, "Relay");
        published.answer = SaveSessionResult::NotHandedOver;
        window.btnSaveClick();
        EXPECT_TRUE(window.btnKeep->isVisibleTo(&window));
        // The title bar closes it without a question and keeps every file.
        EXPECT_TRUE(window.close());
        // Still the one question from the Discard click. `no` is still in force, so a question on
        // closing would have been counted here.
        EXPECT_EQ(no.asked.size(), 1u);
        EXPECT_EQ(published.keeps, 1);
        EXPECT_EQ(published.discards, 0);
    }
    {
        TfrmSessionFiles window(nullptr, TfrmSessionFiles::SaveMode, Models());
        Type(window.txtFileName, "Sprint");
        // `answer` is still NotHandedOver from the block above, which brings this window into the
        // state where Keep is offered.
        window.btnSaveClick();
        Boxes boxes;
        window.btnKeepClick();
        EXPECT_TRUE(boxes.asked.empty());
        // `published` is shared by the whole test: one keep came from the title bar, the second
        // from this button.
        EXPECT_EQ(published.keeps, 2);
        EXPECT_EQ(window.ModalResult(), Ui::mrOk);
    }
    // A session without a diary link is saved: the window closes.
    TfrmSessionFiles alone(nullptr, TfrmSessionFiles::SaveMode, Models());
    Type(alone.txtFileName, "Alone");
    // A missing diary link does not hold the window open: NotLinked ends it just as Saved does.
    published.answer = SaveSessionResult::NotLinked;
    alone.btnSaveClick();
    EXPECT_EQ(alone.ModalResult(), Ui::mrOk);
    EXPECT_TRUE(alone.CloseAllowed());
}

TEST_F(SessionFilesWindowTest, HandOverOnARowHandsThatSessionOver)
{
    const fs::path saved = AddSession("Monday");
    TfrmSessionFiles window(nullptr, TfrmSessionFiles::OpenMode, Models());
    ASSERT_EQ(window.dxFileList->topLevelItemCount(), 1);
    EXPECT_TRUE(window.mnuHandOver->isEnabled());
    // The menu action works on the current row, so the row is made current before the action is
    // triggered.
    window.dxFileList->setCurrentItem(window.dxFileList->topLevelItem(0));
    window.mnuHandOver->trigger();
    // What is published is the full path of the session file, not the name shown in the row.
    EXPECT_EQ(published.handOvers, Strings{saved.string()});
}

TEST_F(SessionFilesWindowTest, DiscardingAndClosingInSaveModeAskFirstOpenModeDoesNot)
{
    TfrmSessionFiles window(nullptr, TfrmSessionFiles::SaveMode, Models());
    window.show();
    {
        Boxes no(Ui::mrNo);
        window.btnDiscardClick();
        EXPECT_FALSE(window.close());   // the title bar asks the same
        // One question from the Discard button and one from the title bar, with the same text and
        // caption.
        ASSERT_EQ(no.asked.size(), 2u);
        for (const auto& request : no.asked) {
            EXPECT_EQ(request.text, "Are you sure that you don't want to save this session\nAll session data will be lost");
            EXPECT_EQ(request.caption, "Confirm");
        }
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(published.discards, 0);
    }
    Boxes yes(Ui::mrYes);
    window.btnDiscardClick();
    EXPECT_EQ(published.discards, 1);
    // A Yes both publishes the discard and closes the window.
    EXPECT_FALSE(window.isVisible());

    TfrmSessionFiles open(nullptr, TfrmSessionFiles::OpenMode, Models());
    EXPECT_FALSE(open.txtFileName->isVisibleTo(&open));
    EXPECT_FALSE(open.btnSave->isVisibleTo(&open));
    EXPECT_TRUE(open.btnCancel->isVisibleTo(&open));
    open.show();
    EXPECT_TRUE(open.close());
    // `yes` is still installed and holds just the earlier discard question, so the open-mode
    // window closed without asking.
    EXPECT_EQ(yes.asked.size(), 1u);
    EXPECT_EQ(published.discards, 1);
}

TEST_F(SessionFilesWindowTest, TheListIsSortedByTheStoredTimeOldestFirstAndOpensTheFocusedSession)
{
    {
        TfrmSessionFiles empty(nullptr, TfrmSessionFiles::OpenMode, Models());
        EXPECT_FALSE(empty.btnOpen->isEnabled());
        EXPECT_FALSE(empty.mnuRename->isEnabled());
        EXPECT_FALSE(empty.mnuDelete->isEnabled());
        // Calling the handler directly bypasses the disabled button: with no row to open, the
        // handler itself must publish nothing.
        empty.btnOpenClick();
        EXPECT_TRUE(published.opens.empty());
    }
    // Day-first dates read back as text would put 2 March after 10 February.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The stamp is set after the save, since writing the file would give it the current time.
    SetStamp(AddSession("beta"), 2026, 3, 2, 0, 0);
    SetStamp(AddSession("Alpha"), 2026, 2, 10, 9, 30);
    SetStamp(AddSession("gamma"), 2025, 12, 24, 18, 5);
    // A file in the sessions folder that is no session; it must not turn up in the columns checked
    // below.
    std::ofstream(sessions / "notes.txt") << "not a session";
    TfrmSessionFiles window(nullptr, TfrmSessionFiles::OpenMode, Models());
    // The German format is needed while the window fills its list. The default goes back to the C
    // locale straight away, so the date texts checked below are those made at construction.
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(window.btnOpen->isEnabled());
    EXPECT_TRUE(window.mnuDelete->isEnabled());
    EXPECT_EQ(Column(*window.dxFileList, colFileName), (QStringList{"gamma", "Alpha", "beta"}));
    // A midnight stamp shows the date alone, as for beta. Sorted as plain text these would run
    // 02.03.26, 10.02.26, 24.12.25, the exact reverse, so the expected order can only come from
    // the stored time.
    EXPECT_EQ(Column(*window.dxFileList, colDate), (QStringList{"24.12.25 18:05", "10.02.26 09:30", "02.03.26"}));
    EXPECT_TRUE(window.dxFileList->isColumnHidden(colFullFilePath));

    // A click on the name header: without regard to case.
    window.show();
    QHeaderView* header = window.dxFileList->header();
    // Clicks five pixels inside the left edge of the name column. The position is in viewport
    // coordinates, so the click goes to the header's viewport and not to the header itself.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(colFileName) + 5, 5));
    EXPECT_EQ(Column(*window.dxFileList, colFileName), (QStringList{"Alpha", "beta", "gamma"}));
    window.dxFileList->sortItems(colDate, Qt::DescendingOrder);
    EXPECT_EQ(Column(*window.dxFileList, colFileName), (QStringList{"beta", "Alpha", "gamma"}));

    // In the descending date order just set, row 1 is Alpha, between beta and gamma.
    window.dxFileList->setCurrentItem(window.dxFileList->topLevelItem(1));
    window.btnOpenClick();
    EXPECT_EQ(published.opens, Strings{(sessions / "Alpha.log").string()});
    EXPECT_EQ(window.ModalResult(), Ui::mrOk);
}

// Adds the two halves of an in-place rename: StartRename opens the editor on a row, and Finish
// types a name, commits it and waits for the result.
class RenameTest : public SessionFilesWindowTest {
protected:
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. It can return
    // null, so callers assert on the result before they type into it.
    QLineEdit* StartRename(TfrmSessionFiles& window, const QString& row)
    {
        const auto rows = window.dxFileList->findItems(row, Qt::MatchExactly, colFileName);
        EXPECT_EQ(rows.size(), 1);
        if (rows.empty())
            return nullptr;
        window.dxFileList->setCurrentItem(rows[0]);
        // Editors closed before are deleted first, so the one found is the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.mnuRenameClick();
        // The editor belongs to the tree rather than to the window's own fields, so it is looked
        // up by its object name; findChild searches nested children too.
        auto* editor = window.dxFileList->findChild<QLineEdit*>("txtRename");
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    static void Finish(QLineEdit* editor, const QString& text)
    {
        // Selecting everything makes the typed text replace the old name instead of adding to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor commits in a queued call, and the rename is queued after it.
        for (int round = 0; round < 3; ++round)
            QApplication::processEvents();
    }
};

TEST_F(RenameTest, ARenameChecksTheWholeNameAndRenamesTheFileAndTheSessionInside)
{
    AddSession("Morning");
    AddSession("Evening");
    TfrmSessionFiles window(nullptr, TfrmSessionFiles::OpenMode, Models());
    window.show();

    // Its own name: nothing to do.
    QLineEdit* editor = StartRename(window, "Morning");
    ASSERT_NE(editor, nullptr);
    // A session's own name is in the list too, but entering it again must not count as a
    // duplicate.
    Finish(editor, "Morning");
    EXPECT_TRUE(published.errors.empty());
    EXPECT_TRUE(fs::exists(sessions / "Morning.log"));

    // Another listed name is refused and the editor stays; forbidden typing is dropped.
    editor = StartRename(window, "Morning");
    ASSERT_NE(editor, nullptr);
    // The slash is dropped while typing, which leaves "Evening", a name already taken.
    Finish(editor, "Eve/ning");
    EXPECT_EQ(published.errors, Strings{"There is already a session named \"Evening\"."});
    // The same pointer shows that the first editor is still open, not that a new one was started.
    EXPECT_EQ(window.dxFileList->findChild<QLineEdit*>("txtRename"), editor);
    EXPECT_TRUE(fs::exists(sessions / "Evening.log"));

    // A name differing only in case is another file here.
    QTest::keyClick(editor, Qt::Key_Backspace);
    Finish(editor, "evening");
    // Relies on a file system that tells upper from lower case; on one that does not, "evening"
    // and "Evening" would be the same file.
    EXPECT_FALSE(fs::exists(sessions / "Morning.log"));
    ASSERT_TRUE(fs::exists(sessions / "evening.log"));
    // Reads the name through a new SessionData on the renamed path, so it checks what is stored in
    // the file and not just the file's name.
    EXPECT_EQ(Vaskel::ModelToolkit::ReadText(SessionData((sessions / "evening.log").string()).SessionNameModel()),
              "evening");
    EXPECT_EQ(Column(*window.dxFileList, colFileName).size(), 2);
    EXPECT_TRUE(window.dxFileList->findItems("evening", Qt::MatchExactly, colFileName).size() == 1);
}

TEST_F(RenameTest, AFailedRenameSaysSoAndRefillsTheList)
{
    AddSession("Morning");
    AddSession("Evening");
    TfrmSessionFiles window(nullptr, TfrmSessionFiles::OpenMode, Models());
    window.show();
    QLineEdit* editor = StartRename(window, "Morning");
    ASSERT_NE(editor, nullptr);
    // Removed while the editor is open, so the list still shows the row and the failure comes at
    // the moment of renaming.
    fs::remove(sessions / "Morning.log");   // gone behind the window's back
    Finish(editor, "Noon");
    ASSERT_EQ(published.errors.size(), 1u);
    // rfind with position 0 tests for a prefix: the message must begin with this text and the old
    // path, and whatever follows is left open.
    EXPECT_EQ(published.errors[0].rfind("The session could not be renamed:\n" + (sessions / "Morning.log").string(), 0),
              0u)
        << published.errors[0];
    // The refill drops Morning, whose file is gone, so the list matches the folder again.
    EXPECT_EQ(Column(*window.dxFileList, colFileName), QStringList{"Evening"});
    EXPECT_FALSE(fs::exists(sessions / "Noon.log"));
}

TEST_F(SessionFilesWindowTest, DeletingASessionAsksAndTakesItsLogsInsideTheSessionsFolder)
{
    const fs::path inside = sessions / "Ann_20260302_090000_1.vml";
    // Lies in the program folder, one step outside the sessions folder, though the session names
    // it just like the other log.
    const fs::path outside = m_program / "Bob_20260302_090000_2.vml";
    std::ofstream(inside) << "log";
    std::ofstream(outside) << "log";
    AddSession("Morning", {inside.string(), outside.string()});
    AddSession("Evening");
    // Save mode on purpose: deleting from the list works there as well as in open mode.
    TfrmSessionFiles window(nullptr, TfrmSessionFiles::SaveMode, Models());
    window.dxFileList->setCurrentItem(window.dxFileList->findItems("Morning", Qt::MatchExactly, colFileName)[0]);
    {
        Boxes no(Ui::mrNo);
        window.mnuDeleteClick();
        ASSERT_EQ(no.asked.size(), 1u);
        EXPECT_EQ(no.asked[0].text, "Are you sure that you want to delete this session\nAll session data will be lost");
        EXPECT_EQ(no.asked[0].caption, "Confirm delete");
        EXPECT_TRUE(fs::exists(sessions / "Morning.log"));
    }
    Boxes yes(Ui::mrYes);
    window.mnuDeleteClick();
    EXPECT_FALSE(fs::exists(sessions / "Morning.log"));
    EXPECT_FALSE(fs::exists(inside));
    // Deleting a session removes a log it names only where that log lies in the sessions folder;
    // this one must survive.
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_EQ(Column(*window.dxFileList, colFileName), QStringList{"Evening"});
    // The manager's count follows the deletion, from two sessions to one.
    EXPECT_EQ(manager.sessionFileCount.GetValue(), 1);
}

TEST_F(SessionFilesWindowTest, BothModesAreLaidOutWithoutClippedOrCoveredControls)
{
    AddSession("Morning");
    for (int mode : {TfrmSessionFiles::SaveMode, TfrmSessionFiles::OpenMode}) {
        for (double scale : {1.0, 1.5}) {
            // Set before the window is built, so the layout is made with the scaled font; as the
            // earlier local, it is also destroyed after the window.
            Vaskel::Testing::ScopedFontScale font(scale);
            TfrmSessionFiles window(nullptr, mode, Models());
            // The status line is filled and shown in save mode, so the layout is checked with the
            // long text taking up its room.
            window.lblStatus->setText("Saving the session and handing its logs to the diary...");
            window.lblStatus->setVisible(mode == TfrmSessionFiles::SaveMode);
            // An empty list means no faults; on failure the mode and scale are printed to tell the
            // four combinations apart.
            EXPECT_EQ(Vaskel::Testing::FormFaults(window), Strings{}) << mode << " " << scale;
        }
    }
}

} // namespace
