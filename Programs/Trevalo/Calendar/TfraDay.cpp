/*
 * Shows one day as a date caption over a tree of its items and lets the user select either days or
 * items. Presses on the caption go through DateMouseDown, releases over the tree through
 * TreeMouseUp, and moves of the current row through tmrDay to tmrDayTimer. Each path first hands
 * m_multiSelect to the shared TSelectionHolder and asks CanSelect for its kind, and goes on only
 * if that is granted. Days are then selected through the view holder, which leads to SetState, and
 * items are reported by PublishItemSelected. OnMultiMode keeps the mode that all these paths read.
 */
#include "Programs/Trevalo/Calendar/TfraDay.h"

#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/Calendar/CalendarCaptions.h"
#include "Programs/Trevalo/Calendar/CalendarContexts.h"
#include "Programs/Trevalo/Calendar/CalendarTree.h"
#include "Programs/Trevalo/Calendar/Model/CalendarPeriods.h"
#include "Programs/Trevalo/Calendar/Model/TSelectionHolder.h"
#include "Programs/Trevalo/Common/ShellHolders.h"

#include <QDate>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace Vaskel::Calendar {
namespace {

// The value is 0xEEEEEE, the same in all three channels, so the byte order of red and blue makes
// no difference.
constexpr int g_daySelectedColour = 15658734;   // light grey
constexpr int g_dayTimerMs = 150;
constexpr unsigned char g_kindDays = 1;
constexpr unsigned char g_kindItems = 2;

TSelectionHolder& Selection()
{
    return TSelectionHolder::Instance();
}

SelectMode ModeOf(Qt::KeyboardModifiers modifiers)
{
    // Ctrl is tested first, so Ctrl and Shift together toggle.
    if (modifiers & Qt::ControlModifier)
        return select_toggle;
    if (modifiers & Qt::ShiftModifier)
        return select_range;
    return select_single;
}

} // namespace

TfraDay::TfraDay(QWidget* owner, TCalendar* calendar, int cellKind, TCalendarViewHolder* holder)
    : TfraCalendarBaseFrame(owner, calendar, cellKind), m_holder(holder),
      m_multiModeObserver(this, &TfraDay::MultiModeChanged), m_clearObserver(this, &TfraDay::SelectionsCleared)
{
    setObjectName(QStringLiteral("TfraDay"));
    pnlTopLine = new QFrame(this);
    pnlTopLine->setObjectName(QStringLiteral("pnlTopLine"));
    pnlTopLine->setFixedHeight(1);
    pnlTopLine->setAutoFillBackground(true);
    pnlTopLine->setStyleSheet(QStringLiteral("background-color: palette(mid);"));

    pnlDate = new QLabel(QStringLiteral(" 1.1.2004"), this);
    pnlDate->setObjectName(QStringLiteral("pnlDate"));
    pnlDate->setAutoFillBackground(true);
    pnlDate->setMinimumHeight(17);
    // The caption is chosen to fit the width, so the width is the cell's.
    pnlDate->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    m_dayTree = new CalendarTree(this);
    m_dayTree->setObjectName(QStringLiteral("m_dayTree"));
    m_dayTree->setColumnCount(3);
    m_dayTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_dayTree->setAutoFillBackground(true);
    for (int column : {DayNameColumn, DayImageColumn, DayAthleteColumn})
        m_dayTree->header()->setSectionResizeMode(column, QHeaderView::Fixed);
    // The cell's own minimum holds the date and two items; the tree's
    // scroll bar must not ask for more and squeeze the date.
    m_dayTree->setMinimumSize(16, 16);
    m_dayTree->setColumnWidth(DayImageColumn, m_dayTree->ImageColumnWidth(18));
    // A narrow day ends the item's name in "…" and shows its athlete where
    // room is left.
    m_dayTree->SetElasticColumns(DayNameColumn, DayAthleteColumn);
    m_dayTree->SetDroppableColumn(DayImageColumn);
    m_dayTree->CanSelectRow = [](QTreeWidgetItem*) { return Selection().CanSelect(g_kindItems); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlTopLine);
    layout->addWidget(pnlDate);
    layout->addWidget(m_dayTree, 1);

    WatchMouse(pnlDate);
    WatchMouse(m_dayTree->viewport());
    // Keys arrive at the tree itself but mouse events at its viewport, so each needs its own
    // watching.
    m_dayTree->installEventFilter(this);
    connect(m_dayTree, &QTreeWidget::currentItemChanged, this, [this] {
        // Restarted on every move, so only the last of a run of moves ticks.
        tmrDay->Stop();
        tmrDay->Start();
    });
    // The handler above uses tmrDay, but the tree is still empty and cannot change its current
    // item before the timer is made here.
    tmrDay = MakeCellTimer(g_dayTimerMs, [this] { tmrDayTimer(); });
    Colour(Ui::clWhite);
}

