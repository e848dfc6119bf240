#include "Programs/Trevalo/LogLists/BaseGridAdapter.h"
#include "Programs/Trevalo/LogLists/TfraTreeGrid.h"

#include "Common/SWToolkit/MeasurementUnits.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Programs/Trevalo/LogDetails/Model/GridController.h"
#include "Programs/Trevalo/LogDetails/Model/GridRefresh.h"
#include "Programs/Trevalo/LogLists/tests/PublishSelection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vaskel::ZkTools {
namespace {

using Distance = Units::TDistanceUnit<char>;

// A grid view that the controller redraws: it makes the texts of every row.
class TextsView final : public BaseGridAdapter, public Training::GridRefresh {
public:
    explicit TextsView(TfraTreeGrid& grid) : BaseGridAdapter(grid)
    {
        for (int id = 0; id < 25; ++id)
            GetColumnInfo(id);
        Training::GridController::Instance().AddGrid(this);
    }
    ~TextsView() { Training::GridController::Instance().RemoveGrid(this); }

    void Redraw() override
    {
        texts.clear();
        for (const UpperGridData& row : Training::GridController::Instance().Rows.Value()) {
            GridBand band = NewBand(row);
            FillShortRowTexts(band, row);
            texts.push_back(band.texts);
        }
    }

    std::vector<GridTexts> texts;
};

// A placed plan: its row comes as the navigator gives it.
UpperGridData Plan(int id, double distance)
{
    UpperGridData row;
    row.itemType = 9;
    row.itemId = id;
    row.name = "plan " + std::to_string(id);
    row.start = SwToolkit::EncodeDate(2026, 12, 9);
    row.duration = 3600;
    row.distance = distance;
    return row;
}

TEST(SharedRowTexts, TheGridsOfOneRedrawShareTheirTextsAndALaterRefillFollowsTheUnits)
{
    BaseGridAdapter::InitColumns();
    TfraTreeGrid firstGrid;
    TfraTreeGrid secondGrid;
    firstGrid.ResetGrid();
    secondGrid.ResetGrid();
    TextsView first(firstGrid);
    TextsView second(secondGrid);
    Testing::PublishSelection({Plan(1, 12345.6), Plan(2, 800)});
    ASSERT_EQ(first.texts.size(), 2u);
    ASSERT_EQ(second.texts.size(), 2u);
    EXPECT_EQ(first.texts[0][5], "12346 m");
    EXPECT_EQ(first.texts[1][5], "800 m");
    for (std::size_t row = 0; row < 2; ++row) {
        EXPECT_EQ(second.texts[row], first.texts[row]);
        // The very block the first grid made, not texts made again.
        EXPECT_EQ(second.texts[row][0].data(), first.texts[row][0].data()) << row;
    }

    // The units change and one grid is refilled on its own: outside the
    // controller's redraw nothing kept from it is taken.
    Distance::Current() = Distance::Kilometer;
    second.Redraw();
    EXPECT_EQ(second.texts[0][5], "12.346 km");
    EXPECT_NE(second.texts[0][0].data(), first.texts[0][0].data());

    // The next selection's redraw makes its own texts in the new units.
    Testing::PublishSelection({Plan(3, 12345.6)});
    ASSERT_EQ(first.texts.size(), 1u);
    EXPECT_EQ(first.texts[0][5], "12.346 km");
    EXPECT_EQ(second.texts[0][5], "12.346 km");
    Distance::Current() = Distance::Meter;
}

} // namespace
} // namespace Vaskel::ZkTools
