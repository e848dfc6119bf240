/*
 * Drives the tree grid as its owners and its user do, and checks it through its rows, bands,
 * columns and painted header. The fixture holds a fresh grid with the two columns Name and Time; a
 * typical test then sets options, makes the bands with SetPeriod or PopulateGrid, hands over
 * GridNode objects with SetNodes and, where it needs cell positions or timers, shows the grid and
 * runs the event loop. Mouse clicks go to the viewports of the real tree widgets. Some behaviour
 * rests on timers of the grid, so tests wait for the timeout or call the handler themselves.
 */
#include "Programs/Trevalo/LogLists/BandedHeader.h"
#include "Programs/Trevalo/LogLists/TfraTreeGrid.h"
#include "Programs/Trevalo/LogLists/TreeGridModel.h"

#include "Common/SWToolkit/TDateTime.h"
#include "Common/Ui/MessageBox.h"
#include "testing/FormCheck/FormCheck.h"

#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace Vaskel::ZkTools {
namespace {

// Texts and values are indexed by column, in the order the fixture adds them, so both hold a Name
// part first and a Time part second. Entry(2, 5, 46002, 120) gives the caption "log 2", the texts
// "name" and "120 s" and the values NoValue and 120. The seconds are cut to whole ones in the text
// but kept as they are in the value.
GridBand Entry(int id, int type, double date, double seconds)
{
    GridBand band;
    band.id = id;
    band.itemType = type;
    band.date = date;
    band.caption = "log " + std::to_string(id);
    band.imageIndex = type;
    band.color = 0x0000FF;
    band.texts = {"name", std::to_string(int(seconds)) + " s"};
    band.values = {NoValue, seconds};
    return band;
}

class TfraTreeGridTest : public ::testing::Test {
protected:
    TfraTreeGridTest()
    {
        grid.resize(700, 300);
        grid.ResetGrid();
        grid.AddColumn("Name", smNone);
        grid.AddColumn("Time", smSumUnit);
    }

    // A one-band grid with one log per group row, as the bottom log list has it.
    void FillUserGrid()
    {
        grid.periodMode = pmUser;
        grid.valuesInChildRows = false;
        grid.showNodeSums = false;
        grid.showSummaryBand = false;
        grid.checkBoxes = true;
        grid.checkBoxTypes = {3};
        grid.visibleColumns = {1};
        grid.PopulateGrid();
        std::vector<GridNode*> nodes;
        for (int id : {1, 2}) {
            auto* node = new GridNode;
            // Entry 1 is type 3 with 60 s, entry 2 is type 5 with 120 s; with checkBoxTypes set to
            // 3, one row gets a box and the other does not. Both are ticked, so a click that lands
            // on a box shows up as a change to false.
            node->bands = {Entry(id, id == 1 ? 3 : 5, 46000 + id, 60.0 * id)};
            node->bands[0].ticked = true;
            nodes.push_back(node);
        }
        grid.SetNodes(nodes);
        grid.show();
        QCoreApplication::processEvents();
    }

    QPoint CheckBoxPoint(int row)
    {
        const QModelIndex index = grid.Model()->index(row, 0);
        // visualRect is in viewport coordinates, which is what mouseClick on the viewport expects.
        // A cell ending at x 200 with its top at 20 gives the point (176, 28), inside the last 30
        // pixels that CaptionLayout keeps for the box.
        const QRect cell = grid.treeRep->visualRect(index);
        return {cell.right() - 24, cell.top() + 8};
    }

