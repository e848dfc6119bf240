#pragma once
// TfraLogDetails: the bottom-area frame that shows the one log selected in
// the lists or the navigator: two pages of summary values, its marks and
// its samples, and the commands that change it (edit, marks, samples).
//
// The frame shows nothing by itself: its LogDetailsViewAdapter binds the
// labels to the details facade of the application logic root and fills the
// lists on request. "Delete" samples stays disabled until a sample cutter
// is set. The navigator's edit
// command (EditLog) runs the Edit command; the main form tells the frame
// whether the calendar is shown (ChangeMainMenuVisibility), which then
// rebuilds its contents after a confirmed edit.
//
// Main thread; owned by its Qt parent. The root must outlive the frame.
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/Ui/BaseFrame.h"
#include "Programs/Trevalo/Common/MainFormEvents.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QButtonGroup;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QStackedWidget;
class QTableView;
class QToolButton;
class QTreeWidget;

namespace Vaskel::Training {

class ISampleCutter;
class LogDetailsViewAdapter;

class TfraLogDetails : public Ui::TfraBaseFrame {
    Q_OBJECT

public:
    explicit TfraLogDetails(QWidget* owner);
    ~TfraLogDetails() override;

    // Told the id of a log whose edit was confirmed (the main form stores
    // its summary in the database).
    std::function<void(int logId)> OnLogEdited;
    // Cuts selected samples off the shown log; not owned; null keeps
    // "Delete" disabled.
    void SetSampleCutter(ISampleCutter* cutter) { m_cutter = cutter; }

    LogDetailsViewAdapter& Adapter() { return *m_adapter; }
    bool CalendarShown() const { return m_calendarShown; }
    // The selected rows of lstData, ascending.
    std::vector<int> SelectedSampleRows() const;

    // Command panel.
    QButtonGroup* pageButtons;
    QToolButton* btnDetails1;
    QToolButton* btnDetails2;
    QToolButton* btnMarks;
    QToolButton* btnData;
    QToolButton* btnEdit;
    // Pages.
    QStackedWidget* pcLogDetails;
    QWidget* tsLogDetails;
    QWidget* tsLogDetails2;
    QWidget* tsMarks;
    QWidget* tsData;
    // Details 1.
    QLabel *dataLogName, *dataActivity, *dataLogDate, *dataTotalDuration, *dataTrainingEffect;
    QLabel *dataMaxHr, *dataAvgHr, *dataMinHr, *dataHRHighLim, *dataHRLowLim;
    QLabel *dataHeartRateAboveTime, *dataHeartRateInTime, *dataHeartRateBelowTime;
    QLabel *txtDrawCustom0, *txtDrawCustom1, *txtDrawCustom2, *txtDrawCustom3, *txtDrawCustom4;
    QLabel *lblHRZone1, *lblHRZone2, *lblHRZone3, *lblHRZone4, *lblOver;
    QLabel *hrZone1Time, *hrZone2Time, *hrZone3Time, *hrZone4Time, *hrZone5Time, *hrZone6Time;
    QLabel *hrZone1Percent, *hrZone2Percent, *hrZone3Percent, *hrZone4Percent, *hrZone5Percent, *hrZone6Percent;
    QLabel *dataMaxVentilation, *dataMaxOxygenConsumption, *dataBreathingFrequency, *dataEnergyConsumption, *dataEpoc2;
    QLabel *dataDistance, *dataMaxSpeed, *dataAverageSpeed, *dataCadence, *dataStartTime, *dataEndTime;
    QLabel *lblDistanceUnit, *lblMaxSpeedUnit, *lblAvgSpeedUnit;
    QPlainTextEdit* dataNotes1;
    // Details 2.
    QLabel *dataMaxAltitudeVal, *dataMinAltitudeVal, *dataTotAsc, *dataTotDsc, *dataAscTime, *dataDscTime, *dataFlatTime;
    QLabel *lblAltitudeHighUnit, *lblAltitudeLowUnit, *lblAscentUnit, *lblDescentUnit;
    QLabel *dataRestingHR, *dataLogWeight, *lblWeightUnit, *dataFeeling;
    QPlainTextEdit* dataNotes2;
    // Marks and samples.
    QTreeWidget* listMarks;
    QToolButton* btnAddMark;
    QTableView* lstData;
    QMenu* popGrid;
    QAction* mnuEditSample;
    QAction* mnuDelete;
    QAction* mnuSortLogTime;
    QAction* mnuCopy;
    QMenu* popSplitTime;
    QAction* mnuDeleteSplitTime;
    QAction* mnuEditSplitTime;

    // Handlers.
    void btnDetails1Click();
    void btnDetails2Click();
    void btnMarksClick();
    void btnMemPointsClick();
    void btnEditClick();
    void btnAddMarkClick();
    void mnuEditSplitTimeClick();
    // Tells the details which mark is selected: a split opens there.
    void listMarksSelectionChange();
    void mnuDeleteSplitTimeClick();
    void popSplitTimePopup();
    void popGridPopup();
    void mnuEditSampleClick();
    void mnuDeleteClick();
    void mnuCopyClick();
    void lstDataChangeNode();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    void ConnectHandlers();
    void PlacePages();
    void ShowPage(QWidget* page, QToolButton* button);
    int ShownLogId() const;
    // SelectedLogs and SelectItemFromTree with the shown log's id.
    void AnnounceShownLog();
    void OnShowLog(const ValueEvents::ShowLogEvent& event);
    void OnEditLog(const ValueEvents::EditLogEvent& event);
    void OnChangeMainMenuVisibility(const ValueEvents::ChangeMainMenuVisibilityEvent& event);

    bool m_calendarShown = false;
    SwToolkit::TValueEventObserverProxy<TfraLogDetails, ValueEvents::ShowLogEvent> m_showLog{
        this, &TfraLogDetails::OnShowLog};
    SwToolkit::TValueEventObserverProxy<TfraLogDetails, ValueEvents::EditLogEvent> m_editLog{
        this, &TfraLogDetails::OnEditLog};
    SwToolkit::TValueEventObserverProxy<TfraLogDetails, ValueEvents::ChangeMainMenuVisibilityEvent>
        m_changeMainMenuVisibility{this, &TfraLogDetails::OnChangeMainMenuVisibility};
    std::shared_ptr<LogDetailsViewAdapter> m_adapter;
    ISampleCutter* m_cutter = nullptr;   // not owned
};

} // namespace Vaskel::Training
