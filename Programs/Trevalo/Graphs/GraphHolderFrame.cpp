/*
 * Runs a pane with rows of view and tool buttons over three stacked pages: the log book, the
 * comparison chart and the tree grid. BuildControls makes the widgets, and the constructor then
 * makes the adapters and observers that work on them. A click or an event picks a page and then
 * calls pagViewControlChange, which brings the surrounding buttons into line. DataChanged and the
 * series buttons write the visibility flags held by the graph view adapter, then rescale and
 * replot. The scroll buttons move the bottom axis within limits that SaveRange stores while zoomed
 * is false.
 */
#include "Programs/Trevalo/Graphs/GraphHolderFrame.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/Ui/Form.h"
#include "Common/Ui/MessageBox.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/Graphs/LogBookAdapter.h"
#include "Programs/Trevalo/Graphs/UpperGridAdapter.h"
#include "Programs/Trevalo/Common/TreeEvents.h"
#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"
#include "Programs/Trevalo/LogDetails/Model/GridController.h"
#include "Programs/Trevalo/LogDetails/Model/LogDetailsFacade.h"
#include "Programs/Trevalo/LogLists/Model/LogListEvents.h"
#include "Programs/Trevalo/LogLists/TfraLogBook.h"
#include "Programs/Trevalo/LogLists/TfraTreeGrid.h"
#include "Programs/Trevalo/LogTools/Model/LogSplitManager.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Vaskel::Training {

namespace {

// Height in pixels of the split row while it is open; a fixed height of 0 folds it away.
constexpr int kSplitHeight = 30;

// The caption also becomes the tool tip, so a button whose text is later replaced, such as
// btnZoomIn with its "+", still explains itself on hover. Buttons are checkable unless the caller
// passes false.
QToolButton* Button(QWidget* parent, const char* name, const char* caption, bool checkable = true)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(caption);
    button->setCheckable(checkable);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Forwards the A and Z keys of the date picker to the log book.
class DateKeys : public QObject {
public:
    // Keeps only a reference, so the adapter must exist before the filter is made and must still
    // be there for each key press it handles. The parent owns the filter.
    explicit DateKeys(ZkTools::LogBookAdapter& logBook, QObject* parent) : QObject(parent), m_logBook(logBook) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            int key = static_cast<QKeyEvent*>(event)->key();
            m_logBook.OnDateKeyDown(key);
            // Returning true keeps the press from the date picker. That happens only if key equals
            // 16 once the adapter has been called; any other press goes on to the base class and
            // then to the picker.
            if (key == 16)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ZkTools::LogBookAdapter& m_logBook;
};

} // namespace

