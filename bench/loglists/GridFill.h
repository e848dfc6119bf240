#pragma once
// What both log-grid benches do with the program's log grids: the two
// summary tree grids a selection refills, each with the adapter the program
// fills it with and configured as the program configures it:
// - the bottom log list (TfraActiveBottomGrid with its BottomGridAdapter):
//   one row per log in the one-band style, check boxes, all 24 columns;
// - the analysis grid of the graph holder (UpperGridAdapter): one group row
//   per athlete, the logs in period bands of the grid mode the user chose
//   (daily, yearly, ...), the three value columns it shows by default.
// Both stand on the screen, painted and empty, before the user's selection;
// a fill is the adapters' own refill from the rows (the copy and sort of
// the rows included), as when the grid controller redraws them.
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/Graphs/UpperGridAdapter.h"
#include "Programs/Trevalo/LogLists/BottomGridAdapter.h"
#include "Programs/Trevalo/LogLists/TfraActiveBottomGrid.h"
#include "Programs/Trevalo/LogLists/TfraTreeGrid.h"

#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Data/ValueEvents.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QTreeView>
#include <QWindow>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace Vaskel::ZkTools::Bench {

// The athletes' names, as the data module answers the analysis grid.
class AthleteNames {
public:
    void OnGetUserName(const ValueEvents::GetUserNameEvent& event)
    {
        *event.Value().Name = "Athlete " + std::to_string(event.Value().ID);
    }

private:
    SwToolkit::TValueEventObserverProxy<AthleteNames, ValueEvents::GetUserNameEvent> m_names{
        this, &AthleteNames::OnGetUserName};
};

class LogGrids {
public:
    // `mode`: the analysis grid's band style.
    explicit LogGrids(PeriodMode mode)
        : m_upper(m_upperGrid, std::filesystem::path(QDir::tempPath().toStdString()) / "loglists_bench_absent.ini")
    {
        CommonModels::Instance().GridMode().SetValue(static_cast<int>(mode));
        Show(m_bottom);
        Show(m_upperGrid);
        Bottom().treeRep->viewport()->installEventFilter(&m_bottomPaints);
        m_upperGrid.treeRep->viewport()->installEventFilter(&m_upperPaints);
    }

    ~LogGrids() { CommonModels::Instance().GridMode().SetValue(CommonModels::OneBandMode); }

    // The adapters' refill, as the grid controller's redraw does it; the
    // time each took.
    void Fill(const std::vector<UpperGridData>& rows)
    {
        const auto start = std::chrono::steady_clock::now();
        m_bottom.m_adapter->FillRows(rows);
        const auto bottomDone = std::chrono::steady_clock::now();
        m_upper.FillRows(rows);
        bottomMs = std::chrono::duration<double, std::milli>(bottomDone - start).count();
        upperMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - bottomDone).count();
    }

    // Both painted, as the event loop paints them after the refill: each
    // view lays its rows out and paints once (an explicit repaint would
    // paint them a second time once their scroll ranges follow).
    void Paint()
    {
        m_bottomPaints.count = 0;
        m_upperPaints.count = 0;
        QCoreApplication::processEvents();
        for (int round = 0; round < 100 && (m_bottomPaints.count == 0 || m_upperPaints.count == 0); ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    TfraTreeGrid& Bottom() { return *m_bottom.fraTreeGrid1; }
    TfraTreeGrid& Upper() { return m_upperGrid; }

    double bottomMs = 0;
    double upperMs = 0;

private:
    static void Show(QWidget& widget)
    {
        widget.resize(1200, 600);
        widget.show();
        // Its window exposed and its first paint done.
        for (int round = 0; round < 500 && !(widget.windowHandle() && widget.windowHandle()->isExposed()); ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        widget.repaint();
        QCoreApplication::processEvents();
    }

    // Counts the paints of a view's rows.
    class Paints final : public QObject {
    public:
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++count;
            return false;
        }
        int count = 0;
    };

    AthleteNames m_names;
    Paints m_bottomPaints;
    Paints m_upperPaints;
    TfraActiveBottomGrid m_bottom;
    TfraTreeGrid m_upperGrid;
    UpperGridAdapter m_upper;
};

} // namespace Vaskel::ZkTools::Bench
