#include "Programs/Trevalo/LogLists/BottomGridAdapter.h"

#include "Programs/Trevalo/LogLists/TfraTreeGrid.h"

#include "Common/SWToolkit/CurrentTime.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Common/SWToolkit/FormatResString.h"
#include "Programs/Trevalo/LogDetails/Model/GridController.h"

#include <algorithm>
#include <cstring>

namespace Vaskel::ZkTools {

namespace {

constexpr int kSingleBandCaption = 1778;
// The entries of one node of entry rows: their list (4,096 x 112 bytes)
// stays within the largest block the grid's memory keeps for reuse, where
// the list of a whole selection of 20,000 logs would be fresh memory from
// the system at every fill.
constexpr std::size_t kEntriesPerNode = 4096;


} // namespace

BottomGridAdapter::BottomGridAdapter(TfraTreeGrid& grid)
    : BaseGridAdapter(grid),
      m_showButtons(this, &BottomGridAdapter::OnShowBottomGridButtons),
      m_saveUnits(this, &BottomGridAdapter::OnSaveUnits)
{
    // One row per item, of which the list shows a screenful: the texts of a
    // row are made when it is shown.
    KeepTexts(KeptTexts::None);
    InitColumns();
    BuildColumns();
}

BottomGridAdapter::~BottomGridAdapter()
{
    m_grid.OnExternalCompare = nullptr;
    m_grid.OnCheckBoxToggled = nullptr;
}

void BottomGridAdapter::Redraw()
{
    FillRows(Training::GridController::Instance().Rows.Value());
}

void BottomGridAdapter::BuildColumns()
{
    m_grid.ResetGrid();
    m_grid.periodMode = pmUser;
    m_grid.ownsNodes = true;
    m_grid.showHints = true;
    m_grid.columnChooser = false;
    m_grid.valuesInChildRows = false;
    m_grid.showNodeSums = false;
    m_grid.showSummaryBand = false;
    m_grid.checkBoxes = true;
    m_grid.checkBoxTypes = {3, 6, 10, 11};
    m_grid.singleBandCaption = SwToolkit::FormatResString(kSingleBandCaption);
    m_grid.bandTypeFilter = {3, 5, 6, 10, 11, 12, 1, 2, 4, 7, 8, 9};
    for (int id = 0; id < 25; ++id) {
        GetColumnInfo(id);
        if (id != 0)
            m_grid.visibleColumns.push_back(id);
    }
    m_grid.dateColumns = {1, 3, 4};
    m_grid.externalSortColumns = {TfraTreeGrid::colCaption};
    m_grid.OnExternalCompare = [this](int column, const GridRow& first, bool up, int& result, const GridRow& second) {
        CompareNodes(column, first, up, result, second);
    };
    m_grid.OnCheckBoxToggled = [this](GridBand& band) { OnBandChecked(band); };
}

bool BottomGridAdapter::CompareRows(const UpperGridData& a, const UpperGridData& b)
{
    if (a.itemType != b.itemType) {
        const int pa = TypePosition(a.itemType);
        const int pb = TypePosition(b.itemType);
        return pa != pb ? pb < pa : a.itemType < b.itemType;
    }
    if (a.start != b.start)
        return a.start < b.start;
    const int names = a.name.compare(b.name);
    return names != 0 ? names < 0 : a.itemId < b.itemId;
}

void BottomGridAdapter::FillRows(const std::vector<UpperGridData>& rows)
{
    m_grid.ClearNodes();
    double earliest = SwToolkit::Now() + 101;
    double latest = 0;
    // Every item the list shows is an entry row of a few nodes: a list of
    // 80,000 logs holds one record per log. An item of a type the list
    // leaves out shows its athlete's name in a node of its own, as ever.
    std::vector<GridNode*> nodes;
    GridNode* listed = nullptr;
    std::size_t seen = 0;
    for (const UpperGridData* sortedRow : SortedRows(rows, CompareRows)) {
        const UpperGridData& row = *sortedRow;
        GridBand band = NewBand(row);
        // A plan without a start time would stretch the period to 1899.
        if (row.itemType != 7) {
            earliest = std::min(earliest, band.date);
            latest = std::max(latest, band.date);
        }
        switch (row.itemType) {
        case 3: case 6: case 10: case 11:
            FillRowTexts(band, row);
            band.ticked = true;
            break;
        case 5: case 12: FillAvgHrRowTexts(band, row); break;
        case 7: case 9: FillShortRowTexts(band, row); break;
        case 8: FillNameRowTexts(band, row); break;
        default: AddEmptyTexts(band); break;
        }
        const auto& filter = m_grid.bandTypeFilter;
        if (filter.empty() || std::find(filter.begin(), filter.end(), band.itemType) != filter.end()) {
            if (listed == nullptr || listed->bands.size() == kEntriesPerNode) {
                listed = nodes.emplace_back(new GridNode);
                listed->entryRows = true;
                listed->bands.reserve(std::min(kEntriesPerNode, rows.size() - seen));
            }
            listed->bands.push_back(std::move(band));
            ++seen;
            continue;
        }
        ++seen;
        auto* node = new GridNode;
        node->caption = row.athleteName;
        node->imageIndex = row.itemType;
        node->bands.push_back(std::move(band));
        nodes.push_back(node);
    }
    if (nodes.empty()) {
        m_grid.SetPeriod(SwToolkit::Now() + 101, 0, true);
        return;
    }
    m_grid.SetPeriod(earliest, latest, true);
    m_grid.SetNodes(nodes);
    m_grid.AutoSizeColumns();
    if (m_grid.Rows().size() == 1)
        m_grid.FullExpand(*m_grid.Rows().front());
}

const GridBand* BottomGridAdapter::ItemOf(const GridRow& row) const
{
    if (const GridBand* entry = m_grid.RowEntry(row))
        return entry;
    return row.node != nullptr && row.node->bands.size() == 1 ? &row.node->bands.front() : nullptr;
}

void BottomGridAdapter::CompareNodes(int, const GridRow& first, bool up, int& result, const GridRow& second) const
{
    const GridBand* a = ItemOf(first);
    const GridBand* b = ItemOf(second);
    if (a == nullptr || b == nullptr || a == b)
        return;
    const GridBand& b1 = *a;
    const GridBand& b2 = *b;
    if (b1.itemType != b2.itemType)
        result = TypePosition(b2.itemType) < TypePosition(b1.itemType) ? 1 : -1;
    else if (b1.date != b2.date)
        result = b1.date < b2.date ? 1 : -1;
    else
        result = std::strcmp(b1.caption.c_str(), b2.caption.c_str());
    if (up)
        result = -result;
}

void BottomGridAdapter::OnBandChecked(GridBand& band)
{
    const ValueEvents::ShowLogSeriesEvent event(ValueEvents::ShowLogSeries{band.id, band.ticked});
    ValueEvents::ShowLogSeriesEvent::Instance();
    ValueEvents::ShowLogSeriesEvent::Publisher().Notify(event);
}

void BottomGridAdapter::OnShowBottomGridButtons(const ValueEvents::ShowBottomGridButtonsEvent& event)
{
    // Every selection of several items says which page the graph holder
    // shows, mostly the one it showed before: a list of 20,000 logs is only
    // built again when its boxes come or go.
    const bool boxes = event.Value().flag != 0;
    if (boxes == m_grid.checkBoxes)
        return;
    m_grid.checkBoxes = boxes;
    m_grid.GroupByPeriod();
}

} // namespace Vaskel::ZkTools
