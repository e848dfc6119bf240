#pragma once
// TfrmSplitLog asks whether a split stands: its frame TfraSplitLog shows
// the first new part, bound in the details model by the split manager,
// with its heart-rate curve (red, upper half) and effort curve (green,
// lower half) and its summary values. OK keeps the split; any other way of
// closing undoes it. The split manager fills the frame through its view
// adapter (ShowCurves and the labels). Main thread; made for one use.
#include "Common/Ui/BaseFrame.h"
#include "Common/Ui/Form.h"

#include <vector>

class QCPAxisRect;
class QCPGraph;
class QCustomPlot;
class QLabel;
class QPushButton;

namespace Vaskel::Training {

class TfraSplitLog : public Ui::TfraBaseFrame {
    Q_OBJECT

public:
    explicit TfraSplitLog(QWidget* owner);
    ~TfraSplitLog() override;

    // Sample i at x = i × interval seconds from the log start.
    void ShowCurves(const std::vector<int>& heartRate, const std::vector<double>& effort, int interval);

    QCustomPlot* ExerciseDataChart;
    QCPAxisRect* heartRateArea;   // the first custom vertical axis: upper half
    QCPAxisRect* effortArea;      // the second: the lower half
    QCPGraph* Series1;            // heart rate, red
    QCPGraph* Series2;            // effort (EPOC), green

protected:
    void resizeEvent(QResizeEvent* event) override;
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