// Works in a fixed order: the widgets come first because the adapters take pointers or references
// to them, and signals are connected only after the adapters that their handlers call have been
// made.
TfraGraphHolder::TfraGraphHolder(QWidget* owner, std::filesystem::path ini)
    : TfraBaseFrame(owner), iniFile(std::move(ini))
{
    setObjectName("fraGraphHolder");
    BuildControls();
    multiselectedItemsObserver = std::make_unique<
        SwToolkit::TValueEventObserverProxy<TfraGraphHolder, ValueEvents::MultiselectedItemsEvent>>(
        this, &TfraGraphHolder::OnMultiselectedItems);
    showLogObserver = std::make_unique<SwToolkit::TValueEventObserverProxy<TfraGraphHolder, ValueEvents::ShowLogEvent>>(
        this, &TfraGraphHolder::OnShowLog);
    changeMainMenuVisibilityObserver = std::make_unique<
        SwToolkit::TValueEventObserverProxy<TfraGraphHolder, ValueEvents::ChangeMainMenuVisibilityEvent>>(
        this, &TfraGraphHolder::OnChangeMainMenuVisibility);
    graphViewAdapter = std::make_unique<GraphViewAdapter>(ExerciseDataChart, this, btnSplitLog);
    getChartPointerObserver = std::make_unique<
        SwToolkit::TValueEventObserverProxy<TfraGraphHolder, ValueEvents::GetChartPointerEvent>>(
        this, &TfraGraphHolder::OnGetChartPointer);
    // The split row starts folded; ShowSplitPanel opens it and DataChanged folds it again.
    splitPanel->setFixedHeight(0);
    CanResize(false);
    upperGridAdapter = std::make_shared<ZkTools::UpperGridAdapter>(*fraTreeGrid1, iniFile);
    logBookAdapter = std::make_shared<ZkTools::LogBookAdapter>(fraLogBook1);
    // Both boxes offer the same two choices, and their index goes straight to SetValueKind. They
    // are filled before the connect because adding the first item moves the current index from -1
    // to 0, which would otherwise call the adapter during set-up.
    for (QComboBox* box : {cmbLogBookType_Tree, cmbLogBookType_Calendar}) {
        box->addItem(QString::fromStdString(SwToolkit::FormatResString(1706)));
        box->addItem(QString::fromStdString(SwToolkit::FormatResString(1315)));
        box->setCurrentIndex(0);
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this](int index) { logBookAdapter->SetValueKind(index); });
    }
    // Set before dateChanged is connected, so that today's date does not reach the adapter as if
    // the user had picked it.
    DatePick->setDate(QDate::currentDate());
    connect(btnUp, &QToolButton::clicked, this, [this] { logBookAdapter->OnZoomIn(); });
    connect(btnDown, &QToolButton::clicked, this, [this] { logBookAdapter->OnZoomOut(); });
    connect(btnScrollLeft, &QToolButton::clicked, this, [this] { logBookAdapter->OnPageBack(); });
    connect(btnScrollRight, &QToolButton::clicked, this, [this] { logBookAdapter->OnPageForward(); });
    connect(btnToday, &QToolButton::clicked, this, [this] { logBookAdapter->OnToday(); });
    connect(DatePick, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        // The adapter takes a date as whole days since 30 December 1899: 1 January 1900 becomes 2.
        logBookAdapter->OnDateChange(static_cast<double>(QDate(1899, 12, 30).daysTo(date)));
    });
    DatePick->installEventFilter(new DateKeys(*logBookAdapter, this));
    // Heart rate, EPOC and the marks start pressed; DataChanged later replaces this choice
    // according to the data present.
    for (int kind : {0, 1, 11})
        seriesButtons[std::size_t(kind)]->setChecked(true);
}

// Takes things down roughly in the reverse of their making. The column settings are saved while
// the upper grid adapter is still alive.
TfraGraphHolder::~TfraGraphHolder()
{
    Ui::ReleaseControls(this);
    upperGridAdapter->SaveVisibleColumns();
    // The controller was given raw pointers by RegisterGrids, so both grids are taken out of it
    // before the adapters behind them are reset.
    GridController::Instance().RemoveGrid(logBookAdapter.get());
    GridController::Instance().RemoveGrid(upperGridAdapter.get());
    logBookAdapter.reset();
    upperGridAdapter.reset();
    getChartPointerObserver.reset();
    graphViewAdapter.reset();
    changeMainMenuVisibilityObserver.reset();
    showLogObserver.reset();
    multiselectedItemsObserver.reset();
}

