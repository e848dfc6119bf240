#pragma once
// What the files of the main form (MainForm.cpp, MainFormStartUpSteps.cpp,
// MainFormTeamCommands.cpp) share besides the form itself. Main thread only.
class QWidget;

namespace Vaskel {
class TTrData;
namespace Ui {
class TfraBaseFrame;
}
} // namespace Vaskel

namespace Vaskel::Shell {

// The frames of a panel lie over one another, the one raised in front: a
// collapsed panel shows that frame's whole title, not a share of each.
void Dock(Ui::TfraBaseFrame* frame, QWidget* panel);
// The process's data module.
TTrData& DataModule();

} // namespace Vaskel::Shell
