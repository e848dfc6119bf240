#pragma once
// TfrmCalendarFilter: what the athlete and activity selection dialogs
// share: the multi-selection list with its catch-all entry ("All Athletes",
// "All activities"), the Ok and Cancel buttons, and the timer that collects
// the selection a moment after the last click or move. While Shift or Ctrl
// is held on the list, the catch-all entry and the other entries exclude
// each other. OK publishes the collected filter (a pending collection is
// done first), Cancel a reset; the close box publishes nothing.
// Main thread; made for one use and freed by the opener.
#include "Common/Ui/Form.h"
#include "Programs/Trevalo/Calendar/CellTimer.h"

#include <memory>

class QPushButton;
class QTreeWidgetItem;

namespace Vaskel::Calendar {

class CalendarTree;

class TfrmCalendarFilter : public Ui::TForm {
    Q_OBJECT

public:
    ~TfrmCalendarFilter() override;

    CalendarTree* List() const { return m_list; }
    bool MultiKey() const { return m_multiKey; }
    ICellTimer& Timer() { return *m_timer; }

    QWidget* pnlBottom;
    QPushButton* btnOk;
    QPushButton* btnCancel;

public slots:
    void btnOkClick();
    void btnCancelClick();

protected:
    TfrmCalendarFilter(QWidget* owner, const char* listName, int timerMs);

    // Whether the row is the catch-all entry.
    virtual bool IsCatchAll(const QTreeWidgetItem* row) const = 0;
    // Reads the list's selection into the filter.
    virtual void Collect() = 0;
    virtual void PublishSelection() = 0;
    virtual void PublishReset() = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool CanJoin(const QTreeWidgetItem* row) const;
    void CollectNow();

    CalendarTree* m_list;
    std::unique_ptr<ICellTimer> m_timer;
    bool m_multiKey = false;
};

} // namespace Vaskel::Calendar
