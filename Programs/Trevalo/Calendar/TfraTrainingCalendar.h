#pragma once
// TfraTrainingCalendar: the calendar frame the application makes. Adds the
// context menus (logs, planned sessions, a mixed selection, a day, nothing
// selected) and the action menu behind the actions image, opened when the
// calendar's selection holder asks for a popup; deletes the selected items
// after a question; shows one to four periods; hides the athletes button
// while the team features are off.
//
// The data module is set by the main window after construction; deleting
// does nothing until then. Main thread; owned by its Qt parent.
#include "Programs/Trevalo/Calendar/TfraCalendar.h"

#include <functional>
#include <vector>

class QAction;
class QMenu;

namespace Vaskel {
class TTrData;
namespace BuilderToolkit {
template <class Control>
class TControlVisibleAdapter;
}
} // namespace Vaskel

namespace Vaskel::Calendar {

class CalendarMenuAdapter;
class MenuViewCountAdapter;

class TfraTrainingCalendar : public TfraCalendar {
    Q_OBJECT

public:
    TfraTrainingCalendar(QWidget* owner, const QList<QIcon>& images);
    ~TfraTrainingCalendar() override;

    // The popup operations the selection holder's requests lead to.
    void PopupShowMenu();
    void PopupDayMenu(CalendarTime day);
    void PopupItemMenu(const CalendarItems& items);
    void PopupTypeMenu(int type);
    void PopupActionMenu();
    void PopupActionMenuForDay(CalendarTime day);
    void PopupActionMenuForItems(const CalendarItems& items);

    TTrData* m_dataModule = nullptr;   // not owned; set by the main window
    // Opens a menu at the mouse cursor; tests record instead.
    std::function<void(QMenu* menu)> OpenMenu;

    QMenu* popLogs;
    QAction* plGraph;
    QAction* plPreview;
    QAction* plPrint;
    QAction* plDelete;
    QMenu* popPlans;
    QAction* ppSendTo;
    QAction* ppDelete;
    QMenu* popLogsPlans;
    QAction* plpDelete;
    QMenu* popAction;
    QAction* paGraph;
    QAction* paPreview;
    QAction* paPrint;
    QAction* paSchedulePlan;
    QAction* paScheduleProgram;
    QAction* paSendLogbook;
    QAction* paDelete;
    QMenu* paShow;
    QMenu* popDay;
    QAction* pdSchedulePlan;
    QAction* pdScheduleProgram;
    QMenu* pdShow;
    QMenu* popShow;
    QMenu* psShow;

    const CalendarItems& PopupItems() const { return m_popupItems; }
    SwToolkit::TDateTime PopupDay() const { return m_popupDay; }

signals:
    // The print entries: the log report of the calendar's selected logs
    // (their ids; the printable logs only), not of the tree's selection.
    void PrintRequested(const std::vector<int>& logIds, bool preview);

public slots:
    void DeleteItems();
    void PrintLog();
    void PrintPreview();

private:
    class PopupAdapter;

    void BuildMenus();
    QMenu* ShowMenu(QMenu* parent, const char* name, const char* prefix);
    void DisableActions();
    void EnableByType(int type);
    // The items' one type; -1 for none, -2 for several.
    static int CommonType(const CalendarItems& items);
    // The ids of the printable logs among the calendar's selected items.
    std::vector<int> SelectedPrintableLogs() const;

    std::unique_ptr<PopupAdapter> m_popupAdapter;
    std::vector<std::unique_ptr<CalendarMenuAdapter>> m_captionAdapters;
    std::vector<std::unique_ptr<MenuViewCountAdapter>> m_countAdapters;
    std::unique_ptr<BuilderToolkit::TControlVisibleAdapter<QToolButton>> m_athletesVisible;
    CalendarItems m_popupItems;
    SwToolkit::TDateTime m_popupDay = 0;
};

} // namespace Vaskel::Calendar
