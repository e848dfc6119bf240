#pragma once
// TfraCalendarMonth: one period of the month view: the month's title and
// up to six week rows (TfraCalendarPanel, cell kind 2) sharing the height
// below it. All six rows are in the view holder, the hidden ones too.
//
// The controller and the holder must outlive the view. Main thread; owned
// by its Qt parent.
#include "Programs/Trevalo/Calendar/Model/TCalendar.h"
#include "Programs/Trevalo/Calendar/Model/TCalendarViewHolder.h"

#include <QStringList>
#include <QWidget>

#include <array>

class QLabel;

namespace Vaskel::Calendar {

class TfraCalendarPanel;

class TfraCalendarMonth : public QWidget {
    Q_OBJECT

public:
    TfraCalendarMonth(QWidget* owner, TCalendar* calendar, TCalendarViewHolder* holder);
    ~TfraCalendarMonth() override;

    // Shows the month of the date.
    void SetMonth(SwToolkit::TDateTime date);
    int VisibleRows() const { return m_visibleRows; }
    TfraCalendarPanel* Row(int index) const { return m_rows[static_cast<std::size_t>(index)]; }

    QLabel* lblMonth;

    // Each shown week row as large as a row needs to read whole.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ArrangeRows();

    TCalendarViewHolder* m_holder;   // not owned
    std::array<TfraCalendarPanel*, 6> m_rows {};
    TCalendar* m_calendar;   // not owned
    SwToolkit::TDateTime m_month = 0;
    int m_visibleRows = 5;
    QStringList m_titles;   // the forms of the month's title, longest first
};

} // namespace Vaskel::Calendar
