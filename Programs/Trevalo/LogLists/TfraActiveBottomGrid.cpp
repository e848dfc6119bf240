/*
 * Builds a frame that one tree grid fills edge to edge, with frame, grid and canvas in the same
 * light grey. The adapter is made last, over the finished grid, and the destructor takes it out of
 * the grid controller before letting it go.
 */
#include "Programs/Trevalo/LogLists/TfraActiveBottomGrid.h"

#include "Programs/Trevalo/LogLists/BottomGridAdapter.h"
#include "Programs/Trevalo/LogLists/TfraTreeGrid.h"

#include "Programs/Trevalo/LogDetails/Model/GridController.h"

#include <QVBoxLayout>

namespace Vaskel::ZkTools {

namespace {
const QColor kFrameColour(0xEB, 0xEB, 0xEB);

void PaintLightGrey(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, kFrameColour);
    widget->setPalette(palette);
    // Without this a plain child widget shows its parent's background and not the Window colour of
    // its own palette.
    widget->setAutoFillBackground(true);
}
} // namespace

TfraActiveBottomGrid::TfraActiveBottomGrid(QWidget* owner) : QWidget(owner)
{
    setObjectName("fraActiveBottomGrid");
    resize(589, 270);
    fraTreeGrid1 = new TfraTreeGrid(this);
    fraTreeGrid1->setObjectName("fraTreeGrid1");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fraTreeGrid1);
    PaintLightGrey(this);
    PaintLightGrey(fraTreeGrid1);
    PaintLightGrey(fraTreeGrid1->panCanvas);
    m_adapter = std::make_shared<BottomGridAdapter>(*fraTreeGrid1);
}

TfraActiveBottomGrid::~TfraActiveBottomGrid()
{
    // This body runs before QWidget deletes the child widgets, so the grid the adapter was built
    // on still exists here.
    Training::GridController::Instance().RemoveGrid(m_adapter.get());
    m_adapter.reset();
}

void TfraActiveBottomGrid::SetImages(std::vector<QIcon> images)
{
    fraTreeGrid1->SetImages(std::move(images));
}

} // namespace Vaskel::ZkTools
