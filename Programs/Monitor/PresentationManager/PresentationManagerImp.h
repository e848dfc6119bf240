#pragma once
// PresentationManagerImp: the view state of the monitor's windows. The
// session-control selection (rec, pause, stop) becomes the session events,
// the lap commands lap events with their colours, the view mode, colours
// and zones choice are written back to the coach file at once, the paired
// athletes and the heard belts become rows announced one by one (additions
// before removals), and the receiver's reports become the connection
// state, the monitoring limit and the progress values.
//
// The receiver reports on its own thread: each report is handed, in order,
// to the user-interface thread's queue and applied there; nothing here is
// touched on the receiver's thread. Its sources are handed in, so it also
// runs without the program. User-interface thread otherwise; not copyable.
#include "Programs/Monitor/MonitorEvents.h"
#include "Programs/Monitor/PresentationManager/MonitoringFontSizeData.h"
#include "Programs/Monitor/PresentationManager/TreeListData.h"

#include "Common/OS/Functor.h"
#include "Common/SWToolkit/MemberObserverProxy.h"
#include "Common/SWToolkit/SelectionModel.h"
#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/SWToolkit/ValueModel.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace Vaskel::Monitor {

class PresentationManagerImp : private ModelToolkit::IValueModel<std::vector<AthleteData>>::Observer,
                               private ModelToolkit::IValueModel<std::vector<int>>::Observer {
    template <class E>
    using Proxy = SwToolkit::TValueEventObserverProxy<PresentationManagerImp, E>;
    using SelectionProxy = SwToolkit::TMemberObserverProxy<PresentationManagerImp, const ModelToolkit::ISelectionModel::Event&>;
    using BoolProxy = SwToolkit::TMemberObserverProxy<PresentationManagerImp, const ModelToolkit::IValueModel<bool>::Event&>;

public:
    template <class T>
    using Model = ModelToolkit::IValueModel<T>;

    struct Sources {
        Model<std::vector<AthleteData>>* PairedAthletes = nullptr;
        Model<std::vector<int>>* ActiveBelts = nullptr;
        std::function<Model<int>*(int athleteId)> AthleteHr;
        std::function<Model<int>*(int beltId)> BeltHr;
        Model<int>* HrShowMode = nullptr;           // the coach file's view settings
        Model<bool>* ShowColors = nullptr;
        Model<bool>* ShowGeneralZones = nullptr;
        std::function<void()> SaveSettings;
        std::array<ModelToolkit::ITextModel*, 3> LapDescs{};
    };
    // The program's: application, athlete and belt managers.
    static Sources Program();

    explicit PresentationManagerImp(Sources sources = Program());
    ~PresentationManagerImp();
    PresentationManagerImp(const PresentationManagerImp&) = delete;
    PresentationManagerImp& operator=(const PresentationManagerImp&) = delete;

    Model<int>& MaxMonitoredModel() { return m_maxMonitored; }
    Model<bool>& OpenSessionEnabledModel() { return m_openSessionEnabled; }
    Model<int>& ProgressMaximumModel() { return m_progressMaximum; }
    Model<int>& ProgressPositionModel() { return m_progressPosition; }
    ModelToolkit::ITextModel& ProgressCaptionModel() { return m_progressCaption; }
    TreeListDataModelVector& PairedAthletesTree() { return m_pairedRows; }
    TreeListDataModelVector& BeltsTree() { return m_beltRows; }
    ModelToolkit::ISelectionModel& SessionControlSelection() { return m_sessionControl; }
    ModelToolkit::ISelectionModel& ViewModeSelection() { return m_viewMode; }
    SwToolkit::FunctorAbs& LapCommand(int lap) { return *m_lapCommands.at(std::size_t(lap - 1)); }   // 1..3
    Model<bool>& ShowColorsModel() { return m_showColors; }
    Model<bool>& GeneralZonesModel() { return m_generalZones; }
    Model<int>& ConnectionStateModel() { return m_connectionState; }
    Model<bool>& PausedModel() { return m_paused; }
    Model<MonitoringFontSizeData>& FontSizeModel() { return m_fontSizes; }

    void Lap(int lap);

private:
    void Notify(const Model<std::vector<AthleteData>>::Event&) override { RebuildPairedRows(); }
    void Notify(const Model<std::vector<int>>::Event&) override { RebuildBeltRows(); }
    void OnSessionControl(const ModelToolkit::ISelectionModel::Event& event);
    void OnViewMode(const ModelToolkit::ISelectionModel::Event& event);
    void OnShowColors(const Model<bool>::Event& event);
    void OnGeneralZones(const Model<bool>::Event& event);
    void OnOrbConfig(const OrbConfigEvent& event);
    void OnOrbConnection(const OrbConnectionEvent& event);
    void ApplyConfig(const OrbConfigData& config);
    void ApplyConnection(const OrbConnectionData& connection);
    void RebuildPairedRows();
    void RebuildBeltRows();
    void PostToMainThread(std::function<void()> call);

    Sources m_sources;
    ModelToolkit::TValueModel<int> m_maxMonitored{0};
    ModelToolkit::TValueModel<bool> m_openSessionEnabled{true};
    ModelToolkit::TValueModel<int> m_progressMaximum{0};
    ModelToolkit::TValueModel<int> m_progressPosition{0};
    ModelToolkit::TTextModel m_progressCaption;
    TreeListDataModelVector m_pairedRows;
    TreeListDataModelVector m_beltRows;
    ModelToolkit::TSelectionModel m_sessionControl{{"rec", "pause", "stop"}};
    ModelToolkit::TSelectionModel m_viewMode{{"%", "hr", "both"}};
    std::array<std::unique_ptr<SwToolkit::FunctorAbs>, 3> m_lapCommands;
    SelectionProxy m_sessionControlObserver{this, &PresentationManagerImp::OnSessionControl};
    SelectionProxy m_viewModeObserver{this, &PresentationManagerImp::OnViewMode};
    ModelToolkit::TValueModel<bool> m_showColors{false};
    ModelToolkit::TValueModel<bool> m_generalZones{false};
    BoolProxy m_showColorsObserver{this, &PresentationManagerImp::OnShowColors};
    BoolProxy m_generalZonesObserver{this, &PresentationManagerImp::OnGeneralZones};
    ModelToolkit::TValueModel<int> m_connectionState{0};
    Proxy<OrbConfigEvent> m_orbConfig{this, &PresentationManagerImp::OnOrbConfig};
    Proxy<OrbConnectionEvent> m_orbConnection{this, &PresentationManagerImp::OnOrbConnection};
    ModelToolkit::TValueModel<bool> m_paused{false};
    ModelToolkit::TValueModel<MonitoringFontSizeData> m_fontSizes;
    // Reports still queued for the user-interface thread see it gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace Vaskel::Monitor
