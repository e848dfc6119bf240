/*
 * Builds the widgets of a summary page on one QGridLayout. PageGrid makes the grid, and
 * Block::Add, Block::Heading and AddZoneRows fill it downwards, moving the block's row on, so the
 * order of calls is the order on screen. FinishPage must come last, because it places the notes by
 * the rows that both blocks have reached. The labels and the memo take the grid's parent widget,
 * or a box inside it, as their Qt parent, which deletes them.
 */
#include "Programs/Trevalo/LogDetails/DetailsPageLayout.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Vaskel::Training::DetailsPage {

QGridLayout* PageGrid(QWidget* page)
{
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(page);
    // Lets the content fill the viewport; otherwise the stretch row of FinishPage would get no
    // spare height.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    return grid;
}

QLabel* Value(QWidget* parent, const char* name)
{
    auto* label = Named(new QLabel(parent), name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLabel* Block::Add(const char* caption, const char* name, const char* unit, QLabel** unitLabel, const char* unitName)
{
    QWidget* parent = grid->parentWidget();
    grid->addWidget(new QLabel(caption, parent), row, column);
    QLabel* value = Value(parent, name);
    grid->addWidget(value, row, column + 1);
    // A unit label wins over a fixed unit text; with neither, the third column stays empty. In a
    // block at column 4 and row 2, the caption goes to (2, 4), the value to (2, 5), the unit to
    // (2, 6), and row becomes 3.
    if (unitLabel != nullptr) {
        *unitLabel = Named(new QLabel(parent), unitName);
        grid->addWidget(*unitLabel, row, column + 2);
    } else if (unit != nullptr) {
        grid->addWidget(new QLabel(unit, parent), row, column + 2);
    }
    ++row;
    return value;
}

void Block::Heading(const char* text)
{
    auto* label = new QLabel(text, grid->parentWidget());
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    grid->addWidget(label, row++, column, 1, 3);
}

void AddZoneRows(Block& block, const ZoneRow (&rows)[6])
{
    QGridLayout* grid = block.grid;
    QWidget* parent = grid->parentWidget();
    for (const ZoneRow& zone : rows) {
        // One box holds both bounds, so that they share the caption column and leave the next two
        // for time and share.
        auto* bounds = new QWidget(parent);
        auto* line = new QHBoxLayout(bounds);
        line->setContentsMargins(0, 0, 0, 0);
        if (zone.lower == nullptr)
            line->addWidget(new QLabel("under", bounds));
        else
            line->addWidget(*zone.lower = Named(new QLabel(bounds), zone.lowerName));
        line->addWidget(new QLabel(zone.upper == nullptr ? "and over" : "-", bounds));
        if (zone.upper != nullptr)
            line->addWidget(*zone.upper = Named(new QLabel(bounds), zone.upperName));
        line->addStretch();
        grid->addWidget(bounds, block.row, block.column);
        // Unlike lower, upper and share, the time pointer is not tested and must not be null.
        grid->addWidget(*zone.time = Value(parent, zone.timeName), block.row, block.column + 1);
        if (zone.share != nullptr)
            grid->addWidget(*zone.share = Value(parent, zone.shareName), block.row, block.column + 2);
        ++block.row;
    }
}

QPlainTextEdit* Notes(QGridLayout* grid, int row, const char* name)
{
    QWidget* parent = grid->parentWidget();
    grid->addWidget(new QLabel("Notes", parent), row, 0);
    auto* memo = Named(new QPlainTextEdit(parent), name);
    memo->setEnabled(false);
    memo->setMaximumHeight(60);
    grid->addWidget(memo, row + 1, 0, 1, 7);
    return memo;
}

QPlainTextEdit* FinishPage(QGridLayout* grid, const Block& left, const Block& right, const char* notesName)
{
    grid->setColumnMinimumWidth(3, 24);
    // A block's row is its next free one. With left at 12 and right at 9, the caption goes to row
    // 12, the memo to 13 and the stretch to the empty row 14, which keeps the rows above packed
    // together.
    const int row = std::max(left.row, right.row);
    QPlainTextEdit* notes = Notes(grid, row, notesName);
    grid->setRowStretch(row + 2, 1);
    return notes;
}

} // namespace Vaskel::Training::DetailsPage
