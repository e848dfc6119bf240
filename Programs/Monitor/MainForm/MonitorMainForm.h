#pragma once
// TMonitorMainForm: Pulsora's one main window. Building it starts the
// program: its first member, the configurer, loads the manager and coach
// files and starts the receiver; then every control is bound to the
// managers' models, the managers are made in their order and the frames of
// the left column, the grid and the zone legend are created. It holds no
// session logic: its commands go to the presentation manager, and state
// comes back through models and events. Its timer ticks the heart rates
// once a second. Registered as the window class "TMonitorMainForm", which
// the diary looks for before it closes.
//
// Closing stores the bounds, publishes OnCloseData (a running session is
// stopped and may be saved), frees the frames and unplugs the athletes'
// heart rates. User-interface thread only.
#include "Programs/Monitor/Adapters/MainFormAdapters.h"
#include "Programs/Monitor/ApplicationManager/AppConfigurer.h"
#include "Programs/Monitor/MainForm/K2SFrames.h"
#include "Programs/Monitor/MainForm/MonitorDialogs.h"
#include "Programs/Monitor/MonitorEvents.h"

#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/Ui/PropertyAdapters.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;

namespace Vaskel::Ui {
class TVaskelSplitterBox;
class TWindowRegistration;
class TfraBaseFrame;
} // namespace Vaskel::Ui

namespace Vaskel::Monitor {

class TMonitorMainForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TMonitorMainForm(MonitorDialogs dialogs = {}, QWidget* parent = nullptr);
    ~TMonitorMainForm() override;

    // Tool bar.
    QWidget* pnlButtons;
    QToolButton* btnOpenSession;
    QToolButton* btnClear;
    QToolButton* btnHRPrcnt;
    QToolButton* btnHR;
    QToolButton* btnPercent;
    QToolButton* btnColor;
    // Left column.
    QWidget* pnlLeft;
    QWidget* pnlAthletes;
    QWidget* pnlBelts;
    Ui::TVaskelSplitterBox* ssWindows;
    Ui::TVaskelSplitterBox* ssPanels;
    // Main area.
    QWidget* pnlMain;
    QWidget* pnlSession;
    QToolButton* btnRec;
    QToolButton* btnPause;
    QToolButton* btnStop;
    QToolButton* btnGraph;
    QToolButton* btnLap1;
    QToolButton* btnLap2;
    QToolButton* btnLap3;
    QLabel* lblSession;
    QLabel* lblSessionTime;
    QLabel* lblLap1;
    QLabel* lblLapTime;
    QWidget* pnlGrid;
    QWidget* pnlColors;
    QWidget* pnlLogo;
    QLabel* imgLogo;
    // Status bar.
    QLabel* Panel1;
    QLabel* lblConnectState;
    QLabel* imgOrbState;
    QTimer* Timer1;
    // Menus.
    QAction* flOpenSession;
    QAction* flExit;
    QAction* vwAthletes;
    std::vector<QAction*> mnuGridSizes;   // 9 .. 42
    QAction* vwHRPercentView;
    QAction* vwHR;
    QAction* vvPercentage;
    QAction* vwColors;
    QAction* vwGraph;
    QAction* vwClear;
    QAction* edAthletes;
    QAction* EditHRZones1;
    QAction* MarksDescriptions1;
    QAction* actUseHrZones;
    QAction* actUseTarget;
    QAction* mnuChangeLang;
    QAction* hlpOpen;
    QAction* hlpAbout;

    // Handlers, named as on the form.
    void btnRecClick();
    void btnPauseClick();
    void btnStopClick();
    void btnColorClick();
    void vwColorsClick();
    void vwAthletesClick();
    void btnGraphClick();
    void btnClearClick();
    void OpenSessionFiles();
    void Timer1Timer();
    void hlpOpenClick();

    QWidget* ProgressWindow() const { return m_progress.get(); }
    const K2SFrames* FrameList() const { return m_frames.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    template <class E>
    using Observer = SwToolkit::TValueEventObserverProxy<TMonitorMainForm, E>;

    void CreateControls();
    void CreateMenus();
    void BindModels();
    void ConnectCommands();
    void SetCaption();
    void CreateFrames();
    void DestroyFrames();
    void LoadLogo();
    void ListenToDiary();
    void PlaceLogo();
    void ShowModal(const std::function<std::unique_ptr<QDialog>()>& factory, const char* failure);
    void FormClose();

    void OnSetBeltWindowSize(const SetBeltWindowSizeEvent& event);
    void OnShowBeltToAthlete(const ShowBeltToAthleteEvent& event);
    void OnShowAthleteEdit(const ShowAthleteEditEvent& event);
    void OnShowErrorMsg(const ShowErrorMessageEvent& event);
    void OnOpenChart(const OpenSessionChartEvent& event);
    void OnProgressBar(const ProgressBarEvent& event);

    AppConfigurer m_configurer;
    MonitorDialogs m_dialogs;
    std::unique_ptr<QWidget> m_progress;
    std::unique_ptr<K2SFrames> m_frames;
    // The frames, owned by the form until the closing sequence frees them.
    QPointer<QWidget> m_pairedAthletesFrame;
    QPointer<QWidget> m_beltsFrame;
    QPointer<QWidget> m_windowsFrame;
    QPointer<QWidget> m_zoneColorsFrame;
    bool m_closed = false;
    std::vector<QAbstractButton*> m_sessionButtons;
    std::vector<QAbstractButton*> m_viewButtons;
    std::vector<QAction*> m_viewItems;
    struct Bindings;
    std::unique_ptr<Bindings> m_bindings;
    Ui::TWindowRegistration* m_registration = nullptr;
};

} // namespace Vaskel::Monitor
