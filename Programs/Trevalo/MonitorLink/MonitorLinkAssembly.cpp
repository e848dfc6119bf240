/*
 * Joins the monitor's receiver window to the analysis worker, the database connection and the Qt
 * event loop. The constructor hands the receiver its callbacks, then a socket notifier calls
 * Dispatch whenever the window's descriptor has something to read. If the receiver can't be made,
 * the object still works for finding and starting the monitor.
 */
#include "Programs/Trevalo/MonitorLink/MonitorLinkAssembly.h"

#include "MonitorLink/MonitorStarter.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"

#include "Analysis/Worker/thrAnalyze.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <QSocketNotifier>

namespace Vaskel::Trevalo {

namespace {

// Read anew at each call: the receiver keeps the edition found at construction, StartMonitor takes
// the present one.
bool TeamEdition()
{
    return ZkTools::CommonModels::Instance().EditionFlag().GetValue();
}

} // namespace

TMonitorLinkAssembly::TMonitorLinkAssembly(QObject* parent, std::filesystem::path programFolder,
                                           Db::TADOConnection* connection)
    : QObject(parent), m_programFolder(std::move(programFolder))
{
    Monitor::TTrainingWinMessageReceiver::Setup setup;
    setup.TeamEdition = TeamEdition();
    setup.MonitorRunning = &ZkTools::CommonModels::Instance().MonitorAnnounced();
    setup.DiaryFolder = m_programFolder;
    setup.CalcPersonalParameters = [](TCoachAthleteData& person) {
        TthrAnalyze::Instance().CalcPersonalParameters(person);
    };
    setup.CalcEpocLevels = [](TCoachAthleteData& person) { TthrAnalyze::Instance().CalcEpocLevels(person); };
    setup.Import.Connection = connection;
    setup.Import.Analyze = [](int logId) { TthrAnalyze::Instance().AnalyzeLog(logId); };
    try {
        m_receiver = std::make_unique<Monitor::TTrainingWinMessageReceiver>(std::move(setup));
    } catch (const std::exception& error) {
        // The monitor then runs on its own: it has no window to answer.
        DebugTrace() << "TMonitorLinkAssembly: no receiver window: " << error.what() << "\n";
        return;
    }
    m_notifier = new QSocketNotifier(m_receiver->Window().Descriptor(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { m_receiver->Window().Dispatch(); });
}

TMonitorLinkAssembly::~TMonitorLinkAssembly()
{
    // The notifier goes before the receiver whose descriptor it watches. Left to QObject's own
    // child cleanup, it would outlive m_receiver, since members are destroyed before the base
    // class.
    delete m_notifier;
    m_notifier = nullptr;
    m_receiver.reset();
}

bool TMonitorLinkAssembly::IsMonitorInstalled() const
{
    return Monitor::FindMonitorProgram(m_programFolder).has_value();
}

bool TMonitorLinkAssembly::StartMonitor()
{
    // Handle 0 tells the starter there is no receiver window.
    Monitor::TMonitorStarter starter(m_receiver ? m_receiver->GetHandle() : 0, {m_programFolder, TeamEdition(), {}});
    return starter.Start();
}

} // namespace Vaskel::Trevalo
