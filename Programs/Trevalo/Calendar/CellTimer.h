#pragma once
// The day cell's debounce timer (a single shot, 150 ms after the last
// restart) behind an interface, so that tests can fire it themselves
// instead of waiting; and the modifier keys held "now", which the cells
// read as the keyboard's state at the moment of a selection.
// Main thread only.
#include <Qt>

#include <functional>
#include <memory>

namespace Vaskel::Calendar {

class ICellTimer {
public:
    virtual ~ICellTimer() = default;
    virtual void Start() = 0;   // (re)starts the interval
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

using CellTimerFactory = std::function<std::unique_ptr<ICellTimer>(std::function<void()> onTick)>;

// A timer that calls onTick once, `intervalMs` after its last Start; made by
// the installed factory, else a Qt timer.
std::unique_ptr<ICellTimer> MakeCellTimer(int intervalMs, std::function<void()> onTick);
// Installs the factory and returns the one it replaces; empty restores Qt's.
CellTimerFactory SetCellTimerFactory(CellTimerFactory factory);

// The modifier keys the application saw last.
Qt::KeyboardModifiers HeldModifiers();

} // namespace Vaskel::Calendar
