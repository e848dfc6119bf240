#pragma once
// TfraCalendarPanel: the summing calendar cell: a week row of the month
// view (cell kind 2, drawn through MonthContext) or a whole month of the
// year view (cell kind 3, YearContext). Shows one row per item name with
// its counts per kind; its rows are never selected, the cell as a whole is.
//
// The controller and the holder must outlive the cell. Main thread; owned
// by its Qt parent.
#include "Programs/Trevalo/Calendar/Model/TCalendarViewHolder.h"
#include "Programs/Trevalo/Calendar/TfraCalendarBaseFrame.h"

#include <functional>

class QLabel;

namespace Vaskel::Calendar {

class CalendarTree;

class TfraCalendarPanel : public TfraCalendarBaseFrame {
    Q_OBJECT

public:
    TfraCalendarPanel(QWidget* owner, TCalendar* calendar, int cellKind, TCalendarViewHolder* holder);

    // A week row from start to end, cut at the end of start's month.
    void SetWeek(SwToolkit::TDateTime start, SwToolkit::TDateTime end);
    // The whole month of the date.
    void SetMonth(SwToolkit::TDateTime date);

    void SetState(bool selected) override;
    void AddItems(const CalendarItemAbs& item) override;
    void ClearTree() override;

    QWidget* panCalendar;
    CalendarTree* dxItems;
    QWidget* pnlTop;
    QLabel* lblWeek;
    QLabel* lblDate;
    QLabel* imgEnd;
    QWidget* pnlBottom;
    QLabel* imgStart;

    // The height that shows the top strip and every row of the items.
    int NeededHeight() const;
    // Called after the items changed (the month view gives a row the
    // height its items need).
    std::function<void()> ItemsChanged;

    // The week number with the row's days of the month, and an item below
    // them: a letter of its name with "…" and its count. (A month view gives
    // a row of many items more, NeededHeight.)
    QSize minimumSizeHint() const override;

protected:
    void MousePressed(QWidget* control, QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Arrange();

    TCalendarViewHolder* m_holder;   // not owned
    bool m_multiSelect = false;
    QStringList m_dateCaptions;   // the forms of the row's dates, longest first
};

} // namespace Vaskel::Calendar
