/*
 * Shows a date range as a tree of items under a strip of captions, for a week row of a month or a
 * month of the year view. SetWeek or SetMonth sets the range, markers and captions, empties the
 * tree and lays the cell out; the items then arrive through AddItems. Changes to the tree are
 * reported through ItemsChanged, so that an owner can make room by NeededHeight. A left click goes
 * to the view holder, while SetState colours the cell and publishes its date and selection.
 */
#include "Programs/Trevalo/Calendar/TfraCalendarPanel.h"

#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/Calendar/CalendarCaptions.h"
#include "Programs/Trevalo/Calendar/CalendarContexts.h"
#include "Programs/Trevalo/Calendar/CalendarTree.h"
#include "Programs/Trevalo/Calendar/CellTimer.h"
#include "Programs/Trevalo/Calendar/Model/CalendarPeriods.h"
#include "Programs/Trevalo/Calendar/Model/TSelectionHolder.h"

#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>

namespace Vaskel::Calendar {
namespace {

constexpr int g_selectedColour = 15658734;   // light grey
constexpr int g_topHeight = 18;
constexpr int g_bottomWidth = 18;

// Sets both roles because a plain panel paints its background with Window and an item view's
// viewport with Base. Without the auto fill a plain QWidget would not paint the colour.
void Fill(QWidget* control, int color)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, Ui::ToQColor(color));
    palette.setColor(QPalette::Base, Ui::ToQColor(color));
    control->setPalette(palette);
    control->setAutoFillBackground(true);
}

QLabel* MakeMarker(QWidget* parent, const char* name, QStyle::StandardPixmap pixmap)
{
    auto* marker = new QLabel(parent);
    marker->setObjectName(QString::fromLatin1(name));
    marker->setPixmap(parent->style()->standardIcon(pixmap).pixmap(12, 12));
    marker->setAlignment(Qt::AlignCenter);
    marker->hide();
    return marker;
}

QString ShortDate(SwToolkit::TDateTime date)
{
    return QLocale().toString(Ui::ToQDateTime(date).date(), QLocale::ShortFormat);
}

int DayOfMonth(SwToolkit::TDateTime date)
{
    int year = 0, month = 0, day = 0;
    SwToolkit::DecodeDate(date, year, month, day);
    return day;
}

} // namespace

TfraCalendarPanel::TfraCalendarPanel(QWidget* owner, TCalendar* calendar, int cellKind, TCalendarViewHolder* holder)
    : TfraCalendarBaseFrame(owner, calendar, cellKind), m_holder(holder)
{
    setObjectName(QStringLiteral("TfraCalendarPanel"));
    panCalendar = new QWidget(this);
    panCalendar->setObjectName(QStringLiteral("panCalendar"));
    pnlTop = new QWidget(panCalendar);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    lblWeek = new QLabel(pnlTop);
    lblWeek->setObjectName(QStringLiteral("lblWeek"));
    QFont bold = lblWeek->font();
    bold.setBold(true);
    lblWeek->setFont(bold);
    lblDate = new QLabel(pnlTop);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    imgEnd = MakeMarker(pnlTop, "imgEnd", QStyle::SP_ArrowRight);
    pnlBottom = new QWidget(panCalendar);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    imgStart = MakeMarker(pnlBottom, "imgStart", QStyle::SP_ArrowLeft);

    dxItems = new CalendarTree(panCalendar);
    dxItems->setObjectName(QStringLiteral("dxItems"));
    // The cell shows its selection by its background colour, so the tree selects no rows of its
    // own and takes no focus.
    dxItems->setSelectionMode(QAbstractItemView::NoSelection);
    dxItems->setFocusPolicy(Qt::NoFocus);
    dxItems->setColumnCount(2);
    dxItems->header()->setSectionResizeMode(SumImageColumn, QHeaderView::Fixed);
    dxItems->header()->setSectionResizeMode(SumNameColumn, QHeaderView::Fixed);
    dxItems->setColumnWidth(SumImageColumn, dxItems->ImageColumnWidth(20));
    // A narrow cell ends the names in "…" (their tool tips hold them whole)
    // and keeps the counts.
    dxItems->SetElasticColumns(SumNameColumn);
    // In a month of the year view the kinds and counts matter most.
    dxItems->SetDroppableColumn(SumImageColumn);
    // The year view's further kinds sit in child rows under their name.
    dxItems->setIndentation(cellKind == cell_year_month ? 8 : 0);

    // The tree is watched at its viewport, the widget that receives a scroll area's mouse events.
    for (QWidget* control : {panCalendar, pnlTop, static_cast<QWidget*>(lblWeek), static_cast<QWidget*>(lblDate),
                             static_cast<QWidget*>(imgEnd), pnlBottom, static_cast<QWidget*>(imgStart),
                             dxItems->viewport()})
        WatchMouse(control);
    Fill(panCalendar, Ui::clWhite);
    Fill(dxItems->viewport(), Ui::clWhite);
}

