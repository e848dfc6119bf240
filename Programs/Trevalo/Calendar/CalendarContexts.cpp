/*
 * Turns calendar items into tree rows, either one row per item or one row per name with counts.
 * For the counts the tree itself holds the running state: a kind sits in KindRole of an image
 * column and its count is the text of the next column, so contexts drawn one after another into
 * the same tree add up. RowToCount finds or starts the row, then the kind's slot is raised or
 * created. Count pairs begin at column 2, the image on even columns.
 */
#include "Programs/Trevalo/Calendar/CalendarContexts.h"

#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Common/Ui/WallClockTexts.h"
#include "Programs/Trevalo/Calendar/CalendarTree.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

namespace Vaskel::Calendar {
namespace {

constexpr int g_imageColumnWidth = 20;
constexpr int g_countColumnWidth = 25;

QTreeWidgetItem* FindRow(QTreeWidget* tree, const QString& name)
{
    // Only top-level rows are compared, so the nameless child rows of a year are never matched.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(SumNameColumn) == name)
            return tree->topLevelItem(i);
    return nullptr;
}

void SetKind(QTreeWidgetItem* row, int column, int kind)
{
    row->setData(column, KindRole, kind);
    row->setIcon(column, CalendarImage(kind));
    row->setText(column + 1, QStringLiteral("1"));
}

void AddOne(QTreeWidgetItem* row, int column)
{
    row->setText(column, QString::number(row->text(column).toInt() + 1));
}

// A new top-level row: the name's image and name, then the first kind.
QTreeWidgetItem* AddNameRow(QTreeWidget* tree, int image, const QString& name, int kind)
{
    auto* row = new QTreeWidgetItem(tree);
    row->setData(SumImageColumn, KindRole, image);
    row->setIcon(SumImageColumn, CalendarImage(image));
    row->setText(SumNameColumn, name);
    row->setToolTip(SumNameColumn, name);
    // A tree with only the image and name columns lacks the pair at 2 and 3 that SetKind fills
    // next.
    if (tree->columnCount() < 3)
        AddCountColumns(tree);
    SetKind(row, 2, kind);
    return row;
}

// The row of the context's item name, or null when the item started a new
// row (which then holds its first count).
QTreeWidgetItem* RowToCount(QTreeWidget* tree, const CalendarContext& context)
{
    // Rows hold the shown name, so the search must use it too; the raw text could miss its row and
    // start a duplicate.
    const QString name = Ui::ShownLogName(Ui::ToQString(context.Text(0)));
    QTreeWidgetItem* row = FindRow(tree, name);
    if (row == nullptr)
        AddNameRow(tree, context.Value(0), name, context.Value(1));
    return row;
}

} // namespace

void AddCountColumns(QTreeWidget* tree)
{
    const int c = tree->columnCount();
    tree->setColumnCount(c + 2);
    QHeaderView* header = tree->header();
    // A count column holds two digits in the tree's font: a narrow cell
    // keeps its room for the names.
    const int countWidth = std::max(g_countColumnWidth, tree->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 6);
    header->setSectionResizeMode(c, QHeaderView::Fixed);
    header->setSectionResizeMode(c + 1, QHeaderView::Fixed);
    auto* cell = qobject_cast<CalendarTree*>(tree);
    tree->setColumnWidth(c, cell != nullptr ? cell->ImageColumnWidth(g_imageColumnWidth) : g_imageColumnWidth);
    tree->setColumnWidth(c + 1, countWidth);
    // The names give the new counts their room.
    if (cell != nullptr)
        cell->FitColumns();
}

DayContext::DayContext(const CalendarItemAbs& item, QTreeWidget* tree) : m_item(item), m_tree(tree)
{
    m_item.Describe(*this);
}

// DrawOnce is called here and not left to the base destructor, where a virtual call would no
// longer reach this class's Draw.
DayContext::~DayContext()
{
    DrawOnce();
}

void DayContext::Draw()
{
    auto* row = new QTreeWidgetItem(m_tree);
    row->setIcon(DayNameColumn, CalendarImage(Value(0)));
    row->setText(DayNameColumn, Ui::ShownLogName(Ui::ToQString(Text(0))));
    row->setIcon(DayImageColumn, CalendarImage(Value(1)));
    row->setData(DayImageColumn, KindRole, Value(1));
    row->setText(DayAthleteColumn, Ui::ToQString(Text(1)));
    // A narrow day ends its texts in "…": the whole row reads in the tool tip.
    QString whole = row->text(DayNameColumn);
    if (!row->text(DayAthleteColumn).isEmpty())
        whole += QStringLiteral(" - ") + row->text(DayAthleteColumn);
    for (int column : {DayNameColumn, DayImageColumn, DayAthleteColumn})
        row->setToolTip(column, whole);
    row->setData(DayNameColumn, ItemIdRole, m_item.ID);
    row->setData(DayNameColumn, ItemTypeRole, m_item.Type);
}

MonthContext::~MonthContext()
{
    DrawOnce();
}

void MonthContext::Draw()
{
    Ui::ShowErrors("MonthContext ", [this] {
        const int kind = Value(1);
        QTreeWidgetItem* row = RowToCount(m_tree, *this);
        // A new row already shows 1; counting on would make its first item 2.
        if (row == nullptr)
            return;
        // A row with kinds 3 and 5 in columns 2 and 4 that meets 5 raises the text of column 5. An
        // invalid KindRole is a free pair, there for instance because another row widened the
        // tree.
        for (int i = 2; i < m_tree->columnCount(); i += 2) {
            const QVariant held = row->data(i, KindRole);
            if (!held.isValid()) {
                SetKind(row, i, kind);
                return;
            }
            if (held.toInt() == kind) {
                AddOne(row, i + 1);
                return;
            }
        }
        AddCountColumns(m_tree);
        // The columns have just grown, from 6 to 8 say, so the new pair starts at 6.
        SetKind(row, m_tree->columnCount() - 2, kind);
    });
}

YearContext::~YearContext()
{
    DrawOnce();
}

void YearContext::Draw()
{
    Ui::ShowErrors("YearContext ", [this] {
        const int kind = Value(1);
        QTreeWidgetItem* row = RowToCount(m_tree, *this);
        if (row == nullptr)
            return;
        if (row->data(2, KindRole).toInt() == kind) {
            AddOne(row, 3);
            return;
        }
        bool counted = false;
        for (int i = 0; i < row->childCount(); ++i) {
            QTreeWidgetItem* child = row->child(i);
            if (child->data(2, KindRole).toInt() == kind) {
                AddOne(child, 3);
                counted = true;
            }
        }
        if (!counted)
            SetKind(new QTreeWidgetItem(row), 2, kind);
        // Qt starts rows collapsed, which would hide the children's counts.
        row->setExpanded(true);
    });
}

} // namespace Vaskel::Calendar