// The timer and the tree's signals are cut off first, so that neither can call into a cell that is
// half destroyed. ClearTree calls ItemsChanged here too, so whatever that function captured must
// outlive the cell.
TfraDay::~TfraDay()
{
    tmrDay->Stop();
    m_dayTree->disconnect(this);
    ClearTree();
}

void TfraDay::SetActiveDate(SwToolkit::TDateTime date)
{
    Ui::ShowErrors("TfraDay::SetActiveDate ", [&] {
        // The old rows belong to the old range, so they go before it changes. The tree stays empty
        // until AddItems is called for the new day.
        ClearTree();
        SetRange(StartOfDay(date), EndOfDay(date));
        const QDate day = Ui::ToQDateTime(date).date();
        const QLocale locale;
        // In English, Thursday 1 January 2004 gives " Thu " with the short date, then " Thu 1",
        // then " T 1". FitDateCaption relies on this order, longest first.
        const QString weekday = QStringLiteral(" ") + locale.toString(day, QStringLiteral("ddd")) + QStringLiteral(" ");
        const QString narrow = QStringLiteral(" ") + locale.dayName(day.dayOfWeek(), QLocale::NarrowFormat) +
                               QStringLiteral(" ");
        // A narrow day keeps its weekday: short with the date, short or
        // narrow with the day of the month.
        m_dateCaptions = {weekday + locale.toString(day, QLocale::ShortFormat), weekday + QString::number(day.day()),
                          narrow + QString::number(day.day())};
        pnlDate->setToolTip(locale.toString(day, QLocale::LongFormat));
        FitDateCaption();
    });
}

void TfraDay::SetState(bool selected)
{
    Ui::ShowErrors("TfraDay::SetState ", [&] {
        m_selected = selected;
        if (selected) {
            // A selected day shows no selected rows of its own. ClearSelectionsEvent does not do
            // this for the cell that sent it, so it is done here.
            m_dayTree->clearSelection();
            PublishEvent<SetDateEvent>(m_startDate);
            Colour(g_daySelectedColour);
        } else {
            Colour(Ui::clWhite);
        }
        // During a Shift range the holder sends the whole range at once.
        if ((!selected && !m_multiSelect) || m_multiMode == multi_range)
            return;
        // A plain click arrives with m_multiSelect false and !selected false. A day toggled off in
        // multi-selection sends true and true. A plain deselect has returned above and is not
        // reported.
        PublishEvent<DateSelectedEvent>(DateSelectedData {StartTime(), EndTime(), m_multiSelect, !selected});
    });
}

void TfraDay::AddItems(const CalendarItemAbs& item)
{
    Ui::ShowErrors(" TfraDay::AddItems ", [&] {
        if (!InRange(item))
            return;
        {
            // The block ends the context's life before ItemsChanged runs, so a height asked for
            // there is measured after the context has finished with the tree.
            DayContext context(item, m_dayTree);
        }
        if (ItemsChanged)
            ItemsChanged();
    });
}

void TfraDay::ClearTree()
{
    Ui::ShowErrors("TfraDay::ClearTree ", [&] {
        // Emptying the tree is no move of the user's: the timer stays put.
        const QSignalBlocker blocker(m_dayTree);
        m_dayTree->clear();
        if (ItemsChanged)
            ItemsChanged();
    });
}

void TfraDay::OnMultiMode(multi_mode mode)
{
    m_multiSelect = mode == multi_range || mode == multi_toggle;
    // Only switching on is passed to the shared holder at once. Switching off reaches it with the
    // next click or tick, which sets it from m_multiSelect.
    if (m_multiSelect)
        Selection().SetMultiSelect(true);
    m_multiMode = mode;
    // Every change of mode arms this again, so ClearOthers sends one clearing for the next single
    // selection.
    m_clearOthers = true;
}

void TfraDay::OnClearSelections(const void* sender)
{
    if (sender != this)
        m_dayTree->clearSelection();
}

