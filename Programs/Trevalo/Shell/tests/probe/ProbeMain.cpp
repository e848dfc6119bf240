// The entry point as the tests start it: version 2.3.0.15, message boxes
// answered at once with their texts written to the error log, modal forms
// (the login dialog) noted in the error log and closed with Cancel, and a
// message loop that ends at its first turn after the main form is shown, so
// that the whole start-up and shut-down pass in one short process.
#include "Common/SWToolkit/ErrorLog.h"
#include "Common/Ui/Form.h"
#include "Common/Ui/MessageBox.h"
#include "Programs/Trevalo/Shell/MainForm.h"
#include "Programs/Trevalo/Shell/StartUp.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QEvent>
#include <QTimer>

#include <string>

namespace {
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
            QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::quit(); });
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