    TfraTreeGrid grid;
};

TEST_F(TfraTreeGridTest, TickingAnEntryTellsTheOwnerAndRowsWithoutBoxIgnoreClicks)
{
    std::vector<std::pair<int, bool>> toggled;
    grid.OnCheckBoxToggled = [&](GridBand& band) { toggled.emplace_back(band.id, band.ticked); };
    FillUserGrid();
    ASSERT_EQ(grid.Model()->rowCount(), 2);
    // Which row is where depends on the sort; find the type-3 entry.
    const int logRow = grid.Rows()[0]->stateIndex == 1 ? 0 : 1;
    QTest::mouseClick(grid.treeRep->viewport(), Qt::LeftButton, {}, CheckBoxPoint(logRow));
    ASSERT_EQ(toggled.size(), 1u);
    EXPECT_EQ(toggled[0], std::make_pair(1, false));
    QTest::mouseClick(grid.treeRep->viewport(), Qt::LeftButton, {}, CheckBoxPoint(1 - logRow));
    EXPECT_EQ(toggled.size(), 1u);   // a type-5 entry has no box

    grid.checkBoxes = false;
    QTest::mouseClick(grid.treeRep->viewport(), Qt::LeftButton, {}, CheckBoxPoint(logRow));
    EXPECT_EQ(toggled.size(), 1u);
}

TEST_F(TfraTreeGridTest, TheChooserRefusesAFourthColumnAndIgnoresAQuickSecondTick)
{
    // Clears the fixture's columns, so the chooser lists exactly these four and the limit of three
    // leaves one of them out.
    grid.ResetGrid();
    for (const char* name : {"A", "B", "C", "D"})
        grid.AddColumn(name, smCount);
    grid.maxVisibleColumns = 3;
    grid.visibleColumns = {0, 1, 2};
    grid.SetPeriod(SwToolkit::EncodeDate(2026, 3, 2), SwToolkit::EncodeDate(2026, 3, 3), true);
    grid.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(grid.treeColumns->topLevelItemCount(), 4);

    std::vector<std::string> messages;
    // Answers the message box in place of a user; a real one would wait for a click and hang the
    // test.
    Ui::ScopedMessageAnswer answer([&](const Ui::MessageRequest& request) {
        messages.push_back(request.text);
        return int(Ui::mrOk);
    });
    const auto tickOf = [&](int row) {
        const QRect rect = grid.treeColumns->visualItemRect(grid.treeColumns->topLevelItem(row));
        return QPoint(rect.left() + 8, rect.center().y());
    };
    QTest::mouseClick(grid.treeColumns->viewport(), Qt::LeftButton, {}, tickOf(3));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Only 1 to 3 columns can be viewed at the same time.");
    EXPECT_EQ(grid.treeColumns->topLevelItem(3)->checkState(0), Qt::Unchecked);

    // Unticking C is recorded in the chooser at once, but visibleColumns follows when
    // timColChanged fires. Until then the click on B is dropped, which is why the list ends as 0
    // and 1 and not as 0 alone.
    QTest::mouseClick(grid.treeColumns->viewport(), Qt::LeftButton, {}, tickOf(2));
    EXPECT_EQ(grid.Chooser()[2].check, "False");
    EXPECT_TRUE(grid.timColChanged->isActive());
    QTest::mouseClick(grid.treeColumns->viewport(), Qt::LeftButton, {}, tickOf(1));
    EXPECT_EQ(grid.Chooser()[1].check, "True");   // ignored while the change is pending

    QSignalSpy fired(grid.timColChanged, &QTimer::timeout);
    ASSERT_TRUE(fired.wait(5000));
    EXPECT_EQ(grid.visibleColumns, (std::vector<int>{0, 1}));
}

TEST_F(TfraTreeGridTest, BandHeaderSlidesTheChooserShutAndOpenAgain)
{
    grid.SetPeriod(SwToolkit::EncodeDate(2026, 3, 2), SwToolkit::EncodeDate(2026, 3, 3), true);
    grid.show();
    QCoreApplication::processEvents();
    const int opened = grid.treeColumns->width();
    ASSERT_GT(opened, 0);
    grid.treeRepBandClick(0);
    EXPECT_EQ(grid.Bands()[0].caption, "Show Columns");
    // The caption turns at once while the width changes with timer ticks. The loop waits for one
    // tick at a time until the timer is stopped; 1000 ms bounds a single wait, not the whole
    // slide.
    while (grid.timColumns->isActive())
        QSignalSpy(grid.timColumns, &QTimer::timeout).wait(1000);
    EXPECT_EQ(grid.treeColumns->width(), 0);
    grid.treeRepBandClick(0);
    EXPECT_EQ(grid.Bands()[0].caption, "Hide Columns");
    while (grid.timColumns->isActive())
        QSignalSpy(grid.timColumns, &QTimer::timeout).wait(1000);
    EXPECT_EQ(grid.treeColumns->width(), opened);
}

TEST_F(TfraTreeGridTest, TheOpenChooserShowsLongColumnNamesWholeInAShortFrameAtALargeFont)
{
    grid.ResetGrid();
    for (const char* name : {"Avg. Speed", "Max. Heart Rate", "Training Load", "Recovery Time", "Distance",
                             "Duration", "Calories", "Ascent", "Descent", "Sport"})
        grid.AddColumn(name, smCount);
    grid.SetPeriod(SwToolkit::EncodeDate(2026, 3, 2), SwToolkit::EncodeDate(2026, 3, 3), true);
    grid.resize(700, 90);   // short enough for the chooser's scroll bar
    grid.show();
    QCoreApplication::processEvents();
    // The larger font arrives after the grid was built, as when the user
    // changes the desktop's font size.
    Vaskel::Testing::ScopedFontScale font(1.5);
    QTest::qWait(50);
    // The scroll bar takes width away from the columns; without it the test would not try the
    // narrow case.
    ASSERT_TRUE(grid.treeColumns->verticalScrollBar()->isVisible());
    for (int row = 0; row < grid.treeColumns->topLevelItemCount(); ++row) {
        const QModelIndex name = grid.treeColumns->model()->index(row, TfraTreeGrid::colColumns);
        // sizeHintForIndex is the width the name needs at the present font, visualRect the width
        // it has; a smaller rectangle would mean a shortened name.
        EXPECT_GE(grid.treeColumns->visualRect(name).width(), grid.treeColumns->sizeHintForIndex(name).width())
            << name.data().toString().toStdString();
    }
}

TEST_F(TfraTreeGridTest, ColumnsKeepTheirCaptionsWholeAfterTheHeaderFontGrows)
{
    grid.ResetGrid();
    grid.AddColumn("Name", smNone);
    grid.AddColumn("Maximum breathing frequency", smMaximum);
    const double day = SwToolkit::EncodeDate(2026, 3, 2);
    grid.SetPeriod(day, day + 2, true);   // the caption in three day bands and the summary
    const auto captionFits = [&](const char* when) {
        // The metrics are read at each call, so after the font doubles the same check demands a
        // wider section.
        const QFontMetrics metrics(grid.Header()->font());
        const int caption = metrics.horizontalAdvance(QStringLiteral("Maximum breathing frequency"));
        int columns = 0;
        // Column 0 holds the items and belongs to no day. Of the rest, those with the long caption
        // count: day, day + 1, day + 2 and the summary make 4, and expecting that number also
        // keeps the loop from passing with nothing checked.
        for (int c = 1; c < grid.Header()->count(); ++c) {
            if (grid.Columns()[std::size_t(c)].caption != "Maximum breathing frequency")
                continue;
            EXPECT_GT(grid.Header()->sectionSize(c), caption) << when << ", column " << c;
            ++columns;
        }
        EXPECT_EQ(columns, 4) << when;
    };
    grid.AutoSizeColumns();
    captionFits("at the first font");
    QFont larger = grid.Header()->font();
    larger.setPointSize(larger.pointSize() * 2);
    grid.Header()->setFont(larger);
    grid.AutoSizeColumns();
    captionFits("at the doubled font");
}

TEST_F(TfraTreeGridTest, ALongListSizesAColumnToItsWidestTextWhereverItStands)
{
    // Hundreds of group rows with texts of one length; the widest texts
    // stand among them: one as long as the rest but of wide letters, one of
    // letters outside ASCII. The column fits both as the font measures them.
    grid.periodMode = pmUser;
    grid.valuesInChildRows = false;
    grid.showNodeSums = false;
    grid.showSummaryBand = false;
    grid.visibleColumns = {1};
    grid.PopulateGrid();
    std::vector<GridNode*> nodes;
    for (int id = 1; id <= 600; ++id) {
        auto* node = new GridNode;
        node->bands = {Entry(id, 3, 46000 + id, 60)};
        // "WWWW s" is no longer than "1111 s" in characters or bytes, so choosing a text by its
        // length would miss it. The other has 5 characters in 8 UTF-8 bytes, so its length depends
        // on what is counted.
        node->bands[0].texts = {"name", id == 300 ? "WWWW s" : id == 500 ? "\u0174\u0174\u0174 s" : "1111 s"};
        nodes.push_back(node);
    }
    grid.SetNodes(nodes);
    grid.AutoSizeColumns();
    const QFontMetrics metrics(grid.treeRep->font());
    const auto time = std::find_if(grid.Columns().begin(), grid.Columns().end(),
                                   [](const GridColumn& column) { return column.caption == "Time"; });
    ASSERT_NE(time, grid.Columns().end());
    EXPECT_GE(time->width, metrics.horizontalAdvance(QStringLiteral("WWWW s")) + 8);
    EXPECT_GE(time->width, metrics.horizontalAdvance(QString::fromUtf8("\u0174\u0174\u0174 s")) + 8);
}

// The text the view draws in the caption cell, as its delegate lays the
// cell out: elided when it does not fit; cut further where the entry's
// check box stands over the right end of the cell.
struct CaptionLayout : QStyledItemDelegate {
    using QStyledItemDelegate::initStyleOption;

