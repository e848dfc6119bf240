#pragma once
// Two small function-static records the configurer brings into being:
// GridControlHolder keeps the bottom log grid that the main form and the
// athlete frame move between their panels; CalendarImageHolder is the
// calendar frames' record, marked when first reached: the item-type images
// the calendar cells draw with (stored by the calendar frame before any cell
// is made) and the cells' shared mouse-up flag, cleared by a double click so
// that the release ending it selects nothing. Neither owns any widget.
// Main thread only.
#include <QIcon>
#include <QList>

class QWidget;

namespace Vaskel::Shell {

struct GridControlHolder {
    QWidget* control = nullptr;   // none until the main form's first show

    static GridControlHolder& Instance()
    {
        static GridControlHolder holder;
        return holder;
    }
};

struct CalendarImageHolder {
    bool reached = false;
    QList<QIcon> images;
    bool mouseUp = true;

    static CalendarImageHolder& Instance()
    {
        static CalendarImageHolder holder;
        holder.reached = true;
        return holder;
    }
};

} // namespace Vaskel::Shell