// Builds the whole widget tree once and connects the buttons. Handlers hang on clicked rather than
// toggled, so setChecked calls elsewhere in this class change a button's look without running its
// handler.
void TfraGraphHolder::BuildControls()
{
    lblTitle->setText(" Graph");
    // The view and tool rows under the title: the command panel is as high
    // as they need at the font in use.
    auto* buttons = new QWidget(commandPanel);
    CommandRow()->addWidget(buttons, 1);
    auto* rows = new QVBoxLayout(buttons);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    auto* views = new QHBoxLayout;
    btnLogBook = Button(buttons, "btnLogBook", "Log Book");
    btnTrainingEffect = Button(buttons, "btnTrainingEffect", "Training effect");
    btnGraph = Button(buttons, "btnGraph", "Graph");
    bntGrid = Button(buttons, "bntGrid", "Analyze");
    // A button group is exclusive by default, so pressing one view button releases the other
    // three.
    auto* viewGroup = new QButtonGroup(this);
    for (QToolButton* button : {btnLogBook, btnTrainingEffect, btnGraph, bntGrid}) {
        // Never narrower than the caption: the pane stops at the row's width
        // rather than cutting "Training effect" short.
        button->setSizePolicy(QSizePolicy::Minimum, button->sizePolicy().verticalPolicy());
        viewGroup->addButton(button);
        views->addWidget(button);
    }
    views->addStretch();
    rows->addLayout(views);
    auto* tools = new QHBoxLayout;
    // The zoom and grid button panels share one row; pagViewControlChange shows the first on the
    // chart page and the second on the grid page, and neither on the log book page.
    pnlZoomButtons = new QWidget(buttons);
    auto* zoom = new QHBoxLayout(pnlZoomButtons);
    zoom->setContentsMargins(0, 0, 0, 0);
    btnLeft = Button(pnlZoomButtons, "btnLeft", "Move left", false);
    btnRestore = Button(pnlZoomButtons, "btnRestore", "Restore", false);
    btnRight = Button(pnlZoomButtons, "btnRight", "Move right", false);
    btnZoomIn = Button(pnlZoomButtons, "btnZoomIn", "Zoom in", false);
    btnZoomOut = Button(pnlZoomButtons, "btnZoomOut", "Zoom out", false);
    btnLeft->setArrowType(Qt::LeftArrow);
    btnRight->setArrowType(Qt::RightArrow);
    // Only the text changes here; the tool tips keep the full captions set by Button.
    btnZoomIn->setText("+");
    btnZoomOut->setText("-");
    btnRestore->setText("=");
    for (QToolButton* button : {btnLeft, btnRestore, btnRight, btnZoomIn, btnZoomOut}) {
        button->setSizePolicy(QSizePolicy::Minimum, button->sizePolicy().verticalPolicy());
        zoom->addWidget(button);
    }
    pnlGridButtons = new QWidget(buttons);
    auto* grid = new QHBoxLayout(pnlGridButtons);
    grid->setContentsMargins(0, 0, 0, 0);
    btnGridOneBand = Button(pnlGridButtons, "btnGridOneBand", "One Band View");
    btnGridDay = Button(pnlGridButtons, "btnGridDay", "Day View");
    btnGridWeek = Button(pnlGridButtons, "btnGridWeek", "Week View");
    btnGridMonth = Button(pnlGridButtons, "btnGridMonth", "Month View");
    btnGridYear = Button(pnlGridButtons, "btnGridYear", "Year View");
    auto* gridGroup = new QButtonGroup(this);
    for (QToolButton* button : {btnGridOneBand, btnGridDay, btnGridWeek, btnGridMonth, btnGridYear}) {
        button->setSizePolicy(QSizePolicy::Minimum, button->sizePolicy().verticalPolicy());
        gridGroup->addButton(button);
        grid->addWidget(button);
        // The button is captured by value because the loop variable is gone by the time of a
        // click; ChangeTreeGridMode tells the modes apart by this pointer.
        connect(button, &QToolButton::clicked, this, [this, button] { ChangeTreeGridMode(button); });
    }
    btnGridOneBand->setChecked(true);
    // The chart page is the first one shown, so the grid buttons start hidden, without a call to
    // pagViewControlChange.
    pnlGridButtons->hide();
    tools->addWidget(pnlZoomButtons);
    tools->addWidget(pnlGridButtons);
    tools->addStretch();
    rows->addLayout(tools);

    // The content widget is not put in a layout of the frame; PlaceContent sets its geometry, at
    // the end of this method and again on each resize.
    content = new QWidget(this);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    panGraphProcess = new QWidget(content);
    panGraphProcess->setObjectName("panGraphProcess");
    auto* process = new QVBoxLayout(panGraphProcess);
    process->setContentsMargins(0, 0, 0, 0);
    pagViewControl = new QStackedWidget(panGraphProcess);
    process->addWidget(pagViewControl);

    // The pages are made without a parent, and the stacked widget takes ownership when addWidget
    // is called.
    tabTrainingFollowUp = new QWidget;
    auto* logBookPage = new QVBoxLayout(tabTrainingFollowUp);
    logBookPage->setContentsMargins(0, 0, 0, 0);
    fraLogBook1 = new ZkTools::TfraLogBook(tabTrainingFollowUp);
    logBookPage->addWidget(fraLogBook1, 1);
    auto* logBookBottom = new QHBoxLayout;
    pnlLogBookTools = new QWidget(tabTrainingFollowUp);
    auto* logTools = new QHBoxLayout(pnlLogBookTools);
    logTools->setContentsMargins(0, 0, 0, 0);
    btnScrollLeft = Button(pnlLogBookTools, "btnScrollLeft", "<", false);
    btnUp = Button(pnlLogBookTools, "btnUp", "+", false);
    btnToday = Button(pnlLogBookTools, "btnToday", "Today", false);
    btnDown = Button(pnlLogBookTools, "btnDown", "-", false);
    btnScrollRight = Button(pnlLogBookTools, "btnScrollRight", ">", false);
    cmbLogBookType_Calendar = new QComboBox(pnlLogBookTools);
    DatePick = new QDateEdit(pnlLogBookTools);
    DatePick->setCalendarPopup(true);
    // The list type is spelled out because the widgets have different classes, from which a plain
    // braced list could not deduce one element type.
    for (QWidget* widget : std::initializer_list<QWidget*>{btnScrollLeft, btnUp, btnToday, btnDown, btnScrollRight,
                                                           cmbLogBookType_Calendar, DatePick})
        logTools->addWidget(widget);
    pnlLogBookTools->hide();
    cmbLogBookType_Tree = new QComboBox(tabTrainingFollowUp);
    logBookBottom->addWidget(pnlLogBookTools);
    logBookBottom->addStretch();
    logBookBottom->addWidget(cmbLogBookType_Tree);
    logBookPage->addLayout(logBookBottom);
    pagViewControl->addWidget(tabTrainingFollowUp);

    tabGraphHolder = new QWidget;
    auto* comparePage = new QVBoxLayout(tabGraphHolder);
    comparePage->setContentsMargins(0, 0, 0, 0);
    comparePage->setSpacing(0);
    // Two rows of six, so that every caption fits beside the chart also at
    // a large font.
    auto* seriesRow = new QGridLayout;
    seriesRow->setSpacing(2);
    // Names and captions are both indexed by series kind, the same number that indexes
    // seriesButtons and the adapter's visibility flags. A new kind needs its entry at the same
    // position in both lists.
    const char* names[] = {"btnHR", "btnEffort", "btnVentilation", "btnOxygenConsumption", "btnRespiration",
                           "btnEnergyConsumption", "btnAltitude", "btnSpeed", "btnCadence", "btnTemperature",
                           "btnIbi", "btnSplitTime"};
    const char* captions[] = {"HR", "EPOC", "Ventilation", "VO2", "RespR.", "Energy cons.", "Altitude", "Speed",
                              "Cadence", "Temp", "R - R", "Marks on/off"};
    for (std::size_t kind = 0; kind < seriesButtons.size(); ++kind) {
        seriesButtons[kind] = Button(tabGraphHolder, names[kind], captions[kind]);
        seriesButtons[kind]->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        // Six buttons to a row: kind 7 (speed) lands in row 1, column 1.
        seriesRow->addWidget(seriesButtons[kind], int(kind / 6), int(kind % 6));
        connect(seriesButtons[kind], &QToolButton::clicked, this, [this] { OnChangeSeriesVisibility(); });
    }
    // Column 6 holds no button and takes all spare width, which keeps the buttons together on the
    // left.
    seriesRow->setColumnStretch(6, 1);
    comparePage->addLayout(seriesRow);
    ExerciseDataChart = new ChartComponent(tabGraphHolder);
    ExerciseDataChart->setObjectName("ExerciseDataChart");
    comparePage->addWidget(ExerciseDataChart, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    grpGraphView = new QGroupBox(tabGraphHolder);
    auto* modes = new QHBoxLayout(grpGraphView);
    modes->setContentsMargins(4, 2, 4, 2);
    rbnTime = new QRadioButton("Duration", grpGraphView);
    rbnDate = new QRadioButton("Date", grpGraphView);
    rbnDistance = new QRadioButton("Distance", grpGraphView);
    // The tags 0, 1 and 2 are later cast to GraphViewAdapter::AxisMode, so the order of the radio
    // buttons must agree with that enum. Each handler captures its own copy of the tag before it
    // is raised.
    int tag = 0;
    for (QRadioButton* button : {rbnTime, rbnDate, rbnDistance}) {
        modes->addWidget(button);
        connect(button, &QRadioButton::clicked, this, [this, tag] { OnChangeHAxisMode(tag); });
        ++tag;
    }
    rbnTime->setChecked(true);
    bottom->addWidget(grpGraphView);
    comparePage->addLayout(bottom);
    pagViewControl->addWidget(tabGraphHolder);

    tabGrid = new QWidget;
    auto* gridPage = new QVBoxLayout(tabGrid);
    gridPage->setContentsMargins(0, 0, 0, 0);
    fraTreeGrid1 = new ZkTools::TfraTreeGrid(tabGrid);
    gridPage->addWidget(fraTreeGrid1);
    pagViewControl->addWidget(tabGrid);
    pagViewControl->setCurrentWidget(tabGraphHolder);
    btnGraph->setChecked(true);
    contentLayout->addWidget(panGraphProcess, 1);

    splitPanel = new QWidget(content);
    splitPanel->setObjectName("splitPanel");
    auto* split = new QHBoxLayout(splitPanel);
    split->setContentsMargins(0, 0, 0, 0);
    btnSplitLog = Button(splitPanel, "btnSplitLog", "Split log", false);
    btnSplitLog->hide();   // until the split markers show
    split->addWidget(btnSplitLog);
    split->addStretch();
    contentLayout->addWidget(splitPanel);

    connect(btnLogBook, &QToolButton::clicked, this, [this] { btnLogBookClick(); });
    connect(btnTrainingEffect, &QToolButton::clicked, this, [this] { btnTrainingEffectClick(); });
    connect(btnGraph, &QToolButton::clicked, this, [this] { btnCompareClick(); });
    connect(bntGrid, &QToolButton::clicked, this, [this] { bntGrid1Click(); });
    connect(btnLeft, &QToolButton::clicked, this, [this] { btnLeftClick(); });
    connect(btnRight, &QToolButton::clicked, this, [this] { btnRightClick(); });
    connect(btnZoomIn, &QToolButton::clicked, this, [this] { btnZoomInClick(); });
    connect(btnZoomOut, &QToolButton::clicked, this, [this] { btnZoomOutClick(); });
    connect(btnRestore, &QToolButton::clicked, this, [this] { btnRestoreClick(); });
    connect(btnSplitLog, &QToolButton::clicked, this, [this] { btnSplitLogClick(); });
    PlaceContent();
}

void TfraGraphHolder::resizeEvent(QResizeEvent* event)
{
    TfraBaseFrame::resizeEvent(event);
    PlaceContent();
}

QSize TfraGraphHolder::minimumSizeHint() const
{
    // The width is the larger of what the button rows and the pages need, so neither is cut off.
    // The height of 0 leaves the pane free to be made as low as the user likes.
    return {std::max(commandPanel->layout()->minimumSize().width(), content->minimumSizeHint().width()), 0};
}

// Gives the pages all the room below the command panel. With the panel at y 20 and 60 high in a
// frame 400 high, the content starts at 80 and is 320 high; a frame lower than 80 yields height 0
// instead of a negative one.
void TfraGraphHolder::PlaceContent()
{
    const int top = commandPanel->y() + commandPanel->height();
    content->setGeometry(0, top, width(), std::max(0, height() - top));
}

void TfraGraphHolder::SetImages(std::vector<QIcon> images)
{
    fraTreeGrid1->SetImages(std::move(images));
}

// Hands over raw pointers while this object keeps the adapters; the destructor removes both again.
void TfraGraphHolder::RegisterGrids()
{
    GridController::Instance().AddGrid(upperGridAdapter.get());
    GridController::Instance().AddGrid(logBookAdapter.get());
}

// Opens the split row and passes the position on unchanged, also when it is empty, which leaves
// the placing of the markers to the adapter.
void TfraGraphHolder::ShowSplitPanel(std::optional<double> splitAt)
{
    splitPanel->setFixedHeight(kSplitHeight);
    graphViewAdapter->ShowSplitMarkers(splitAt);
}

void TfraGraphHolder::StartSplit()
{
    Ui::ShowErrors("TfraGraphHolder::StartSplit :", [this] {
        // The split cuts the log the details show: the one drawn here, and
        // opens at the mark selected there.
        LogDetailsFacade& details = ApplicationLogic::Instance().GetLogDetailsFacade();
        // Read before Rebind, so that the value is the mark selected before that call.
        const std::optional<double> selectedMark = details.SelectedMarkSeconds();
        details.Rebind();
        ShowSplitPanel(selectedMark);
        ValueEvents::ShowTimeLineEvent::Instance();
        ValueEvents::ShowTimeLineEvent::Publisher().Notify(ValueEvents::ShowTimeLineEvent(ValueEvents::ShowTimeLine{true}));
    });
}

// Cuts between the start and end that the graph view adapter reports at the moment of the click.
void TfraGraphHolder::btnSplitLogClick()
{
    Ui::ShowErrors("TfraGraphHolder::btnSplitLogClick :", [this] {
        // The split and its confirmation run while the manager is made.
        const LogSplitManager split(graphViewAdapter->GetSplitStart(), graphViewAdapter->GetSplitEnd(),
                                    SplitProgramFolder(), true);
    });
}

// Must be called after each change of the current page, because nothing connects it to the stacked
// widget. It shows the tools that belong to the page and publishes whether the chart page is
// showing.
void TfraGraphHolder::pagViewControlChange()
{
    QWidget* page = pagViewControl->currentWidget();
    pnlGridButtons->setVisible(page == tabGrid);
    pnlZoomButtons->setVisible(page == tabGraphHolder);
    grpGraphView->setVisible(page == tabGraphHolder);
    // The log book page has no branch here: two view buttons share that page, so the page alone
    // cannot tell which to press, and their click handlers do it after this call.
    if (page == tabGraphHolder)
        btnGraph->setChecked(true);
    else if (page == tabGrid)
        bntGrid->setChecked(true);
    const ValueEvents::ShowBottomGridButtonsEvent event(ValueEvents::ShowBottomGridButtons{page == tabGraphHolder});
    ValueEvents::ShowBottomGridButtonsEvent::Instance();
    ValueEvents::ShowBottomGridButtonsEvent::Publisher().Notify(event);
}

void TfraGraphHolder::btnLogBookClick()
{
    // The log book and the training effect are one page in two states, so the state is set before
    // the page is brought up.
    logBookAdapter->ShowTrainingEffect(false);
    pagViewControl->setCurrentWidget(tabTrainingFollowUp);
    pagViewControlChange();
    btnLogBook->setChecked(true);
}

void TfraGraphHolder::btnTrainingEffectClick()
{
    logBookAdapter->ShowTrainingEffect(true);
    pagViewControl->setCurrentWidget(tabTrainingFollowUp);
    pagViewControlChange();
    btnTrainingEffect->setChecked(true);
}

void TfraGraphHolder::btnCompareClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every way out, also when a handler throws; each setOverrideCursor
    // needs its own restore, since Qt stacks them.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // The drawing is announced once for each multiple selection: OnMultiselectedItems clears the
    // flag, and further clicks on the view skip the event. The flag is set after the notification,
    // so an exception there leaves the next click to try again.
    if (!multipleLogsDrawn) {
        ValueEvents::DrawMultipleLogsEvent::Instance();
        ValueEvents::DrawMultipleLogsEvent::Publisher().Notify(
            ValueEvents::DrawMultipleLogsEvent(ValueEvents::DrawMultipleLogs{}));
        multipleLogsDrawn = true;
    }
    graphViewAdapter->RedrawIfNeeded();
    pagViewControl->setCurrentWidget(tabGraphHolder);
    pagViewControlChange();
}

