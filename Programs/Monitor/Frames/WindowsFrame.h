#pragma once
// TfraWindows: the grid frame in which the monitoring cells live. It tiles
// its area with one background picture per grid cell (an empty cell shows
// its picture, an occupied one is covered by its cell), reports its size to
// the grid (ResizeData), hands itself to the window manager as the cells'
// parent and, when it goes, asks for every monitored athlete to be removed.
//
// TBackgroundImagesAdapter keeps the tiles at the grid's cell count and
// lays them out on the grid's rows and columns. User-interface thread only.
#include "Programs/Monitor/MonitorRecords.h"

#include "Common/SWToolkit/ValueModel.h"

#include <QPixmap>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;

namespace Vaskel::Monitor {
class WindowManagerImp;
}

namespace Vaskel::Monitor {

class TBackgroundImagesAdapter : private ModelToolkit::IValueModel<GridSizeData>::Observer {
public:
    TBackgroundImagesAdapter(ModelToolkit::IValueModel<GridSizeData>* gridSize, QWidget* frame, QPixmap source);
    ~TBackgroundImagesAdapter();
    TBackgroundImagesAdapter(const TBackgroundImagesAdapter&) = delete;
    TBackgroundImagesAdapter& operator=(const TBackgroundImagesAdapter&) = delete;

    void LayOut();
    const std::vector<std::unique_ptr<QLabel>>& Images() const { return m_images; }

private:
    void Notify(const ModelToolkit::IValueModel<GridSizeData>::Event&) override;
    void MatchCellCount();

    ModelToolkit::IValueModel<GridSizeData>* m_gridSize;
    QWidget* m_frame;
    QPixmap m_source;
    std::vector<std::unique_ptr<QLabel>> m_images;
};

class TfraWindows : public QWidget {
    Q_OBJECT

public:
    // Without a grid-size model: the grid manager's, and the frame becomes
    // the window manager's; with one, the frame joins `windows` when given.
    explicit TfraWindows(QWidget* owner = nullptr, ModelToolkit::IValueModel<GridSizeData>* gridSize = nullptr,
                         WindowManagerImp* windows = nullptr);
    ~TfraWindows() override;

    TBackgroundImagesAdapter& Backgrounds() { return *m_backgrounds; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<TBackgroundImagesAdapter> m_backgrounds;
};

// The tile picture: a light frame with the program's mark.
QPixmap CellBackground();

} // namespace Vaskel::Monitor
