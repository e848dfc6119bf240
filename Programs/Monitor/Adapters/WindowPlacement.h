#pragma once
// Where a monitor window opens: at its design size, or smaller where its
// screen has not the room for it and the frame the window manager puts round
// it (at 1.5 times the usual size a desktop has two thirds of the room),
// centred on the window the user was in, and, once the window manager has
// framed it, with the whole frame, title bar included, on the screen.
//
// Main thread only.
class QSize;
class QWidget;

namespace Vaskel::Monitor {

// The most the inside of `window` may take on its screen: the screen's
// available area less the window's frame (before the window is framed, room
// for a usual frame).
QSize RoomOnScreen(const QWidget& window);

// Sizes and places the window as above; its layout keeps it from getting
// smaller than its contents allow. With `keepClear` (a shown widget of
// another window), the window opens below it when the room there holds the
// window at its least size, so the controls it holds stay in reach.
void PlaceOnScreen(QWidget& window, const QSize& design, const QWidget* keepClear = nullptr);

} // namespace Vaskel::Monitor
