/*
 * Answers the calendar's popup requests with a context menu or the action menu, and carries out
 * the delete and print entries. A request reaches PopupAdapter through the shared popup model,
 * which picks a Popup method by the kind of selection; that method sets up the entries for the
 * items' common type and hands the menu to OpenMenu. The menus are built once and reused, so their
 * entries are adjusted before opening where they depend on the items. Deleting and printing do not
 * rely on the popup's items but ask for the current selection by an event.
 */
#include "Programs/Trevalo/Calendar/TfraTrainingCalendar.h"

#include "Common/Ui/MessageBox.h"
#include "Common/Ui/ResCaption.h"
#include "Common/Ui/ViewAdapters.h"
#include "Data/TrData.h"
#include "Programs/Trevalo/Calendar/CalendarMenuAdapters.h"
#include "Programs/Trevalo/Calendar/CalendarTexts.h"
#include "Programs/Trevalo/Common/AskForm.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"

#include <QActionGroup>
#include <QCursor>
#include <QMenu>
#include <QToolButton>

namespace Vaskel::Calendar {
namespace {

// The item type that leads to popPlans; it can be deleted but is neither a log nor printable here.
constexpr int PlanType = 9;

bool PrintableLog(int type)
{
    return type == 3 || type == 10 || type == 11;
}

// The printable types and two more, 5 and 6, which get the log menu without its Print entry.
bool Log(int type)
{
    return PrintableLog(type) || type == 5 || type == 6;
}

// Hidden entries are still created, so the pointers to them are valid and can be shown later. The
// menu owns the action.
QAction* Entry(QMenu* menu, const char* name, const char* text, bool visible = true)
{
    QAction* action = menu->addAction(QString::fromLatin1(text));
    action->setObjectName(QString::fromLatin1(name));
    action->setVisible(visible);
    return action;
}

QMenu* Menu(QWidget* owner, const char* name)
{
    auto* menu = new QMenu(owner);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

} // namespace

// Opens the menu the selection holder's popup request asks for.
class TfraTrainingCalendar::PopupAdapter : public Ui::TModelObserver<ModelToolkit::IValueModel<PopupData>> {
public:
    // Subscribes as the last step, when m_frame is already set, because Notify uses it.
    PopupAdapter(TfraTrainingCalendar* frame, ModelToolkit::IValueModel<PopupData>* model)
        : TModelObserver(model), m_frame(frame)
    {
        SubscribeModel();
    }

