#pragma once
// What the plan and program frames share: naming of controls, the modal
// form that hosts a frame, and the team and athlete choices bound to the
// plan models. Main thread only.
#include "Common/Ui/ViewAdapters.h"

#include <QWidget>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QScrollArea;

namespace Vaskel::Ui {
class TForm;
}

namespace Vaskel::Calendar {

template <class Control>
Control* Named(Control* control, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

QLabel* NewLabel(QWidget* parent, const char* name, const char* text);

// The modal form that hosts the frame, or null (the main window hosts the
// frames unmodally: its modal result must never be touched).
Ui::TForm* ModalHost(QWidget* frame);

// The body in a frameless scroll area: in a pane or a window smaller than
// the body needs, the body scrolls instead of squeezing its texts into one
// another. The area takes the body over.
QScrollArea* ScrolledBody(QWidget* parent, QWidget* body);

// The size a window that holds `scrolled` (showing `body`) asks for to show
// the body whole, bounded by the free area of the window's screen less the
// window manager's frame. Shown in it, QDialog places the window as it
// places every dialog: centred over its owner, kept on the screen.
QSize WholeBodySize(const QWidget& window, const QScrollArea& scrolled, const QWidget& body);

// The team and the athlete a plan or program is sent to, as the plan
// models' pick lists hold them: team -1 none; athlete -1 all athletes of the
// team (of the user without one), -2 none there.
struct TScheduleTarget {
    int teamId = -1;
    int athleteId = -1;
};

// The team and athlete the pick lists hold now.
TScheduleTarget ChosenTarget();

// The team and athlete combo boxes over the plan models' choices: filled
// from them, a choice goes to the model at once, and the boxes and their
// panels show only in the team edition.
class TTargetChoices {
public:
    TTargetChoices(QComboBox* teams, QComboBox* athletes, const std::vector<QWidget*>& panels);
    ~TTargetChoices();
    TTargetChoices(const TTargetChoices&) = delete;
    TTargetChoices& operator=(const TTargetChoices&) = delete;

private:
    std::unique_ptr<BuilderToolkit::TSelectionAdapter<QComboBox>> m_team;
    std::unique_ptr<BuilderToolkit::TSelectionAdapter<QComboBox>> m_athlete;
    std::vector<std::unique_ptr<BuilderToolkit::TControlVisibleAdapter<QWidget>>> m_shown;
};

} // namespace Vaskel::Calendar
