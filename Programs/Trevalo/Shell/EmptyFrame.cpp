/*
 * Sets up a base frame with a blank title and no resizing, and keeps Panel1 filling the area below
 * the command panel.
 */
#include "Programs/Trevalo/Shell/EmptyFrame.h"

#include "Common/Ui/Form.h"

#include <QLabel>
#include <QToolButton>

namespace Vaskel::Shell {

TfraEmpty::TfraEmpty(QWidget* owner) : TfraBaseFrame(owner)
{
    setObjectName("TfraEmpty");
    lblTitle->setText(" ");
    imgRedRight->hide();
    imgRedRightMinimized->hide();
    CanResize(false);
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
}

TfraEmpty::~TfraEmpty()
{
    Ui::ReleaseControls(this);
}

void TfraEmpty::resizeEvent(QResizeEvent* event)
{
    TfraBaseFrame::resizeEvent(event);
    const int top = commandPanel->height();
    // A frame lower than its command panel, say 10 against 24, gives height 0 instead of -14.
    Panel1->setGeometry(0, top, width(), std::max(0, height() - top));
}

} // namespace Vaskel::Shell
