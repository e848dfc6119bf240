#pragma once
// Parts the monitor's athlete dialogs share: the light client panel, the
// colour swatch and the Save / Cancel row.
#include <QString>

#include <utility>

class QBoxLayout;
class QFrame;
class QPushButton;
class QWidget;

namespace Vaskel::Monitor {

// A panel filling the form, in the VCL colour.
QWidget* AddClientPanel(QWidget* form, const char* name, int vclColor);
// A 20-pixel sunken colour square.
QFrame* MakeSwatch(QWidget* parent, const QString& name);
// "Save" and "Cancel" (btnSave, btnCancel) right-aligned in a new row of the layout.
std::pair<QPushButton*, QPushButton*> AddSaveCancel(QWidget* panel, QBoxLayout* row);

} // namespace Vaskel::Monitor
