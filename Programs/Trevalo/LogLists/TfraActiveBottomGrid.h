#pragma once
// TfraActiveBottomGrid: the bottom log list of the main window, a frame
// around one summary tree grid and the BottomGridAdapter that fills it.
// Whoever registers the adapter with the grid controller need not remove it:
// the frame removes it when it goes, so that no selection reaches a dead
// view. There is one such frame in the process (kept in GridControlHolder).
//
// Main thread only.
#include <QIcon>
#include <QWidget>

#include <memory>
#include <vector>

namespace Vaskel::ZkTools {

class BottomGridAdapter;
class TfraTreeGrid;

class TfraActiveBottomGrid : public QWidget {
    Q_OBJECT

public:
    explicit TfraActiveBottomGrid(QWidget* owner = nullptr);
    ~TfraActiveBottomGrid() override;

    // The item-type icons of the rows.
    void SetImages(std::vector<QIcon> images);

    TfraTreeGrid* fraTreeGrid1;
    std::shared_ptr<BottomGridAdapter> m_adapter;
};

} // namespace Vaskel::ZkTools
