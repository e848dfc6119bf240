/*
 * Keeps panMain directly under commandPanel and as wide as the frame, setting its geometry at
 * construction and again on each resize.
 */
#include "Programs/Monitor/Frames/ListFrame.h"

#include <QVBoxLayout>

#include <algorithm>

namespace Vaskel::Monitor {

TfraListFrame::TfraListFrame(QWidget* owner) : TfraBaseFrame(owner)
{
    panMain = new QWidget(this);
    panMain->setObjectName("panMain");
    auto* main = new QVBoxLayout(panMain);
    main->setContentsMargins(0, 0, 0, 0);
    PlaceMain();
}

void TfraListFrame::resizeEvent(QResizeEvent* event)
{
    TfraBaseFrame::resizeEvent(event);
    PlaceMain();
}

void TfraListFrame::PlaceMain()
{
    const int top = commandPanel->y() + commandPanel->height();
    // A frame shorter than the panel's bottom edge gives height 0, not a negative one.
    panMain->setGeometry(0, top, width(), std::max(0, height() - top));
}

} // namespace Vaskel::Monitor
