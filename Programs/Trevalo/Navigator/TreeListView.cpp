/*
 * Passes the tree view's key, drag and drop events to the owning TfraTree, which makes the
 * decisions, and filters selections through it. The selection model asks the frame about each node
 * before letting it join, so mouse, keyboard and program selections follow the same rule.
 */
#include "Programs/Trevalo/Navigator/TreeListView.h"

#include "Programs/Trevalo/Navigator/TreeFrame.h"

#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>

namespace Vaskel::Navigator {

TTreeListView::TTreeListView(TfraTree* frame, QWidget* parent) : QTreeView(parent), m_frame(frame) {}

void TTreeListView::keyPressEvent(QKeyEvent* event)
{
    // A key the frame has handled does not reach QTreeView.
    if (!m_frame->TreeListKeyDown(event->key(), event->modifiers()))
        QTreeView::keyPressEvent(event);
}

void TTreeListView::keyReleaseEvent(QKeyEvent* event)
{
    m_frame->TreeListKeyUp(event->key(), event->modifiers());
    QTreeView::keyReleaseEvent(event);
}

void TTreeListView::startDrag(Qt::DropActions)
{
    m_frame->TreeListBeginDragNode(currentIndex());
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    // The drag data carries just the list's object name, not the nodes; the frame is told of the
    // dragged node beforehand.
    mime->setData(TreeNodeMimeType, objectName().toUtf8());
    drag->setMimeData(mime);
    // exec() returns only after the drop or cancellation, so the frame's drag state lasts for the
    // whole drag.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    m_frame->TreeListEndDrag();
}

void TTreeListView::dragEnterEvent(QDragEnterEvent* event)
{
    event->setAccepted(event->mimeData()->hasFormat(TreeNodeMimeType));
}

void TTreeListView::dragMoveEvent(QDragMoveEvent* event)
{
    // Refused unless the frame says otherwise.
    bool accept = false;
    m_frame->TreeListDragOver(event->source(), event->position().toPoint(), accept);
    event->setDropAction(Qt::MoveAction);
    event->setAccepted(accept);
}

void TTreeListView::dropEvent(QDropEvent* event)
{
    m_frame->TreeListDragDrop(event->source(), event->position().toPoint());
    // The frame has moved whatever moves: the source removes nothing.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

TTreeSelectionModel::TTreeSelectionModel(TfraTree* frame, QAbstractItemModel* model, QObject* parent)
    : QItemSelectionModel(model, parent), m_frame(frame)
{
}

void TTreeSelectionModel::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command)
{
    // Pure deselecting or clearing adds no node and needs no permission.
    if (!(command & (Select | Toggle))) {
        QItemSelectionModel::select(selection, command);
        return;
    }
    // Worked out once, before anything changes: ClearAndSelect counts as an empty selection even
    // while nodes are still selected.
    const bool cleared = (command & Clear) || !hasSelection();
    QItemSelection allowed;
    bool first = true;
    for (const QModelIndex& index : selection.indexes()) {
        if (index.column() != 0)
            continue;
        // Toggling a selected node off needs no permission.
        const bool leaving = (command & Toggle) && isSelected(index) && !(command & Clear);
        if (leaving || m_frame->TreeListCanNodeSelected(index, cleared, first))
            allowed.select(index, index);
        // Cleared even when the first node was refused, so only one node per call is asked about
        // as the first.
        first = false;
    }
    // Runs even if no node was allowed, so a Clear in the command still takes effect.
    QItemSelectionModel::select(allowed, command);
}

} // namespace Vaskel::Navigator