void TfraGraphHolder::bntGrid1Click()
{
    pagViewControl->setCurrentWidget(tabGrid);
    pagViewControlChange();
}

// Turns the pressed button into the mode number of the shared grid mode model: 0 day, 1 week, 2
// month, 3 year, and 4 for one band, which is also the result for any other button. A null sender
// changes nothing.
void TfraGraphHolder::ChangeTreeGridMode(QToolButton* sender)
{
    if (sender == nullptr)
        return;
    const int mode = sender == btnGridDay ? 0 : sender == btnGridWeek ? 1 : sender == btnGridMonth ? 2
                   : sender == btnGridYear ? 3 : 4;
    ZkTools::CommonModels::Instance().GridMode().SetValue(mode);
    // Indexed by the same mode numbers. The button pressed at the end follows the period mode the
    // grid reports after the model was set, not the button clicked; a value outside 0 to 4 leaves
    // the buttons as they are.
    QToolButton* const byMode[] = {btnGridDay, btnGridWeek, btnGridMonth, btnGridYear, btnGridOneBand};
    const int type = static_cast<int>(fraTreeGrid1->periodMode);
    if (type >= 0 && type <= 4)
        byMode[type]->setChecked(true);
}

// Brings up the chart page. The two log book views are blocked while the adapter reports mixed
// athletes.
void TfraGraphHolder::OnShowLog(const ValueEvents::ShowLogEvent&)
{
    pagViewControl->setCurrentWidget(tabGraphHolder);
    pagViewControlChange();
    btnTrainingEffect->setEnabled(!logBookAdapter->mixedAthletes);
    btnLogBook->setEnabled(!logBookAdapter->mixedAthletes);
    // Kinds 8 and 9, cadence and temperature, are not in the list and keep the enabled state they
    // had.
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 10, 11})
        seriesButtons[std::size_t(kind)]->setEnabled(true);
}

