#pragma once
// TfraMain: the main window of Trevalix. Its constructor runs the
// application configurer (so every process-wide object exists and the
// database is open), registers the form as the receiver of the work that
// worker threads hand to the main thread, builds the three docking areas
// (left column of three stacked panels, main area, bottom area) and makes the
// window known to a second start of the program. Closing it shuts the
// program's links down and ends the message loop; destroying it drops every
// subscription and closes the main-thread queue.
//
// Frames and device objects of parts that are not built yet are not made;
// each comes into its panel here when its part arrives. Main thread only.
#include "Common/SWToolkit/Observer.h"
#include "Common/Ui/Form.h"

#include <memory>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;

namespace Vaskel::Shell {

class TAppConfigurer;
class TfraEmpty;
class TVaskelSplitter;
class TWindowRegistration;

class TfraMain : public Ui::TForm, public SwToolkit::IObserver<int> {
    Q_OBJECT

public:
    static constexpr unsigned FunctorMessage = 35439;

    explicit TfraMain(QWidget* owner = nullptr);
    ~TfraMain() override;

    // Progress of the device policy: a nonzero count shows "Loading logs..."
    // with the count and the hourglass; 0 clears both.
    void Notify(int value) override;

    bool FirstShowPending() const { return m_firstShowPending; }
    // The window other programs reach (0 when it could not be registered).
    unsigned WindowHandle() const;

    // Controls, named as on the form.
    QMenuBar* MainMenu;
    QMenu* mnuFile;
    QAction* mnuLaunchMonitor;
    QAction* mnuExit;
    QMenu* mnuTeam;
    QMenu* mnuHelp;
    QAction* hlpAbout;
    QStatusBar* mainStatusBar;
    QLabel* statusPanel0;
    QWidget* AdvancedLayoutPanel;
    QWidget* panLeft;
    QWidget* Panel1;
    QWidget* panLogbook;
    QWidget* panDevice;
    QWidget* panWWW;
    QWidget* panRight;
    QWidget* panMain;
    QWidget* panBottom;
    QWidget* panLeftMargin;
    QWidget* panRightMargin;
    QWidget* panBottomMargin;
    TVaskelSplitter* LeftVerticalSplitter;
    TVaskelSplitter* splitUpper;
    TVaskelSplitter* splitLower;
    TVaskelSplitter* VaskelSplitter1;
    TfraEmpty* fraEmpty1;

protected:
    void FormShow() override;
    void FormClose(Ui::TCloseAction& action) override;

private slots:
    void hlpAboutClick();

private:
    void CreateControls();
    void SetCaption();

    struct Adapters;
    std::unique_ptr<TAppConfigurer> m_configurer;   // first: the process-wide objects
    bool m_firstShowPending = true;
    bool m_waitCursor = false;
    std::unique_ptr<Adapters> m_adapters;
    TWindowRegistration* m_registration = nullptr;   // a Qt child
};

extern TfraMain* fraMain;

} // namespace Vaskel::Shell
