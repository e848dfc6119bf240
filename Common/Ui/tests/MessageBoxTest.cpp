/*
 * Checks message boxes in two ways. With a ScopedMessageAnswer in place a lambda receives the
 * MessageRequest, records it and returns the result, so the call ends without a user. The last
 * three tests install no answer and open the real QMessageBox; there a zero-delay timer finds the
 * box among the top-level widgets, reads it and clicks a button. The timer has to be set before
 * MessageDlg, because that call returns only when the box is closed. The display name and the
 * active window belong to the whole application and carry over from test to test.
 */
#include "Common/Ui/MessageBox.h"

#include "Common/SWToolkit/ShowMessage.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace Vaskel::Ui {
namespace {

TEST(MessageBoxTest, AnAnswerTakesTheUsersPlace)
{
    std::vector<MessageRequest> asked;
    // The lambda holds asked by reference, so asked is declared first and outlives the answer.
    ScopedMessageAnswer answer([&](const MessageRequest& request) {
        asked.push_back(request);
        return int(mrNo);
    });
    EXPECT_EQ(MessageDlg("Delete the log?", mtConfirmation, mbYesNo), mrNo);
    // ASSERT rather than EXPECT: the lines below index asked[0], which an empty vector does not
    // have.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Delete the log?");
    // The call passed no caption; "Confirm" follows from mtConfirmation.
    EXPECT_EQ(asked[0].caption, "Confirm");
    EXPECT_EQ(asked[0].type, mtConfirmation);
    EXPECT_EQ(asked[0].buttons, mbYesNo);
}

TEST(MessageBoxTest, ThePlainBoxHasOKAndTheApplicationsTitle)
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Trevalix"));
    std::vector<MessageRequest> asked;
    ScopedMessageAnswer answer([&](const MessageRequest& request) {
        asked.push_back(request);
        return int(mrOk);
    });
    ShowMessage("Help file not found");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, "Trevalix");
    EXPECT_EQ(asked[0].buttons, mbOK);
}

TEST(MessageBoxTest, AnswersNestAndComeBack)
{
    // Each answer holds for its scope. The inner one hides the outer until its block ends, so the
    // same question gives mrNo inside and mrYes after it.
    ScopedMessageAnswer outer([](const MessageRequest&) { return int(mrYes); });
    {
        ScopedMessageAnswer inner([](const MessageRequest&) { return int(mrNo); });
        EXPECT_EQ(MessageDlg("?", mtConfirmation, mbYesNo), mrNo);
    }
    EXPECT_EQ(MessageDlg("?", mtConfirmation, mbYesNo), mrYes);
}

TEST(MessageBoxTest, ErrorsOfAnOperationAreShownWithItsPrefix)
{
    std::vector<std::string> shown;
    ScopedMessageAnswer answer([&](const MessageRequest& request) {
        shown.push_back(request.text);
        return int(mrOk);
    });
    // The prefix and the exception's text are joined with nothing between them. A throwing
    // operation gives false and one message; one that returns normally gives true and adds none,
    // which is why shown holds a single text after both calls.
    EXPECT_FALSE(ShowErrors("TfraMain::TfraMain:", [] { throw std::runtime_error("no database"); }));
    EXPECT_TRUE(ShowErrors("TfraMain::TfraMain:", [] {}));
    EXPECT_EQ(shown, std::vector<std::string>{"TfraMain::TfraMain:no database"});
}

TEST(MessageBoxTest, TheToolkitsPlainMessagesReachTheBox)
{
    std::vector<std::string> shown;
    ScopedMessageAnswer answer([&](const MessageRequest& request) {
        shown.push_back(request.text);
        return int(mrOk);
    });
    // A different function from the ShowMessage of this namespace, yet its text arrives at the
    // same answer, unchanged and without a prefix.
    SwToolkit::ShowMessage("StrFiToDate -> bad date");
    EXPECT_EQ(shown, std::vector<std::string>{"StrFiToDate -> bad date"});
}

TEST(MessageBoxTest, AMessageFromAWorkerIsShownOnTheMainThread)
{
    std::vector<std::thread::id> threads;
    ScopedMessageAnswer answer([&](const MessageRequest&) {
        threads.push_back(std::this_thread::get_id());
        return int(mrOk);
    });
    std::thread worker([] { ShowMessage("from a worker"); });
    // Joining first makes sure the worker has posted its message and that threads is not read
    // while another thread could still touch it.
    worker.join();
    EXPECT_TRUE(threads.empty());   // queued, not shown on the worker
    // No event loop runs in this test, so the queued message is delivered by hand. The answer then
    // runs inside this call and records the main thread's id.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads[0], std::this_thread::get_id());
}

