#pragma once
// Two small function-static records the configurer brings into being:
// GridControlHolder keeps the bottom log grid that the main form and the
// athlete frame move between their panels; CalendarImageHolder is the
// calendar frames' record, marked when first reached. Neither owns anything.
// Main thread only.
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

    static CalendarImageHolder& Instance()
    {
        static CalendarImageHolder holder;
        holder.reached = true;
        return holder;
    }
};

} // namespace Vaskel::Shell