void TfraDay::tmrDayTimer()
{
    // The tick must happen once per run of moves, so the timer is stopped before anything can
    // return early.
    tmrDay->Stop();
    QTreeWidgetItem* focused = m_dayTree->currentItem();
    Selection().SetMultiSelect(m_multiSelect);
    if (!Selection().CanSelect(g_kindItems))
        return;
    ClearOthers();
    SetItemMode(true);
    // From here the selection consists of items, so selected days are dropped.
    m_holder->DeselectAll();
    if (HeldModifiers() & Qt::ShiftModifier) {
        // Rows outside the Shift range are sent too, with their unselected state, so a row that
        // has left the range is reported as such.
        for (int i = 0; i < m_dayTree->topLevelItemCount(); ++i) {
            Selection().SetKind(g_kindItems);
            PublishItemSelected(m_dayTree->topLevelItem(i), true);
        }
        return;
    }
    Selection().SetKind(g_kindItems);
    // The tree may have been emptied since the move: then nothing is reported.
    if (focused != nullptr)
        PublishItemSelected(focused, m_multiSelect);
}

void TfraDay::MousePressed(QWidget* control, QMouseEvent* event)
{
    if (control == pnlDate)
        DateMouseDown(event->button(), event->modifiers());
}

void TfraDay::MouseReleased(QWidget* control, QMouseEvent* event)
{
    if (control == pnlDate)
        Shell::CalendarImageHolder::Instance().mouseUp = true;
    else
        TreeMouseUp(event->button(), event->modifiers(), event->position().toPoint());
}

bool TfraDay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_dayTree && event->type() == QEvent::KeyPress) {
        const Qt::KeyboardModifiers modifiers = static_cast<QKeyEvent*>(event)->modifiers();
        // The filter runs before the tree handles the key, so the mode is published before the key
        // can move the current row. Shift is tested first here, so Ctrl and Shift together give a
        // range. A key without either ends the multi-selection.
        PublishMultiMode(modifiers & Qt::ShiftModifier     ? multi_range
                         : modifiers & Qt::ControlModifier ? multi_toggle
                                                           : multi_none);
    } else if (watched == m_dayTree && event->type() == QEvent::KeyRelease) {
        PublishMultiMode(multi_none);
    }
    return TfraCalendarBaseFrame::eventFilter(watched, event);
}

void TfraDay::resizeEvent(QResizeEvent* event)
{
    TfraCalendarBaseFrame::resizeEvent(event);
    FitDateCaption();
}

QSize TfraDay::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // The narrowest caption: a weekday's narrow name and a two-digit day.
    int narrowest = 0;
    for (int weekday = 1; weekday <= 7; ++weekday)
        narrowest = std::max(narrowest, metrics.horizontalAdvance(QStringLiteral(" ") +
                                                                  QLocale().dayName(weekday, QLocale::NarrowFormat) +
                                                                  QStringLiteral(" 30")));
    const int caption = narrowest + 2 * pnlDate->margin() + 4;
    // An item: its image and the first characters of its name with "…"
    // (the image of its kind gives way). No more: a week of three such days
    // stays inside the default column even beside the scroll bar it shows
    // when the column is too low for it.
    const int item = m_dayTree->ImageColumnWidth(0) + metrics.horizontalAdvance(QStringLiteral("00\u2026")) + 8;
    const int row = std::max(metrics.height(), m_dayTree->iconSize().height()) + 4;
    const int date = std::max(pnlDate->minimumHeight(), pnlDate->sizeHint().height());
    // With a top line of 1, a caption of 17 and text and icons of 16, the row is 16 + 4 = 20 and
    // the height 1 + 17 + 20 + 4 = 42.
    return {std::max(caption, item), pnlTopLine->height() + date + row + 4};
}

// Uses the same caption height as minimumSizeHint, but the whole list in place of one row.
int TfraDay::NeededHeight() const
{
    const int date = std::max(pnlDate->minimumHeight(), pnlDate->sizeHint().height());
    return pnlTopLine->height() + date + m_dayTree->ListHeight();
}

void TfraDay::FitDateCaption()
{
    // There are no captions before the first SetActiveDate, and the constructor's text stays. A
    // width of 60 with a margin of 3 leaves 60 - 6 - 2 = 52 for the text.
    if (!m_dateCaptions.isEmpty())
        pnlDate->setText(LongestFitting(m_dateCaptions, pnlDate->fontMetrics(), width() - 2 * pnlDate->margin() - 2));
}

void TfraDay::DateMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // Any button but the left one opens the menu and leaves the selection as it is.
    if (button != Qt::LeftButton) {
        ShowPopup();
        return;
    }
    Selection().SetMultiSelect(m_multiSelect);
    if (!Selection().CanSelect(g_kindDays))
        return;
    // The event carries this cell as its sender, and OnClearSelections skips the sender. The
    // cell's own rows are cleared in SetState once the day is selected.
    PublishEvent<ClearSelectionsEvent>(static_cast<const void*>(this));
    SetItemMode(false);
    ClickDay(modifiers);
}