void TfraCalendarPanel::SetWeek(SwToolkit::TDateTime start, SwToolkit::TDateTime end)
{
    SwToolkit::TDateTime last = end;
    // The start marker shows when the week began in the previous month: a row from Wednesday the
    // 1st has a start of week before its start date.
    imgStart->setVisible(StartOfWeek(start) != StartOfDay(start));
    pnlBottom->show();
    const SwToolkit::TDateTime monthEnd = EndOfMonth(start);
    const bool goesOn = end > monthEnd;
    // The range is cut at the month's end, so that the next month's days are not drawn here. A
    // week from the 27th to the 2nd, in a month of 31 days, becomes 27 to 31 and shows the end
    // marker.
    if (goesOn)
        last = monthEnd;
    imgEnd->setVisible(goesOn);
    SetRange(start, last);
    lblWeek->show();
    lblWeek->setText(QString::number(IsoWeekNumber(start)));
    // A narrow row shows the days of the month alone: its title names the month.
    m_dateCaptions = {ShortDate(start) + QStringLiteral(" - ") + ShortDate(last),
                      QString::number(DayOfMonth(start)) + QStringLiteral(" - ") + QString::number(DayOfMonth(last))};
    lblDate->setToolTip(m_dateCaptions.front());
    // The old items belong to the previous range; the new ones come with the next Redraw.
    ClearTree();
    Arrange();
}

void TfraCalendarPanel::SetMonth(SwToolkit::TDateTime date)
{
    SetRange(StartOfMonth(date), EndOfMonth(date));
    imgEnd->hide();
    imgStart->hide();
    pnlBottom->show();
    lblWeek->hide();
    int year = 0, month = 0, day = 0;
    SwToolkit::DecodeDate(date, year, month, day);
    // The month's number is the sole caption, such as 5 for May, so there is no shorter form to
    // fall back to.
    m_dateCaptions = {QString::number(month)};
    lblDate->setToolTip(QString());
    ClearTree();
    Arrange();
}

void TfraCalendarPanel::SetState(bool selected)
{
    m_selected = selected;
    // The date is published on every selection, even where the check below holds back the
    // selection event.
    if (selected)
        PublishEvent<SetDateEvent>(m_startDate);
    Fill(panCalendar, selected ? g_selectedColour : Ui::clWhite);
    Fill(dxItems->viewport(), selected ? g_selectedColour : Ui::clWhite);
    // Losing the selection to a plain click is silent, and nothing is published while Shift is
    // held. A plain click publishes the range with both flags false; a Ctrl click on a selected
    // cell publishes it with both true, the last one meaning deselected.
    if ((!selected && !m_multiSelect) || (HeldModifiers() & Qt::ShiftModifier))
        return;
    PublishEvent<DateSelectedEvent>(DateSelectedData {StartTime(), EndTime(), m_multiSelect, !selected});
}

void TfraCalendarPanel::AddItems(const CalendarItemAbs& item)
{
    // Redraw's list search narrows the items, but this check decides which ones are drawn.
    if (!InRange(item))
        return;
    if (m_cellKind == cell_month_row) {
        MonthContext context(dxItems);
        item.Describe(context);
    } else if (m_cellKind == cell_year_month) {
        YearContext context(dxItems);
        item.Describe(context);
    }
    // Runs after each item, not once per Redraw, because every item may change the height the cell
    // needs.
    if (ItemsChanged)
        ItemsChanged();
}

int TfraCalendarPanel::NeededHeight() const
{
    // Uses the strip height that Arrange last set, so the result follows the label font only after
    // a layout.
    return pnlTop->height() + dxItems->ListHeight();
}

void TfraCalendarPanel::ClearTree()
{
    dxItems->clear();
    dxItems->setColumnCount(2);
    if (ItemsChanged)
        ItemsChanged();
}

