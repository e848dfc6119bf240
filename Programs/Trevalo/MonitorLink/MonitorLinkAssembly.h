#pragma once
// TMonitorLinkAssembly: the monitor link as the running diary holds it: the
// one receiver window (made for the edition the factory plugged, pumped from
// the Qt event loop) with the program's analysis worker, data module and
// monitor-running flag behind it, and the start of the team monitor from
// the menu. The main form makes it at the end of its construction and
// deletes it before anything else. Main thread only; not copyable.
#include "MonitorLink/TrainingWinMessageReceiver.h"

#include <QObject>

#include <filesystem>
#include <memory>

class QSocketNotifier;

namespace Vaskel::Db {
class TADOConnection;
}

namespace Vaskel::Trevalo {

class TMonitorLinkAssembly : public QObject {
    Q_OBJECT

public:
    // programFolder: the diary's own folder; connection: the data module's.
    TMonitorLinkAssembly(QObject* parent, std::filesystem::path programFolder, Db::TADOConnection* connection);
    ~TMonitorLinkAssembly() override;

    // Whether a team monitor program is found (for the menu command).
    bool IsMonitorInstalled() const;
    // The menu command: writes the manager file and starts the monitor.
    bool StartMonitor();

    // Null when the window could not be made.
    Monitor::TTrainingWinMessageReceiver* Receiver() { return m_receiver.get(); }

private:
    std::filesystem::path m_programFolder;
    std::unique_ptr<Monitor::TTrainingWinMessageReceiver> m_receiver;
    QSocketNotifier* m_notifier = nullptr;   // a Qt child
};

} // namespace Vaskel::Trevalo
