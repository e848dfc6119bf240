#pragma once
// The width a window needs for the window manager to show its whole title:
// the title, the program's name that the desktop adds after it, and the
// title bar's icon and buttons. Message boxes, questions and dialogs of every
// program keep at least this width, so that no title is cut in the middle.
//
// Main thread; needs a QGuiApplication.
class QWidget;

namespace Vaskel::Ui {

// The width that title bar needs for the window's current title.
int TitleBarWidth(const QWidget& window);

// Keeps the window at least that wide whenever its title or font changes
// and whenever it is shown.
void KeepTitleWhole(QWidget* window);

} // namespace Vaskel::Ui
