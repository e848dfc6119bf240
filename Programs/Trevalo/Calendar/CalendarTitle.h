#pragma once
// The title bar of a calendar view (a day, week, month or year): centred
// white bold text on the calendar's title colour, as high as its text needs.
// Main thread.
class QLabel;
class QWidget;

namespace Vaskel::Calendar {

QLabel* MakeViewTitle(QWidget* parent, const char* name);
// The height the title takes at the top of its view.
int TitleHeight(const QLabel* title);

} // namespace Vaskel::Calendar
