#pragma once
// PresentationManager: the one place from which the monitor's forms fetch
// the models they bind to: its own view state (see PresentationManagerImp)
// and, unchanged, models of the application, athlete and session managers.
// Built by the main form after the application manager. User-interface
// thread only; not copyable.
#include "Programs/Monitor/PresentationManager/PresentationManagerImp.h"

#include "Common/SWToolkit/Singleton.h"

#include <memory>

namespace Vaskel::Monitor {

class PresentationManager : public SwToolkit::TSingleton<PresentationManager>, private SwToolkit::NoCopy {
public:
    template <class T>
    using Model = ModelToolkit::IValueModel<T>;
    using AthleteList = std::vector<AthleteData>;

    // Own view state.
    Model<bool>& OpenSessionEnabledModel() { return m_imp->OpenSessionEnabledModel(); }
    ModelToolkit::ISelectionModel& ViewModeSelection() { return m_imp->ViewModeSelection(); }
    TreeListDataModelVector& PairedAthletesTree() { return m_imp->PairedAthletesTree(); }
    TreeListDataModelVector& BeltsTree() { return m_imp->BeltsTree(); }
    ModelToolkit::ISelectionModel& SessionControlSelection() { return m_imp->SessionControlSelection(); }
    SwToolkit::FunctorAbs& Lap1Command() { return m_imp->LapCommand(1); }
    SwToolkit::FunctorAbs& Lap2Command() { return m_imp->LapCommand(2); }
    SwToolkit::FunctorAbs& Lap3Command() { return m_imp->LapCommand(3); }
    Model<bool>& ShowColorsModel() { return m_imp->ShowColorsModel(); }
    Model<bool>& GeneralZonesModel() { return m_imp->GeneralZonesModel(); }
    Model<int>& ConnectionStateModel() { return m_imp->ConnectionStateModel(); }
    Model<int>& ProgressMaximumModel() { return m_imp->ProgressMaximumModel(); }
    Model<int>& ProgressPositionModel() { return m_imp->ProgressPositionModel(); }
    ModelToolkit::ITextModel& ProgressCaptionModel() { return m_imp->ProgressCaptionModel(); }
    Model<int>& MaxMonitoredModel() { return m_imp->MaxMonitoredModel(); }
    Model<bool>& PausedModel() { return m_imp->PausedModel(); }
    // The cells' digit sizes; the window manager writes them.
    Model<MonitoringFontSizeData>& FontSizeModel() { return m_imp->FontSizeModel(); }

    // Forwarded.
    Model<bool>& GraphEnabledModel();
    Model<bool>& LapEnabledModel();
    Model<bool>& RecordingModel();
    ModelToolkit::ITextModel& Lap1DescModel();
    ModelToolkit::ITextModel& Lap2DescModel();
    ModelToolkit::ITextModel& Lap3DescModel();
    ModelToolkit::ITextModel& AthleteNameModel(int athleteId);
    Model<int>& MaxHrModel(int athleteId);
    Model<int>& CurrentHrModel(int athleteId);
    Model<int>& SessionTimeModel();
    Model<int>& LapTimeModel();
    Model<int>& GeneralZoneColorModel(int band);      // 1..6
    Model<int>& IndividualZoneColorModel(int band);   // 1..6
    Model<AthleteList>& ManagerAthletesModel();
    Model<AthleteList>& MonitorAthletesModel();
    Model<int>& RemoveEnabledModel();
    Model<bool>& ManagerEditEnabledModel();
    Model<bool>& MonitorEditEnabledModel();
    Model<bool>& SendToManagerEnabledModel();

private:
    friend class SwToolkit::TSingleton<PresentationManager>;
    PresentationManager();
    ~PresentationManager();

    std::unique_ptr<PresentationManagerImp> m_imp;
};

} // namespace Vaskel::Monitor
