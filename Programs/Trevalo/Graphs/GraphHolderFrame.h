#pragma once
// TfraGraphHolder: the main area where the selected logs are looked at: the
// log book (with its training-effect variant), the compare chart with its
// series buttons, zoom and move buttons and the time-axis switch, and the
// analysis grid, chosen by the view buttons. It owns the three adapters,
// follows the navigator's selection events, tells the bottom log list
// whether the compare page is shown, answers the reports' request for the
// chart and writes the analysis grid's visible columns to the ini file when
// it goes. Its split button splits the shown log at the split markers'
// window and asks the user whether the split stands.
//
// Main thread only; owned by its Qt parent.
#include "Programs/Trevalo/Graphs/GraphEvents.h"
#include "Programs/Trevalo/Graphs/GraphViewAdapter.h"

#include "Common/Ui/BaseFrame.h"
#include "Programs/Trevalo/Common/MainFormEvents.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"

#include <QIcon>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace Vaskel::ZkTools {
class LogBookAdapter;
class TfraLogBook;
class TfraTreeGrid;
class UpperGridAdapter;
}

namespace Vaskel::Training {

class TfraGraphHolder : public Ui::TfraBaseFrame, public MAdapterDataChanged {
    Q_OBJECT

public:
    TfraGraphHolder(QWidget* owner, std::filesystem::path iniFile);
    ~TfraGraphHolder() override;

    void SetImages(std::vector<QIcon> images);
    // Registers the analysis grid, then the log book, with the grid controller.
    void RegisterGrids();
    void ShowSplitPanel(std::optional<double> splitAt = std::nullopt);
    // The main menu's split command: the details rebind the shown log and the
    // split markers show over it, the second at the mark selected in the
    // details (the middle without one).
    void StartSplit();
    void DataChanged() override;

    // View buttons and the page change.
    void btnLogBookClick();
    void btnTrainingEffectClick();
    void btnCompareClick();
    void bntGrid1Click();
    void pagViewControlChange();
    void ChangeTreeGridMode(QToolButton* sender);
    void OnChangeSeriesVisibility();
    void OnChangeHAxisMode(int mode);
    void btnLeftClick();
    void btnRightClick();
    void btnZoomInClick();
    void btnZoomOutClick();
    void btnRestoreClick();
    void btnSplitLogClick();

    void OnShowLog(const ValueEvents::ShowLogEvent& event);
    void OnMultiselectedItems(const ValueEvents::MultiselectedItemsEvent& event);
    void OnChangeMainMenuVisibility(const ValueEvents::ChangeMainMenuVisibilityEvent& event);
    void OnGetChartPointer(const ValueEvents::GetChartPointerEvent& event);

    GraphViewAdapter& GraphView() { return *graphViewAdapter; }
    ZkTools::LogBookAdapter& LogBook() { return *logBookAdapter; }
    ZkTools::UpperGridAdapter& UpperGrid() { return *upperGridAdapter; }

    // Controls, named as on the form.
    QToolButton* btnLogBook;
    QToolButton* btnTrainingEffect;
    QToolButton* btnGraph;
    QToolButton* bntGrid;
    QWidget* pnlZoomButtons;
    QToolButton* btnLeft;
    QToolButton* btnRestore;
    QToolButton* btnRight;
    QToolButton* btnZoomIn;
    QToolButton* btnZoomOut;
    QWidget* pnlGridButtons;
    QToolButton* btnGridOneBand;
    QToolButton* btnGridDay;
    QToolButton* btnGridWeek;
    QToolButton* btnGridMonth;
    QToolButton* btnGridYear;
    QWidget* panGraphProcess;
    QStackedWidget* pagViewControl;
    QWidget* tabTrainingFollowUp;
    QWidget* tabGraphHolder;
    QWidget* tabGrid;
    ZkTools::TfraLogBook* fraLogBook1;
    QComboBox* cmbLogBookType_Tree;
    QWidget* pnlLogBookTools;
    QToolButton* btnUp;
    QToolButton* btnDown;
    QToolButton* btnToday;
    QToolButton* btnScrollLeft;
    QToolButton* btnScrollRight;
    QComboBox* cmbLogBookType_Calendar;
    QDateEdit* DatePick;
    std::array<QToolButton*, GraphViewAdapter::SeriesKindCount> seriesButtons{};
    QToolButton*& btnHR = seriesButtons[0];
    QToolButton*& btnIbi = seriesButtons[10];
    QToolButton*& btnSplitTime = seriesButtons[11];
    ChartComponent* ExerciseDataChart;
    QGroupBox* grpGraphView;
    QRadioButton* rbnTime;
    QRadioButton* rbnDate;
    QRadioButton* rbnDistance;
    ZkTools::TfraTreeGrid* fraTreeGrid1;
    QWidget* splitPanel;
    QToolButton* btnSplitLog;

    // As wide as the view and tool rows and the shown page's buttons need
    // with their captions whole; no height of its own (the area collapses
    // to its title).
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    void PlaceContent();
    void SaveRange();
    bool Zoomed() const;

    std::filesystem::path iniFile;
    std::shared_ptr<ZkTools::UpperGridAdapter> upperGridAdapter;
    std::shared_ptr<ZkTools::LogBookAdapter> logBookAdapter;
    std::unique_ptr<SwToolkit::TValueEventObserverProxy<TfraGraphHolder, ValueEvents::MultiselectedItemsEvent>>
        multiselectedItemsObserver;
    std::unique_ptr<SwToolkit::TValueEventObserverProxy<TfraGraphHolder, ValueEvents::ShowLogEvent>> showLogObserver;
    std::unique_ptr<SwToolkit::TValueEventObserverProxy<TfraGraphHolder, ValueEvents::ChangeMainMenuVisibilityEvent>>
        changeMainMenuVisibilityObserver;
    double savedAxisMaximum = 0;
    double savedAxisMinimum = 0;
    bool zoomed = false;
    bool multipleLogsDrawn = false;
    bool seriesUpdateSuppressed = false;
    std::unique_ptr<GraphViewAdapter> graphViewAdapter;
    std::unique_ptr<SwToolkit::TValueEventObserverProxy<TfraGraphHolder, ValueEvents::GetChartPointerEvent>>
        getChartPointerObserver;
    QWidget* content;
};

} // namespace Vaskel::Training