    static QString Shown(const TfraTreeGrid& grid, const QModelIndex& index, bool checkBox)
    {
        CaptionLayout layout;
        QStyleOptionViewItem option;
        option.initFrom(grid.treeRep);
        option.rect = grid.treeRep->visualRect(index);
        option.widget = grid.treeRep;
        option.decorationSize = grid.treeRep->iconSize();
        option.features |= QStyleOptionViewItem::HasDisplay;
        // Takes text, font and icon from the model's roles for this index. The icon and its size
        // decide how much of the cell the style leaves to the text.
        layout.initStyleOption(&option, index);
        QStyle* style = grid.treeRep->style();
        QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &option, grid.treeRep);
        if (checkBox)
            text.setRight(std::min(text.right(), option.rect.right() - 30));
        // Qt's styles inset item text by this margin on both sides. With a text rectangle of 300
        // pixels and a frame margin of 2, the margin is 3 and 294 pixels remain for the text.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid.treeRep) + 1;
        return option.fontMetrics.elidedText(option.text, Qt::ElideRight, text.width() - 2 * margin);
    }
};

TEST_F(TfraTreeGridTest, LogNamesStandWholeInTheItemsColumnOfTheOneBandGrid)
{
    const std::string longName = "Morning intervals on the long hill by the lake, 15.12.2026 07:30";
    struct Case {
        const char* what;
        bool valuesInChildRows;   // the analysis grid: logs below their athlete
        bool checkBoxes;          // the bottom log list: one log a row, a box each
    };
    for (const Case& c : {Case{"logs in child rows", true, false}, Case{"one log a row with its box", false, true}}) {
        SCOPED_TRACE(c.what);
        TfraTreeGrid oneBand;
        oneBand.resize(700, 300);
        oneBand.ResetGrid();
        oneBand.AddColumn("Name", smNone);
        oneBand.AddColumn("Time", smSumUnit);
        oneBand.periodMode = pmUser;
        oneBand.valuesInChildRows = c.valuesInChildRows;
        oneBand.showNodeSums = false;
        oneBand.showSummaryBand = false;
        oneBand.checkBoxes = c.checkBoxes;
        oneBand.checkBoxTypes = {3};
        oneBand.visibleColumns = {1};
        oneBand.SetImages({QIcon(QPixmap(16, 16))});
        oneBand.PopulateGrid();
        auto* node = new GridNode;
        node->caption = "Athlete";
        node->imageIndex = 0;
        node->expanded = true;
        for (int id : {1, 2}) {
            GridBand entry = Entry(id, 3, 46000 + id, 60);
            entry.imageIndex = 0;
            entry.caption = id == 1 ? longName : "Short";
            node->bands.push_back(entry);
        }
        std::vector<GridNode*> nodes{node};
        if (!c.valuesInChildRows) {
            auto* second = new GridNode;
            second->caption = "Athlete";
            // The second entry is copied to its own node before the first node is cut to one band;
            // the other way round bands[1] would no longer exist.
            second->bands = {node->bands[1]};
            node->bands.resize(1);
            nodes.push_back(second);
        }
        oneBand.SetNodes(nodes);
        oneBand.AutoSizeColumns();
        oneBand.show();
        QCoreApplication::processEvents();
        const GridRow& first = *oneBand.Rows().front();
        const GridRow& logRow = c.valuesInChildRows ? *first.children.front() : first;
        // A child of a collapsed row has no visual rectangle to measure.
        if (c.valuesInChildRows)
            oneBand.treeRep->setExpanded(oneBand.Model()->IndexOf(first), true);
        const QModelIndex index = oneBand.Model()->IndexOf(logRow);
        ASSERT_EQ(index.data().toString().toStdString(), longName);
        EXPECT_EQ(CaptionLayout::Shown(oneBand, index, c.checkBoxes).toStdString(), longName);
    }
}

