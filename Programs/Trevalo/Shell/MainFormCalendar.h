#pragma once
// TMainFormCalendar: the main form's side of the training calendar. Makes
// the calendar frame in the logbook panel behind the data tree the first
// time it is needed (the Calendar view, a view entry of the View menu,
// Frame()): until then the window shows the tree and the frame's cost is not
// paid at the login. It hands the frame the data module given at the first
// show, runs the View menu's calendar entries
// (views, periods and their captions) and answers the calendar's requests:
// its items and search lists through the data module, the switch back to
// the tree, and its selection, which it shows in the rest of the window.
//
// Owned by the main form; the menu and the panel must outlive it. Main
// thread only.
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Programs/Trevalo/Calendar/Model/CalendarEvents.h"

#include <QIcon>
#include <QList>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace Vaskel {
class TTrData;
namespace Calendar {
class TfraTrainingCalendar;
class CalendarMenuAdapter;
class MenuViewCountAdapter;
} // namespace Calendar
} // namespace Vaskel

namespace Vaskel::Shell {

class TMainMenu;

class TMainFormCalendar {
public:
    // showTree: the main form's Tree view command (the calendar's tree
    // button leads there); data: the data module, read when a request comes.
    TMainFormCalendar(TMainMenu& menu, QWidget* panel, const QList<QIcon>& images, std::function<TTrData&()> data,
                      std::function<void()> showTree);
    ~TMainFormCalendar();
    TMainFormCalendar(const TMainFormCalendar&) = delete;
    TMainFormCalendar& operator=(const TMainFormCalendar&) = delete;

    // The first show: the frame may delete from now on (passed on when the
    // frame is made later).
    void SetDataModule(TTrData* data);
    // The Calendar view command: the calendar, its filters cleared, in front.
    void ShowCalendar();
    // The Tree view command: the calendar goes behind the data tree.
    void PutBehind();

    // The frame, made now if it was not yet.
    Calendar::TfraTrainingCalendar* Frame();
    // The frame was made (it is made on first need).
    bool FrameMade() const { return m_frame != nullptr; }
    // Called with the frame once it is made (at once when it exists).
    void WhenFrameMade(std::function<void(Calendar::TfraTrainingCalendar&)> made);

private:
    void ConnectMenu();
    void OnSwitchToTree(const ::SwitchCalendarToTreeEvent& event);
    void OnSearchType(const Calendar::GetCalendarSearchItems& event);
    void OnCalendarContentsData(const Calendar::GetCalendarContentsEvent& event);
    void OnSendSelectedData(const Calendar::SendSelectedItemsEvent& event);

    TMainMenu& m_menu;
    QWidget* m_panel;
    QList<QIcon> m_images;
    TTrData* m_dataModule = nullptr;
    Calendar::TfraTrainingCalendar* m_frame = nullptr;   // a Qt child of the panel; made on first need
    std::vector<std::function<void(Calendar::TfraTrainingCalendar&)>> m_whenMade;
    std::function<TTrData&()> m_data;
    std::function<void()> m_showTree;
    std::vector<std::unique_ptr<Calendar::CalendarMenuAdapter>> m_captions;
    std::unique_ptr<Calendar::MenuViewCountAdapter> m_viewCount;

    template <class E>
    using Proxy = SwToolkit::TValueEventObserverProxy<TMainFormCalendar, E>;
    Proxy<::SwitchCalendarToTreeEvent> m_switchToTree {this, &TMainFormCalendar::OnSwitchToTree};
    Proxy<Calendar::GetCalendarSearchItems> m_searchType {this, &TMainFormCalendar::OnSearchType};
    Proxy<Calendar::GetCalendarContentsEvent> m_contents {this, &TMainFormCalendar::OnCalendarContentsData};
    Proxy<Calendar::SendSelectedItemsEvent> m_selected {this, &TMainFormCalendar::OnSendSelectedData};
};

} // namespace Vaskel::Shell
