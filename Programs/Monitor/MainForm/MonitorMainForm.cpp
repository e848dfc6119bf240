/*
 * Builds the monitor's main window, ties its widgets to the managers' models and turns clicks,
 * timer ticks and published events into model changes, further events or modal dialogs. The
 * constructor's order counts: widgets come first, then the presentation and window managers, the
 * bindings, the frames and at last the click handlers, which rely on the bindings. Adapters and
 * observers live together in Bindings and must go before the widgets they point to. Closing runs
 * once, through closeEvent and FormClose; the destructor frees the frames itself if the form was
 * never closed.
 */
#include "Programs/Monitor/MainForm/MonitorMainForm.h"

#include "Programs/Monitor/Adapters/WindowPlacement.h"
#include "Programs/Monitor/ApplicationManager/ApplicationManager.h"
#include "Programs/Monitor/AthleteManager/AthleteManager.h"
#include "Programs/Monitor/BeltManager/HrMonTick.h"
#include "Programs/Monitor/GridManager/GridManager.h"
#include "Programs/Monitor/MessageHandler/MonitorMessageHandler.h"
#include "Programs/Monitor/PresentationManager/PresentationManager.h"
#include "Programs/Monitor/SessionManager/SessionManager.h"
#include "Programs/Monitor/WindowManager/WindowManager.h"

#include "Common/OS/FunctorMgr.h"
#include "Common/OS/MainThreadQueue.h"
#include "Common/OS/OpenBrowser.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Common/Ui/Application.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Common/Ui/VaskelSplitter.h"
#include "Common/Ui/VersionInfo.h"
#include "Common/Ui/WindowRegistration.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <exception>
#include <filesystem>

namespace Vaskel::Monitor {

namespace {
constexpr const char* PanelColor = "background-color: rgb(148, 144, 139);";

// The attribute makes Qt paint the style sheet's background on a plain widget. As the sheet names
// no selector, its colour also applies to the widgets inside the panel.
QWidget* ColouredPanel(const char* name, QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAttribute(Qt::WA_StyledBackground, true);
    panel->setStyleSheet(PanelColor);
    return panel;
}

// The hint serves twice: the tooltip shows it as given, while the status bar text goes through
// WithoutTrailingComma, which matters for hints such as "Set Lap 1,".
QToolButton* SpeedButton(const char* name, const QString& hint, const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setStatusTip(WithoutTrailingComma(hint));
    button->setText(text);
    button->setAutoRaise(true);
    button->setMinimumSize(23, 22);
    return button;
}

// The size equals the fixed 16 x 14 of imgOrbState, so the picture fills the label unscaled.
QPixmap StateImage(const QColor& colour)
{
    QPixmap image(16, 14);
    image.fill(colour);
    return image;
}

} // namespace

// The models' adapters and the event observers, built in binding order and
// destroyed in reverse.
struct TMonitorMainForm::Bindings {
    template <class E>
    using Observer = SwToolkit::TValueEventObserverProxy<TMonitorMainForm, E>;
    using ButtonAdapter = Adapters::TBooleanModelAdapter<QWidget, Adapters::EnabledProperty>;

    // The objects have no common base class here, so they are held as void pointers, each with a
    // deleter that knows its real type.
    std::vector<std::unique_ptr<void, void (*)(void*)>> owned;

    // Creates an object that lives until the bindings are destroyed. The returned pointer is
    // borrowed and must not be deleted; the captureless lambda casts back to T, so the right
    // destructor runs.
    template <class T, class... Args>
    T* Make(Args&&... args)
    {
        T* object = new T(std::forward<Args>(args)...);
        owned.emplace_back(object, [](void* p) { delete static_cast<T*>(p); });
        return object;
    }
    // Pops from the back because the language does not promise in which order a vector destroys
    // its elements.
    ~Bindings()
    {
        while (!owned.empty())
            owned.pop_back();
    }

