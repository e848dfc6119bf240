/*
 * Builds the live graph window and keeps its lines, rows, lap marks and axes in step with the
 * session's models. The window sets the starting axis ranges, then has the chart adapter subscribe
 * and fill; each line reports its new points back to that adapter, which widens the axes and
 * queues a redraw. The lap adapter comes last because it uses the chart adapter to widen the
 * shared time axis, and it is freed first for the same reason. Axis ranges only grow here, so
 * their starting values must be set before the first fill.
 */
#include "Programs/Monitor/Charts/RealTimeChartForm.h"

#include "Programs/Monitor/Adapters/WindowPlacement.h"
#include "Programs/Monitor/SessionManager/SessionManager.h"

#include "Common/SWToolkit/ErrorLog.h"
#include "Common/Ui/QtText.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include <cmath>

namespace Vaskel::Monitor {

namespace {

constexpr double kTimeStep = 300;     // s the time axis grows by
constexpr double kTimeReserve = 60;   // s a line may come to the axis' end
constexpr int kHrBeyond = 5;          // bpm the heart-rate axis reaches past a value

} // namespace

LiveChartModels LiveChartModels::Program()
{
    SessionManager& session = SessionManager::Instance();
    LiveChartModels m;
    m.ChartAthletes = &session.ChartAthletesModel();
    // The return type is written out because a deduced one would drop the reference, and the
    // series must subscribe to the session's own model.
    m.SamplesOf = [](int athleteId) -> ModelToolkit::IValueModel<std::vector<int>>& {
        return SessionManager::Instance().AthleteHrSamplesOf(athleteId);
    };
    m.NameOf = [](int athleteId) -> ModelToolkit::ITextModel& { return SessionManager::Instance().AthleteNameOf(athleteId); };
    m.Laps = &session.LapsModel();
    return m;
}

// ---- one row's name

TRealTimeAthleteListAdapter::TRealTimeAthleteListAdapter(QTreeWidgetItem* row, ModelToolkit::ITextModel& name,
                                                         std::uint32_t /*color*/, int /*athleteId*/)
    : m_row(row), m_name(name)
{
    // The row gets its text here at once; later changes come through Notify, which calls Show
    // again.
    Show();
    m_name.Subscribe(this);
}

TRealTimeAthleteListAdapter::~TRealTimeAthleteListAdapter() { m_name.Unsubscribe(this); }

void TRealTimeAthleteListAdapter::Show()
{
    char text[512];
    m_name.GetText(text, sizeof text);
    m_row->setText(ChartAthleteList::colAthlete, Ui::ToQString(text));
}

// ---- the lines

TRealTimeChartAdapter::TRealTimeChartAdapter(MonitorChart* chart, ChartAthleteList* list, LiveChartModels models,
                                             int athleteId)
    : m_chart(chart), m_list(list), m_models(std::move(models)), m_athleteId(athleteId)
{
}

TRealTimeChartAdapter::~TRealTimeChartAdapter()
{
    if (m_subscribed)
        m_models.ChartAthletes->Unsubscribe(this);
    // The name adapters hold pointers to the rows, so they go before the rows are removed.
    m_nameAdapters.clear();
    m_list->RemoveRows();
    m_seriesMap.clear();
}

// Kept apart from the constructor so that the window can set the axis ranges first. Call it once;
// the flag tells the destructor whether there is a subscription to end.
void TRealTimeChartAdapter::Subscribe()
{
    m_models.ChartAthletes->Subscribe(this);
    m_subscribed = true;
}

void TRealTimeChartAdapter::Fill()
{
    const std::vector<int> athletes = m_models.ChartAthletes->GetValue();
    // Queued, so the drawing happens back in the event loop, after the lines below have been
    // added.
    m_chart->replot(QCustomPlot::rpQueuedReplot);
    for (const int id : athletes) {
        const auto found = m_seriesMap.find(id);
        // An athlete who already has a line keeps it and gets no second row.
        if (!VERIFY(found == m_seriesMap.end()))
            continue;
        const std::uint32_t color = m_chart->ColorOf(id);
        // An id of 0 or below stands for no single athlete and ticks every row.
        const bool ticked = m_athleteId <= 0 || m_athleteId == id;
        QTreeWidgetItem* row = m_list->AddRow(id, color, ticked);
        auto series = std::make_shared<MonitorLineSeries>(m_models.SamplesOf(id), 1);
        series->SetColor(color);
        QCPAxis* time = m_chart->TimeAxis();
        // Jumps to the next full step past a line that already has samples: 1000 s gives 3 * 300 +
        // 300 = 1200. OnPointsAdded below then adds another step if the line ends within the
        // reserve, as 1190 s would.
        if (series->LargestTime() > time->range().upper)
            time->setRangeUpper(std::floor(series->LargestTime() / kTimeStep) * kTimeStep + kTimeStep);
        m_seriesMap.emplace(id, series);
        series->SetVisible(ticked);
        series->AddTo(*m_chart);
        // Called by hand because the series read its present samples while being made, before it
        // had a handler. Setting the handler only afterwards keeps those points from being handled
        // twice.
        OnPointsAdded(*series, series->Range());
        series->OnPointsAdded = [this](MonitorLineSeries& s, std::optional<MonitorLineSeries::HrRange> added) {
            OnPointsAdded(s, added);
        };
        m_nameAdapters[id] = std::make_unique<TRealTimeAthleteListAdapter>(row, m_models.NameOf(id), color, id);
    }
}

// Changes visibility only. A hidden line goes on collecting points, so it is complete when ticked
// again.
void TRealTimeChartAdapter::Toggle(int athleteId, bool ticked)
{
    const auto found = m_seriesMap.find(athleteId);
    if (!VERIFY(found != m_seriesMap.end()))
        return;
    found->second->SetVisible(ticked);
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

// Null for an athlete without a line. The adapter keeps ownership, so the pointer must not outlive
// it.
MonitorLineSeries* TRealTimeChartAdapter::SeriesOf(int athleteId) const
{
    const auto found = m_seriesMap.find(athleteId);
    return found != m_seriesMap.end() ? found->second.get() : nullptr;
}

void TRealTimeChartAdapter::GrowTimeAxis(double largestTime)
{
    // The axis always starts at 0 and only widens, so no point is dropped.
    QCPAxis* time = m_chart->TimeAxis();
    double upper = time->range().upper;
    // With the end at 900, a line at 839 s leaves 61 s and changes nothing; at 840 s it leaves 60
    // s and the end moves to 1200. The loop covers a line that jumps ahead by several steps at
    // once.
    while (upper - std::trunc(largestTime) <= kTimeReserve)
        upper += kTimeStep;
    if (upper != time->range().upper)
        time->setRangeUpper(upper);
}

// Runs for hidden lines too, so ticking one later needs no new fit. Without a heart rate among the
// new points only the time axis can grow.
void TRealTimeChartAdapter::OnPointsAdded(MonitorLineSeries& series, std::optional<MonitorLineSeries::HrRange> added)
{
    GrowTimeAxis(series.LargestTime());
    if (added) {
        QCPAxis* hr = m_chart->HrAxis();
        // A rate equal to the limit leaves the axis alone; 235 on an axis ending at 230 moves the
        // end to 240.
        if (added->Highest > hr->range().upper)
            hr->setRangeUpper(added->Highest + kHrBeyond);
        if (added->Lowest < hr->range().lower)
            hr->setRangeLower(added->Lowest - kHrBeyond);
    }
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

// ---- the lap marks

TRealTimeLapAdapter::TRealTimeLapAdapter(MonitorChart* chart, ModelToolkit::IValueModel<std::vector<MonitorLapData>>& laps,
                                         TRealTimeChartAdapter& lines)
    : m_chart(chart), m_laps(laps), m_lines(lines)
{
    m_chart->replot(QCustomPlot::rpQueuedReplot);
    m_series = std::make_unique<MonitorLapsSeries>(m_laps);
    m_series->AddTo(*m_chart);
    // Must follow the making of the series, which subscribes to the same model: Notify reads the
    // marks the series has just updated.
    m_laps.Subscribe(this);
}

TRealTimeLapAdapter::~TRealTimeLapAdapter()
{
    // Ends the notifications before the series goes, since Notify uses it unchecked.
    m_laps.Unsubscribe(this);
    m_series.reset();
}

void TRealTimeLapAdapter::Notify(const ModelToolkit::IValueModel<std::vector<MonitorLapData>>::Event&)
{
    // The series, subscribed first, has its new mark by now.
    if (!m_series->Marks().empty())
        m_lines.GrowTimeAxis(m_series->Marks().back().Time);
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

// ---- the window

TfrmRealTimeChart::TfrmRealTimeChart(int athleteId, std::function<void()> closed, LiveChartModels models,
                                     QWidget* owner, const QWidget* keepClear)
    : TWaitWindow(owner, Qt::Window | Qt::WindowStaysOnTopHint), m_closed(std::move(closed))
{
    setObjectName(QStringLiteral("frmRealTimeChart"));
    setWindowTitle(tr("Graph"));
    const ChartMenu menu = MakeChartMenu(this);
    mnuChart = menu.Bar;
    mnuFile = menu.File;
    flPrint = menu.Print;
    prPrintByIndividual = menu.PrintByIndividual;
    prPrintByGroup = menu.PrintByGroup;
    menu.SaveAsPdf->setVisible(false);   // the live chart is not printed
    flClose = menu.Close;
    connect(flClose, &QAction::triggered, this, &TfrmRealTimeChart::flCloseClick);

    Chart1 = new MonitorChart(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    dxAthletes = new ChartAthleteList;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(mnuChart);
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    body->addWidget(ChartSidePanel(dxAthletes, 209, this));
    body->addWidget(Chart1, 1);
    layout->addLayout(body, 1);
    PlaceOnScreen(*this, QSize(870, 640), keepClear);

    // Taken out now because models is moved from on the next line.
    ModelToolkit::IValueModel<std::vector<MonitorLapData>>* laps = models.Laps;
    m_chartAdapter = std::make_unique<TRealTimeChartAdapter>(Chart1, dxAthletes, std::move(models), athleteId);
    // Set before Fill, which compares the samples already recorded with these limits and widens
    // them where needed.
    Chart1->HrAxis()->setRange(30, 230);
    Chart1->TimeAxis()->setRange(0, 900);
    m_chartAdapter->Subscribe();
    connect(dxAthletes, &ChartAthleteList::Toggled, this,
            [this](int id, bool ticked) { m_chartAdapter->Toggle(id, ticked); });
    m_chartAdapter->Fill();
    m_lapAdapter = std::make_unique<TRealTimeLapAdapter>(Chart1, *laps, *m_chartAdapter);
}

TfrmRealTimeChart::~TfrmRealTimeChart()
{
    // The slot uses the chart adapter, so no tick may reach it once the adapters are being freed.
    disconnect(dxAthletes, nullptr, this, nullptr);
    m_lapAdapter.reset();
    m_chartAdapter.reset();
}

void TfrmRealTimeChart::closeEvent(QCloseEvent* event)
{
    TWaitWindow::closeEvent(event);
    // Checked after the base class has handled the event, so a refused close is not reported. The
    // callback comes last, with no use of the window after it here.
    if (event->isAccepted() && m_closed)
        m_closed();
}

} // namespace Vaskel::Monitor