// The real box: its buttons give the VCL's results.
TEST(MessageBoxTest, TheBoxsButtonsGiveTheirModalResults)
{
    struct Case {
        TMsgDlgButtons buttons;
        QMessageBox::StandardButton pressed;
        int result;
    };
    // Each row must press a button that its set contains, as Retry is in mbAbortRetryIgnore; for
    // any other, box->button would return null.
    for (const Case& c : {Case{mbYesNo, QMessageBox::Yes, mrYes}, Case{mbYesNo, QMessageBox::No, mrNo},
                          Case{mbOKCancel, QMessageBox::Cancel, mrCancel}, Case{mbOK, QMessageBox::Ok, mrOk},
                          Case{mbAbortRetryIgnore, QMessageBox::Retry, mrRetry}}) {
        // The callback runs in the event loop that MessageDlg spins, so what it captures by
        // reference, c included, is still alive. It has to click something, or MessageDlg would go
        // on waiting.
        QTimer::singleShot(0, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                // The cast gives null for windows of other kinds, and the visibility test passes
                // over a box that is not on screen.
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                    EXPECT_EQ(box->text(), QStringLiteral("Proceed?"));
                    box->button(c.pressed)->click();
                }
            }
        });
        EXPECT_EQ(MessageDlg("Proceed?", mtWarning, c.buttons), c.result);
    }
}

// A short question under a caption and the program's name: the box is wide
// enough for the whole title as the window manager shows it ("caption —
// program", bold), with some 100 pixels for the bar's icon and buttons.
TEST(MessageBoxTest, TheBoxIsAsWideAsItsTitle)
{
    // Kept so that the last line can put it back. The checks in the loop are EXPECTs, which let
    // the test run on to that line even when one fails.
    const QString program = QGuiApplication::applicationDisplayName();
    struct Case {
        const char* caption;   // none: the type's caption
        const char* program;
    };
    for (const Case& c : {Case{nullptr, "A Program With A Rather Long Name"},
                          Case{"Delete selected and all items in it?", "Vaskel Corvane"},
                          Case{"The log could not be sent to the service", "Pulsora"}}) {
        QGuiApplication::setApplicationDisplayName(QString::fromUtf8(c.program));
        // Both stay 0 if the callback finds no box, and the check on titleWidth then reports it.
        int width = 0;
        int titleWidth = 0;
        QTimer::singleShot(0, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                    // Measured while the box is open, since its title and width can be read only
                    // then. The bold title font comes close to what the window manager draws; the
                    // box's own font would give another width.
                    QFont bold = QFontDatabase::systemFont(QFontDatabase::TitleFont);
                    bold.setBold(true);
                    titleWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle() + QStringLiteral(" \u2014 ") +
                                                                      QGuiApplication::applicationDisplayName());
                    width = box->width();
                    box->button(QMessageBox::No)->click();
                }
            }
        });
        // The caption, when there is one, stands before the type. Without one the shorter overload
        // is called and the type supplies the title.
        const int result = c.caption ? MessageDlg("Go?", c.caption, mtConfirmation, mbYesNo)
                                     : MessageDlg("Go?", mtConfirmation, mbYesNo);
        EXPECT_EQ(result, mrNo) << c.program;
        EXPECT_GT(titleWidth, 0) << c.program;
        // A title 400 pixels wide asks for a box of at least 500.
        EXPECT_GE(width, titleWidth + 100) << c.program;
    }
    QGuiApplication::setApplicationDisplayName(program);
}

// A program the user is working in shows its box over its own window; one
// in the background (answering another program) puts its box in front of
// whatever window the user is looking at.
TEST(MessageBoxTest, TheBoxStaysOnTopOnlyWhenItsProgramHasNoActiveWindow)
{
    // Copied out of the box while it is open, because it cannot be examined after MessageDlg has
    // returned. The pointer in over serves only for comparison.
    struct Seen {
        bool shown = false;
        bool onTop = false;
        QWidget* over = nullptr;
    };
    const auto showAndLook = [](Seen& seen) {
        QTimer::singleShot(0, [&seen] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                    seen.shown = true;
                    seen.onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                    seen.over = box->parentWidget();
                    box->button(QMessageBox::Ok)->click();
                }
            }
        });
        EXPECT_EQ(MessageDlg("Look here", mtInformation, mbOK), mrOk);
    };

    // An earlier test may have left a window active, so the background case sets its own starting
    // point and asserts it.
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    Seen background;
    showAndLook(background);
    EXPECT_TRUE(background.shown);
    EXPECT_TRUE(background.onTop);
    EXPECT_EQ(background.over, nullptr);

    QWidget window;
    window.show();
    // Set directly instead of waiting for the window manager to activate the window; the ASSERT
    // confirms it before the box looks for a parent.
    QApplication::setActiveWindow(&window);
    ASSERT_EQ(QApplication::activeWindow(), &window);
    Seen inFront;
    showAndLook(inFront);
    EXPECT_TRUE(inFront.shown);
    EXPECT_FALSE(inFront.onTop);
    EXPECT_EQ(inFront.over, &window);
    // window is destroyed at the end of this scope, so it is first withdrawn as the active window.
    QApplication::setActiveWindow(nullptr);
}

} // namespace
} // namespace Vaskel::Ui
