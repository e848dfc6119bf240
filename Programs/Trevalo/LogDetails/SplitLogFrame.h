#pragma once
// TfrmSplitLog asks whether a split stands: its frame TfraSplitLog shows
// the first new part, bound in the details model by the split manager,
// with its heart-rate curve (red, upper half) and effort curve (green,
// lower half) and its summary values on two pages. OK keeps the split; any
// other way of closing undoes it. The frame makes its split view adapter
// over the application logic's details facade, which fills it (ShowCurves
// and the labels, named as on the log details frame) and lives as long as
// the frame. Main thread; made for one use.
#include "Common/Ui/Form.h"
#include "Data/HeartRateGaps.h"
#include "Programs/Trevalo/LogDetails/TitledPageFrame.h"

#include <memory>

#include <vector>

class QCPAxisRect;
class QCPGraph;
class QCustomPlot;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace Vaskel::Training {

class SplitLogViewAdapter;

class TfraSplitLog : public TfraTitledPage {
    Q_OBJECT

public:
    explicit TfraSplitLog(QWidget* owner);
    ~TfraSplitLog() override;

    // Sample i at x = i × interval seconds from the log start; both curves
    // break in the gaps, where nothing was heard.
    void ShowCurves(const std::vector<int>& heartRate, const std::vector<double>& effort, int interval,
                    const HeartRateGaps& gaps = {});

    QCustomPlot* ExerciseDataChart;
    QCPAxisRect* heartRateArea;   // the first custom vertical axis: upper half
    QCPAxisRect* effortArea;      // the second: the lower half
    QCPGraph* Series1;            // heart rate, red
    QCPGraph* Series2;            // effort (EPOC), green

    // Pages.
    QTabWidget* pcLogDetails;
    QWidget* tsLogDetails;
    QWidget* tsLogDetails2;
    // Details 1.
    QLabel *dataLogName, *dataActivity, *dataLogDate, *dataTotalDuration, *dataStartTime, *dataEndTime;
    QLabel *dataTrainingEffect, *dataEpoc;
    QLabel *dataMaxHr, *dataAvgHr, *dataMinHr, *dataHRHighLim, *dataHRLowLim;
    QLabel *dataHeartRateAboveTime, *dataHeartRateInTime, *dataHeartRateBelowTime;
    QLabel *txtDrawCustom0, *txtDrawCustom1, *txtDrawCustom2, *txtDrawCustom3, *txtDrawCustom4;
    QLabel *lblHRZone1, *lblHRZone2, *lblHRZone3, *lblHRZone4, *lblOver;
    QLabel *hrZone1Time, *hrZone2Time, *hrZone3Time, *hrZone4Time, *hrZone5Time, *hrZone6Time;
    QLabel *dataDistance, *dataMaxSpeed, *dataAverageSpeed, *dataCadence;
    QLabel *lblDistanceUnit, *lblMaxSpeedUnit, *lblAvgSpeedUnit;
    QPlainTextEdit* dataNotes1;
    // Details 2.
    QLabel *dataEpoc2, *dataMaxVentilation, *dataMaxOxygenConsumption, *dataBreathingFrequency, *dataEnergyConsumption;
    QLabel *dataMaxAltitudeVal, *dataMinAltitudeVal, *dataTotAsc, *dataTotDsc, *dataAscTime, *dataDscTime, *dataFlatTime;
    QLabel *lblAltitudeHighUnit, *lblAltitudeLowUnit, *lblAscentUnit, *lblDescentUnit;
    QLabel *dataFeeling, *dataLogWeight, *lblWeightUnit, *dataRestingHR;
    QPlainTextEdit* dataNotes2;

private:
    void CreatePages();

    std::shared_ptr<SplitLogViewAdapter> m_adapter;
};

class TfrmSplitLog : public Ui::TForm {
    Q_OBJECT

public:
    explicit TfrmSplitLog(QWidget* owner);
    ~TfrmSplitLog() override;

    TfraSplitLog* fraSplitLog1;
    QPushButton* btnOk;
    QPushButton* LMDButton1;

    void btnOk1Click();
    void Button1Click();
};

} // namespace Vaskel::Training
