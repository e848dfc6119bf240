#pragma once
// TMainFormLayout: the main window's geometry as each user left it, kept in
// the program's ini file under "[Layout<user id>]": the position and size
// of the window's inside (without the window manager's frame), the width of the left column, the heights of the five docking
// areas (the "Proportion" keys hold pixels) and whether the three frames of
// the left column are collapsed. Missing keys read as the defaults (an
// 800 x 600 window at 0,0); the two right-hand heights default to 0.66 and
// 0.33 of the window height read.
//
// The file holds the screen's own pixels, with the scale factor they were
// taken at ("ScalePercent", in hundredths). The window's position and size
// are read back as the same pixels: a layout left at one scale factor
// restores the same window on the screen at another. The areas are read
// back in the program's units they had (the pixels over the scale they were
// taken at): their frames' texts and cells grow with the scale, so a column
// kept in pixels would be too narrow for them at a larger one. A layout
// written before the scale was stored is read as taken at the present
// scale, its left column no narrower than a first start's unless it was
// narrower in pixels. A stored position can come from another screen setup:
// ClampToScreen keeps the window on the visible screen. Plain values;
// copyable.
#include <QRect>

#include <string>

class QWidget;

namespace Vaskel::SwToolkit {
class TIniFile;
}
namespace Vaskel::Ui {
class TfraBaseFrame;
class TVaskelSplitterBox;
}

namespace Vaskel::Ui {
class TVaskelSplitterBox;
}

namespace Vaskel::Shell {

// Screen pixels per unit of the program's geometry: the scale factor (1
// without an application).
double ScreenPixelRatio();

struct TMainFormLayout {
    int Top = 0;
    int Left = 0;
    int Height = 600;
    int Width = 800;
    int panLeftWidth = 207;
    int panUpperLeftProportion = 200;
    int panMiddleLeftProportion = 100;
    int panLowerLeftProportion = 100;
    int panUpperRightProportion = 396;
    int panLowerRightProportion = 198;
    bool panUpperLeftCollapsed = false;
    bool panMiddleLeftCollapsed = false;
    bool panLowerLeftCollapsed = false;

    // The left column's width at a first start, in units.
    static constexpr int FirstStartColumn = 207;

    static std::string Section(int userId);
    // `ratio`: screen pixels per unit (ScreenPixelRatio) now.
    static TMainFormLayout Read(const SwToolkit::TIniFile& ini, int userId, double ratio = ScreenPixelRatio());
    // Whether a layout was ever written for the user.
    static bool Stored(const SwToolkit::TIniFile& ini, int userId);
    // The layout of a first start on this screen area: a window of 80 % of
    // its width and height (inside), centred, the right-hand heights 0.66
    // and 0.33 of it; the left column shared 3 : 1 : 1 by the upper area
    // (tree or calendar) and the two below it.
    static TMainFormLayout FirstStart(const QRect& screen);
    // False when the ini file could not be written. `ratio`: screen pixels
    // per unit now, stored with the pixels.
    bool Write(SwToolkit::TIniFile& ini, int userId, double ratio = ScreenPixelRatio()) const;
    // Every position and size multiplied by `factor` (rounded): from the
    // program's units to screen pixels with the scale factor, back with its
    // inverse.
    TMainFormLayout Scaled(double factor) const;

    bool operator==(const TMainFormLayout&) const = default;
};

using Ui::TVaskelSplitterBox;

// The controls a layout is read from and applied to. The frames of the left
// column may be absent.
struct TLayoutControls {
    QWidget* form;
    TVaskelSplitterBox* columns;       // holds panLeft and the right side
    QWidget* panLeft;
    TVaskelSplitterBox* leftColumn;    // panLogbook, panDevice, panWWW
    QWidget* panLogbook;
    QWidget* panDevice;
    QWidget* panWWW;
    TVaskelSplitterBox* rightColumn;   // panMain, panBottom
    QWidget* panMain;
    QWidget* panBottom;
    Ui::TfraBaseFrame* treeFrame;
    Ui::TfraBaseFrame* deviceFrame;
    Ui::TfraBaseFrame* communityFrame;
};

// Places and sizes the window (kept on its screen with its frame and title
// bar) and the areas, and sets the collapsed state of the left frames that
// exist.
void ApplyLayout(const TMainFormLayout& layout, const TLayoutControls& controls);
// The layout as it is now; the collapsed state of an absent frame is kept
// from `previous`, so that it is not lost while the frame is missing.
TMainFormLayout CaptureLayout(const TLayoutControls& controls, const TMainFormLayout& previous);

// The window rectangle moved (and, when larger, shrunk) so that it lies
// inside the screen's available area.
QRect ClampToScreen(const QRect& window, const QRect& screen);
// The available area of the screen that shows the widget (the primary one
// while it shows on none).
QRect AvailableScreenOf(const QWidget& widget);

} // namespace Vaskel::Shell
