#pragma once
// The tree list of TfraTree: a QTreeView that hands its keys, drags and
// drops to the frame's handlers, and a selection model that lets a node
// join the selection only when the frame allows it. Main thread only.
#include <QItemSelectionModel>
#include <QTreeView>

namespace Vaskel::Navigator {

class TfraTree;

class TTreeListView : public QTreeView {
public:
    TTreeListView(TfraTree* frame, QWidget* parent);

    // Whether the view is in the middle of editing a caption.
    bool Editing() const { return state() == QAbstractItemView::EditingState; }
    // Whether a drag of the view's own is under way.
    bool DraggingNodes() const { return state() == QAbstractItemView::DraggingState; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TfraTree* m_frame;   // the owner
};

class TTreeSelectionModel : public QItemSelectionModel {
public:
    TTreeSelectionModel(TfraTree* frame, QAbstractItemModel* model, QObject* parent);

    using QItemSelectionModel::select;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;

private:
    TfraTree* m_frame;   // the owner
};

// The MIME type of a drag that starts in a tree frame.
inline constexpr const char* TreeNodeMimeType = "application/x-vaskel-tree-node";

} // namespace Vaskel::Navigator
