#pragma once
// TfraCalendarStrategy: one way of showing the calendar (day, week, month
// or year). It builds four period views of its kind side by side, shows the
// first one to four of them, anchors them on a date, steps them forward or
// back and announces which range is on screen; the four strategies differ
// in the view they build and in the date arithmetic of CalendarPeriods.
//
// Made by the calendar frame through MakeCalendarStrategy, which parents
// and frees it; the controller must outlive it. Owns its view holder and
// views. Main thread.
#include "Programs/Trevalo/Calendar/Model/CalendarPeriods.h"
#include "Programs/Trevalo/Calendar/Model/TCalendar.h"
#include "Programs/Trevalo/Calendar/Model/TCalendarViewHolder.h"

#include <QWidget>

#include <array>
#include <memory>

class QFrame;

namespace Vaskel::Calendar {

class TfraCalendarStrategy : public QWidget {
    Q_OBJECT

public:
    ~TfraCalendarStrategy() override;

    // Anchors the strategy and its four views on the date and announces it.
    void ShowDate(SwToolkit::TDateTime date);
    // Shows 1 to 4 periods and selects the range they cover.
    virtual void SetViewCount(int count);
    // Moves by the number of periods (negative: back) and announces the date.
    void Shift(int periods);
    // Selects exactly the items of the visible periods.
    void SelectShownRange();
    // The user picked a date: nothing stays selected.
    void SetDate(SwToolkit::TDateTime date);
    void ArrangeViews();
    // Tells the calendar frame the strategy's date.
    void PublishDate();

    // The shown periods side by side, each as large as its view needs.
    QSize minimumSizeHint() const override;

    CalendarViewMode Mode() const { return m_mode; }
    int ViewCount() const { return m_viewCount; }
    SwToolkit::TDateTime Date() const { return m_date; }
    QWidget* View(int index) const { return m_views[static_cast<std::size_t>(index)]; }
    TCalendarViewHolder& Holder() { return *m_holder; }

    std::array<QWidget*, 4> Panels {};   // pnlFirst .. pnlFourth
    std::array<QFrame*, 3> Bevels {};    // bvlOne .. bvlThree

protected:
    TfraCalendarStrategy(QWidget* owner, TCalendar* calendar, CalendarViewMode mode);
    // Builds and anchors the views, captions the period choices and tells
    // the main form which view is shown; the subclass constructor calls it.
    void Construct(SwToolkit::TDateTime date, int singular, int plural);
    virtual QWidget* CreateView(int index) = 0;
    virtual void AnchorView(int index, SwToolkit::TDateTime date) = 0;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    TCalendar* m_calendar;   // not owned

private:
    void SetCountTexts(int singular, int plural);
    void DestroyViews();

    CalendarViewMode m_mode;
    SwToolkit::TDateTime m_date = 0;
    std::array<QWidget*, 4> m_views {};
    int m_viewCount = 1;
    std::unique_ptr<TCalendarViewHolder> m_holder;
};

// A new strategy of the mode anchored on the date, without parent.
std::unique_ptr<TfraCalendarStrategy> MakeCalendarStrategy(CalendarViewMode mode, TCalendar* calendar,
                                                           SwToolkit::TDateTime date);

} // namespace Vaskel::Calendar
