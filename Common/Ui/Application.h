#pragma once
// TApplication: the VCL application object's services over a QApplication.
// The program makes one right after its QApplication and keeps it for the
// life of the event loop; Application() reaches it from anywhere.
//
// While it lives:
// - the main-thread queue of Common/OS is drained from the Qt event loop:
//   every post wakes the loop, which runs the posted functors in posting
//   order (FunctorMgr::ExecutePosted). The receiver itself is registered by
//   the main form (FunctorMgr::SetReceiver) before the form starts the
//   threads that post, since the registration takes no lock; a program
//   without a main form (a tool, a test) has its posted functors run at once
//   on the posting thread.
// - the plain messages of the layers below the user interface
//   (SwToolkit::ShowMessage) appear in the plain message box.
//
// Main thread; not copyable. Only one may exist at a time.
#include <QObject>
#include <QString>

#include <exception>
#include <filesystem>
#include <functional>
#include <string>

class QWidget;

namespace Vaskel::Ui {

class TApplication : public QObject {
    Q_OBJECT

public:
    // Needs the QApplication to exist.
    TApplication();
    ~TApplication() override;

    // The title shown on message boxes and the task bar.
    std::string Title() const;
    void SetTitle(const std::string& title);

    // The application's hint text (the version, in the main program).
    std::string Hint() const { return m_hint; }
    void SetHint(const std::string& hint) { m_hint = hint; }

    // The running executable (/proc/self/exe).
    static std::filesystem::path ExeName();

    QWidget* MainForm() const { return m_mainForm; }
    void SetMainForm(QWidget* form) { m_mainForm = form; }

    // Handles the events that are waiting, then returns.
    void ProcessMessages();
    // Runs the event loop until Terminate.
    int Run();
    void Terminate();

    // The exception dialog: the error's message in an error box.
    void ShowException(const std::exception& error);

    // Called whenever the application becomes the active one; none by default.
    void SetOnActivate(std::function<void()> handler) { m_onActivate = std::move(handler); }

    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

private:
    // Runs what worker threads posted to the main thread; an error a posted
    // functor throws is shown and the rest still run.
    void DrainMainThreadQueue();

    std::string m_hint;
    std::function<void(const std::string&)> m_previousMessageHandler;
    QWidget* m_mainForm = nullptr;   // not owned
    std::function<void()> m_onActivate;
};

// The living application object; VERIFY fails (and the call crashes) without one.
TApplication& Application();

} // namespace Vaskel::Ui