TEST_F(TfraTreeGridTest, ABandWiderThanTheViewShowsItsCaptionInThePartShown)
{
    const double day = SwToolkit::EncodeDate(2026, 3, 2);
    grid.SetPeriod(day, day, true);
    grid.SetBandCaption(1, "Selected users with their whole week");
    grid.resize(500, 200);
    grid.show();
    QCoreApplication::processEvents();
    BandedHeader& header = *grid.Header();
    // With one day and two columns the band becomes 1200 pixels wide in a grid of 500, so a
    // caption centred on the whole band would stand some 600 pixels from its left edge, out of
    // view.
    for (int c = 1; c < header.count(); ++c)
        header.resizeSection(c, 600);   // the band runs far beyond the view
    QCoreApplication::processEvents();
    const int bandLeft = header.sectionViewportPosition(1);
    ASSERT_LT(bandLeft, header.viewport()->width());
    const QImage image = header.viewport()->grab().toImage();
    int dark = 0;
    // Scans the upper half of the header, where the band captions are, and keeps a few pixels off
    // the edges so that border lines are not taken for text.
    for (int y = 2; y < header.height() / 2 - 2; ++y)
        for (int x = bandLeft + 4; x < image.width() - 4; ++x)
            if (QColor(image.pixel(x, y)).lightness() < 100)
                ++dark;
    EXPECT_GT(dark, 20) << "no caption text in the band's shown part";
}

