/*
 * Checks FormFaults against small real windows, each built so that its faults are known
 * beforehand. The first tests use bare controls placed by hand or by a layout; the later ones use
 * a tree and a table with columns of set width. Most expectations name the exact control and kind
 * of fault, so they also pin the wording of the messages. The font scale is application-wide, so
 * where it is made, before or after a form, is part of what a test says.
 */
#include "testing/FormCheck/FormCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QHeaderView>
#include <QSizeGrip>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using Vaskel::Testing::FormFaults;
using Vaskel::Testing::ScopedFontScale;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Placed by hand, as a form without layouts is: fine at one font size,
// cut at a larger one.
struct HandPlacedForm {
    // Declared first because the label and the box are made as its children; it also deletes them.
    QWidget window;
    QLabel* label = new QLabel("Measurement units", &window);
    QCheckBox* box = new QCheckBox("Smoker", &window);

    HandPlacedForm()
    {
        label->setObjectName("lblUnits");
        box->setObjectName("cbxSmoker");
        window.resize(300, 100);
        // Exactly the size hint at the current font, with nothing to spare: any cut in size or
        // growth of the font becomes a fault.
        label->setGeometry(8, 8, label->sizeHint().width(), label->sizeHint().height());
        box->setGeometry(8, 40, box->sizeHint().width(), box->sizeHint().height());
        window.show();
    }
};

TEST(FormFaults, NamesWhatIsCutOrCovered)
{
    HandPlacedForm form;
    EXPECT_THAT(FormFaults(form.window), IsEmpty());

    // Two faults follow: the label is 10 narrower than its hint, and the box at y 12 lies within
    // the label, which starts at y 8.
    form.label->resize(form.label->width() - 10, form.label->height());
    form.box->move(8, 12);   // over the label
    const std::vector<std::string> faults = FormFaults(form.window);
    ASSERT_EQ(faults.size(), 2u) << ::testing::PrintToString(faults);
    // The two lines are joined so that their order does not matter.
    EXPECT_THAT(faults[0] + faults[1], ::testing::HasSubstr("lblUnits: "));
    EXPECT_THAT(faults[0] + faults[1], ::testing::HasSubstr("is smaller than its size hint"));
    EXPECT_THAT(faults[0] + faults[1], ::testing::HasSubstr("overlaps"));

    // The label gets its full size back below, so the box alone is at fault. The window has no
    // object name and is therefore named by its class.
    form.box->move(250, 40);   // half past the window's edge
    form.label->resize(form.label->sizeHint());
    EXPECT_THAT(FormFaults(form.window), ElementsAre("cbxSmoker reaches past the edge of QWidget"));
}

TEST(FormFaults, ALargerFontShowsWhatHandPlacementCuts)
{
    std::vector<std::string> handPlaced;
    std::vector<std::string> laidOut;
    {
        HandPlacedForm form;   // sized at the usual font
        // The new font reaches widgets that already exist, so their size hints grow while the
        // rectangles set by hand stay as they were.
        ScopedFontScale larger(1.5);
        handPlaced = FormFaults(form.window);

        // The same kind of controls in a grid layout: the layout asks for the larger hints and
        // gives them room.
        QWidget window;
        auto* grid = new QGridLayout(&window);
        grid->addWidget(new QLabel("Measurement units"), 0, 0);
        grid->addWidget(new QCheckBox("Smoker"), 1, 0);
        grid->addWidget(new QPushButton("Reset history"), 2, 0);
        window.show();
        laidOut = FormFaults(window);
    }
    EXPECT_THAT(handPlaced, ::testing::Not(IsEmpty()));
    EXPECT_THAT(laidOut, IsEmpty());
}

// The panel fills the lower half of the window, y 40 to 80, and the grip lies in its corner from
// 184,64 to 200,80. With the button at the panel's left they share that corner without a fault.
TEST(FormFaults, ASizeGripMayLieOverAPanelButNotOverItsText)
{
    QWidget window;
    window.resize(200, 80);
    auto* panel = new QWidget(&window);
    panel->setObjectName("Panel1");
    panel->setGeometry(0, 40, 200, 40);
    auto* button = new QPushButton("Cancel", panel);
    button->setObjectName("btnCancel");
    auto* grip = new QSizeGrip(&window);
    grip->setGeometry(184, 64, 16, 16);
    button->setGeometry(20, 4, button->sizeHint().width(), button->sizeHint().height());
    window.show();
    EXPECT_THAT(FormFaults(window), IsEmpty());

    // Pushed into the panel's lower right corner, the button ends at 200,80 in the window and so
    // lies under the grip. It stays inside the panel, so no other check speaks up.
    button->setGeometry(200 - button->sizeHint().width(), 40 - button->sizeHint().height(),
                        button->sizeHint().width(), button->sizeHint().height());
    EXPECT_THAT(FormFaults(window), ElementsAre("the size grip covers btnCancel"));
}

