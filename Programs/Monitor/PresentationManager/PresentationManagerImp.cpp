/*
 * Ties the monitor's view models to events and to models handed in from outside. A changed
 * selection or flag reaches its On handler through an observer proxy, and the handler publishes an
 * event or writes the choice back and saves. A changed source list arrives through Notify and is
 * compared with the rows already held, so only differences are announced. A receiver report is
 * copied, posted and later applied by its Apply method. In the constructor, defaults come before
 * the subscriptions and stored values after them.
 */
#include "Programs/Monitor/PresentationManager/PresentationManagerImp.h"

#include "Programs/Monitor/ApplicationManager/ApplicationManager.h"
#include "Programs/Monitor/ApplicationManager/StringManager.h"
#include "Programs/Monitor/AthleteManager/AthleteManager.h"
#include "Programs/Monitor/BeltManager/BeltManager.h"
#include "MonitorLink/Files/MonitorRecords.h"

#include "Common/OS/FunctorMgr.h"

#include <algorithm>

namespace Vaskel::Monitor {

namespace {
// The record lives on this stack frame and carries a plain row pointer, so a listener must not
// keep either beyond its notification.
void Announce(const TreeListDataModel& row, bool remove)
{
    TLData data{row.get(), remove};
    TreeListDataEvent event(&data);
    TreeListDataEvent::Publisher().Notify(event);
}

// A call for the user-interface thread that is dropped once its owner is gone.
class PostedCall : public SwToolkit::FunctorAbs {
public:
    PostedCall(std::weak_ptr<bool> alive, std::function<void()> call)
        : m_alive(std::move(alive)), m_call(std::move(call))
    {
    }
    void Execute() override
    {
        // The check and the call are two steps, so the owner has to be destroyed on the thread
        // that executes the queue; otherwise it could vanish between them.
        if (!m_alive.expired())
            m_call();
    }

private:
    std::weak_ptr<bool> m_alive;
    std::function<void()> m_call;
};

class LapFunctor : public SwToolkit::FunctorAbs {
public:
    LapFunctor(PresentationManagerImp* owner, int lap) : m_owner(owner), m_lap(lap) {}
    void Execute() override { m_owner->Lap(m_lap); }

private:
    PresentationManagerImp* m_owner;
    int m_lap;
};

constexpr std::int32_t LapColors[3] = {0x00DD00, 0x0000F2, 0xFF0000};

} // namespace

// Model addresses are taken once, so the models must outlive the manager, whose destructor still
// unsubscribes from two of them. The heart-rate and save functions look up their singleton at each
// call instead.
PresentationManagerImp::Sources PresentationManagerImp::Program()
{
    ApplicationManager& application = ApplicationManager::Instance();
    BeltManager& belts = BeltManager::Instance();
    Sources sources;
    sources.PairedAthletes = &application.PairedAthletesModel();
    sources.ActiveBelts = &belts.ActiveBeltsModel();
    sources.AthleteHr = [](int athleteId) { return &AthleteManager::Instance().CurrentHrModel(athleteId); };
    sources.BeltHr = [](int beltId) { return &BeltManager::Instance().HrModelOf(beltId); };
    sources.HrShowMode = &application.HrShowModeModel();
    sources.ShowColors = &application.ShowColorsModel();
    sources.ShowGeneralZones = &application.ShowGeneralZonesModel();
    sources.SaveSettings = [] { ApplicationManager::Instance().SaveApplicationData(); };
    for (int lap = 1; lap <= 3; ++lap)
        sources.LapDescs[std::size_t(lap - 1)] = &application.LapDescModel(lap);
    return sources;
}

PresentationManagerImp::PresentationManagerImp(Sources sources) : m_sources(std::move(sources))
{
    for (int lap = 1; lap <= 3; ++lap)
        m_lapCommands[std::size_t(lap - 1)] = std::make_unique<LapFunctor>(this, lap);
    m_openSessionEnabled.SetValue(true);
    // Set before the observer is subscribed, so the default does not overwrite the stored mode. It
    // also stays in force when the stored value is outside the three choices.
    m_viewMode.SetSelection(1);
    if (m_sources.PairedAthletes)
        m_sources.PairedAthletes->Subscribe(this);
    if (m_sources.ActiveBelts)
        m_sources.ActiveBelts->Subscribe(this);
    m_showColors.Subscribe(&m_showColorsObserver);
    m_generalZones.Subscribe(&m_generalZonesObserver);
    m_sessionControl.Subscribe(&m_sessionControlObserver);
    m_viewMode.Subscribe(&m_viewModeObserver);
    m_connectionState.SetValue(0);
    // The handlers are already listening, so loading a flag writes the same value back and saves
    // once, even for an unchanged false. The view mode saves only if it moves: a stored 0 does, a
    // stored 1 equals the default and does not.
    if (m_sources.ShowColors)
        m_showColors.SetValue(m_sources.ShowColors->GetValue());
    if (m_sources.ShowGeneralZones)
        m_generalZones.SetValue(m_sources.ShowGeneralZones->GetValue());
    if (m_sources.HrShowMode)
        m_viewMode.SetSelection(m_sources.HrShowMode->GetValue());
    m_maxMonitored.SetValue(0);
    m_paused.SetValue(false);
}

PresentationManagerImp::~PresentationManagerImp()
{
    // Dropped first, so a call still in the queue finds its owner expired and does nothing.
    m_alive.reset();
    if (m_sources.PairedAthletes)
        m_sources.PairedAthletes->Unsubscribe(this);
    if (m_sources.ActiveBelts)
        m_sources.ActiveBelts->Unsubscribe(this);
    m_sessionControl.Unsubscribe(&m_sessionControlObserver);
    m_viewMode.Unsubscribe(&m_viewModeObserver);
    m_showColors.Unsubscribe(&m_showColorsObserver);
    m_generalZones.Unsubscribe(&m_generalZonesObserver);
}

// Selections 0, 1 and 2 are rec, pause and stop. The enabled flag is set before the event goes
// out, so listeners read the new state. Choosing rec after pause publishes a start again, not a
// SessionPausedData with false.
void PresentationManagerImp::OnSessionControl(const ModelToolkit::ISelectionModel::Event&)
{
    switch (m_sessionControl.GetSelection()) {
    case 0:
        m_openSessionEnabled.SetValue(false);
        PublishEvent(StartSessionData{});
        break;
    case 1:
        PublishEvent(SessionPausedData{true});
        break;
    case 2:
        m_openSessionEnabled.SetValue(true);
        PublishEvent(StopSessionData{});
        break;
    default:
        break;
    }
}

void PresentationManagerImp::Lap(int lap)
{
    if (lap < 1 || lap > 3)
        return;
    // Zeroed, so a missing description gives an empty text. A description of 600 characters is cut
    // to 511, leaving room for the terminator.
    char text[512] = {};
    if (ModelToolkit::ITextModel* description = m_sources.LapDescs[std::size_t(lap - 1)])
        description->GetText(text, sizeof text);
    PublishEvent(SetLapData{text, LapColors[lap - 1]});
}

void PresentationManagerImp::OnViewMode(const ModelToolkit::ISelectionModel::Event&)
{
    // The source model is updated before SaveSettings, which takes no argument and has to find the
    // new choice there. The two flag handlers below keep the same order.
    if (m_sources.HrShowMode)
        m_sources.HrShowMode->SetValue(m_viewMode.GetSelection());
    if (m_sources.SaveSettings)
        m_sources.SaveSettings();
}

void PresentationManagerImp::OnShowColors(const Model<bool>::Event&)
{
    if (m_sources.ShowColors)
        m_sources.ShowColors->SetValue(m_showColors.GetValue());
    if (m_sources.SaveSettings)
        m_sources.SaveSettings();
}

void PresentationManagerImp::OnGeneralZones(const Model<bool>::Event&)
{
    if (m_sources.ShowGeneralZones)
        m_sources.ShowGeneralZones->SetValue(m_generalZones.GetValue());
    if (m_sources.SaveSettings)
        m_sources.SaveSettings();
}

// The call holds m_alive only weakly: a strong reference in the queue would keep the flag alive
// after the manager and defeat the check in PostedCall.
void PresentationManagerImp::PostToMainThread(std::function<void()> call)
{
    Os::FunctorMgr::Instance().PostFunctor(new PostedCall(m_alive, std::move(call)));
}

void PresentationManagerImp::OnOrbConnection(const OrbConnectionEvent& event)
{
    // Copied into the closure, because that runs after this method has returned and the event may
    // be gone.
    const OrbConnectionData connection = event.Value();
    PostToMainThread([this, connection] { ApplyConnection(connection); });
}

void PresentationManagerImp::OnOrbConfig(const OrbConfigEvent& event)
{
    const OrbConfigData config = event.Value();
    PostToMainThread([this, config] { ApplyConfig(config); });
}

void PresentationManagerImp::ApplyConnection(const OrbConnectionData& connection)
{
    m_progressCaption.SetText(StringManager::Format(6007).c_str());
    // The maximum goes first, so a view following the position has the right total: step 3 of 20
    // sets 20, then 3.
    m_progressMaximum.SetValue(connection.stepCount);
    m_progressPosition.SetValue(connection.step);
    if (connection.state == OrbConnectionData::Connecting)
        PublishEvent(ProgressBarData{true});
}

void PresentationManagerImp::ApplyConfig(const OrbConfigData& config)
{
    // Having no receiver resets the state but leaves the last limit: reports of one receiver,
    // none, then one for a team give states 1, 0, 1 and limits 3, 999.
    if (config.receiverCount > 0) {
        m_connectionState.SetValue(1);
        m_maxMonitored.SetValue(config.isTeam ? 999 : 3);
    } else {
        m_connectionState.SetValue(0);
    }
    PublishEvent(ProgressBarData{false});
}

// Rows are matched by athlete id, and a row that stays is not refreshed. With rows 1, 2 and a list
// of 2, 3, row 3 is appended and announced, then row 1 is erased and announced. PairedAthletes
// needs no null check, since only its own notification leads here.
void PresentationManagerImp::RebuildPairedRows()
{
    const std::vector<AthleteData> athletes = m_sources.PairedAthletes->GetValue();
    std::vector<TreeListDataModel> added;
    for (const AthleteData& athlete : athletes) {
        const bool present = std::any_of(m_pairedRows.begin(), m_pairedRows.end(),
                                         [&](const TreeListDataModel& row) { return row->AthleteId == athlete.AthleteId; });
        if (present)
            continue;
        auto row = std::make_shared<TreeListData>();
        row->HrModel = m_sources.AthleteHr ? m_sources.AthleteHr(athlete.AthleteId) : nullptr;
        row->BeltId = athlete.BeltId;
        row->AthleteId = athlete.AthleteId;
        row->Name = FieldText(athlete.Name);
        row->Kind = 0;
        m_pairedRows.push_back(row);
        Announce(row, false);
    }
    for (std::size_t index = 0; index < m_pairedRows.size();) {
        // A copy of the shared pointer, not a reference: after the erase it may be the last owner,
        // and Announce still needs the row.
        const TreeListDataModel row = m_pairedRows[index];
        const bool present = std::any_of(athletes.begin(), athletes.end(),
                                         [&](const AthleteData& athlete) { return athlete.AthleteId == row->AthleteId; });
        if (present) {
            ++index;
            continue;
        }
        // The index stays put after an erase, as the next row has moved into it.
        m_pairedRows.erase(m_pairedRows.begin() + std::ptrdiff_t(index));
        Announce(row, true);
    }
}

// The same procedure keyed by belt id. Going from 301, 302 to 302 alone adds nothing and removes
// 301.
void PresentationManagerImp::RebuildBeltRows()
{
    const std::vector<int> belts = m_sources.ActiveBelts->GetValue();
    for (int belt : belts) {
        const bool present = std::any_of(m_beltRows.begin(), m_beltRows.end(),
                                         [&](const TreeListDataModel& row) { return row->BeltId == belt; });
        if (present)
            continue;
        auto row = std::make_shared<TreeListData>();
        row->HrModel = m_sources.BeltHr ? m_sources.BeltHr(belt) : nullptr;
        row->BeltId = belt;
        row->Kind = -1;
        m_beltRows.push_back(row);
        Announce(row, false);
    }
    for (std::size_t index = 0; index < m_beltRows.size();) {
        const TreeListDataModel row = m_beltRows[index];
        if (std::find(belts.begin(), belts.end(), row->BeltId) != belts.end()) {
            ++index;
            continue;
        }
        m_beltRows.erase(m_beltRows.begin() + std::ptrdiff_t(index));
        Announce(row, true);
    }
}

} // namespace Vaskel::Monitor
