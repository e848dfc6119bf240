#pragma once
// TfraCalendar: the calendar in the main window's left column. Owns the
// calendar controller and one view strategy at a time (day, week, month or
// year), keeps the view mode, the periods shown and the date the view is
// anchored on, and carries the calendar's own controls: the navigation bar
// (steps and view buttons), the show-date bar, the tree and calendar
// buttons, the athlete and activity filter buttons and the actions image.
// The application makes its subclass TfraTrainingCalendar.
//
// Stores the item-type images for the cells (CalendarImageHolder) before
// any cell is made. Main thread; owned by its Qt parent.
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/Ui/BaseFrame.h"
#include "Programs/Trevalo/Calendar/Model/TCalendar.h"

#include <QIcon>
#include <QList>

#include <memory>

class QButtonGroup;
class QHBoxLayout;
class QDateEdit;
class QLabel;
class QScrollArea;
class QToolButton;

namespace Vaskel::Calendar {

class TfraCalendarStrategy;

class TfraCalendar : public Ui::TfraBaseFrame {
    Q_OBJECT

public:
    TfraCalendar(QWidget* owner, const QList<QIcon>& images);
    ~TfraCalendar() override;

    // 0 day, 1 week, 2 month, 3 year: a new strategy of that mode.
    void SetViewMode(int mode);
    // 1 to 4 periods.
    void SetViewCount(int count);
    // Loads the items again; clearFilters drops the athlete and activity
    // filters first.
    void Reload(bool clearFilters);

    int ViewMode() const { return m_viewMode; }
    int ViewCount() const { return m_viewCount; }
    SwToolkit::TDateTime ShowDate() const { return m_showDate; }
    TfraCalendarStrategy* Strategy() const { return m_strategy.get(); }
    TCalendar* Calendar() const { return m_calendar.get(); }

    QLabel* imgActions = nullptr;
    // The periods scroll in a pane smaller than they need to read whole.
    QScrollArea* scrViews;
    QToolButton* btnGoTreeMode;
    QToolButton* btnGoCalendarMode;
    QToolButton* btnShowDate;
    QToolButton* btnAthletes;
    QToolButton* btnActivities;
    QWidget* pnlShowDate;
    QLabel* lblShowDate;
    QDateEdit* dxShowDate;
    QToolButton* btnGo;
    QWidget* pnlNavigation;
    QToolButton* btnDayView;
    QToolButton* btnWeekView;
    QToolButton* btnMonthView;
    QToolButton* btnYearView;
    QToolButton* btnPrev;
    QToolButton* btnNext;

public slots:
    void IncDate();
    void DecDate();
    void ModeButtonClick(int tag);
    void btnShowDateClick();
    void dxShowDateDateChange();
    void btnGoTreeModeClick();
    void btnAthletesClick();
    void btnActivitiesClick();
    void imgActionsMouseDown();

protected:
    void AfterFrameResize(QObject* sender) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void CreateStrategy();
    void ArrangeBody();
    void ArrangeNavigation();
    // The filters and the actions beside the view commands, or in a second
    // row of their own where the frame is too narrow for one.
    void ArrangeCommands();
    // Whether the bar is too narrow for the view buttons and the steps in
    // one row: the steps then go to a row of their own below.
    bool StepsBelow() const;
    void PressViewButton();
    void OnSetDate(const SetDateEvent& event) { m_showDate = event.Value(); }
    void OnChangeViewCount(const ChangeViewCountEvent& event) { SetViewCount(event.Value()); }
    void OnDblClick(const CalendarDblClickEvent& event);

    int m_viewCount = 1;
    std::unique_ptr<TfraCalendarStrategy> m_strategy;
    unsigned char m_viewMode = 1;
    // Keeps a filter button down while its filter is on.
    class FilterButtonAdapter;
    std::unique_ptr<FilterButtonAdapter> m_athleteButton;
    std::unique_ptr<FilterButtonAdapter> m_activityButton;
    SwToolkit::TDateTime m_showDate = 0;
    std::unique_ptr<TCalendar> m_calendar;
    QButtonGroup* m_viewButtons = nullptr;
    QHBoxLayout* m_filterRow = nullptr;   // the filters and the actions
    QHBoxLayout* m_secondRow = nullptr;   // holds them in a narrow frame

    template <class E>
    using Proxy = SwToolkit::TValueEventObserverProxy<TfraCalendar, E>;
    std::unique_ptr<Proxy<SetDateEvent>> m_setDate;
    std::unique_ptr<Proxy<ChangeViewCountEvent>> m_changeViewCount;
    std::unique_ptr<Proxy<CalendarDblClickEvent>> m_dblClick;
};

} // namespace Vaskel::Calendar
