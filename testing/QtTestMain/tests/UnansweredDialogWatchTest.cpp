// The test main's watch over unanswered dialogs. The dialogs are met by this
// program started again as a child with a short bound (the tests of the
// UnansweredDialogChild suite, which do nothing in an ordinary run): the
// child's failures are the watch's verdicts, read from its output.
#include "Common/Ui/Form.h"
#include "testing/QtTestMain/UnansweredDialogWatch.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr char ChildOrder[] = "TREVALIX_DIALOG_WATCH_CHILD";
constexpr int ChildBoundMs = 600;

#define SKIP_UNLESS_CHILD()                                   \
    if (std::getenv(ChildOrder) == nullptr)                   \
    GTEST_SKIP() << "run as a child of the watch's test only"

void AddLabel(QDialog& dialog, const QString& text)
{
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(text, &dialog));
}

// Ticks `times` times at a fifth of the bound, so that the dialog stays open
// four bounds long; `tick` runs at each, and the dialog is accepted after.
void TickThenAccept(QDialog& dialog, QTimer& timer, const std::function<void()>& tick)
{
    int left = 20;
    timer.setInterval(static_cast<int>(Vaskel::Testing::UnansweredDialogWatch::BoundFromEnvironment().count() / 5));
    QObject::connect(&timer, &QTimer::timeout, &dialog, [&dialog, &timer, tick, left]() mutable {
        if (--left == 0) {
            timer.stop();
            dialog.accept();
            return;
        }
        tick();
    });
    timer.start();
}

void WentOn(const char* name)
{
    std::cout << "went on: " << name << std::endl;
}

// A form that may never be closed: its close hook refuses.
class StubbornForm : public Vaskel::Ui::TForm {
protected:
    void FormCloseQuery(bool& canClose) override { canClose = false; }
};

TEST(UnansweredDialogChild, MessageBoxNobodyAnswers)
{
    SKIP_UNLESS_CHILD();
    QMessageBox box(QMessageBox::Question, "Delete log", "Delete the log of 9 December?",
                    QMessageBox::Yes | QMessageBox::No);
    box.exec();
    WentOn("MessageBoxNobodyAnswers");
}

TEST(UnansweredDialogChild, FormQuestionNobodyAnswers)
{
    SKIP_UNLESS_CHILD();
    Vaskel::Ui::TForm form;
    form.setWindowTitle("Split log");
    AddLabel(form, "Split the log at 200 s?");
    form.ShowModal();
    WentOn("FormQuestionNobodyAnswers");
}

TEST(UnansweredDialogChild, PlainDialogNobodyAnswers)
{
    SKIP_UNLESS_CHILD();
    QDialog dialog;
    dialog.setWindowTitle("Receiver");
    AddLabel(dialog, "No receiver answers.");
    dialog.exec();
    WentOn("PlainDialogNobodyAnswers");
}

TEST(UnansweredDialogChild, FormThatRefusesToCloseNobodyAnswers)
{
    SKIP_UNLESS_CHILD();
    StubbornForm form;
    form.setWindowTitle("Unsaved plan");
    AddLabel(form, "Save the plan?");
    form.ShowModal();
    WentOn("FormThatRefusesToCloseNobodyAnswers");
}

TEST(UnansweredDialogChild, DialogATestTypesIntoStaysOpen)
{
    SKIP_UNLESS_CHILD();
    QDialog dialog;
    dialog.setWindowTitle("Typed into");
    AddLabel(dialog, "Keys come and go.");
    QTimer timer;
    TickThenAccept(dialog, timer, [&dialog] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &press);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

TEST(UnansweredDialogChild, DialogShowingProgressStaysOpen)
{
    SKIP_UNLESS_CHILD();
    QDialog dialog;
    dialog.setWindowTitle("Working");
    auto* bar = new QProgressBar(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(bar);
    QTimer timer;
    TickThenAccept(dialog, timer, [bar] { bar->setValue(bar->value() + 1); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

TEST(UnansweredDialogChild, ProgressWindowMadeModalStaysOpen)
{
    SKIP_UNLESS_CHILD();
    QDialog window;
    window.setWindowTitle("Importing");
    AddLabel(window, "Importing the package...");
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    QEventLoop work;
    QTimer::singleShot(4 * Vaskel::Testing::UnansweredDialogWatch::BoundFromEnvironment(), &work, &QEventLoop::quit);
    work.exec();
    EXPECT_TRUE(window.isVisible());
    window.close();
}

// The lines of the child's output from the start of the test to the start
// of the next, or to the end of the suite.
std::string TestOutput(const std::string& output, const std::string& test)
{
    const std::string start = "[ RUN      ] UnansweredDialogChild." + test + "\n";
    const std::size_t from = output.find(start);
    if (from == std::string::npos)
        return {};
    const std::size_t to = std::min(output.find("[ RUN      ]", from + start.size()),
                                    output.find("[----------]", from + start.size()));
    return output.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

TEST(UnansweredDialogWatch, ClosesEveryDialogNoTestAnswersAndFailsItsTest)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(ChildOrder, "1");
    environment.insert("TREVALIX_UNANSWERED_DIALOG_MS", QString::number(ChildBoundMs));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=UnansweredDialogChild.*"});
    ASSERT_TRUE(child.waitForStarted(30000));
    const bool ended = child.waitForFinished(240000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    const std::string output = child.readAll().toStdString();
    ASSERT_TRUE(ended) << "a dialog held the child:\n" << output;
    EXPECT_EQ(child.exitCode(), 1) << output;

    // Each dialog nobody answers fails its own test, named by its class,
    // title and text, and is closed so that the test goes on.
    const struct {
        const char* test;
        const char* named;
    } unanswered[] = {
        {"MessageBoxNobodyAnswers", "QMessageBox \"Delete log\": Delete the log of 9 December?"},
        {"FormQuestionNobodyAnswers", "Vaskel::Ui::TForm \"Split log\": Split the log at 200 s?"},
        {"PlainDialogNobodyAnswers", "QDialog \"Receiver\": No receiver answers."},
        {"FormThatRefusesToCloseNobodyAnswers", "Vaskel::Ui::TForm \"Unsaved plan\": Save the plan?"},
    };
    for (const auto& dialog : unanswered) {
        SCOPED_TRACE(dialog.test);
        const std::string test = TestOutput(output, dialog.test);
        EXPECT_THAT(test, HasSubstr("a dialog was left unanswered for 600 ms and is closed: " + std::string(dialog.named)));
        EXPECT_THAT(test, HasSubstr("went on: " + std::string(dialog.test)));
        EXPECT_THAT(test, HasSubstr("[  FAILED  ] UnansweredDialogChild." + std::string(dialog.test)));
    }
    // A dialog a test drives, and a progress window, stay open as long as
    // the test takes.
    for (const char* driven :
         {"DialogATestTypesIntoStaysOpen", "DialogShowingProgressStaysOpen", "ProgressWindowMadeModalStaysOpen"}) {
        SCOPED_TRACE(driven);
        const std::string test = TestOutput(output, driven);
        EXPECT_THAT(test, HasSubstr("[       OK ] UnansweredDialogChild." + std::string(driven)));
        EXPECT_THAT(test, Not(HasSubstr("unanswered")));
    }
}

} // namespace
