// The entry point as the tests start it: version 2.3.0.15, message boxes
// answered at once with their texts written to the error log, modal forms
// (the login dialog) noted in the error log and closed with Cancel, and a
// message loop that ends at its first turn after the main form is shown, so
// that the whole start-up and shut-down pass in one short process.
//
// With TREVALIX_PROBE_SERVICE=1 in its environment the probe first connects a
// community frame to the service the ini file beside it names, writes the
// text of the program's wait window to the error log once that window shows,
// and clicks its Cancel: the program's own wiring of the wait window, seen
// from outside.
#include "Common/SWToolkit/ErrorLog.h"
#include "Common/Ui/Form.h"
#include "Common/Ui/MessageBox.h"
#include "Programs/Trevalo/Community/KvcomFrame.h"
#include "Programs/Trevalo/Shell/MainForm.h"
#include "Programs/Trevalo/Shell/ProgressForm.h"
#include "Programs/Trevalo/Shell/StartUp.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QMenu>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <cstdlib>
#include <string>

namespace {

// Connects a community frame; while the exchange waits, the wait window's
// text is logged and its Cancel clicked as soon as it shows.
void ConnectAndCancelInTheWaitWindow()
{
    using Vaskel::Shell::frmProgress;
    // The program makes its dialogs once the login has been painted.
    QEventLoop formsMade;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (frmProgress != nullptr)
            formsMade.quit();
    });
    poll.start(10);
    formsMade.exec();
    poll.stop();
    QTimer watcher;
    bool clicked = false;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (clicked || frmProgress == nullptr || !frmProgress->isVisible() || !frmProgress->btnCancel->isVisible())
            return;
        clicked = true;
        Vaskel::DebugTrace() << "Wait window: " << frmProgress->lblMessage->text().toStdString() << "\n";
        frmProgress->btnCancel->click();
    });
    watcher.start(10);
    Vaskel::CommunityUi::TfraKvcom community(nullptr);
    // No account is kept here: the one the connect asks for.
    community.AskAccount = [](std::string& userName, std::string& password) {
        userName = "probe";
        password = "probe";
        return true;
    };
    community.btnConnect->click();
    watcher.stop();
    Vaskel::DebugTrace() << "Exchange over; wait window " << (frmProgress && frmProgress->isVisible() ? "open" : "closed")
                         << "\n";
}

// Ends the message loop at its first turn after the main form was shown.
class QuitWhenMainFormShown : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == "TfraMain") {
            // What the edition shows: the window's and the application's titles, the Team menu.
            const auto* form = static_cast<Vaskel::Shell::TfraMain*>(watched);
            Vaskel::DebugTrace() << "Main window: " << form->windowTitle().toStdString() << " | "
                                 << QGuiApplication::applicationDisplayName().toStdString() << " | Team menu "
                                 << (form->mnuTeam->menuAction()->isVisible() ? "shown" : "hidden") << "\n";
            QTimer::singleShot(0, QCoreApplication::instance(), [] {
                if (const char* service = std::getenv("TREVALIX_PROBE_SERVICE"); service && std::string(service) == "1")
                    ConnectAndCancelInTheWaitWindow();
                QCoreApplication::quit();
            });
        }
        return false;
    }
};
} // namespace

int main(int argc, char** argv)
{
    Vaskel::Ui::SetMessageAnswer([](const Vaskel::Ui::MessageRequest& request) {
        Vaskel::DebugTrace() << "Message: " << request.text << "\n";
        return static_cast<int>(Vaskel::Ui::mrOk);
    });
    Vaskel::Ui::TForm::SetShowModalHook([](Vaskel::Ui::TForm& form) {
        Vaskel::DebugTrace() << "Shown: " << form.objectName().toStdString() << "\n";
    });
    qAddPreRoutine([] { QCoreApplication::instance()->installEventFilter(new QuitWhenMainFormShown(QCoreApplication::instance())); });
    return Vaskel::Shell::RunTrevalix(argc, argv, Vaskel::Shell::VersionInfo("2.3.0.15"));
}
