/*
 * Keeps a grid of picture labels behind the monitoring cells. A change of the grid-size model
 * adjusts the number of labels and places them again, while a resize of the frame only places them
 * again and publishes the new size. The labels live in the adapter's vector, whose order decides
 * their grid position.
 */
#include "Programs/Monitor/Frames/WindowsFrame.h"

#include "Programs/Monitor/GridManager/GridManager.h"
#include "Programs/Monitor/MonitorEvents.h"
#include "Programs/Monitor/WindowManager/WindowManager.h"

#include <QLabel>
#include <QPainter>

namespace Vaskel::Monitor {

QPixmap CellBackground()
{
    QPixmap picture(139, 50);
    picture.fill(QColor(236, 236, 236));
    QPainter painter(&picture);
    painter.setPen(QColor(200, 196, 190));
    // An outline covers one pixel more than the given size, so 1 is taken off to keep the right
    // and bottom edges inside the picture.
    painter.drawRect(0, 0, picture.width() - 1, picture.height() - 1);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(18);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Pulsora"));
    return picture;
}

TBackgroundImagesAdapter::TBackgroundImagesAdapter(ModelToolkit::IValueModel<GridSizeData>* gridSize, QWidget* frame,
                                                   QPixmap source)
    : m_gridSize(gridSize), m_frame(frame), m_source(std::move(source))
{
    MatchCellCount();
    m_gridSize->Subscribe(this);
}

TBackgroundImagesAdapter::~TBackgroundImagesAdapter() { m_gridSize->Unsubscribe(this); }

void TBackgroundImagesAdapter::Notify(const ModelToolkit::IValueModel<GridSizeData>::Event&) { MatchCellCount(); }

// Lays out even when the count is unchanged: 2 x 6 and 3 x 4 both have 12 cells but need other
// positions.
void TBackgroundImagesAdapter::MatchCellCount()
{
    const int count = std::max(0, m_gridSize->GetValue().CellCount);
    while (int(m_images.size()) < count) {
        auto image = std::make_unique<QLabel>(m_frame);
        image->setAlignment(Qt::AlignCenter);
        image->setPixmap(m_source);
        image->lower();
        // A child added to a frame that is already visible stays hidden until it is shown.
        image->show();
        m_images.push_back(std::move(image));
    }
    // Erasing a label deletes it, which also takes it out of the frame. The remaining ones move
    // up, and LayOut() gives them their new places.
    if (int(m_images.size()) > count)
        m_images.erase(m_images.begin(), m_images.begin() + (int(m_images.size()) - count));
    LayOut();
}

void TBackgroundImagesAdapter::LayOut()
{
    const GridSizeData grid = m_gridSize->GetValue();
    // An empty grid would lead to a division by zero below.
    if (grid.Rows < 1 || grid.Columns < 1)
        return;
    const int width = m_frame->width() / grid.Columns;
    const int height = m_frame->height() / grid.Rows;
    int index = 0;
    for (const auto& image : m_images) {
        // Fills row by row: with 3 columns, index 4 is column 1 of row 1, counted from 0.
        image->setGeometry(index % grid.Columns * width, index / grid.Columns * height, width, height);
        image->lower();
        ++index;
    }
}

TfraWindows::TfraWindows(QWidget* owner, ModelToolkit::IValueModel<GridSizeData>* gridSize, WindowManagerImp* windows)
    : QWidget(owner)
{
    setObjectName("fraWindows");
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    if (gridSize == nullptr) {
        gridSize = &GridManager::Instance().GridSizeModel();
        windows = &WindowManager::Instance().Imp();
    }
    m_backgrounds = std::make_unique<TBackgroundImagesAdapter>(gridSize, this, CellBackground());
    if (windows != nullptr)
        windows->SetFrame(this);
}

TfraWindows::~TfraWindows()
{
    // Published first, while the frame and its tiles are still whole.
    PublishEvent(RemoveAllMonitoredData{});
    m_backgrounds.reset();
}

void TfraWindows::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PublishEvent(ResizeData{height(), width()});
    m_backgrounds->LayOut();
}

} // namespace Vaskel::Monitor
