/*
 * Shows a recorded session in a window with a chart, an athlete list and a lap table, and prints
 * it or saves it as a PDF. The form builds its widgets first and then hands them to adapters,
 * which subscribe to the session's models and refill their part whenever the logs change. Ticking
 * an athlete runs from the list through TSessionChartAdapter::Toggle, whose published events reach
 * the lap table without either adapter knowing the other. Line, marks, list row and lap visibility
 * are all keyed by the log's monitor id. The adapters hold plain pointers to the widgets, so they
 * have to be destroyed while the widgets still exist.
 */
#include "Programs/Monitor/Charts/SessionChartForm.h"

#include "Programs/Monitor/Adapters/WindowPlacement.h"
#include "Programs/Monitor/ApplicationManager/StringManager.h"
#include "Programs/Monitor/SessionManager/SessionManager.h"

#include "Common/SWToolkit/ErrorLog.h"
#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/Print/PrintPreview.h"
#include "Common/Ui/QtText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPrinterInfo>
#include <QSplitter>
#include <QVBoxLayout>

namespace Vaskel::Monitor {

namespace {

constexpr int PdfNotWrittenText = 6618;
constexpr int kSessionHrBeyond = 5;   // bpm the heart-rate axis reaches past a value

// The buffer starts zeroed, so it reads as an empty string if GetText writes nothing; size must
// therefore be at least 1. The result is a copy, independent of the log.
std::string LogName(AthleteLog& log, std::size_t size)
{
    std::vector<char> text(size);
    log.AthleteNameModel().GetText(text.data(), text.size());
    return text.data();
}

QString TimeText(int seconds) { return Ui::ToQString(SwToolkit::SecToTimeText(seconds, true, true)); }

} // namespace

SessionChartModels SessionChartModels::Program()
{
    // The struct only borrows these models: they belong to the session manager and have to outlive
    // any window given them.
    SessionManager& session = SessionManager::Instance();
    SessionChartModels m;
    m.SessionLogs = &session.SessionLogsModel();
    m.SessionName = &session.SessionNameModel();
    m.SelectedLogs = &session.SelectedLogsModel();
    // Evaluated at each call and not stored, so a printer added while the window is open is found
    // by the next preview.
    m.HasPrinter = [] { return !QPrinterInfo::availablePrinterNames().isEmpty(); };
    m.AskPdfPath = [](QWidget* owner) { return Ui::PrintPreview::AskPdfFileName(owner, QObject::tr("Save as PDF")); };
    return m;
}

// ---- lines, marks and rows

TSessionChartAdapter::TSessionChartAdapter(MonitorChart* chart, ChartAthleteList* list, ChartLogsModel& logs)
    : m_chart(chart), m_list(list), m_logs(logs)
{
    // Set once, before the first Fill. Fill only ever widens this range, so the axis keeps its
    // reach when a later set of logs has a narrower one.
    m_chart->HrAxis()->setRange(30, 230);
    m_logs.Subscribe(this);
    Fill();
}

TSessionChartAdapter::~TSessionChartAdapter()
{
    // Clear still reaches into the list and the chart, so both widgets must be alive when this
    // adapter is destroyed.
    Clear();
    m_logs.Unsubscribe(this);
}

void TSessionChartAdapter::Clear()
{
    m_list->RemoveRows();
    // The series go before clearPlottables, which deletes whatever the chart still holds; the
    // other way round the maps would keep series that point at deleted graphs.
    m_seriesMap.clear();
    m_lapsMap.clear();
    m_chart->clearPlottables();
}

void TSessionChartAdapter::Fill()
{
    // Everything is rebuilt from nothing on each change of the logs, so pointers handed out
    // earlier by SeriesOf and LapsOf are invalid after this.
    Clear();
    QCPAxis* hr = m_chart->HrAxis();
    for (const std::shared_ptr<AthleteLog>& log : m_logs.GetValue()) {
        if (!log)
            continue;
        // This id is the key of both maps and of the list row, which lets Toggle find line and
        // marks from the number the row reports.
        const int id = log->MonitorIdModel().GetValue();
        const std::string name = LogName(*log, 512);
        // A log without a usable interval is read as one sample a second
        // rather than piling every sample on the first second.
        const int interval = std::max(1, log->StoreIntervalModel().GetValue());
        auto line = std::make_shared<MonitorLineSeries>(log->HrSamplesModel(), interval);
        line->SetTitle(Ui::ToQString(name));
        m_seriesMap[id] = line;
        line->SetColor(m_chart->ColorOf(id));
        line->AddTo(*m_chart);
        // A line may have no range at all, and then leaves the axis alone. Against the initial 30
        // to 230, a highest value of 240 moves the top to 245 and a lowest of 25 moves the bottom
        // to 20, while exactly 230 or 30 changes nothing.
        if (const auto range = line->Range()) {
            if (range->Highest > hr->range().upper)
                hr->setRangeUpper(range->Highest + kSessionHrBeyond);
            if (range->Lowest < hr->range().lower)
                hr->setRangeLower(range->Lowest - kSessionHrBeyond);
        }
        // The row takes its colour from the line and not from a second lookup, so the box and the
        // line cannot differ.
        QTreeWidgetItem* row = m_list->AddRow(id, line->Color(), true);
        row->setText(ChartAthleteList::colAthlete, Ui::ToQString(name));
        auto laps = std::make_shared<MonitorLapsSeries>(log->LapsModel());
        laps->AddTo(*m_chart);
        m_lapsMap[id] = laps;
    }
    // Has to follow the loop, since the axis is fitted to the longest of all lines and marks.
    FitTimeAxis();
    // A queued replot is drawn when control returns to the event loop, so several changes in a row
    // cost one drawing.
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

void TSessionChartAdapter::FitTimeAxis()
{
    // Hidden athletes do not count, so hiding the longest line shortens the axis. With nothing
    // visible the chart is fitted to 0.
    double largest = 0;
    for (const auto& [id, line] : m_seriesMap)
        if (line->Visible())
            largest = std::max(largest, line->LargestTime());
    // Only the last mark is looked at, which relies on the marks being in order of time. A lap at
    // 3725 s stretches the axis past a line that ends at 3600 s.
    for (const auto& [id, laps] : m_lapsMap)
        if (laps->Visible() && !laps->Marks().empty())
            largest = std::max(largest, laps->Marks().back().Time);
    m_chart->FitTimeAxis(largest);
}

void TSessionChartAdapter::Toggle(int athleteId, bool ticked)
{
    const auto found = m_seriesMap.find(athleteId);
    // An id without a line is logged and publishes no events, but the marks are still tried below.
    if (VERIFY(found != m_seriesMap.end())) {
        found->second->SetVisible(ticked);
        // TLapListAdapter::OnAthleteLaps receives this one and refills the lap table.
        PublishEvent(AthleteLapsData{athleteId, ticked});
        PublishEvent(SelectLogData{athleteId, ticked});
    }
    const auto lapFound = m_lapsMap.find(athleteId);
    if (!VERIFY(lapFound != m_lapsMap.end()))
        return;
    lapFound->second->SetVisible(ticked);
    FitTimeAxis();
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

MonitorLineSeries* TSessionChartAdapter::SeriesOf(int athleteId) const
{
    // Null for an unknown id. The adapter keeps ownership, and the pointer lasts only until the
    // next Fill.
    const auto found = m_seriesMap.find(athleteId);
    return found != m_seriesMap.end() ? found->second.get() : nullptr;
}

MonitorLapsSeries* TSessionChartAdapter::LapsOf(int athleteId) const
{
    const auto found = m_lapsMap.find(athleteId);
    return found != m_lapsMap.end() ? found->second.get() : nullptr;
}

// ---- the lap table

TLapListAdapter::TLapListAdapter(QTreeWidget* list, ChartLogsModel& logs) : m_list(list), m_logs(logs)
{
    m_logs.Subscribe(this);
    Fill();
    // Created after Fill, which has entered the id of each log in m_lapsVisible, so an event for a
    // listed athlete finds its entry.
    m_lapsProxy = std::make_unique<SwToolkit::TValueEventObserverProxy<TLapListAdapter, AthleteLapsVisibleEvent>>(
        this, &TLapListAdapter::OnAthleteLaps);
}

TLapListAdapter::~TLapListAdapter()
{
    // Both sources of calls, the model and the event proxy, are cut before the map they would use
    // is emptied.
    m_logs.Unsubscribe(this);
    m_lapsProxy.reset();
    m_lapsVisible.clear();
}

void TLapListAdapter::Fill()
{
    m_list->clear();
    for (const std::shared_ptr<AthleteLog>& log : m_logs.GetValue()) {
        if (!log)
            continue;
        const QString name = Ui::ToQString(LogName(*log, 512));
        const std::vector<MonitorLapData> laps = log->LapsModel().GetValue();
        const int id = log->MonitorIdModel().GetValue();
        // An athlete met for the first time (every one, when a saved
        // session opens) has its laps listed; that is no fault to log.
        const auto found = m_lapsVisible.try_emplace(id, true).first;
        // try_emplace leaves an existing entry as it is, so an athlete hidden earlier stays hidden
        // through later refills; only a new id starts as visible.
        if (!found->second)
            continue;
        for (const MonitorLapData& lap : laps) {
            // Constructing an item with the list as parent appends it and gives the list
            // ownership, so the rows come out in the order they are made here.
            auto* row = new QTreeWidgetItem(m_list);
            row->setText(colAthleteName, name);
            row->setText(colNumber, QString::number(lap.LapNumber));
            row->setText(colSplit, TimeText(lap.SessionTime));
            row->setText(colLap, TimeText(lap.LapTime));
            row->setText(colHr, QString::number(lap.HeartRate));
            row->setText(colDescription, Ui::ToQString(FieldText(lap.Text)));
        }
        if (!laps.empty())
            new QTreeWidgetItem(m_list);
    }
    // The last column stretches; the others fit their headings and values.
    for (int column = 0; column + 1 < m_list->columnCount(); ++column)
        m_list->resizeColumnToContents(column);
}

void TLapListAdapter::OnAthleteLaps(const AthleteLapsVisibleEvent& event)
{
    const auto found = m_lapsVisible.find(event.Value().AthleteId);
    // An unknown id is logged and not added; the table is refilled either way.
    if (VERIFY(m_lapsVisible.end() != found))
        found->second = event.Value().LapsVisible;
    Fill();
}

// ---- the window

// "Print" follows whether any log is chosen for printing.
class TfrmChart::PrintEnabler : private ChartLogsModel::Observer {
public:
    PrintEnabler(QMenu* print, ChartLogsModel* selected) : m_print(print), m_selected(selected)
    {
        // Without a model of chosen logs the menu keeps the state it had, and the destructor makes
        // the same test so that it never unsubscribes from nothing.
        if (m_selected == nullptr)
            return;
        Show();
        m_selected->Subscribe(this);
    }
    ~PrintEnabler()
    {
        if (m_selected != nullptr)
            m_selected->Unsubscribe(this);
    }
    PrintEnabler(const PrintEnabler&) = delete;
    PrintEnabler& operator=(const PrintEnabler&) = delete;

private:
    void Notify(const ChartLogsModel::Event&) override { Show(); }
    // Needs m_selected to be set, which holds because it is called only past the null test in the
    // constructor or from a notification of that model.
    void Show() { m_print->setEnabled(!m_selected->GetValue().empty()); }

    QMenu* m_print;
    ChartLogsModel* m_selected;
};

TfrmChart::TfrmChart(SessionChartModels models, QWidget* owner) : Ui::TForm(owner), m_models(std::move(models))
{
    setObjectName(QStringLiteral("frmChart"));
    const ChartMenu menu = MakeChartMenu(this);
    mnuChart = menu.Bar;
    mnuFile = menu.File;
    flPrint = menu.Print;
    prPrintByIndividual = menu.PrintByIndividual;
    prPrintByGroup = menu.PrintByGroup;
    prSaveAsPdf = menu.SaveAsPdf;
    flClose = menu.Close;
    connect(flClose, &QAction::triggered, this, &TfrmChart::flCloseClick);
    connect(prPrintByGroup, &QAction::triggered, this, &TfrmChart::prPrintByGroupClick);
    connect(prPrintByIndividual, &QAction::triggered, this, &TfrmChart::prPrintByIndividualClick);
    connect(prSaveAsPdf, &QAction::triggered, this, &TfrmChart::prSaveAsPdfClick);

    // Created without a parent here; the layouts and the splitter below adopt the widgets, so Qt
    // deletes them with the form.
    Chart1 = new MonitorChart;
    Chart1->setObjectName(QStringLiteral("Chart1"));
    dxAthletes = new ChartAthleteList;
    dxLapList = new QTreeWidget;
    dxLapList->setObjectName(QStringLiteral("dxLapList"));
    dxLapList->setRootIsDecorated(false);
    dxLapList->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxLapList->setHeaderLabels({tr("Name"), tr("Nbr"), tr("Split Time"), tr("Lap Time"), tr("HR"), tr("Description")});
    dxLapList->header()->setStretchLastSection(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(mnuChart);
    auto* top = new QWidget;
    auto* body = new QHBoxLayout(top);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(ChartSidePanel(dxAthletes, 204, top));
    body->addWidget(Chart1, 1);
    auto* pnlLapList = new QWidget;
    pnlLapList->setObjectName(QStringLiteral("pnlLapList"));
    auto* lapLayout = new QVBoxLayout(pnlLapList);
    lapLayout->setContentsMargins(0, 0, 0, 0);
    lapLayout->addWidget(dxLapList);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(top);
    split->addWidget(pnlLapList);
    // Only the upper part has a stretch factor, so extra window height goes to the chart and the
    // lap table keeps its own.
    split->setStretchFactor(0, 1);
    // The two heights, 558 and 177, add up to the 735 the window is placed with below.
    split->setSizes({735 - 177, 177});
    layout->addWidget(split, 1);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ToQColor(MonitorChart::FrameColor));
    setPalette(colours);
    PlaceOnScreen(*this, QSize(870, 735));

    // SessionLogs and SessionName are dereferenced here and must be set; SelectedLogs may be null.
    m_chartAdapter = std::make_unique<TSessionChartAdapter>(Chart1, dxAthletes, *m_models.SessionLogs);
    // Connected after the adapter has filled the list, so building the first rows cannot be taken
    // for the user ticking them.
    connect(dxAthletes, &ChartAthleteList::Toggled, this,
            [this](int id, bool ticked) { m_chartAdapter->Toggle(id, ticked); });
    // The table's columns must exist by now, because the adapter fills and sizes them in its
    // constructor.
    m_lapListAdapter = std::make_unique<TLapListAdapter>(dxLapList, *m_models.SessionLogs);
    m_captionAdapter = std::make_unique<TChartCaptionAdapter>(
        *m_models.SessionName, [this](const QString& caption) { setWindowTitle(caption); });
    m_printEnabler = std::make_unique<PrintEnabler>(flPrint, m_models.SelectedLogs);
    // "Print by individual" prints the athlete of the current row, the first
    // until the user picks another.
    const auto followRow = [this] { prPrintByIndividual->setEnabled(dxAthletes->currentItem() != nullptr); };
    connect(dxAthletes, &QTreeWidget::currentItemChanged, this, followRow);
    if (dxAthletes->currentItem() == nullptr && dxAthletes->topLevelItemCount() > 0)
        dxAthletes->setCurrentItem(dxAthletes->topLevelItem(0));
    // Called directly as well, because no change of the current item is signalled when the list is
    // empty or already had a current row.
    followRow();
}

TfrmChart::~TfrmChart()
{
    Ui::ReleaseControls(this);
    // Destroying the chart adapter removes the rows, which can change the current one. The list is
    // disconnected first so that neither followRow nor Toggle runs on a form half taken down.
    disconnect(dxAthletes, nullptr, this, nullptr);
    m_printEnabler.reset();
    m_captionAdapter.reset();
    m_lapListAdapter.reset();
    m_chartAdapter.reset();
}

void TfrmChart::prPrintByGroupClick()
{
    if (m_models.SelectedLogs == nullptr || m_models.SessionName == nullptr)
        return;
    PrintPreview(*m_models.SelectedLogs);
}

void TfrmChart::prPrintByIndividualClick()
{
    const QTreeWidgetItem* row = dxAthletes->currentItem();
    if (row == nullptr || m_models.SessionLogs == nullptr || m_models.SessionName == nullptr)
        return;
    const int id = ChartAthleteList::AthleteIdOf(row);
    // Lives on the stack, which is enough: the TfrmPrint that points at it is destroyed inside
    // PrintPreview, before this method returns.
    ModelToolkit::TValueModel<PrintLogList> athlete;
    // Searches all logs of the session and not those chosen for printing, so the current row's
    // athlete need not be ticked.
    for (const std::shared_ptr<AthleteLog>& log : m_models.SessionLogs->GetValue())
        if (log && log->MonitorIdModel().GetValue() == id)
            athlete.SetValue({log});
    PrintPreview(athlete);
}

// The preview needs no printer: without one, its print button writes a PDF
// file instead, and the missing printer is no news before the page is seen.
void TfrmChart::PrintPreview(PrintLogsModel& logs)
{
    // When no HasPrinter function is given, a printer is assumed.
    const bool printer = !m_models.HasPrinter || m_models.HasPrinter();
    TfrmPrint print(PrintModels{&logs, m_models.SessionName}, this);
    print.Preview(!printer);
}

// The same page as the print, into a PDF file of the user's choice.
void TfrmChart::prSaveAsPdfClick()
{
    if (m_models.SelectedLogs == nullptr || m_models.SessionName == nullptr || !m_models.AskPdfPath)
        return;
    const std::string asked = m_models.AskPdfPath(this);
    if (asked.empty())
        return;
    // The adjusted path is used for both the file and the error text, so the message names the
    // file that was really tried.
    const std::string path = Ui::PrintPreview::WithPdfEnding(asked);
    TfrmPrint print(PrintModels{m_models.SelectedLogs, m_models.SessionName}, this);
    std::string reason;
    if (!print.SavePdf(path, &reason))
        ShowErrorMessage(StringManager::Format(PdfNotWrittenText, path) + "\n" + reason);
}

} // namespace Vaskel::Monitor
