/*
 * Presents the content's two-level tree of group rows and child rows to Qt views. Each index
 * carries a pointer to its GridRow, and the row's stored position supplies the row number when an
 * index is built from a row alone. EndReset refreshes those positions, so the rows may change only
 * between BeginReset and EndReset; otherwise views would keep pointers and numbers that no longer
 * fit. Texts, icons and fonts are read from the content on each request.
 */
#include "Programs/Trevalo/LogLists/TreeGridModel.h"

#include "Common/Ui/QtText.h"
#include "Common/Ui/WallClockTexts.h"

#include <QFont>

namespace Vaskel::ZkTools {

TreeGridModel::TreeGridModel(const TreeGridContent& content, QObject* parent)
    : QAbstractItemModel(parent), m_content(content)
{
}

void TreeGridModel::BeginReset()
{
    beginResetModel();
}

void TreeGridModel::EndReset()
{
    // Number the rows before endResetModel, because views query the model as soon as it signals
    // and parent() depends on these positions. Children count from 0 within their own group.
    int position = 0;
    for (const auto& row : m_content.Rows()) {
        row->position = position++;
        int childPosition = 0;
        for (const auto& child : row->children)
            child->position = childPosition++;
    }
    endResetModel();
}

void TreeGridModel::Repaint()
{
    // The rows and their pointers stay as they are; the signal only makes attached views lay out
    // and draw again.
    emit layoutChanged();
}

QIcon TreeGridModel::Image(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_images.size() ? m_images[static_cast<std::size_t>(index)]
                                                                          : QIcon();
}

GridRow* TreeGridModel::RowOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<GridRow*>(index.internalPointer()) : nullptr;
}

QModelIndex TreeGridModel::IndexOf(const GridRow& row, int column) const
{
    // Correct only for a row numbered by the last EndReset. The cast is there because RowOf hands
    // the pointer back as non-const.
    return createIndex(row.position, column, const_cast<GridRow*>(&row));
}

QModelIndex TreeGridModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= columnCount())
        return {};
    const auto at = static_cast<std::size_t>(row);
    if (!parent.isValid()) {
        const auto& rows = m_content.Rows();
        return at < rows.size() ? createIndex(row, column, rows[at].get()) : QModelIndex();
    }
    const GridRow* group = RowOf(parent);
    // Only group rows have children, so a child row given as parent yields an invalid index.
    if (group == nullptr || group->parent != nullptr || at >= group->children.size())
        return {};
    return createIndex(row, column, group->children[at].get());
}

QModelIndex TreeGridModel::parent(const QModelIndex& child) const
{
    const GridRow* row = RowOf(child);
    if (row == nullptr || row->parent == nullptr)
        return {};
    return IndexOf(*row->parent);
}

int TreeGridModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return static_cast<int>(m_content.Rows().size());
    // By Qt's convention the children hang under column 0 alone.
    if (parent.column() != 0)
        return 0;
    const GridRow* row = RowOf(parent);
    return row != nullptr && row->parent == nullptr ? static_cast<int>(row->children.size()) : 0;
}

int TreeGridModel::columnCount(const QModelIndex&) const
{
    return static_cast<int>(m_content.Columns().size());
}

QVariant TreeGridModel::data(const QModelIndex& index, int role) const
{
    const GridRow* row = RowOf(index);
    if (row == nullptr)
        return {};
    const auto column = static_cast<std::size_t>(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        const std::string_view text = m_content.CellText(*row, column);
        // A log named after its start shows that start as the tree does;
        // worked out for the cells painted, not for every row up front.
        return Ui::ShownLogName(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    case Qt::DecorationRole:
        if (column == 0 && row->imageIndex >= 0)
            return Image(row->imageIndex);
        break;
    case Qt::FontRole:
        // Group rows turn bold only while sums or the summary band are shown.
        if (row->parent == nullptr && (m_content.showNodeSums || m_content.showSummaryBand)) {
            QFont font;
            font.setBold(true);
            return font;
        }
        break;
    case Qt::TextAlignmentRole:
        // The column is checked against the size before its band is looked up; column 0 keeps the
        // default alignment.
        if (column > 0 && column < m_content.Columns().size() &&
            m_content.Bands()[static_cast<std::size_t>(m_content.Columns()[column].band)].kind ==
                GridBandHeader::Summary)
            return int(Qt::AlignCenter);
        break;
    default:
        break;
    }
    return {};
}

QVariant TreeGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        static_cast<std::size_t>(section) >= m_content.Columns().size())
        return {};
    return Ui::ToQString(m_content.Columns()[static_cast<std::size_t>(section)].caption);
}

} // namespace Vaskel::ZkTools