void TfraDay::TreeMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position)
{
    // An active timer means that the current row has just moved. Its tick will report the
    // selection, so the release must not report it a second time.
    if (tmrDay->IsActive()) {
        if (button == Qt::RightButton)
            ShowPopup();
        return;
    }
    bool& mouseUp = Shell::CalendarImageHolder::Instance().mouseUp;
    if (!mouseUp) {
        // The release that ends a double click.
        mouseUp = true;
        return;
    }
    // The tree sees keys only while it has the focus, so the mode is matched here to the modifiers
    // of the release. With Ctrl held and no multi-selection on, multi_toggle is published.
    const bool held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
    if (!held && m_multiSelect)
        PublishMultiMode(multi_none);
    else if (held && !m_multiSelect)
        PublishMultiMode(modifiers & Qt::ControlModifier ? multi_toggle : multi_range);
    ClearOthers();

    QTreeWidgetItem* row = m_dayTree->itemAt(position);
    if (row == nullptr) {
        // A left click below the last row counts as a click on the day. A right click there opens
        // the menu only if the day is selected.
        if (button == Qt::LeftButton) {
            Selection().SetMultiSelect(m_multiSelect);
            if (Selection().CanSelect(g_kindDays)) {
                SetItemMode(false);
                ClickDay(modifiers);
            }
        } else if (button == Qt::RightButton && m_selected) {
            ShowPopup();
        }
        return;
    }
    Selection().SetMultiSelect(m_multiSelect);
    if (Selection().CanSelect(g_kindItems)) {
        SetItemMode(true);
        m_holder->DeselectAll();
        if (m_multiMode == multi_range) {
            // In a range each row is sent with its own state, otherwise just the row under the
            // mouse.
            for (int i = 0; i < m_dayTree->topLevelItemCount(); ++i)
                PublishItemSelected(m_dayTree->topLevelItem(i), m_multiSelect);
        } else {
            PublishItemSelected(row, m_multiSelect);
        }
        Selection().SetKind(g_kindItems);
    }
    if (button == Qt::RightButton)
        ShowPopup();
}

void TfraDay::ClickDay(Qt::KeyboardModifiers modifiers)
{
    m_holder->Click(this, ModeOf(modifiers));
    Selection().SetKind(g_kindDays);
}

void TfraDay::SetItemMode(bool items)
{
    QPalette palette = m_dayTree->palette();
    // With days selected, the highlight takes the colour of a selected day, so a highlighted row
    // does not stand out from the grey cell. With items selected it takes the button colour.
    const QColor highlight = items ? palette.color(QPalette::Button) : Ui::ToQColor(g_daySelectedColour);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, palette.color(QPalette::ButtonText));
    m_dayTree->setPalette(palette);
}

void TfraDay::ShowPopup()
{
    Selection().ShowPopup(m_calendar->Selected(), StartTime());
}

void TfraDay::PublishItemSelected(const QTreeWidgetItem* row, bool add)
{
    // The event carries the address of this local item, so a receiver must copy what it wants to
    // keep. The row must not be null, which the callers check or rule out by their loop bounds.
    const TreeItem item {row->data(DayNameColumn, ItemIdRole).toInt(), row->data(DayNameColumn, ItemTypeRole).toInt()};
    PublishEvent<ItemSelectedEvent>(ItemSelectedData {&item, add, row->isSelected()});
}

void TfraDay::PublishMultiMode(multi_mode mode)
{
    PublishEvent<SetMultiselectEvent>(mode);
}

// After a multi-selection ends, the first plain click clears the other cells and the second one
// sends nothing, until the mode changes again.
void TfraDay::ClearOthers()
{
    if (m_multiSelect || !m_clearOthers)
        return;
    // The first single selection after a multi-selection starts afresh.
    m_clearOthers = false;
    PublishEvent<ClearSelectionsEvent>(static_cast<const void*>(this));
}

void TfraDay::Colour(int color)
{
    for (QWidget* control : {static_cast<QWidget*>(pnlDate), static_cast<QWidget*>(m_dayTree->viewport())}) {
        QPalette palette = control->palette();
        // The label paints its background from Window and the tree's viewport from Base, so
        // setting both roles lets one loop serve the two.
        palette.setColor(QPalette::Window, Ui::ToQColor(color));
        palette.setColor(QPalette::Base, Ui::ToQColor(color));
        control->setPalette(palette);
        control->setAutoFillBackground(true);
    }
}

} // namespace Vaskel::Calendar
