#pragma once
// TfraCalendarBaseFrame: the base of every calendar cell (a day, a week row
// of a month, a month of a year). It keeps the cell's date range and
// selected flag, follows the controller's item list and hands the items of
// its range to the cell to draw, and turns a double click into the request
// to zoom in on the cell's date.
//
// The controller must outlive the cell. The derived cell gives its controls
// to WatchMouse to receive their mouse presses, releases and double clicks.
// Main thread; owned by its Qt parent.
#include "Programs/Trevalo/Calendar/Model/ICalendarCell.h"
#include "Programs/Trevalo/Calendar/Model/TCalendar.h"

#include <QWidget>

class QMouseEvent;

namespace Vaskel::Calendar {

// What a cell is: its kind decides how it draws its items.
enum CellKind { cell_day = 0, cell_week_day = 1, cell_month_row = 2, cell_year_month = 3 };

class TfraCalendarBaseFrame : public QWidget, public ICalendarCell {
    Q_OBJECT

public:
    TfraCalendarBaseFrame(QWidget* owner, TCalendar* calendar, int cellKind);
    ~TfraCalendarBaseFrame() override;

    virtual void SetState(bool selected) = 0;
    // Draws one item; an item outside the cell's range is skipped.
    virtual void AddItems(const CalendarItemAbs& item) = 0;
    virtual void ClearTree() = 0;

    bool IsSelected() const override { return m_selected; }
    SwToolkit::TDateTime StartDate() const override { return m_startDate; }
    SwToolkit::TDateTime EndDate() const override { return m_endDate; }
    void Select(bool selected) override { SetState(selected); }

    int CellKind() const { return m_cellKind; }

    // Asks the calendar frame for `tag` periods.
    void OnMenuClick(int tag);
    // Stores the cell's date as the calendar's date and asks, once the
    // current mouse event is over, for the zoom into it.
    void CellDblClick();
    // Draws the items of the cell's range from the controller's list.
    void Redraw();

protected:
    void WatchMouse(QWidget* control);
    virtual void MousePressed(QWidget* control, QMouseEvent* event) = 0;
    virtual void MouseReleased(QWidget* control, QMouseEvent* event) { (void)control, (void)event; }
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Anchors the cell on the range, both ends included.
    void SetRange(SwToolkit::TDateTime start, SwToolkit::TDateTime end);
    CalendarTime StartTime() const { return m_startTime; }
    CalendarTime EndTime() const { return m_endTime; }
    // Whether the item starts inside the cell's range.
    bool InRange(const CalendarItemAbs& item) const;

    TCalendar* m_calendar;   // not owned
    bool m_selected = false;
    SwToolkit::TDateTime m_startDate = 0;
    SwToolkit::TDateTime m_endDate = 0;
    int m_cellKind;

private:
    CalendarTime m_startTime = 0;   // m_startDate and m_endDate as calendar times
    CalendarTime m_endTime = 0;

    class ItemsAdapter : public TCalendar::ContentsModel::Observer {
    public:
        explicit ItemsAdapter(TfraCalendarBaseFrame* frame) : m_frame(frame) {}
        void Notify(const TCalendar::ContentsModel::Event&) override { m_frame->Redraw(); }

    private:
        TfraCalendarBaseFrame* m_frame;
    };

    ItemsAdapter m_adapter {this};
};

} // namespace Vaskel::Calendar
