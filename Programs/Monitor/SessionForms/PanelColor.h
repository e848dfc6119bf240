#pragma once
// The light grey of the monitor's window panels, and painting a panel with it.
class QWidget;

namespace Vaskel::Monitor {

inline constexpr int PanelColor = 15461355;

// The widget fills its background with the panel colour.
void PaintPanel(QWidget* panel);

} // namespace Vaskel::Monitor
