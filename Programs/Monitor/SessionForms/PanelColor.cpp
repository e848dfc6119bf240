/*
 * Gives a widget the shared panel grey as its own background.
 */
#include "Programs/Monitor/SessionForms/PanelColor.h"

#include "Common/Ui/QtText.h"

#include <QWidget>

namespace Vaskel::Monitor {

void PaintPanel(QWidget* panel)
{
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    // 15461355 is 0xEBEBEB, 235 in each channel, so the order of red and blue does not matter.
    palette.setColor(QPalette::Window, Ui::ToQColor(PanelColor));
    panel->setPalette(palette);
}

} // namespace Vaskel::Monitor
