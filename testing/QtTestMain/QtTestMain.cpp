// The widgets under test need a QApplication, and the posted functors a live
// application object, before the first test runs. Runs on the offscreen
// platform unless the environment chooses another. A message box that no
// test answers fails its test instead of holding it until ctest gives up.
#include "Common/Ui/Application.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>

namespace {

long ThreadCount()
{
    std::error_code error;
    std::filesystem::directory_iterator tasks("/proc/self/task", error);
    return error ? 0 : static_cast<long>(std::distance(tasks, std::filesystem::directory_iterator()));
}

// Qt's raster engine fills large shapes on threads of its global pool, which
// are detached. Ended at exit, such a thread can leave the leak checker's
// sight before it lets go of its thread data, which then looks leaked. The
// pool's threads are ended here, and given up to a second to be gone.
void EndQtPoolThreads(long threadsAtStart)
{
    QThreadPool::globalInstance()->waitForDone();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (ThreadCount() > threadsAtStart && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// A test answers the message boxes it expects within moments; a box still
// open after this long was not expected (a refusal that took another road,
// a message nobody catches) and would otherwise wait for a user who never
// comes. It fails the running test and is closed, so that the test goes on
// to its own checks and ends. Other modal windows are the tests' own to
// drive, for as long as their work takes.
constexpr auto UnansweredBoxBound = std::chrono::seconds(10);

class UnansweredBoxWatch {
public:
    UnansweredBoxWatch()
    {
        m_timer.callOnTimeout([this] { Check(); });
        m_timer.start(250);
    }

private:
    void Check()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        const auto now = std::chrono::steady_clock::now();
        if (box != m_box) {
            m_box = box;
            m_since = now;
            return;
        }
        if (box == nullptr || now - m_since < UnansweredBoxBound)
            return;
        ADD_FAILURE() << "a message box was left unanswered for "
                      << std::chrono::duration_cast<std::chrono::seconds>(UnansweredBoxBound).count()
                      << " s and is closed: " << box->windowTitle().toStdString() << ": " << box->text().toStdString();
        m_box = nullptr;
        box->reject();
    }

    QTimer m_timer;
    QPointer<QMessageBox> m_box;
    std::chrono::steady_clock::time_point m_since;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication qtApplication(argc, argv);
    Vaskel::Ui::TApplication application;
    const UnansweredBoxWatch boxWatch;
    const long threadsAtStart = ThreadCount();
    const int result = RUN_ALL_TESTS();
    EndQtPoolThreads(threadsAtStart);
    return result;
}
