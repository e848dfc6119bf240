#include "Common/Ui/Application.h"

#include "Common/OS/FunctorMgr.h"
#include "Common/OS/MainThreadQueue.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Common/SWToolkit/ShowMessage.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"

#include <QApplication>

#include <clocale>
#include <QGuiApplication>
#include <QMetaObject>

#include <stdexcept>
#include <system_error>

namespace Vaskel::Ui {
namespace {
TApplication* g_application = nullptr;
} // namespace

TApplication::TApplication()
{
    VERIFY(QCoreApplication::instance() != nullptr);
    VERIFY(g_application == nullptr);
    g_application = this;

    // QApplication switched the C library to the user's locale; files, logs
    // and stored numbers are written with printf/strtod and must keep the
    // point. Texts for the user go through the standard-library locale.
    std::setlocale(LC_NUMERIC, "C");

    // The wake-up runs on the posting thread: it only queues the drain into
    // the event loop, where a drain still queued when this object dies is
    // dropped with it.
    Os::MainThreadQueue::Instance().SetWakeUp([this] {
        QMetaObject::invokeMethod(this, &TApplication::DrainMainThreadQueue, Qt::QueuedConnection);
    });
    m_previousMessageHandler = SwToolkit::SetMessageHandler([](const std::string& text) { Ui::ShowMessage(text); });
    // Work posted before the event loop could be woken.
    if (Os::MainThreadQueue::Instance().Pending() > 0)
        QMetaObject::invokeMethod(this, &TApplication::DrainMainThreadQueue, Qt::QueuedConnection);

    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && m_onActivate)
            m_onActivate();
    });
}

TApplication::~TApplication()
{
    SwToolkit::SetMessageHandler(std::move(m_previousMessageHandler));
    Os::MainThreadQueue::Instance().SetWakeUp(nullptr);
    g_application = nullptr;
}

std::string TApplication::Title() const
{
    return FromQString(QGuiApplication::applicationDisplayName());
}

void TApplication::SetTitle(const std::string& title)
{
    QGuiApplication::setApplicationDisplayName(ToQString(title));
}

std::filesystem::path TApplication::ExeName()
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents();
}

int TApplication::Run()
{
    return QCoreApplication::exec();
}

void TApplication::Terminate()
{
    QCoreApplication::quit();
}

void TApplication::ShowException(const std::exception& error)
{
    MessageDlg(error.what(), mtError, mbOK);
}

void TApplication::DrainMainThreadQueue()
{
    for (;;) {
        try {
            Os::FunctorMgr::Instance().ExecutePosted();
            return;
        } catch (const std::exception& error) {
            ShowException(error);
        } catch (...) {
            ShowException(std::runtime_error(""));
        }
    }
}

TApplication& Application()
{
    VERIFY(g_application != nullptr);
    return *g_application;
}

} // namespace Vaskel::Ui
