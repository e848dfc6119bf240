/*
 * Turns the grid controller's rows into bar items and level points, and keeps range, grouping and
 * visible axes in step with the view. Redraw fills at once or, while the frame is hidden, marks
 * the chart stale; EnsureFilled does the pending fill when a Show event or an action arrives.
 * FillChart sorts and filters the rows and has ShowTrainingEffect apply the layout. The two event
 * handlers set calendarView and period, which decide the range a later fill chooses. SetUpChart
 * has to build the elements, legend and charter before other methods use them.
 */
#include "Programs/Trevalo/Graphs/LogBookAdapter.h"

#include "Common/SWToolkit/CurrentTime.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/K2sdatetime.h"
#include "Programs/Trevalo/Graphs/AxisMarginFitter.h"
#include "Programs/Trevalo/Graphs/ChartTools.h"
#include "Programs/Trevalo/Graphs/LogBookValueTexts.h"
#include "Programs/Trevalo/Graphs/TLogBookCharter.h"
#include "Programs/Trevalo/Graphs/TTrainingElement.h"
#include "Programs/Trevalo/Graphs/TrainingEffectLegend.h"
#include "Programs/Trevalo/LogDetails/Model/GridController.h"
#include "Programs/Trevalo/LogLists/TfraLogBook.h"