// A new selection makes the drawn comparison out of date, so the next click on the graph view
// announces it again. The log book page stays in view unless athletes are mixed; from the chart
// page the view moves to the grid.
void TfraGraphHolder::OnMultiselectedItems(const ValueEvents::MultiselectedItemsEvent&)
{
    multipleLogsDrawn = false;
    QWidget* page = pagViewControl->currentWidget();
    if (logBookAdapter->mixedAthletes || (page != tabTrainingFollowUp && page != tabGrid))
        pagViewControl->setCurrentWidget(tabGrid);
    pagViewControlChange();
}

// Acts only when the calendar is not shown: it swaps the calendar's tools for the tree's value box
// and puts the grid back to one band.
void TfraGraphHolder::OnChangeMainMenuVisibility(const ValueEvents::ChangeMainMenuVisibilityEvent& event)
{
    if (event.Value().calendarShown)
        return;
    cmbLogBookType_Tree->show();
    pnlLogBookTools->hide();
    btnGridOneBand->setChecked(true);
    ChangeTreeGridMode(btnGridOneBand);
}

// Answers through the pointer carried by the event, so the sender can read the chart as soon as
// the notification returns. The chart stays owned by its page.
void TfraGraphHolder::OnGetChartPointer(const ValueEvents::GetChartPointerEvent& event)
{
    if (event.Value().chart != nullptr)
        *event.Value().chart = ExerciseDataChart;
}

