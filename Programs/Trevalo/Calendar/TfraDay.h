#pragma once
// TfraDay: the day cell of the day and week views. Lists the day's logs
// and planned sessions as rows, lets the user select the whole day (click
// on the date header or the empty area) or single rows, with Shift ranges
// and Ctrl toggles shared by all day cells, and asks for the calendar's
// context menu. Keyboard moves through the rows are reported once, 150 ms
// after the last one.
//
// The controller and the view holder must outlive the cell. Main thread;
// owned by its Qt parent.
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Programs/Trevalo/Calendar/CellTimer.h"
#include "Programs/Trevalo/Calendar/Model/TCalendarViewHolder.h"
#include "Programs/Trevalo/Calendar/TfraCalendarBaseFrame.h"

#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QTreeWidgetItem;

namespace Vaskel::Calendar {

class CalendarTree;

class TfraDay : public TfraCalendarBaseFrame {
    Q_OBJECT

public:
    TfraDay(QWidget* owner, TCalendar* calendar, int cellKind, TCalendarViewHolder* holder);
    ~TfraDay() override;

    // Anchors the cell on the date's whole day and empties it.
    void SetActiveDate(SwToolkit::TDateTime date);

    void SetState(bool selected) override;
    void AddItems(const CalendarItemAbs& item) override;
    void ClearTree() override;

    void OnMultiMode(multi_mode mode);
    void OnClearSelections(const void* sender);
    // The debounce timer's tick: reports the focused row.
    void tmrDayTimer();

    QFrame* pnlTopLine;
    QLabel* pnlDate;
    CalendarTree* m_dayTree;
    std::unique_ptr<ICellTimer> tmrDay;

    // Wide enough for the narrowest form of the date (the weekday's narrow
    // name and the day) and for an item's two images with a letter of its
    // name and "…", high enough for the date and an item.
    QSize minimumSizeHint() const override;
    // The height that shows the date and every item of the day.
    int NeededHeight() const;
    // Called after the day's items were added or removed.
    std::function<void()> ItemsChanged;

    bool MultiSelect() const { return m_multiSelect; }
    multi_mode MultiMode() const { return m_multiMode; }

protected:
    void MousePressed(QWidget* control, QMouseEvent* event) override;
    void MouseReleased(QWidget* control, QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The longest form of the day's caption that fits the header.
    void FitDateCaption();
    void DateMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void TreeMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
    void ClickDay(Qt::KeyboardModifiers modifiers);
    void SetItemMode(bool items);
    void ShowPopup();
    void PublishItemSelected(const QTreeWidgetItem* row, bool add);
    void PublishMultiMode(multi_mode mode);
    void ClearOthers();
    void Colour(int color);
    void MultiModeChanged(const SetMultiselectEvent& event) { OnMultiMode(event.Value()); }
    void SelectionsCleared(const ClearSelectionsEvent& event) { OnClearSelections(event.Value()); }

    TCalendarViewHolder* m_holder;   // not owned
    bool m_multiSelect = false;
    multi_mode m_multiMode = multi_none;
    bool m_clearOthers = false;
    QStringList m_dateCaptions;   // the header's captions, longest first

    SwToolkit::TValueEventObserverProxy<TfraDay, SetMultiselectEvent> m_multiModeObserver;
    SwToolkit::TValueEventObserverProxy<TfraDay, ClearSelectionsEvent> m_clearObserver;
};

} // namespace Vaskel::Calendar
