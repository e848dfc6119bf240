// The widgets under test need a QApplication, and the posted functors a live
// application object, before the first test runs. Runs on the offscreen
// platform unless the environment chooses another. A dialog that no test
// answers fails its test instead of holding it until ctest gives up. Tests
// that need a process of their own get one however the program is run.
#include "Common/Ui/Application.h"
#include "testing/QtTestMain/IsolatedTests.h"
#include "testing/QtTestMain/UnansweredDialogWatch.h"

#include <QApplication>
#include <QThreadPool>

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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication qtApplication(argc, argv);
    Vaskel::Ui::TApplication application;
    const Vaskel::Testing::UnansweredDialogWatch dialogWatch(Vaskel::Testing::UnansweredDialogWatch::BoundFromEnvironment());
    const long threadsAtStart = ThreadCount();
    const int result = Vaskel::Testing::RunAllTestsIsolating(argc, argv);
    EndQtPoolThreads(threadsAtStart);
    return result;
}