// Copies the buttons into the adapter's flags; a series shows only if its button is both pressed
// and enabled. The flag array must have room for one entry per button.
void TfraGraphHolder::OnChangeSeriesVisibility()
{
    if (seriesUpdateSuppressed)
        return;
    bool* visible = graphViewAdapter->SeriesVisibility();
    for (std::size_t kind = 0; kind < seriesButtons.size(); ++kind)
        visible[kind] = seriesButtons[kind]->isChecked() && seriesButtons[kind]->isEnabled();
    // The flags have to be written before these calls, which bring the chart up to date with them.
    // The queued replot is merged with others waiting for the same pass of the event loop.
    graphViewAdapter->ApplyAreaVisibility();
    ExerciseDataChart->AdjustMaxMin();
    ExerciseDataChart->replot(QCustomPlot::rpQueuedReplot);
}

void TfraGraphHolder::OnChangeHAxisMode(int mode)
{
    // The R - R series is not offered over distance: its button is released and the flags are
    // rewritten, then the button is disabled until another mode is chosen.
    if (mode == GraphViewAdapter::Distance) {
        btnIbi->setChecked(false);
        OnChangeSeriesVisibility();
    }
    btnIbi->setEnabled(mode != GraphViewAdapter::Distance);
    // Limits saved in the old axis units mean nothing in the new ones, so the next scroll or zoom
    // in must save them afresh.
    zoomed = false;
    graphViewAdapter->SetAxisMode(static_cast<GraphViewAdapter::AxisMode>(mode), true);
}