// A grid whose columns were sized for one font: the header and the cell
// texts of the rows it shows must read whole.
struct Grid {
    QWidget window;
    QTreeWidget* tree = new QTreeWidget(&window);

    explicit Grid(int columnWidth)
    {
        tree->setObjectName("lstLogs");
        tree->setHeaderLabels({"Date", "Duration"});
        for (int row = 0; row < 3; ++row)
            new QTreeWidgetItem(tree, {"13.12.2026", "01:00:00,0"});
        tree->setRootIsDecorated(false);
        // A stretched last section would fill the window's 400 and hide that its column was set
        // too narrow.
        tree->header()->setStretchLastSection(false);
        tree->setColumnWidth(0, columnWidth);
        tree->setColumnWidth(1, columnWidth);
        auto* grid = new QGridLayout(&window);
        grid->addWidget(tree, 0, 0);
        window.resize(400, 200);
        window.show();
    }
};

TEST(FormFaults, WalksTheHeaderAndTheShownCellsOfAView)
{
    struct Case {
        const char* name;
        double fontFactor;
        int columnWidth;
        bool whole;
    };
    const Case cases[] = {
        {"wide columns", 1.0, 160, true},
        {"wide columns at a larger font", 1.5, 160, true},
        {"narrow columns", 1.0, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made before the grid, so the tree is built at the scaled font, and undone after the grid
        // is gone.
        ScopedFontScale font(c.fontFactor);
        Grid grid(c.columnWidth);
        const std::vector<std::string> faults = FormFaults(grid.window);
        if (c.whole) {
            EXPECT_THAT(faults, IsEmpty());
            continue;
        }
        // Each narrow header is named, but the cells stop at the first cut one, which is the date
        // in the first row.
        EXPECT_THAT(faults, ::testing::Contains(::testing::HasSubstr("lstLogs: header \"Duration\" is 30 wide")));
        EXPECT_THAT(faults, ::testing::Contains(::testing::HasSubstr("lstLogs: cell \"13.12.2026\" under \"Date\"")));
    }
}

TEST(FormFaults, ColumnsSizedForTheUsualFontAreCutAtALargerOne)
{
    QFontMetrics usual(QApplication::font());
    // Measured before the font is scaled and used for both grids, as a width stored in a form
    // would be.
    const int fitting = usual.horizontalAdvance("01:00:00,0") + 24;
    {
        Grid grid(fitting);
        EXPECT_THAT(FormFaults(grid.window), IsEmpty());
    }
    ScopedFontScale larger(1.5);
    Grid grid(fitting);
    // The first cut cell names the view: the date column, one row down.
    EXPECT_THAT(FormFaults(grid.window), ElementsAre(::testing::StartsWith("lstLogs: cell \"13.12.2026\" under \"Date\"")));
}

TEST(FormFaults, AHiddenColumnAndAnEmptyHeaderAreLeftAlone)
{
    QWidget window;
    auto* table = new QTableView(&window);
    table->setObjectName("grdSamples");
    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({"", "A rather long heading"});
    // The three other cells stay empty and are passed over.
    model.setItem(0, 0, new QStandardItem("a text far wider than its column"));
    table->setModel(&model);
    table->setColumnWidth(0, 20);
    table->setColumnHidden(1, true);
    table->horizontalHeader()->setStretchLastSection(false);
    // Column 0 is narrow and holds a long text: only that cell is named.
    auto* grid = new QGridLayout(&window);
    grid->addWidget(table, 0, 0);
    window.resize(300, 200);
    window.show();
    const std::vector<std::string> faults = FormFaults(window);
    // One fault in all shows that the empty heading over the 20 wide column and the hidden column
    // with its long heading added none.
    ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
    EXPECT_THAT(faults[0], ::testing::StartsWith("grdSamples: cell \"a text far wider than its column\""));
}

} // namespace