    // Borrowed pointers into the list above, kept because the click handlers must pass their
    // button or item to these adapters.
    TControlSelectionAdapter* sessionControl = nullptr;
    TControlSelectionAdapter* viewButtons = nullptr;
    TMenuSelectionAdapter* viewItems = nullptr;
};

TMonitorMainForm::TMonitorMainForm(MonitorDialogs dialogs, QWidget* parent)
    : QMainWindow(parent), m_dialogs(std::move(dialogs)), m_bindings(std::make_unique<Bindings>())
{
    setObjectName("MonitorMainForm");
    CreateControls();
    CreateMenus();
    // A form made after another has closed the queue opens it again.
    Os::MainThreadQueue::Instance().Open();
    Os::FunctorMgr::Instance().SetReceiver(&Os::MainThreadQueue::Instance(), Os::FunctorMgr::FunctorMessage);
    // The cells' digit sizes are written by the window manager into the
    // presentation manager's model: the presentation manager comes first.
    PresentationManager::Instance();
    WindowManager::Instance();
    if (m_dialogs.InstallWindowFactories)
        m_dialogs.InstallWindowFactories(pnlSession);
    // Needs the widgets and must come before ConnectCommands, which loops over the button and item
    // lists filled here. Running it before CreateFrames also means that the form is already
    // listening while the frames are built.
    BindModels();
    DebugTrace() << "Creating frmMain\n";
    AthleteManager::Instance();
    SessionManager::Instance();
    GridManager::Instance();
    SetCaption();
    CreateFrames();
    LoadLogo();
    ConnectCommands();
    m_registration = new Ui::TWindowRegistration(this, "TMonitorMainForm");
    ListenToDiary();
}

// Links the event loop to the message handler's window. A failure is logged and the form goes on
// without the diary.
void TMonitorMainForm::ListenToDiary()
{
    try {
        MonitorMessageHandler& handler = MonitorMessageHandler::Instance();
        // The diary's answers reach the hidden window through the event loop,
        // which also keeps running (ticks included) while a record is sent.
        auto* notifier = new QSocketNotifier(handler.Window().Descriptor(), QSocketNotifier::Read, this);
        // With this as the context object, the connection ends with the form. The lambda holds a
        // reference to the shared handler, not to a local object.
        connect(notifier, &QSocketNotifier::activated, this, [&handler] { handler.Window().Dispatch(); });
        // User input is left out, so no click can start another command in the middle of a send.
        // Qt keeps those events and delivers them when the normal loop runs again.
        handler.SetWaitPump([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    } catch (const std::exception& error) {
        DebugTrace() << "No link to the diary: " << error.what() << "\n";
    }
}

TMonitorMainForm::~TMonitorMainForm()
{
    // After a normal close the frames are gone already. This covers a form that is destroyed
    // without ever being closed.
    if (!m_closed)
        DestroyFrames();
    // The adapters point to child widgets and to lists that are members of this form, so they must
    // go before the members and before the base class deletes the children.
    m_bindings.reset();
    // The handler is shared and can outlive the form, so the pump is taken back. Instance may
    // throw here as it may in ListenToDiary, and an exception leaving a destructor would end the
    // program.
    try {
        MonitorMessageHandler::Instance().SetWaitPump({});
    } catch (const std::exception&) {
    }
    Os::MainThreadQueue::Instance().Close();
}

// Builds the widget tree: a button bar on top, below it a horizontal splitter with the athletes
// and belts on the left and the session panel, grid and colours on the right, then the status bar.
// Qt parents own the widgets, so the member pointers are borrowed. Clicks have no effect until
// ConnectCommands has run.
void TMonitorMainForm::CreateControls()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pnlButtons = ColouredPanel("pnlButtons", central);
    pnlButtons->setFixedHeight(26);
    auto* tools = new QHBoxLayout(pnlButtons);
    tools->setContentsMargins(0, 2, 0, 2);
    tools->setSpacing(2);
    btnOpenSession = SpeedButton("btnOpenSession", tr("Open Session"), tr("Open"), pnlButtons);
    btnClear = SpeedButton("btnClear", tr("Clear Selection"), tr("Clear"), pnlButtons);
    btnHRPrcnt = SpeedButton("btnHRPrcnt", tr("HR & Percent View"), tr("HR %"), pnlButtons);
    // Kept in a local variable because the lap buttons take the same font further down.
    QFont bold = btnHRPrcnt->font();
    bold.setBold(true);
    btnHRPrcnt->setFont(bold);
    btnHR = SpeedButton("btnHR", tr("HR View"), tr("HR"), pnlButtons);
    btnPercent = SpeedButton("btnPercent", tr("Percent view"), tr("%"), pnlButtons);
    btnColor = SpeedButton("btnColor", tr("Colors off"), tr("Colors"), pnlButtons);
    btnColor->setCheckable(true);
    tools->addWidget(btnOpenSession);
    tools->addSpacing(12);
    tools->addWidget(btnClear);
    tools->addSpacing(12);
    for (QToolButton* button : {btnHRPrcnt, btnHR, btnPercent, btnColor})
        tools->addWidget(button);
    tools->addStretch(1);
    column->addWidget(pnlButtons);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto* margin = ColouredPanel("Panel3", central);
    margin->setFixedWidth(6);
    body->addWidget(margin);
    ssPanels = new Ui::TVaskelSplitterBox(Qt::Horizontal, central);
    ssPanels->setObjectName("ssPanels");
    body->addWidget(ssPanels, 1);
    column->addLayout(body, 1);

    pnlLeft = new QWidget(ssPanels);
    pnlLeft->setObjectName("pnlLeft");
    auto* left = new QVBoxLayout(pnlLeft);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    auto* top = ColouredPanel("Panel5", pnlLeft);
    top->setFixedHeight(6);
    left->addWidget(top);
    ssWindows = new Ui::TVaskelSplitterBox(Qt::Vertical, pnlLeft);
    ssWindows->setObjectName("ssWindows");
    pnlAthletes = new QWidget(ssWindows);
    pnlAthletes->setObjectName("pnlAthletes");
    pnlBelts = new QWidget(ssWindows);
    pnlBelts->setObjectName("pnlBelts");
    // The panels get an empty layout now because CreateFrames adds each frame through
    // panel->layout(), which would be null otherwise. The grid and colour panels below get theirs
    // for the same reason.
    for (QWidget* panel : {pnlAthletes, pnlBelts}) {
        auto* host = new QVBoxLayout(panel);
        host->setContentsMargins(0, 0, 0, 0);
        ssWindows->addWidget(panel);
    }
    left->addWidget(ssWindows, 1);
    auto* bottom = ColouredPanel("Panel4", pnlLeft);
    bottom->setFixedHeight(6);
    left->addWidget(bottom);
    ssPanels->addWidget(pnlLeft);

    pnlMain = new QWidget(ssPanels);
    pnlMain->setObjectName("pnlMain");
    auto* main = new QVBoxLayout(pnlMain);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    pnlSession = ColouredPanel("pnlSession", pnlMain);
    pnlSession->setMinimumHeight(64);
    auto* session = new QHBoxLayout(pnlSession);
    session->setContentsMargins(8, 2, 8, 2);
    auto* buttons = new QGridLayout;
    buttons->setSpacing(1);
    btnRec = SpeedButton("btnRec", tr("Rec Session"), tr("Rec"), pnlSession);
    btnPause = SpeedButton("btnPause", tr("Pause Session"), tr("Pause"), pnlSession);
    btnStop = SpeedButton("btnStop", tr("Stop Session"), tr("Stop"), pnlSession);
    btnGraph = SpeedButton("btnGraph", tr("View Session Graph"), tr("Graph"), pnlSession);
    btnLap1 = SpeedButton("btnLap1", tr("Set Lap 1,"), tr("1"), pnlSession);
    btnLap2 = SpeedButton("btnLap2", tr("Set Lap 2,"), tr("2"), pnlSession);
    btnLap3 = SpeedButton("btnLap3", tr("Set Lap 3,"), tr("3"), pnlSession);
    for (QToolButton* lap : {btnLap1, btnLap2, btnLap3})
        lap->setFont(bold);
    buttons->addWidget(btnRec, 0, 0);
    buttons->addWidget(btnPause, 0, 1);
    buttons->addWidget(btnStop, 0, 2);
    buttons->addWidget(btnGraph, 0, 4);
    // Column 3 holds no button: it is the gap that sets Graph, in column 4, apart from Rec, Pause
    // and Stop.
    buttons->setColumnMinimumWidth(3, 12);
    buttons->addWidget(btnLap1, 1, 0);
    buttons->addWidget(btnLap2, 1, 1);
    buttons->addWidget(btnLap3, 1, 2);
    session->addLayout(buttons);
    session->addSpacing(24);
    auto* times = new QGridLayout;
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPixelSize(16);
    lblSession = new QLabel(tr("Session Time:"), pnlSession);
    lblSession->setObjectName("lblSession");
    lblSessionTime = new QLabel(QStringLiteral("00:00:00"), pnlSession);
    lblSessionTime->setObjectName("lblSessionTime");
    lblLap1 = new QLabel(tr("Lap Time"), pnlSession);
    lblLap1->setObjectName("lblLap1");
    lblLapTime = new QLabel(QStringLiteral("00:00:00"), pnlSession);
    lblLapTime->setObjectName("lblLapTime");
    for (QLabel* label : {lblSession, lblSessionTime, lblLap1, lblLapTime}) {
        label->setFont(verdana);
        label->setStyleSheet("color: black;");
    }
    // Room for the longest time text, so the logo never covers it.
    lblSessionTime->setMinimumWidth(QFontMetrics(verdana).horizontalAdvance(QStringLiteral("000:00:00,0 ")));
    lblLapTime->setMinimumWidth(lblSessionTime->minimumWidth());
    times->addWidget(lblSession, 0, 0);
    times->addWidget(lblSessionTime, 0, 1);
    times->addWidget(lblLap1, 1, 0);
    times->addWidget(lblLapTime, 1, 1);
    times->setHorizontalSpacing(16);
    session->addLayout(times);
    session->addStretch(1);
    pnlLogo = ColouredPanel("pnlLogo", pnlSession);
    // The same 265 x 86 box that LoadLogo scales the picture into; change both together.
    pnlLogo->setMaximumSize(265, 86);
    auto* logo = new QVBoxLayout(pnlLogo);
    logo->setContentsMargins(0, 0, 0, 0);
    imgLogo = new QLabel(pnlLogo);
    imgLogo->setObjectName("imgLogo");
    imgLogo->setAlignment(Qt::AlignCenter);
    logo->addWidget(imgLogo);
    session->addWidget(pnlLogo);
    main->addWidget(pnlSession);

    auto* gridRow = new QHBoxLayout;
    gridRow->setSpacing(0);
    pnlGrid = new QWidget(pnlMain);
    pnlGrid->setObjectName("pnlGrid");
    auto* gridHost = new QVBoxLayout(pnlGrid);
    gridHost->setContentsMargins(0, 0, 0, 0);
    gridRow->addWidget(pnlGrid, 1);
    auto* right = ColouredPanel("Panel2", pnlMain);
    right->setFixedWidth(6);
    gridRow->addWidget(right);
    main->addLayout(gridRow, 1);
    pnlColors = ColouredPanel("pnlColors", pnlMain);
    pnlColors->setMinimumHeight(41);
    auto* colours = new QVBoxLayout(pnlColors);
    colours->setContentsMargins(0, 0, 0, 0);
    main->addWidget(pnlColors);
    ssPanels->addWidget(pnlMain);
    // Index 1 is pnlMain, so extra width goes to the grid side when the window grows. The starting
    // widths add up to the design width: 233 + 789 = 1022.
    ssPanels->setStretchFactor(1, 1);
    ssPanels->setSizes({233, 789});

    Panel1 = new QLabel(this);
    Panel1->setObjectName("Panel1");
    // Qt hides a widget added this way while a temporary message, such as a status tip, is shown.
    // The connection state is added as a permanent widget below and stays visible.
    statusBar()->addWidget(Panel1, 1);
    auto* state = new QWidget(this);
    state->setObjectName("pnlState");
    auto* stateRow = new QHBoxLayout(state);
    stateRow->setContentsMargins(2, 0, 2, 0);
    lblConnectState = new QLabel(tr("Orb Not Connected"), state);
    lblConnectState->setObjectName("lblConnectState");
    lblConnectState->setMinimumWidth(120);
    imgOrbState = new QLabel(state);
    imgOrbState->setObjectName("imgOrbState");
    imgOrbState->setFixedSize(16, 14);
    stateRow->addWidget(lblConnectState);
    stateRow->addWidget(imgOrbState);
    statusBar()->addPermanentWidget(state);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // One tick a second. The timer starts here, though its timeout is connected to Timer1Timer
    // later, in ConnectCommands.
    Timer1->setInterval(1000);
    Timer1->start();
    // The design size, or the room the screen has: at 1.5 times the usual
    // size a desktop has two thirds of the room, and the size given here is
    // also the one the window comes back to from maximized.
    resize(QSize(1022, 766).boundedTo(RoomOnScreen(*this)));
}

// Creates the actions without behaviour: BindModels ties some of them to models, and
// ConnectCommands adds the handlers and hides those whose dialog has no factory.
void TMonitorMainForm::CreateMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    flOpenSession = file->addAction(tr("Open Session"));
    flOpenSession->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    file->addSeparator();
    flExit = file->addAction(tr("Exit"));

    QMenu* view = menuBar()->addMenu(tr("&View"));
    vwAthletes = view->addAction(tr("Show Belts"));
    vwAthletes->setCheckable(true);
    // Matches the left column, which starts out visible; vwAthletesClick later copies this check
    // to the column.
    vwAthletes->setChecked(true);
    vwAthletes->setStatusTip(tr("Show or hide athlete list"));
    view->addSeparator();
    // The position in this list is the link to two others: sizeNames below and grids in
    // BindModels. The third entry, for example, is "16 (4 x 4)", mnuGridSize16 and {16, 4, 4}.
    // Rows come first in the captions too.
    QMenu* sizes = view->addMenu(tr("Nbr Of Monitoring Windows"));
    for (const char* caption :
         {"9 (3 x 3)", "12 (4 x 3)", "16 (4 x 4)", "20 (5 x 4)", "25 (5 x 5)", "30 (6 x 5)", "36 (6 x 6)", "42 ( 7 x 6 )"})
        mnuGridSizes.push_back(sizes->addAction(QString::fromLatin1(caption)));
    view->addSeparator();
    vwHRPercentView = view->addAction(tr("HR / Percentage View"));
    vwHR = view->addAction(tr("HR View"));
    vvPercentage = view->addAction(tr("Percentage View"));
    view->addSeparator();
    vwColors = view->addAction(tr("Colors"));
    vwColors->setCheckable(true);
    view->addSeparator();
    vwGraph = view->addAction(tr("Session Graph"));
    view->addSeparator();
    vwClear = view->addAction(tr("Clear Selection"));

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edAthletes = edit->addAction(tr("Athletes"));
    EditHRZones1 = edit->addAction(tr("HR Zones"));
    MarksDescriptions1 = edit->addAction(tr("Laps Descriptions"));

    QMenu* actions = menuBar()->addMenu(tr("Actions"));
    actUseHrZones = actions->addAction(tr("General hr Zones"));
    actUseTarget = actions->addAction(tr("Individual hr zones"));
    // Both items stand for one boolean model, true for general and false for individual zones, so
    // a click writes that value instead of using the item's own check.
    actUseHrZones->setCheckable(true);
    actUseTarget->setCheckable(true);
    actions->addSeparator();
    mnuChangeLang = actions->addAction(tr("Change language"));

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    hlpOpen = help->addAction(tr("Vaskel Help"));
    hlpOpen->setShortcut(QKeySequence(Qt::Key_F1));
    hlpAbout = help->addAction(tr("About"));

    const std::pair<QAction*, const char*> names[] = {
        {flOpenSession, "flOpenSession"}, {flExit, "flExit"}, {vwAthletes, "vwAthletes"},
        {vwHRPercentView, "vwHRPercentView"}, {vwHR, "vwHR"}, {vvPercentage, "vvPercentage"},
        {vwColors, "vwColors"}, {vwGraph, "vwGraph"}, {vwClear, "vwClear"}, {edAthletes, "edAthletes"},
        {EditHRZones1, "EditHRZones1"}, {MarksDescriptions1, "MarksDescriptions1"},
        {actUseHrZones, "actUseHrZones"}, {actUseTarget, "actUseTarget"}, {mnuChangeLang, "mnuChangeLang"},
        {hlpOpen, "hlpOpen"}, {hlpAbout, "hlpAbout"}};
    for (const auto& [action, name] : names)
        action->setObjectName(name);
    const char* sizeNames[] = {"mnuGridSize9",  "mnuGridSize12", "mnuGridSize16", "mnuGridSize20",
                               "mnuGridSize25", "mnuGridSize30", "mnuGridSize36", "mnuGridSize42"};
    // The loop runs over the actions, not the names, so a new caption needs a name in sizeNames or
    // the index would run past its end.
    for (std::size_t i = 0; i < mnuGridSizes.size(); ++i)
        mnuGridSizes[i]->setObjectName(sizeNames[i]);
}

// Creates the adapters and observers in the order in which they later die in reverse. One model
// may serve several widgets: the three lap buttons share one enabled state, and the Graph button
// and its menu item share another, so button and menu agree.
void TMonitorMainForm::BindModels()
{
    PresentationManager& presentation = PresentationManager::Instance();
    ApplicationManager& application = ApplicationManager::Instance();
    Bindings& b = *m_bindings;
    using ButtonAdapter = Bindings::ButtonAdapter;

    b.Make<Observer<SetBeltWindowSizeEvent>>(this, &TMonitorMainForm::OnSetBeltWindowSize);
    for (QToolButton* lap : {btnLap1, btnLap2, btnLap3})
        b.Make<ButtonAdapter>(lap, &presentation.LapEnabledModel());
    b.Make<TControlDownAdapter>(btnPause, &presentation.PausedModel());
    b.Make<ButtonAdapter>(btnGraph, &presentation.GraphEnabledModel());
    b.Make<ButtonAdapter>(btnOpenSession, &presentation.OpenSessionEnabledModel());
    b.Make<Observer<ShowBeltToAthleteEvent>>(this, &TMonitorMainForm::OnShowBeltToAthlete);
    b.Make<Observer<ShowAthleteEditEvent>>(this, &TMonitorMainForm::OnShowAthleteEdit);
    // The adapter gets the address of this member list, so the list is filled first and must stay
    // in place as long as the adapter lives. The same holds for the view buttons and view items
    // below.
    m_sessionButtons = {btnRec, btnPause, btnStop};
    b.sessionControl =
        b.Make<TControlSelectionAdapter>(&m_sessionButtons, &presentation.SessionControlSelection(), true);
    // Same order as m_viewItems below, since both lists serve ViewModeSelection: percent, heart
    // rate, then both. A change of order in one must be made in the other.
    m_viewButtons = {btnPercent, btnHR, btnHRPrcnt};
    b.viewButtons = b.Make<TControlSelectionAdapter>(&m_viewButtons, &presentation.ViewModeSelection(), false);
    b.Make<TControlDownAdapter>(btnColor, &presentation.ShowColorsModel());
    b.Make<Observer<ShowErrorMessageEvent>>(this, &TMonitorMainForm::OnShowErrorMsg);
    b.Make<Observer<OpenSessionChartEvent>>(this, &TMonitorMainForm::OnOpenChart);
    b.Make<TMonitorTimeAdapter>(lblSessionTime, &presentation.SessionTimeModel());
    b.Make<TMonitorTimeAdapter>(lblLapTime, &presentation.LapTimeModel());
    b.Make<THrZonesSelectionAdapter>(actUseHrZones, actUseTarget, &presentation.GeneralZonesModel());
    // Text and picture follow the same model, so they change together. The picture adapter gets
    // two images, red at index 0 and green at index 1.
    b.Make<TOrbStateTextAdapter>(lblConnectState, &presentation.ConnectionStateModel());
    b.Make<TOrbStateImgAdapter>(imgOrbState, std::array<QPixmap, 2>{StateImage(QColor(200, 40, 40)), StateImage(QColor(40, 170, 60))},
                                &presentation.ConnectionStateModel());
    b.Make<TFormSizeAdapter>(this, &application.MainFormSizeModel());
    m_viewItems = {vvPercentage, vwHR, vwHRPercentView};
    b.viewItems = b.Make<TMenuSelectionAdapter>(&m_viewItems, &presentation.ViewModeSelection());
    b.Make<TMenuItemCheckedAdapter>(vwColors, &presentation.ShowColorsModel());
    b.Make<TControlHintAdapter>(btnLap1, &presentation.Lap1DescModel());
    b.Make<TControlHintAdapter>(btnLap2, &presentation.Lap2DescModel());
    b.Make<TControlHintAdapter>(btnLap3, &presentation.Lap3DescModel());
    b.Make<TMenuItemEnabledAdapter>(vwGraph, &presentation.GraphEnabledModel());
    b.Make<TMenuItemEnabledAdapter>(flOpenSession, &presentation.OpenSessionEnabledModel());
    // Pause and Stop take their enabled state from the recording model. Rec has no such adapter;
    // its click handlers switch it by hand.
    b.Make<ButtonAdapter>(btnPause, &presentation.RecordingModel());
    b.Make<ButtonAdapter>(btnStop, &presentation.RecordingModel());
    b.Make<Observer<ProgressBarEvent>>(this, &TMonitorMainForm::OnProgressBar);
    // Each entry is the cell count, the rows and the columns, and the count must be their product,
    // as 7 * 6 = 42. The largest size, 49, is missing from the menu though the grid can grow to
    // it.
    const std::array<GridSizeData, 8> grids{{{9, 3, 3}, {12, 4, 3}, {16, 4, 4}, {20, 5, 4}, {25, 5, 5}, {30, 6, 5},
                                             {36, 6, 6}, {42, 7, 6}}};
    for (std::size_t i = 0; i < grids.size(); ++i)
        b.Make<TGridSizeMenuAdapter>(mnuGridSizes[i], &application.GridSizeModel(), grids[i].CellCount, grids[i].Rows,
                                     grids[i].Columns);
}

void TMonitorMainForm::ConnectCommands()
{
    PresentationManager& presentation = PresentationManager::Instance();
    const std::pair<QToolButton*, SwToolkit::FunctorAbs*> laps[] = {
        {btnLap1, &presentation.Lap1Command()}, {btnLap2, &presentation.Lap2Command()}, {btnLap3, &presentation.Lap3Command()}};
    // The pointer is copied into the lambda because the array is local and gone by the time of a
    // click. The explicit initialiser is needed since C++17 does not let a lambda capture a
    // structured binding by its plain name.
    for (const auto& [button, command] : laps)
        connect(button, &QToolButton::clicked, this, [command = command] { command->Execute(); });
    connect(btnRec, &QToolButton::clicked, this, &TMonitorMainForm::btnRecClick);
    connect(btnPause, &QToolButton::clicked, this, &TMonitorMainForm::btnPauseClick);
    connect(btnStop, &QToolButton::clicked, this, &TMonitorMainForm::btnStopClick);
    connect(btnGraph, &QToolButton::clicked, this, &TMonitorMainForm::btnGraphClick);
    connect(vwGraph, &QAction::triggered, this, &TMonitorMainForm::btnGraphClick);
    connect(btnOpenSession, &QToolButton::clicked, this, &TMonitorMainForm::OpenSessionFiles);
    connect(flOpenSession, &QAction::triggered, this, &TMonitorMainForm::OpenSessionFiles);
    connect(btnClear, &QToolButton::clicked, this, &TMonitorMainForm::btnClearClick);
    connect(vwClear, &QAction::triggered, this, &TMonitorMainForm::btnClearClick);
    // The adapter is looked up through m_bindings at the click, and it is told which button was
    // pressed. The menu items below work alike with their own adapter.
    for (QAbstractButton* button : m_viewButtons)
        connect(button, &QAbstractButton::clicked, this, [this, button] { m_bindings->viewButtons->ButtonClick(button); });
    for (QAction* item : m_viewItems)
        connect(item, &QAction::triggered, this, [this, item] { m_bindings->viewItems->ItemClick(item); });
    connect(btnColor, &QToolButton::clicked, this, &TMonitorMainForm::btnColorClick);
    connect(vwColors, &QAction::triggered, this, &TMonitorMainForm::vwColorsClick);
    connect(vwAthletes, &QAction::triggered, this, &TMonitorMainForm::vwAthletesClick);
    // The text after the factory decides what happens on an exception: with a text the error goes
    // to the trace, with nullptr it is shown to the user.
    connect(edAthletes, &QAction::triggered, this, [this] { ShowModal(m_dialogs.Athletes, "View Athletes failed "); });
    connect(EditHRZones1, &QAction::triggered, this, [this] { ShowModal(m_dialogs.HrSettings, nullptr); });
    connect(MarksDescriptions1, &QAction::triggered, this, [this] { ShowModal(m_dialogs.MarksEditor, nullptr); });
    connect(actUseHrZones, &QAction::triggered, this, [] { PresentationManager::Instance().GeneralZonesModel().SetValue(true); });
    connect(actUseTarget, &QAction::triggered, this, [] { PresentationManager::Instance().GeneralZonesModel().SetValue(false); });
    // The check is needed here because ShowModal receives the wrapping lambda, which is never
    // empty. Without it an empty ChangeLanguage would be called and throw. About below is guarded
    // in the same way.
    connect(mnuChangeLang, &QAction::triggered, this, [this] {
        if (m_dialogs.ChangeLanguage)
            ShowModal([this] { return m_dialogs.ChangeLanguage(this); }, nullptr);
    });
    connect(hlpOpen, &QAction::triggered, this, &TMonitorMainForm::hlpOpenClick);
    connect(hlpAbout, &QAction::triggered, this, [this] {
        if (m_dialogs.About)
            ShowModal([this] { return m_dialogs.About(this); }, nullptr);
    });
    // Leaves through QWidget::close, so Exit runs the same closing sequence as the window's close
    // button.
    connect(flExit, &QAction::triggered, this, &QWidget::close);
    connect(Timer1, &QTimer::timeout, this, &TMonitorMainForm::Timer1Timer);
    // Commands without their window are not offered.
    edAthletes->setVisible(bool(m_dialogs.Athletes));
    EditHRZones1->setVisible(bool(m_dialogs.HrSettings));
    MarksDescriptions1->setVisible(bool(m_dialogs.MarksEditor));
    mnuChangeLang->setVisible(bool(m_dialogs.ChangeLanguage));
    hlpAbout->setVisible(bool(m_dialogs.About));
}

void TMonitorMainForm::SetCaption()
{
    const std::string version = Ui::VersionInfo::Program().VersionText(false, true, true, true);
    setWindowTitle(Ui::ToQString("Vaskel Monitor " + version));
}

// Registers the two left panels and lets the factories fill the four panels. A missing factory, or
// one that returns null, gives a null frame and an empty panel, and later users of the frame must
// allow for that.
void TMonitorMainForm::CreateFrames()
{
    m_frames = std::make_unique<K2SFrames>();
    m_frames->SetLeftPanel(pnlLeft);
    m_frames->AddLeftPanels(pnlAthletes, false, false, 60, 0);
    m_frames->AddLeftPanels(pnlBelts, true, false, 40, 0);
    // The same 60 to 40 split as the shares above. A splitter treats the numbers as proportions
    // and spreads them over its real height.
    ssWindows->setSizes({60, 40});
    const auto make = [](const std::function<QWidget*(QWidget*)>& factory, QWidget* panel) -> QWidget* {
        if (!factory)
            return nullptr;
        QWidget* frame = factory(panel);
        if (frame)
            panel->layout()->addWidget(frame);
        return frame;
    };
    m_pairedAthletesFrame = make(m_dialogs.PairedAthletesFrame, pnlAthletes);
    m_beltsFrame = make(m_dialogs.BeltsFrame, pnlBelts);
    m_windowsFrame = make(m_dialogs.WindowsFrame, pnlGrid);
    m_zoneColorsFrame = make(m_dialogs.ZoneColorsFrame, pnlColors);
}

// Deletes the frames in the reverse of the order in which CreateFrames made them. The pointers are
// QPointers, which turn null when their widget is deleted, and deleting null does nothing, so a
// frame that was never made or is already gone does no harm.
void TMonitorMainForm::DestroyFrames()
{
    try {
        for (QPointer<QWidget>* frame : {&m_zoneColorsFrame, &m_windowsFrame, &m_beltsFrame, &m_pairedAthletesFrame})
            delete frame->data();
        m_frames.reset();
    } catch (const std::exception& error) {
        DebugTrace() << "Destroy frames failed " << error.what() << "\n";
    }
}

// Uses the picture beside the program if it exists and can be read, otherwise a text. The picture
// keeps its proportions inside the 265 x 86 box: one of 530 x 100 is halved to 265 x 50.
void TMonitorMainForm::LoadLogo()
{
    const std::filesystem::path logo = Ui::TApplication::ExeName().parent_path() / "Logo.bmp";
    QPixmap picture;
    if (std::filesystem::exists(logo) && picture.load(Ui::ToQString(logo.string())))
        imgLogo->setPixmap(picture.scaled(265, 86, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        imgLogo->setText(QStringLiteral("<b>Pulsora</b>"));
}

void TMonitorMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    PlaceLogo();
}

// Caps the logo at 86. With the session panel at its minimum of 64 and the button bar at 26, the
// sum is 64 + 26 - 3 = 87, so 86 still applies.
void TMonitorMainForm::PlaceLogo()
{
    // The session panel's layout keeps the logo right of the times; it only
    // shrinks with the panel's height.
    pnlLogo->setMaximumHeight(std::min(86, pnlSession->height() + pnlButtons->height() - 3));
}

// Runs the dialog that the factory makes and frees it on return, also when an exception is thrown.
// An empty factory or a null dialog ends the call without a message. Exceptions stop here because
// Qt does not support them passing out of a slot into its event loop.
void TMonitorMainForm::ShowModal(const std::function<std::unique_ptr<QDialog>()>& factory, const char* failure)
{
    if (!factory)
        return;
    try {
        std::unique_ptr<QDialog> dialog = factory();
        if (dialog)
            RunModal(*dialog);
    } catch (const std::exception& error) {
        if (failure)
            DebugTrace() << failure << error.what() << "\n";
        else
            Ui::Application().ShowException(error);
    }
}

// Rec stays disabled while a session is recorded; pausing or stopping enables it again.
void TMonitorMainForm::btnRecClick()
{
    m_bindings->sessionControl->ButtonClick(btnRec);
    btnRec->setEnabled(false);
}

// The adapter must act first, because the button's check is read afterwards: a paused session
// enables Rec, a resumed one disables it.
void TMonitorMainForm::btnPauseClick()
{
    m_bindings->sessionControl->ButtonClick(btnPause);
    btnRec->setEnabled(btnPause->isChecked());
}

// The session is stopped before the save dialog opens, in mode 0. ShowModal returns when the
// dialog is closed, and Rec is enabled after that, so the button cannot start a new session while
// the old one is being saved.
void TMonitorMainForm::btnStopClick()
{
    m_bindings->sessionControl->ButtonClick(btnStop);
    btnStop->setChecked(false);
    if (m_dialogs.SessionFiles)
        ShowModal([this] { return m_dialogs.SessionFiles(nullptr, 0); }, nullptr);
    btnRec->setEnabled(true);
}

// Publishes a request and opens nothing itself, so the form needs no knowledge of the chart
// window.
void TMonitorMainForm::btnGraphClick() { PublishEvent(ShowRealTimeData{0}); }

void TMonitorMainForm::OpenSessionFiles()
{
    if (m_dialogs.SessionFiles)
        ShowModal([this] { return m_dialogs.SessionFiles(this, 1); }, nullptr);
}

// Besides the factory, the frame itself is checked: it is null if it was never made or has been
// deleted while closing.
void TMonitorMainForm::btnClearClick()
{
    try {
        if (m_dialogs.ClearChecks && m_pairedAthletesFrame)
            m_dialogs.ClearChecks(m_pairedAthletesFrame.data());
    } catch (const std::exception& error) {
        DebugTrace() << "Clear all failed " << error.what() << "\n";
    }
}

// Qt has toggled the button before this runs, so its check is the wanted value. The model is
// written when it differs, which spares its observers a needless notice. The model in turn serves
// both the button and the menu item, and setting a check from code does not emit clicked.
void TMonitorMainForm::btnColorClick()
{
    auto& colours = PresentationManager::Instance().ShowColorsModel();
    if (colours.GetValue() != btnColor->isChecked())
        colours.SetValue(btnColor->isChecked());
}

void TMonitorMainForm::vwColorsClick()
{
    // The action has toggled its check already.
    auto& colours = PresentationManager::Instance().ShowColorsModel();
    if (colours.GetValue() != vwColors->isChecked())
        colours.SetValue(vwColors->isChecked());
}

// Acts on the whole left column, so the athletes disappear together with the belts.
void TMonitorMainForm::vwAthletesClick() { pnlLeft->setVisible(vwAthletes->isChecked()); }

// Runs on the main thread from the event loop, so a handler that blocks also holds up the ticks.
void TMonitorMainForm::Timer1Timer() { HrMonTick::Instance().Tick(); }

void TMonitorMainForm::hlpOpenClick()
{
    // Looked for beside the program, so the working directory has no influence.
    const std::filesystem::path help = Ui::TApplication::ExeName().parent_path() / "Vaskel_Training_Monitor_EN.chm";
    Os::OpenBrowser(help.string());
}

void TMonitorMainForm::OnSetBeltWindowSize(const SetBeltWindowSizeEvent& event)
{
    Ui::TVaskelSplitterBox* box = ssWindows;
    // The splitter is vertical, so the size set for the belt panel is its height.
    box->SetWidgetSize(pnlBelts, event.Value().Height);
}

void TMonitorMainForm::OnShowBeltToAthlete(const ShowBeltToAthleteEvent& event)
{
    // The model gets the belt id before the event goes out, so a window that opens on the event
    // can already read it there.
    ApplicationManager::Instance().AssignBeltModel().SetValue(event.Value().BeltId);
    PublishEvent(ShowAssignWindow{event.Value().BeltId});
}

// The belt id goes to the factory, and the editor is freed after it closes. A failure is traced,
// not shown to the user.
void TMonitorMainForm::OnShowAthleteEdit(const ShowAthleteEditEvent& event)
{
    if (!m_dialogs.AthleteEditor)
        return;
    try {
        std::unique_ptr<QDialog> editor = m_dialogs.AthleteEditor(event.Value().BeltId);
        if (editor)
            RunModal(*editor);
    } catch (const std::exception& error) {
        DebugTrace() << "Editing Athltes failed: ";
        DebugTrace() << error.what();
        DebugTrace() << "\n";
    }
}

void TMonitorMainForm::OnShowErrorMsg(const ShowErrorMessageEvent& event) { Ui::ShowMessage(event.Value().Message); }

// Answers a published request rather than a click; without a factory the request has no effect.
void TMonitorMainForm::OnOpenChart(const OpenSessionChartEvent&)
{
    if (!m_dialogs.SessionChart)
        return;
    try {
        std::unique_ptr<QDialog> chart = m_dialogs.SessionChart();
        if (chart)
            RunModal(*chart);
    } catch (const std::exception& error) {
        DebugTrace() << "Session viewing failed " << error.what() << "\n";
    }
}

// Repeated requests to show reuse one window, and a request to hide frees it, or does nothing if
// there is none. The window is not modal, so this returns at once and a later event takes it away.
void TMonitorMainForm::OnProgressBar(const ProgressBarEvent& event)
{
    try {
        if (!event.Value().Show) {
            m_progress.reset();
            return;
        }
        if (!m_progress && m_dialogs.Progress)
            m_progress = m_dialogs.Progress(this);
        if (m_progress)
            m_progress->show();
    } catch (const std::exception& error) {
        DebugTrace() << "Show progress bar failed " << error.what() << "\n";
    }
}

// A window can be closed more than once, so the flag limits the sequence to the first time. The
// event is accepted in any case; nothing here can keep the window open.
void TMonitorMainForm::closeEvent(QCloseEvent* event)
{
    if (!m_closed)
        FormClose();
    event->accept();
}

void TMonitorMainForm::FormClose()
{
    // Set before any other step, so a second close that arrives during the sequence does not start
    // it again.
    m_closed = true;
    try {
        TraceText("Closing Main \n");
        auto& bounds = ApplicationManager::Instance().MainFormSizeModel();
        // Stored before the closing event is published, so its observers can already read the
        // final bounds.
        bounds.SetValue(TFormSizeAdapter::Current(this, bounds.GetValue()));
        PublishEvent(OnCloseData{});
        // The frames go after the closing event, while they can still react to it, and before the
        // heart rate models are reset, so that no frame has to follow the reset.
        DestroyFrames();
        PublishEvent(resetAthleteHrModelData{true});
    } catch (const std::exception& error) {
        DebugTrace() << "Closing the application failed " << error.what() << "\n";
    }
}

} // namespace Vaskel::Monitor
