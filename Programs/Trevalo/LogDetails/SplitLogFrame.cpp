/*
 * Shows two curves over a shared time axis and two pages of values, and turns the two buttons into
 * a modal result. The frame builds its pages, chart areas and graphs first and its adapter last,
 * since the adapter is given the finished frame to fill. ShowCurves breaks both series at the
 * gaps, converts sample numbers to seconds, rescales and then draws once. The dialog around the
 * frame only answers OK or Cancel; it does not touch the split itself.
 */
#include "Programs/Trevalo/LogDetails/SplitLogFrame.h"

#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/Ui/MessageBox.h"
#include "Programs/Trevalo/LogDetails/DetailsPageLayout.h"
#include "Programs/Trevalo/LogDetails/SplitLogViewAdapter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <algorithm>

namespace Vaskel::Training {

namespace {

// Ticks every ten minutes, labelled as the log's time ("00:10:00") as the
// graph and the samples list write it, not in bare seconds.
class LogTimeTicker : public QCPAxisTickerFixed {
protected:
    // tick is in seconds, the unit of the x values, so 600 is written as 00:10:00; the locale and
    // the number format are not used.
    QString getTickLabel(double tick, const QLocale&, QChar, int) override
    {
        return QString::fromStdString(SwToolkit::SecToTimeText(tick, false, true));
    }
};

void SetUpArea(QCPAxisRect* area)
{
    // Scrolled sideways only; the curves are not zoomed.
    area->setRangeDrag(Qt::Horizontal);
    area->setRangeZoom(Qt::Orientations());
    auto ticker = QSharedPointer<LogTimeTicker>::create();
    ticker->setTickStep(600);   // a label every ten minutes
    // ssNone keeps the step at exactly 600 for any range; three hours are divided into 18 steps.
    ticker->setScaleStrategy(QCPAxisTickerFixed::ssNone);
    area->axis(QCPAxis::atBottom)->setTicker(ticker);
}

} // namespace

TfraSplitLog::TfraSplitLog(QWidget* owner) : TfraTitledPage(owner)
{
    setObjectName("TfraSplitLog");
    lblTitle->setText(" New log");
    auto* layout = new QVBoxLayout(m_page);
    layout->setContentsMargins(0, 0, 0, 0);
    ExerciseDataChart = new QCustomPlot(m_page);
    ExerciseDataChart->setMinimumHeight(160);
    layout->addWidget(ExerciseDataChart, 2);
    pcLogDetails = new QTabWidget(m_page);
    pcLogDetails->setObjectName("pcLogDetails");
    layout->addWidget(pcLogDetails, 3);
    CreatePages();
    ExerciseDataChart->setObjectName("ExerciseDataChart");
    // Removes the axis rect that a new QCustomPlot starts with, so that the two areas stand alone
    // in the layout.
    ExerciseDataChart->plotLayout()->clear();
    heartRateArea = new QCPAxisRect(ExerciseDataChart);
    effortArea = new QCPAxisRect(ExerciseDataChart);
    ExerciseDataChart->plotLayout()->addElement(0, 0, heartRateArea);
    ExerciseDataChart->plotLayout()->addElement(1, 0, effortArea);
    for (QCPAxisRect* area : {heartRateArea, effortArea})
        SetUpArea(area);
    // Both curves scroll together.
    connect(heartRateArea->axis(QCPAxis::atBottom), qOverload<const QCPRange&>(&QCPAxis::rangeChanged),
            effortArea->axis(QCPAxis::atBottom), qOverload<const QCPRange&>(&QCPAxis::setRange));
    // The two connections do not call each other without end, because setRange emits nothing when
    // the range is unchanged.
    connect(effortArea->axis(QCPAxis::atBottom), qOverload<const QCPRange&>(&QCPAxis::rangeChanged),
            heartRateArea->axis(QCPAxis::atBottom), qOverload<const QCPRange&>(&QCPAxis::setRange));
    Series1 = ExerciseDataChart->addGraph(heartRateArea->axis(QCPAxis::atBottom), heartRateArea->axis(QCPAxis::atLeft));
    Series1->setPen(QPen(Qt::red));
    Series1->setName("Series1");
    Series2 = ExerciseDataChart->addGraph(effortArea->axis(QCPAxis::atBottom), effortArea->axis(QCPAxis::atLeft));
    Series2->setPen(QPen(Qt::darkGreen));
    Series2->setName("Series2");
    ExerciseDataChart->setInteractions(QCP::iRangeDrag);
    // Comes last: the adapter may use any label, area or graph as soon as it is given the frame.
    m_adapter = std::make_shared<SplitLogViewAdapter>(this);
}

TfraSplitLog::~TfraSplitLog()
{
    // The frame lets go of its adapter before the controls it was given are released.
    m_adapter.reset();
    Ui::ReleaseControls(this);
}

void TfraSplitLog::CreatePages()
{
    using namespace DetailsPage;
    tsLogDetails = Named(new QWidget(pcLogDetails), "tsLogDetails");
    tsLogDetails2 = Named(new QWidget(pcLogDetails), "tsLogDetails2");
    pcLogDetails->addTab(tsLogDetails, "Details 1");
    pcLogDetails->addTab(tsLogDetails2, "Details 2");

    // Details 1: general, peak EPOC and speed on the left; heart rate and
    // zones on the right.
    QGridLayout* grid = PageGrid(tsLogDetails);
    // Both blocks share one grid, the left one from column 0 and the right one from column 4. The
    // shared row builders get the frame itself, and the labels not assigned by name here are left
    // to them.
    Block left1{grid, 0};
    AddGeneralRows(left1, *this);
    dataStartTime = left1.Add("Start time", "dataStartTime");
    dataEndTime = left1.Add("End time", "dataEndTime");
    dataTrainingEffect = left1.Add("Training effect", "dataTrainingEffect");
    dataEpoc = left1.Add("EPOC Peak", "dataEpoc", "ml/kg");
    AddSpeedRows(left1, *this);
    Block right1{grid, 4};
    AddHeartRateRows(right1, *this);
    AddZoneTable<false>(right1, *this);
    // Takes both blocks, so it comes after their last rows.
    dataNotes1 = FinishPage(grid, left1, right1, "dataNotes1");

    // Details 2: body and personal values on the left, altitude on the right.
    grid = PageGrid(tsLogDetails2);
    Block left2{grid, 0};
    left2.Heading("Body");
    // A second label for a value also on the first page, since a widget can stand on one page
    // only.
    dataEpoc2 = left2.Add("EPOC Peak", "dataEpoc2", "ml/kg");
    AddBodyRows(left2, *this);
    AddPersonalRows(left2, *this);
    Block right2{grid, 4};
    AddAltitudeRows(right2, *this);
    dataNotes2 = FinishPage(grid, left2, right2, "dataNotes2");
}

void TfraSplitLog::ShowCurves(const std::vector<int>& heartRate, const std::vector<double>& effort, int interval,
                              const HeartRateGaps& gaps)
{
    const auto fill = [interval](QCPGraph* graph, const std::vector<double>& samples) {
        QVector<double> x(static_cast<int>(samples.size())), y(static_cast<int>(samples.size()));
        for (int i = 0; i < x.size(); ++i) {
            // At an interval of 10, sample 60 lies at x 600, under the first label after zero.
            x[i] = static_cast<double>(i) * interval;
            y[i] = samples[static_cast<std::size_t>(i)];
        }
        // true promises sorted x values, which holds as long as the interval is not negative.
        graph->setData(x, y, true);
        // The time axes are linked, so the effort curve, filled second, decides the range of both
        // when it has points to scale to.
        graph->rescaleAxes();
    };
    fill(Series1, BrokenAtGaps(heartRate, gaps, interval));
    fill(Series2, BrokenAtGaps(effort, gaps, interval));
    ExerciseDataChart->replot();
}

TfrmSplitLog::TfrmSplitLog(QWidget* owner) : TForm(owner)
{
    setObjectName("TfrmSplitLog");
    // A title of its own: the dialog is a window of its own in the task bar.
    setWindowTitle(QStringLiteral("Split log"));
    auto* layout = new QVBoxLayout(this);
    fraSplitLog1 = new TfraSplitLog(this);
    fraSplitLog1->setObjectName("fraSplitLog1");
    layout->addWidget(fraSplitLog1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton("OK", this);
    btnOk->setObjectName("btnOk");
    LMDButton1 = new QPushButton("Cancel", this);
    LMDButton1->setObjectName("LMDButton1");
    buttons->addWidget(btnOk);
    buttons->addWidget(LMDButton1);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &TfrmSplitLog::btnOk1Click);
    connect(LMDButton1, &QPushButton::clicked, this, &TfrmSplitLog::Button1Click);
    resize(938, 605);
}

TfrmSplitLog::~TfrmSplitLog()
{
    Ui::ReleaseControls(this);
}

// Only the result is set; keeping or undoing the split is left to the opener of the dialog.
void TfrmSplitLog::btnOk1Click()
{
    SetModalResult(Ui::mrOk);
}

void TfrmSplitLog::Button1Click()
{
    // Nothing shows a time line in this program: ShowTimeLine has no
    // listener, so the undo goes straight to Cancel.
    SetModalResult(Ui::mrCancel);
}

} // namespace Vaskel::Training