// Sets up the buttons for newly loaded data: duration axis, at most two series pressed, split row
// folded. While seriesUpdateSuppressed is true, OnChangeSeriesVisibility returns at once, so
// half-set buttons do not reach the chart.
void TfraGraphHolder::DataChanged()
{
    seriesUpdateSuppressed = true;
    graphViewAdapter->SetAxisMode(GraphViewAdapter::Duration, false);
    if (!rbnTime->isChecked()) {
        // Checking a radio button from code emits no clicked signal, so the mode handler is called
        // directly.
        rbnTime->setChecked(true);
        OnChangeHAxisMode(GraphViewAdapter::Duration);
    }
    int count = 0;
    std::array<bool, GraphViewAdapter::SeriesKindCount> hasData{};
    for (int kind = 0; kind < GraphViewAdapter::SeriesKindCount; ++kind) {
        const char k = static_cast<char>(kind);
        hasData[std::size_t(kind)] = graphViewAdapter->HasSeriesData(k);
        seriesButtons[std::size_t(kind)]->setChecked(false);
        seriesButtons[std::size_t(kind)]->setEnabled(hasData[std::size_t(kind)]);
        // Kind 11, the marks, is left out of the count because it is not a curve.
        if (kind <= 10 && hasData[std::size_t(kind)])
            ++count;
    }
    int pressed = 0;
    // Presses the first two kinds that have data. With data for 0, 3 and 7 the count is 3, so 0
    // and 3 are pressed while 7 stays enabled but released.
    for (int kind = 0; kind <= 10; ++kind)
        if (hasData[std::size_t(kind)] && (count <= 2 || pressed < 2)) {
            seriesButtons[std::size_t(kind)]->setChecked(true);
            ++pressed;
        }
    rbnTime->setEnabled(count > 0);
    rbnDate->setEnabled(count > 0);
    // Distance is offered only if kind 7, speed, has data as well.
    rbnDistance->setEnabled(count > 0 && hasData[7]);
    // Marks with no curve to go with them are switched off and cannot be pressed; otherwise they
    // are pressed whenever there are any.
    if (count == 0 && hasData[11]) {
        btnSplitTime->setChecked(false);
        btnSplitTime->setEnabled(false);
    } else {
        btnSplitTime->setChecked(hasData[11]);
    }
    zoomed = false;
    // Must be cleared before the call below, which would otherwise return without doing anything.
    seriesUpdateSuppressed = false;
    OnChangeSeriesVisibility();
    splitPanel->setFixedHeight(0);
}