#include <QEvent>
#include <QObject>
#include <qcustomplot.h>

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vaskel::ZkTools {

namespace {


// Rows of other types get no position and no bar, and do not count when athletes are compared.
bool IsLog(int type)
{
    return type == 3 || type == 5 || type == 6 || type == 10 || type == 11 || type == 12;
}

// The view the left column shows, as last announced: -1 until the first.
int g_lastCalendarShown = -1;

// Both axes of the new strip are set, one visible and one hidden, and the visible one is returned
// for the caller to plot on.
QCPAxis* StripAxis(QCustomPlot& chart, bool otherSide, double start, double end)
{
    QCPAxisRect* strip = AddStripRect(chart, *chart.axisRect(), start, end);
    QCPAxis* left = strip->axis(QCPAxis::atLeft);
    QCPAxis* right = strip->axis(QCPAxis::atRight);
    left->setVisible(!otherSide);
    right->setVisible(otherSide);
    return otherSide ? right : left;
}

// Whether the logs among the rows belong to more than one athlete.
bool LogsOfSeveralAthletes(const std::vector<UpperGridData>& rows)
{
    // The first log that counts is the yardstick. The filter on type and start is the same as in
    // FillChart, so a hidden chart reports the same mixedAthletes as a filled one.
    const UpperGridData* first = nullptr;
    for (const UpperGridData& row : rows) {
        if (!IsLog(row.itemType) || row.start < 1.0)
            continue;
        if (first == nullptr)
            first = &row;
        else if (row.athleteId != first->athleteId)
            return true;
    }
    return false;
}

} // namespace

// Fills the chart the moment its frame is shown, when a selection came while
// it was hidden.
class LogBookAdapter::ShowWatch final : public QObject {
public:
    // The frame is the parent, so it deletes the watch if it goes first.
    ShowWatch(LogBookAdapter& adapter, QObject* frame) : QObject(frame), m_adapter(adapter)
    {
        frame->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Costs nothing when no selection is pending, as EnsureFilled returns at once. The event
        // is passed on and not consumed.
        if (event->type() == QEvent::Show)
            m_adapter.EnsureFilled();
        return QObject::eventFilter(watched, event);
    }

private:
    LogBookAdapter& m_adapter;
};

LogBookAdapter::LogBookAdapter(TfraLogBook* owner)
    : frame(owner),
      menuObserver(this, &LogBookAdapter::OnChangeMainMenuVisibility),
      rangeObserver(this, &LogBookAdapter::OnSelectionTimeRange)
{
    SetUpChart();
    showWatch = new ShowWatch(*this, frame);
}

LogBookAdapter::~LogBookAdapter()
{
    // Without this a later Show event would call into a destroyed adapter. The QPointer reads null
    // if the watch is already gone, and deleting null does nothing.
    delete showWatch;   // owned by the frame, which outlives the adapter
    // The legend and the charter were given plain pointers to the elements, so they go before the
    // elements, which are released with the members.
    legend.reset();
    charter.reset();
}

void LogBookAdapter::SetUpChart()
{
    using SwToolkit::FormatResString;
    chart = frame->ChartLogBook;
    // The designed axes give way to the strips; the time axis stays.
    chart->yAxis->setVisible(false);
    chart->yAxis2->setVisible(false);
    chart->axisRect()->insetLayout()->setMargins(QMargins(0, 0, 0, 0));
    // The designed margins are the least; longer texts or a larger font widen them.
    auto* fitter = new AxisMarginFitter(chart, chart->axisRect(), chart->axisRect()->margins());
    charter = std::make_unique<TLogBookCharter>(chart);
    // The fitter goes with the chart, which may outlive the charter.
    fitter->replot = [owner = chart, guarded = QPointer<TLogBookCharter>(charter.get())] {
        // The guard turns null when the charter is destroyed, and the fitter then queues a plain
        // replot of the chart.
        if (guarded)
            guarded->Replot();
        else
            owner->replot(QCustomPlot::rpQueuedReplot);
    };
    // Set before the callback is attached, so this first grouping is not reported to an adapter
    // that has no elements yet.
    charter->SetGrouping(TLogBookCharter::groupYear, nullptr);
    charter->onGroupingChanged = [this] { OnGroupingChanged(); };
    charter->weekText = FormatResString(1007);

    // The levels get the strip from 0 to 50; ShowTrainingEffect moves the bars to 50 to 100 while
    // the levels are shown.
    QCPAxis* levelAxis = StripAxis(*chart, true, 0, 50);
    levelsElement = std::make_unique<TTrainingElement>(chart, levelAxis);
    levelsElement->SetActive(false);
    charter->levelsElement = levelsElement.get();
    charter->levelAxis = levelAxis;
    levelsElement->m_caption = FormatResString(1713);
    levelsElement->m_notesCaption = FormatResString(1774);
    for (int id : {1065, 1070, 1075, 1080, 1085})
        levelsElement->levelLabels.push_back(FormatResString(id));
    legend = std::make_unique<TrainingEffectLegend>(chart, levelsElement.get());

    QCPAxis* barAxis = StripAxis(*chart, false, 0, 100);
    QCPAxis* cumulativeAxis = StripAxis(*chart, true, 0, 100);
    cumulativeAxis->grid()->setVisible(false);
    cumulativeAxis->setRange(0, 1);
    logBookElement = std::make_unique<TLogBookElement>(chart, barAxis, cumulativeAxis);
    charter->barAxis = barAxis;
    charter->cumulativeAxis = cumulativeAxis;
    charter->barElement = logBookElement.get();
    barAxis->setBasePen(QPen(QColor(255, 0, 0)));

    logBookElement->logsText = FormatResString(1020);
    logBookElement->inDayText = FormatResString(1125);
    logBookElement->inWeekText = FormatResString(1130);
    logBookElement->inMonthText = FormatResString(1135);
    logBookElement->inYearText = FormatResString(1140);
    logBookElement->autoSwitch = false;

    // These calls use both elements, the legend and the charter, so they come after all of them
    // are made.
    SetValueKind(0);
    ShowTrainingEffect(false);
    charter->SetRange(0, 0, true);
}

void LogBookAdapter::Redraw()
{
    const std::vector<UpperGridData>& rows = Training::GridController::Instance().Rows.Value();
    // Behind another page the chart waits until it is shown: laying out and
    // drawing the bars of 20,000 logs nobody sees would cost as much as the
    // grids that are seen. Whether the athletes mix is wanted at once (the
    // graph holder's buttons follow it).
    if (!frame->isVisible()) {
        mixedAthletes = LogsOfSeveralAthletes(rows);
        stale = true;
        return;
    }
    // Cleared before the fill, because FillChart calls ShowTrainingEffect, which calls
    // EnsureFilled and would otherwise start a second fill inside the first.
    stale = false;
    FillChart(rows);
}

// Reads the rows as they are now, not as they were when Redraw was skipped, so several selections
// made while hidden cost one fill.
void LogBookAdapter::EnsureFilled()
{
    if (!stale)
        return;
    // Must precede FillChart: with the flag still set, the nested EnsureFilled in
    // ShowTrainingEffect would recurse without end.
    stale = false;
    FillChart(Training::GridController::Instance().Rows.Value());
}

void LogBookAdapter::FillChart(const std::vector<UpperGridData>& rows)
{
    // The rows are put in order through pointers: a selection of 20,000
    // rows is costly to copy and to move about.
    std::vector<const UpperGridData*> sorted;
    // The pointers refer into rows, which must stay unchanged until the loop below is done.
    sorted.reserve(rows.size());
    for (const UpperGridData& row : rows)
        sorted.push_back(&row);
    // Stable, ties by name and then by log id: the same selection always
    // gives the same positions. Rows often come in that order already.
    const auto before = [](const UpperGridData* a, const UpperGridData* b) {
        if (a->start != b->start)
            return a->start < b->start;
        if (a->name != b->name)
            return a->name < b->name;
        return a->itemId < b->itemId;
    };
    if (!std::is_sorted(sorted.begin(), sorted.end(), before))
        std::stable_sort(sorted.begin(), sorted.end(), before);
    levelsElement->Clear();
    mixedAthletes = false;
    int position = -1;
    int firstAthlete = -1;
    // Starting values that any ordinary log replaces. With no logs earliest stays far ahead of
    // latest, even after the margins, and the range is left as it was.
    double earliest = SwToolkit::Now() + 10000;
    double latest = 0;
    LogBookItems items;
    items.reserve(sorted.size());
    for (const UpperGridData* sortedRow : sorted) {
        const UpperGridData& row = *sortedRow;
        if (!IsLog(row.itemType) || row.start < 1.0)
            continue;
        // Counts logs only, so the order has no holes: a log, another row and a log get positions
        // 0 and 1.
        ++position;
        LogBookItem item;
        item.date = row.start;
        item.order = position;
        // In the order of SetValueKind's numbers: 0 is the duration, 1 the distance.
        item.values = {row.duration, row.distance};
        item.itemType = row.itemType;
        item.logId = row.itemId;
        earliest = std::min(earliest, item.date);
        latest = std::max(latest, item.date);
        if (position == 0)
            firstAthlete = row.athleteId;
        else if (row.athleteId != firstAthlete)
            mixedAthletes = true;
        items.push_back(item);
        if (row.itemType == 3 || row.itemType == 10) {
            K2SLineLevels::LinePoint point;
            point.value = row.peakEpoc;
            point.label = row.notes;
            point.date = row.start;
            // Must match the range set below: dates in the calendar view, positions otherwise. A
            // change of view therefore needs a new fill.
            point.x = calendarView != 0 ? row.start : position;
            point.levels.reserve(row.epocLevels.size() + 1);
            for (double level : row.epocLevels)
                point.levels.push_back({level, -1, ""});
            // One more level above the last, at one and a half times its value: a last level of
            // 200 adds one at 300.
            if (!row.epocLevels.empty())
                point.levels.push_back({row.epocLevels.back() * 1.5, -1, ""});
            levelsElement->AddLinePoint(std::move(point));
        }
    }
    if (levelsElement->Count() == 0)
        levelsElement->AddEmptyLevelPoints();
    logBookElement->SetItems(std::move(items));
    // Room on both sides of the logs: a single log at 100 gives 98 to 102. The period branch takes
    // the margin off again before it compares.
    earliest -= 2;
    latest += 2;
    if (latest > earliest) {
        // The effect view stays as the user left it; it is applied again because its grouping
        // depends on calendarView, which may have changed since.
        const bool shown = levelsElement->Active();
        if (calendarView == 0) {
            // Leaves a free place at either end: three logs stand at 0 to 2 in a range of -1 to 3.
            charter->SetRange(-1, position + 1, false);
            ShowTrainingEffect(shown);
        } else if (period) {
            // Over the period the calendar selected, as its selection moved
            // the chart, widened to any log outside it.
            charter->SetRange(std::min(period->first, earliest + 2), std::max(period->second, latest - 2), false);
            ShowTrainingEffect(shown);
            charter->Replot();
            // Negative amounts zoom out, as in OnZoomOut.
            charter->Zoom(-10);
        } else {
            charter->SetRange(earliest, latest, false);
            ShowTrainingEffect(shown);
            charter->Replot();
            charter->Zoom(-20);
        }
    }
    levelsElement->ExtendLevels();
    // Also reached when there were no logs and the range was skipped, so that the emptied chart is
    // drawn.
    charter->Replot();
}

void LogBookAdapter::ShowTrainingEffect(bool show)
{
    EnsureFilled();
    // Set before the groupings below, since OnGroupingChanged looks at it to decide whether the
    // bars follow the charter.
    levelsElement->SetActive(show);
    levelsElement->ValueAxis()->setVisible(show);
    legend->SetShown(show);
    if (show) {
        logBookElement->autoSwitch = false;
        if (calendarView == 0) {
            logBookElement->ShowGrouping(TLogBookElement::Order);
            charter->SetGrouping(TLogBookCharter::groupOrder, nullptr);
        } else {
            // On the date axis the bars stay one per log while the levels are shown, to match the
            // level points; OnGroupingChanged ignores the charter meanwhile.
            logBookElement->ShowGrouping(TLogBookElement::Log);
        }
    } else if (calendarView == 0) {
        logBookElement->ShowGrouping(TLogBookElement::Order);
        charter->SetGrouping(TLogBookCharter::groupOrder, nullptr);
    } else {
        // Here the bars may switch grouping again, so the charter is reset to none and asked to
        // work out its grouping anew.
        logBookElement->autoSwitch = true;
        charter->SetGrouping(TLogBookCharter::groupNone, nullptr);
        charter->UpdateGrouping();
    }
    // With the levels shown the bars give up the part from 0 to 50, otherwise they take the whole
    // height.
    logBookElement->SetAxisRange(show ? 50 : 0, 100);
    charter->Replot();
}

void LogBookAdapter::SetValueKind(int kind)
{
    EnsureFilled();
    logBookElement->valueKind = kind;
    // Any other kind has no text function, so valueText is null.
    if (kind == 0)
        logBookElement->valueText = &LogBookAdapter::DurationText;
    else if (kind == 1)
        logBookElement->valueText = &LogBookAdapter::DistanceText;
    else
        logBookElement->valueText = nullptr;
    charter->valueKind = kind;
    // The values are rebuilt after the kind is set, then the grouping that was showing is applied
    // again, so a change of kind does not change the grouping.
    logBookElement->Rebuild();
    logBookElement->ShowGrouping(logBookElement->ShownGrouping());
    // The bars, the running total and both value axes' labels are in the
    // new value from the next drawing on, which is asked for now.
    charter->Replot();
}

void LogBookAdapter::OnGroupingChanged()
{
    // SetUpChart makes logBookElement after levelsElement, so testing the former covers both.
    if (logBookElement && !levelsElement->Active())
        logBookElement->SetGrouping(charter->GetGrouping());
}

void LogBookAdapter::OnChangeMainMenuVisibility(const ValueEvents::ChangeMainMenuVisibilityEvent& event)
{
    const int shown = event.Value().calendarShown ? 1 : 0;
    // A repeated announcement changes nothing, and the selected period is kept.
    if (shown == g_lastCalendarShown)
        return;
    g_lastCalendarShown = shown;
    calendarView = shown;
    // A period belongs to the calendar view it was selected in; until a new one arrives, a
    // calendar fill spans the logs' own dates.
    period.reset();
    if (shown == 0) {
        logBookElement->SetGrouping(TLogBookElement::Order);
        logBookElement->autoSwitch = false;
        charter->dragScroll = false;
        charter->dragZoom = false;
    } else {
        logBookElement->autoSwitch = true;
        charter->dragScroll = true;
        charter->dragZoom = true;
    }
}

void LogBookAdapter::OnSelectionTimeRange(const ValueEvents::SelectionTimeRangeEvent& event)
{
    // A pending fill sets the range itself, so it runs before the new range is set.
    EnsureFilled();
    double a = std::min(event.Value().from, event.Value().to);
    const double b = std::max(event.Value().from, event.Value().to);
    // Both ends on one day would leave a very narrow range, or none: 45000.2 to 45000.8 becomes
    // 44999.2 to 45000.8.
    if (std::trunc(a) == std::trunc(b))
        a -= 1;
    // Kept for the next FillChart, which would otherwise fit the range to the logs alone.
    period = std::make_pair(a, b);
    charter->SetRange(a, b, true);
    charter->Replot();
    charter->Zoom(-10);
}

void LogBookAdapter::OnZoomIn()
{
    // Here and in the actions below a pending fill comes first; done later, it would set the range
    // anew and undo the move.
    EnsureFilled();
    charter->Zoom(25);
}

void LogBookAdapter::OnZoomOut()
{
    EnsureFilled();
    charter->Zoom(-25);
}

void LogBookAdapter::OnPageBack()
{
    EnsureFilled();
    charter->PageBack();
}

void LogBookAdapter::OnPageForward()
{
    EnsureFilled();
    charter->PageForward();
}

void LogBookAdapter::OnToday()
{
    EnsureFilled();
    charter->GoToToday();
}

void LogBookAdapter::OnDateChange(double date)
{
    EnsureFilled();
    charter->ScrollTo(date);
}

void LogBookAdapter::OnDateKeyDown(int& key)
{
    EnsureFilled();
    // Both cases of the letter count, and the step is that of the zoom buttons. Other keys are
    // left unchanged for the caller.
    if (key == 'A' || key == 'a') {
        charter->Zoom(25);
        key = 16;
    } else if (key == 'Z' || key == 'z') {
        charter->Zoom(-25);
        key = 16;
    }
}

// Static, so that SetValueKind can store its address as the element's valueText.
std::string LogBookAdapter::DurationText(double seconds)
{
    return LogBookDurationText(seconds);
}

std::string LogBookAdapter::DistanceText(double meters)
{
    return LogBookDistanceText(meters);
}

} // namespace Vaskel::ZkTools