void TfraCalendarPanel::MousePressed(QWidget*, QMouseEvent* event)
{
    m_multiSelect = false;
    TSelectionHolder::Instance().SetKind(0);
    if (event->button() == Qt::LeftButton) {
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        SelectMode mode = select_single;
        // Ctrl wins when both keys are held.
        if (modifiers & Qt::ControlModifier)
            mode = select_toggle;
        else if (modifiers & Qt::ShiftModifier)
            mode = select_range;
        // Must be set before Click, since SetState reads it if the holder changes this cell's
        // selection during the call.
        m_multiSelect = mode != select_single;
        m_holder->Click(this, mode);
    } else if (event->button() == Qt::RightButton) {
        // A right click leaves the holder's selection alone and opens the popup for the cell's
        // start time.
        TSelectionHolder::Instance().ShowPopup({}, StartTime());
    }
}

void TfraCalendarPanel::resizeEvent(QResizeEvent* event)
{
    TfraCalendarBaseFrame::resizeEvent(event);
    Arrange();
}

// The sums mirror the distances Arrange uses and must change with them: the left edge of 4, the
// gap of 5 after the week number and the 17 pixels of the end marker.
QSize TfraCalendarPanel::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const int labelHeight = std::max(lblWeek->sizeHint().height(), lblDate->sizeHint().height());
    const int top = std::max(g_topHeight, labelHeight + 4);
    // The week number, the days of the month and the marker that the week
    // goes on; below, a kind's image and count beside a letter of a name.
    const int week = m_cellKind == cell_year_month ? 0 : QFontMetrics(lblWeek->font()).horizontalAdvance("00") + 5;
    const int dates = metrics.horizontalAdvance(QStringLiteral("30 - 30")) + 17;
    const int strip = m_cellKind == cell_year_month ? 0 : g_bottomWidth;
    const int item = 2 * (dxItems->iconSize().width() + 4) + metrics.horizontalAdvance(QStringLiteral("0\u2026")) +
                     metrics.horizontalAdvance(QStringLiteral("000")) + 14;
    // The height leaves room for one item row. With a strip of 20, a font height of 15 and icons
    // of 16, the row takes 20 and the cell at least 44.
    const int row = std::max(metrics.height(), dxItems->iconSize().height()) + 4;
    return {std::max(4 + week + dates, strip + item), top + row + 4};
}

// Places the controls by hand, as there is no layout manager; it has to run after a change of
// size, captions or marker visibility.
void TfraCalendarPanel::Arrange()
{
    panCalendar->setGeometry(rect());
    // The labels keep their font's height: the top strip grows with it.
    const int labelHeight = std::max(lblWeek->sizeHint().height(), lblDate->sizeHint().height());
    // Labels 13 high keep the strip at 18, while labels 16 high raise it to 20.
    const int top = std::max(g_topHeight, labelHeight + 4);
    pnlTop->setGeometry(0, 0, width(), top);
    int left = 4;
    // isVisibleTo asks whether the label would show if the strip did, so the layout is right even
    // before the cell is on screen.
    if (lblWeek->isVisibleTo(pnlTop)) {
        lblWeek->setGeometry(4, (top - labelHeight) / 2, lblWeek->sizeHint().width(), labelHeight);
        // QRect::right() is the last pixel inside, hence the + 1: a label at 4 that is 14 wide has
        // its right at 17, and the date starts at 23.
        left = lblWeek->geometry().right() + 1 + 5;
    }
    const int endWidth = imgEnd->isVisibleTo(pnlTop) ? 17 : 0;
    // The date gets what the week number and a shown end marker leave: in a cell 120 wide with
    // left at 23, that is 80 with the marker and 97 without.
    const int room = std::max(0, width() - left - endWidth);
    lblDate->setGeometry(left, (top - labelHeight) / 2, room, labelHeight);
    lblDate->setText(LongestFitting(m_dateCaptions, lblDate->fontMetrics(), room - 2 * lblDate->margin()));
    imgEnd->setGeometry(width() - 17, 0, 17, top);
    const int rest = std::max(0, height() - top);
    // A month of the year view never shows the start marker: its narrow
    // cell keeps the room for the items.
    const int strip = m_cellKind == cell_year_month ? 0 : g_bottomWidth;
    pnlBottom->setGeometry(0, top, strip, rest);
    // Sits at the foot of the strip, or at its top when fewer than 16 pixels are left.
    imgStart->setGeometry(0, std::max(0, rest - 16), strip, 16);
    dxItems->setGeometry(strip, top, std::max(0, width() - strip), rest);
}

} // namespace Vaskel::Calendar