bool TfraGraphHolder::Zoomed() const
{
    return zoomed;
}

// Stores the full range that the scroll buttons must stay within. It has to run before the caller
// sets zoomed, and it does nothing once zoomed is true, so a narrowed range never replaces the
// full one.
void TfraGraphHolder::SaveRange()
{
    if (zoomed)
        return;
    savedAxisMinimum = ExerciseDataChart->BottomAxis()->range().lower;
    savedAxisMaximum = ExerciseDataChart->BottomAxis()->range().upper;
}

void TfraGraphHolder::btnLeftClick()
{
    if (!btnGraph->isChecked())
        return;
    SaveRange();
    zoomed = true;
    QCPAxis* axis = ExerciseDataChart->BottomAxis();
    const double width = axis->range().size();
    // Moves by half the visible width and, past the saved minimum, sets the range against that
    // limit with its width kept. With a minimum of 0, a range of 30 to 130 goes to -20 to 80 and
    // is then set to 0 to 100.
    axis->moveRange(-0.5 * width);
    if (axis->range().lower < savedAxisMinimum)
        axis->setRange(savedAxisMinimum, savedAxisMinimum + width);
    ExerciseDataChart->replot(QCustomPlot::rpQueuedReplot);
}

void TfraGraphHolder::btnRightClick()
{
    if (!btnGraph->isChecked())
        return;
    SaveRange();
    zoomed = true;
    QCPAxis* axis = ExerciseDataChart->BottomAxis();
    const double width = axis->range().size();
    // The mirror of btnLeftClick: with a maximum of 200, a range of 80 to 180 goes to 130 to 230
    // and is then set to 100 to 200.
    axis->moveRange(0.5 * width);
    if (axis->range().upper > savedAxisMaximum)
        axis->setRange(savedAxisMaximum - width, savedAxisMaximum);
    ExerciseDataChart->replot(QCustomPlot::rpQueuedReplot);
}

void TfraGraphHolder::btnZoomInClick()
{
    if (!btnGraph->isChecked())
        return;
    QCPAxis* axis = ExerciseDataChart->BottomAxis();
    const double width = axis->range().size();
    // The smallest step depends on the axis units: 600 for duration, one minute as a fraction of a
    // day for dates, and 500 for distance. Zooming stops when the width is no more than 1.1 steps,
    // so a duration range of 660 or less stays as it is.
    const double increment = graphViewAdapter->GetAxisMode() == GraphViewAdapter::Duration ? 600
                           : graphViewAdapter->GetAxisMode() == GraphViewAdapter::Date     ? 60.0 / 86400
                                                                                          : 500;
    if (1.1 * increment >= width)
        return;
    SaveRange();
    zoomed = true;
    // To 120 percent: a sixth of the width off each side.
    axis->scaleRange(1 / 1.2);
    // The scaling is about the centre of the range: 0 to 3600 has become 300 to 3300.
    ExerciseDataChart->replot(QCustomPlot::rpQueuedReplot);
}

void TfraGraphHolder::btnZoomOutClick()
{
    if (!btnGraph->isChecked())
        return;
    // Widens the range to 1.25 times its width about the centre: 1000 to 2000 becomes 875 to 2125.
    ExerciseDataChart->BottomAxis()->scaleRange(1 / 0.8);
    ExerciseDataChart->replot(QCustomPlot::rpQueuedReplot);
}

void TfraGraphHolder::btnRestoreClick()
{
    if (!btnGraph->isChecked())
        return;
    // With the flag cleared, the range that AdjustMaxMin sets is the one the next SaveRange stores
    // as the full range.
    zoomed = false;
    ExerciseDataChart->AdjustMaxMin();
    ExerciseDataChart->replot(QCustomPlot::rpQueuedReplot);
}

} // namespace Vaskel::Training
