#pragma once
// TfraLogBook: the frame of the log-book chart, the bar chart of training
// over time (left axis "Cumulative effective training"). The log-book
// adapter of the graphs draws every series, axis and mark into ChartLogBook;
// the frame only gives the chart as designed: 2D, white back wall, fixed
// margins, no legend or title shown, nothing zoomed, panned or scrolled by
// the mouse (the wheel included).
//
// Main thread only.
#include <QWidget>

#include <string>

class QCustomPlot;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace Vaskel::ZkTools {

class TfraLogBook : public QWidget {
    Q_OBJECT

public:
    explicit TfraLogBook(QWidget* owner = nullptr);
    ~TfraLogBook() override;

    // Opens the chart editor on the chart; there is none here (the button
    // is never visible), so it does nothing.
    void Button1Click();
    // Shows the text in a message box.
    static void Log(const std::string& text);

    QWidget* Panel1;
    QWidget* Panel2;
    QPushButton* Button1;
    QCustomPlot* ChartLogBook;
    QGroupBox* grpBottomAxisSwitch;
    QRadioButton* rdbTime;
    QRadioButton* rdbDist;
};

} // namespace Vaskel::ZkTools