TEST_F(TfraTreeGridTest, HintsNameTheTotalAndTheBand)
{
    const double day = SwToolkit::EncodeDate(2026, 3, 2);
    grid.showHints = true;
    grid.SetPeriod(day, day, true);
    auto* node = new GridNode;
    node->caption = "Anna";
    node->bands = {Entry(1, 3, day + 0.5, 60)};
    grid.SetNodes({node});
    const GridRow& group = *grid.Rows()[0];
    // Column 0 holds the items, 1 and 2 are Name and Time of the day, 3 and 4 the same two of the
    // summary. A group row's hint names the sum, a child row's its log, and the items column has
    // none.
    EXPECT_EQ(grid.HintText(group, 2), "Anna:\nsummary of Time on " + grid.Bands()[1].caption);
    EXPECT_EQ(grid.HintText(group, 4), "Total Anna:\nsummary of Time");   // the summary band
    EXPECT_EQ(grid.HintText(*group.children[0], 2), "Anna:\nlog 1");
    EXPECT_EQ(grid.HintText(group, 0), "");

    grid.show();
    QCoreApplication::processEvents();
    const QRect cell = grid.treeRep->visualRect(grid.Model()->index(0, 2));
    QTest::mouseMove(grid.treeRep->viewport(), cell.center());
    // Called directly instead of waiting for the hint timer; the mouse move above decides which
    // cell it explains.
    grid.HintTimerTimer();
    EXPECT_EQ(grid.treeRep->toolTip().toStdString(), grid.HintText(group, 2));
}

TEST_F(TfraTreeGridTest, GroupRowsAndChildRowsAreNotSelectedTogether)
{
    const double day = SwToolkit::EncodeDate(2026, 3, 2);
    grid.SetPeriod(day, day, true);
    auto* node = new GridNode;
    node->expanded = true;
    node->bands = {Entry(1, 3, day, 60), Entry(2, 3, day, 120)};
    auto* other = new GridNode;
    other->bands = {Entry(3, 3, day, 60)};
    grid.SetNodes({node, other});
    grid.show();
    QCoreApplication::processEvents();
    auto* selection = grid.treeRep->selectionModel();
    const QModelIndex group = grid.Model()->index(0, 0);
    const QModelIndex child = grid.Model()->index(0, 0, group);
    selection->select(group, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The row chosen first sets the kind: with a group row selected the child is turned away,
    // while the second group row below is accepted and makes two.
    selection->select(child, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_FALSE(selection->isRowSelected(0, group));
    EXPECT_EQ(selection->currentIndex().row(), group.row());
    selection->select(grid.Model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(selection->selectedRows().size(), 2);
}

TEST_F(TfraTreeGridTest, ExpandingAGroupRowIsKeptInItsNode)
{
    const double day = SwToolkit::EncodeDate(2026, 3, 2);
    grid.SetPeriod(day, day, true);
    auto* node = new GridNode;
    node->bands = {Entry(1, 3, day, 60)};
    grid.SetNodes({node});
    grid.treeRep->expand(grid.Model()->index(0, 0));
    // The test still reads its own pointer after SetNodes, so the grid has to write to this very
    // node and not to a copy.
    EXPECT_TRUE(node->expanded);
    grid.treeRep->collapse(grid.Model()->index(0, 0));
    EXPECT_FALSE(node->expanded);
}

TEST_F(TfraTreeGridTest, BandStyleMenuRegroups)
{
    const double day = SwToolkit::EncodeDate(2026, 3, 2);
    // 21 days from Monday 2 March to Sunday 22 March, three whole weeks.
    grid.SetPeriod(day, day + 20, true);
    grid.bandStyleMenu = true;
    grid.mnuPopPopup({5, 5});
    EXPECT_TRUE(grid.mnuBandStyle->menuAction()->isVisible());
    EXPECT_TRUE(grid.mnuPeriods[1]->isChecked());   // "User Daily"
    grid.mnuPop->close();
    grid.mnuPeriods[2]->trigger();                 // "User Weekly"
    EXPECT_EQ(grid.periodMode, pmWeekly);
    // Band 0 is the one that carries the chooser's caption, so the first week is band 1.
    EXPECT_EQ(grid.Bands()[1].caption, "10");      // ISO week of 2 March 2026
}

} // namespace
} // namespace Vaskel::ZkTools
