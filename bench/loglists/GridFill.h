#pragma once
// What both log-grid benches do with the summary tree grid: stand it on the
// screen, painted and empty, as before the user's selection; then fill it
// with rows in bands of a period (athletes as the group rows), the way the
// bottom grid does.
#include "Programs/Trevalo/LogLists/BaseGridAdapter.h"
#include "Programs/Trevalo/LogLists/TfraTreeGrid.h"

#include <QCoreApplication>
#include <QWindow>

#include <string>
#include <vector>

namespace Vaskel::ZkTools::Bench {

inline void ShowEmptyGrid(TfraTreeGrid& grid, BaseGridAdapter& adapter)
{
    BaseGridAdapter::InitColumns();
    grid.ResetGrid();
    for (int id = 0; id < 25; ++id)
        adapter.GetColumnInfo(id);
    grid.resize(1200, 600);
    grid.show();
    // Its window exposed and its first paint done.
    for (int round = 0; round < 500 && !(grid.windowHandle() && grid.windowHandle()->isExposed()); ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    grid.repaint();
    QCoreApplication::processEvents();
}

inline void FillGrid(TfraTreeGrid& grid, BaseGridAdapter& adapter, const std::vector<UpperGridData>& rows,
                     PeriodMode mode, int athletes)
{
    grid.ClearNodes();
    std::vector<GridNode*> nodes(static_cast<std::size_t>(athletes));
    for (int a = 0; a < athletes; ++a) {
        nodes[std::size_t(a)] = new GridNode;
        nodes[std::size_t(a)]->caption = "Athlete " + std::to_string(a);
    }
    for (const UpperGridData& row : rows) {
        GridBand band;
        band.date = row.start;
        band.id = row.itemId;
        band.caption = row.name;
        band.itemType = row.itemType;
        adapter.FillRowTexts(band, row);
        nodes[std::size_t(row.athleteId % athletes)]->bands.push_back(std::move(band));
    }
    grid.periodMode = mode;
    grid.SetPeriod(rows.front().start, rows.back().start, true);
    grid.SetNodes(nodes);
    grid.AutoSizeColumns();
}

} // namespace Vaskel::ZkTools::Bench