    void Notify(const ModelToolkit::IValueModel<PopupData>::Event&) override
    {
        // Kinds 0 and 4 concern no day or item, 1 a day, 2 and 3 items; other kinds open nothing.
        // FromActions chooses the action menu over the context menu of the same kind.
        const PopupData data = m_model->GetValue();
        switch (data.Kind) {
        case 0:
        case 4:
            data.FromActions ? m_frame->PopupActionMenu() : m_frame->PopupShowMenu();
            break;
        case 1:
            data.FromActions ? m_frame->PopupActionMenuForDay(data.Date) : m_frame->PopupDayMenu(data.Date);
            break;
        case 2:
        case 3:
            data.FromActions ? m_frame->PopupActionMenuForItems(data.Items) : m_frame->PopupItemMenu(data.Items);
            break;
        default:
            break;
        }
    }

private:
    TfraTrainingCalendar* m_frame;
};

// BuildMenus must come first, since the adapters attach to its actions. Each of the three Show
// menus gets four caption adapters, entry i bound to caption i, and one adapter for the checked
// count, which makes twelve and three in all.
TfraTrainingCalendar::TfraTrainingCalendar(QWidget* owner, const QList<QIcon>& images) : TfraCalendar(owner, images)
{
    setObjectName(QStringLiteral("fraTrainingCalendar"));
    OpenMenu = [](QMenu* menu) { menu->popup(QCursor::pos()); };
    BuildMenus();
    auto& models = CommonModels::Instance();
    m_popupAdapter = std::make_unique<PopupAdapter>(this, &models.PopupModel);
    for (QMenu* show : {paShow, pdShow, psShow}) {
        const QList<QAction*> entries = show->actions();
        for (int i = 0; i < 4; ++i)
            m_captionAdapters.push_back(std::make_unique<CalendarMenuAdapter>(entries[i], &models.ViewCountCaptions[i]));
        m_countAdapters.push_back(std::make_unique<MenuViewCountAdapter>(show, &models.ViewCountModel));
    }
    m_athletesVisible = std::make_unique<BuilderToolkit::TControlVisibleAdapter<QToolButton>>(
        btnAthletes, &ZkTools::CommonModels::Instance().EditionFlag());
    // Built again so that the new view writes its captions to the menus.
    SetViewMode(1);
}

// Drops the adapters in the reverse order of their making, before the base class destructors take
// the menus and actions they are attached to.
TfraTrainingCalendar::~TfraTrainingCalendar()
{
    m_popupItems.clear();
    m_athletesVisible.reset();
    m_countAdapters.clear();
    m_captionAdapters.clear();
    m_popupAdapter.reset();
}

// Each entry's object name equals its member's name.
void TfraTrainingCalendar::BuildMenus()
{
    popLogs = Menu(this, "popLogs");
    plGraph = Entry(popLogs, "plGraph", "Graph", false);
    plPreview = Entry(popLogs, "plPreview", "Print Preview");
    plPrint = Entry(popLogs, "plPrint", "Print", false);
    popLogs->addSeparator()->setObjectName(QStringLiteral("N1"));
    plDelete = Entry(popLogs, "plDelete", "Delete");

    popPlans = Menu(this, "popPlans");
    ppSendTo = Entry(popPlans, "ppSendTo", "Send Plan To Logbook", false);
    ppDelete = Entry(popPlans, "ppDelete", "Delete");

    popLogsPlans = Menu(this, "popLogsPlans");
    plpDelete = Entry(popLogsPlans, "plpDelete", "Delete");

    popAction = Menu(this, "popAction");
    paGraph = Entry(popAction, "paGraph", "Graph");
    paPreview = Entry(popAction, "paPreview", "Print Preview");
    paPrint = Entry(popAction, "paPrint", "Print");
    paSchedulePlan = Entry(popAction, "paSchedulePlan", "Schedule Plan", false);
    paScheduleProgram = Entry(popAction, "paScheduleProgram", "Schedule Training Program", false);
    paSendLogbook = Entry(popAction, "paSendLogbook", "Send Plan to Logbook", false);
    paDelete = Entry(popAction, "paDelete", "Delete");
    // Needs all seven action pointers set, so it stands after the last of them. The Show submenu
    // is not among them and stays usable.
    DisableActions();
    paShow = ShowMenu(popAction, "paShow", "pa");

    popDay = Menu(this, "popDay");
    pdSchedulePlan = Entry(popDay, "pdSchedulePlan", "Schedule Plan", false);
    pdScheduleProgram = Entry(popDay, "pdScheduleProgram", "Schedule Training Program", false);
    pdShow = ShowMenu(popDay, "pdShow", "pd");

    popShow = Menu(this, "popShow");
    psShow = ShowMenu(popShow, "psShow", "ps");

    // The delete entries of all menus share one slot, which works because DeleteItems fetches the
    // selection itself.
    for (QAction* remove : {plDelete, ppDelete, plpDelete, paDelete})
        connect(remove, &QAction::triggered, this, &TfraTrainingCalendar::DeleteItems);
    for (QAction* print : {plPrint, paPrint})
        connect(print, &QAction::triggered, this, &TfraTrainingCalendar::PrintLog);
    for (QAction* preview : {plPreview, paPreview})
        connect(preview, &QAction::triggered, this, &TfraTrainingCalendar::PrintPreview);
}

// Builds the One to Four submenu; the prefix keeps the object names distinct among the menus, so
// "pa" and "One" give paOne. The constructor pairs the entries with captions by position, so
// nothing else may be added before them.
QMenu* TfraTrainingCalendar::ShowMenu(QMenu* parent, const char* name, const char* prefix)
{
    QMenu* show = parent->addMenu(QStringLiteral("Show"));
    show->setObjectName(QString::fromLatin1(name));
    auto* group = new QActionGroup(show);
    const char* const words[4] {"One", "Two", "Three", "Four"};
    for (int i = 0; i < 4; ++i) {
        QAction* entry = Entry(show, (std::string(prefix) + words[i]).c_str(), words[i]);
        entry->setCheckable(true);
        group->addAction(entry);
        // Entry i asks for i + 1 periods. Connected to triggered rather than toggled, so that
        // checking an entry from code does not set the count again.
        connect(entry, &QAction::triggered, this, [this, i] { SetViewCount(i + 1); });
    }
    return show;
}

void TfraTrainingCalendar::PopupShowMenu()
{
    OpenMenu(popShow);
}

void TfraTrainingCalendar::PopupDayMenu(CalendarTime day)
{
    OpenMenu(popDay);
    m_popupDay = TimeTToDateTime(day);
}

// A mixed selection gets the menu that only deletes; an empty one (type -1) opens no menu, though
// the items are still remembered.
void TfraTrainingCalendar::PopupItemMenu(const CalendarItems& items)
{
    m_popupItems = items;
    const int type = CommonType(items);
    if (type == -2)
        OpenMenu(popLogsPlans);
    else if (type >= 0)
        PopupTypeMenu(type);
}

// popLogs serves all log types, so its optional entries are hidden anew before each use; otherwise
// Print would linger from the last log. Type 3 shows Print, type 5 does not, type 9 opens
// popPlans, and a type such as 4 opens nothing.
void TfraTrainingCalendar::PopupTypeMenu(int type)
{
    plGraph->setVisible(false);
    plPrint->setVisible(false);
    plPreview->setVisible(false);
    if (PrintableLog(type))
        plPrint->setVisible(true);
    if (Log(type))
        OpenMenu(popLogs);
    else if (type == PlanType)
        OpenMenu(popPlans);
}

void TfraTrainingCalendar::PopupActionMenu()
{
    OpenMenu(popAction);
}

// Leaves only the Show submenu usable, as no entry is enabled again for a day.
void TfraTrainingCalendar::PopupActionMenuForDay(CalendarTime day)
{
    DisableActions();
    m_popupDay = TimeTToDateTime(day);
    OpenMenu(popAction);
}

// Unlike PopupItemMenu, opens the menu in every case, since Show applies without items. A mixed
// selection can only be deleted.
void TfraTrainingCalendar::PopupActionMenuForItems(const CalendarItems& items)
{
    DisableActions();
    m_popupItems = items;
    const int type = CommonType(items);
    if (type == -2)
        paDelete->setEnabled(true);
    else if (type >= 0)
        EnableByType(type);
    OpenMenu(popAction);
}

void TfraTrainingCalendar::DeleteItems()
{
    if (m_dataModule == nullptr)
        return;
    // The event carries a pointer for its observers to fill, and the list is read as soon as the
    // call returns, so the answer must come synchronously.
    PublishEvent<GetSelectedCalendarItemsEvent>(GetSelectedItemsData {&m_popupItems});
    const std::string question = Ui::FromQString(Ui::ResCaption(StrDeleteSelected));
    // No is the default, and anything but Yes leaves the items alone. The shared question form is
    // used when there is one, otherwise a temporary one.
    int answer = Ui::mrNo;
    if (Shell::frmAsk != nullptr) {
        answer = Shell::frmAsk->YesNo(question, question);
    } else {
        Shell::TfrmAsk ask(this);
        answer = ask.YesNo(question, question);
    }
    if (answer != Ui::mrYes)
        return;
    for (const auto& item : m_popupItems)
        if (item)
            m_dataModule->DeleteItemFromCalendar(item->ID, item->Type);
    // Reloads once after the loop, not per item.
    Calendar()->LoadContents();
}

// Filters the selection by type: with items of types 3, 5 and 9 selected, only the first one's id
// is returned.
std::vector<int> TfraTrainingCalendar::SelectedPrintableLogs() const
{
    CalendarItems selected;
    PublishEvent<GetSelectedCalendarItemsEvent>(GetSelectedItemsData {&selected});
    std::vector<int> ids;
    for (const auto& item : selected)
        if (item && PrintableLog(item->Type))
            ids.push_back(item->ID);
    return ids;
}

void TfraTrainingCalendar::PrintLog()
{
    // Emitted even when no printable log is selected; receivers must expect an empty list.
    emit PrintRequested(SelectedPrintableLogs(), false);
}

void TfraTrainingCalendar::PrintPreview()
{
    emit PrintRequested(SelectedPrintableLogs(), true);
}

void TfraTrainingCalendar::DisableActions()
{
    for (QAction* action : {paGraph, paPreview, paPrint, paSchedulePlan, paScheduleProgram, paSendLogbook, paDelete})
        action->setEnabled(false);
}

// Only ever enables, so DisableActions has to run first. Type 3 gets Print and Delete, types 5 and
// 9 Delete alone.
void TfraTrainingCalendar::EnableByType(int type)
{
    if (PrintableLog(type))
        paPrint->setEnabled(true);
    if (Log(type) || type == PlanType)
        paDelete->setEnabled(true);
}

// -1 doubles as the mark for "no item seen yet", so real types must not be negative. Null items
// are skipped: types 3, null, 3 give 3, types 3, 9 give -2, and a list of nulls gives -1.
int TfraTrainingCalendar::CommonType(const CalendarItems& items)
{
    int type = -1;
    for (const auto& item : items) {
        if (!item)
            continue;
        if (type == -1)
            type = item->Type;
        else if (type != item->Type)
            return -2;
    }
    return type;
}

} // namespace Vaskel::Calendar
