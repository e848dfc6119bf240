#pragma once
// What a user sees clipped or covered on a form, found without pixels:
// every visible label, button, radio button and check box is at least as
// wide and high as its size hint (a word-wrapped label at least as high as
// its text needs at its width) and lies inside its parent, and no two
// visible sibling controls overlap. Controls inside item views, combo boxes, spin boxes, scroll bars
// and the like are theirs to lay out and are left out. A size grip lies over
// its window's corner: it may cover a panel, but no text control. Panels
// that each fill their parent are docked over one another (the one in front
// shows) and do not count as overlapping.
//
// Inside every visible tree, table and list view: each shown header section
// is as wide as its text (with sort mark and icon) needs, and each cell in
// the rows the view shows is as wide as its text needs, so that nothing is
// cut to "…". One cut cell is named per view.
//
// The window is laid out first (its layouts activated, pending events run).
// Main thread; needs a QApplication.
#include <QFont>

#include <string>
#include <vector>

class QWidget;

namespace Vaskel::Testing {

// One line per fault: "lblName: 40x13 is smaller than its size hint 52x15",
// "btnA overlaps btnB". Empty when the form is sound.
std::vector<std::string> FormFaults(QWidget& window);

// The application's font made `factor` times larger for the life of the
// object (1.5 stands for 144 dpi against 96); build the form after it.
class ScopedFontScale {
public:
    explicit ScopedFontScale(double factor);
    ~ScopedFontScale();
    ScopedFontScale(const ScopedFontScale&) = delete;
    ScopedFontScale& operator=(const ScopedFontScale&) = delete;

private:
    QFont m_previous;
};

} // namespace Vaskel::Testing
