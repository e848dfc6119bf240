#pragma once
// Parts the monitor's athlete dialogs share: the light client panel, the
// colour swatch, the Save / Cancel row, and a width that shows the title.
#include "Common/Ui/TitleWidth.h"

#include <QString>

#include <utility>

class QBoxLayout;
class QFrame;
class QPushButton;
class QWidget;

namespace Vaskel::Monitor {

// A panel filling the form, in the VCL colour; the form keeps its title whole.
QWidget* AddClientPanel(QWidget* form, const char* name, int vclColor);
// Keeps the form at least as wide as its title bar needs (shared by every
// program's windows).
using Ui::KeepTitleWhole;
// A 20-pixel sunken colour square.
QFrame* MakeSwatch(QWidget* parent, const QString& name);
// "Save" and "Cancel" (btnSave, btnCancel) right-aligned in a new row of the layout.
std::pair<QPushButton*, QPushButton*> AddSaveCancel(QWidget* panel, QBoxLayout* row);

} // namespace Vaskel::Monitor
