/*
 * Keeps four period views on one date and shows the first m_viewCount of them side by side.
 * ShowDate is the centre: it turns a date into anchors, stores one as m_date, hands one to each
 * view and publishes the range to announce. Shift and SetDate pass through it, and SetViewCount
 * only changes how many views are visible. Selecting is done by publishing a DateSelectedEvent
 * with the shown range, while the holder is asked to drop what was selected. Construct has to run
 * from the subclass constructor, because the pure virtual CreateView and AnchorView cannot be
 * reached from this class's own constructor.
 */
#include "Programs/Trevalo/Calendar/TfraCalendarStrategy.h"

#include "Common/Ui/MessageBox.h"
#include "Common/Ui/ResCaption.h"
#include "Programs/Trevalo/Calendar/CalendarTexts.h"
#include "Programs/Trevalo/Calendar/Model/CalendarLayout.h"
#include "Programs/Trevalo/Common/MainFormEvents.h"

#include <QEvent>
#include <QFrame>
#include <QVBoxLayout>

namespace Vaskel::Calendar {
namespace {

constexpr int g_bevelWidth = 3;

} // namespace

TfraCalendarStrategy::TfraCalendarStrategy(QWidget* owner, TCalendar* calendar, CalendarViewMode mode)
    : QWidget(owner), m_calendar(calendar), m_mode(mode), m_holder(std::make_unique<TCalendarViewHolder>())
{
    const char* const panels[4] {"pnlFirst", "pnlSecond", "pnlThird", "pnlFourth"};
    for (int i = 0; i < 4; ++i) {
        Panels[i] = new QWidget(this);
        Panels[i]->setObjectName(QString::fromLatin1(panels[i]));
        auto* layout = new QVBoxLayout(Panels[i]);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    const char* const bevels[3] {"bvlOne", "bvlTwo", "bvlThree"};
    for (int i = 0; i < 3; ++i) {
        Bevels[i] = new QFrame(this);
        Bevels[i]->setObjectName(QString::fromLatin1(bevels[i]));
        Bevels[i]->setFrameStyle(QFrame::Panel | QFrame::Raised);
        Bevels[i]->hide();
    }
}

// The views must go in the destructor body, while m_holder still exists. Left to QWidget as
// children, they would be deleted only after the members, the holder among them, were gone.
TfraCalendarStrategy::~TfraCalendarStrategy()
{
    Ui::ShowErrors("CalendarStrategy::Destructor ", [this] { DestroyViews(); });
}

void TfraCalendarStrategy::Construct(SwToolkit::TDateTime date, int singular, int plural)
{
    const char* const prefix[4] {"Day_", "Week_", "Month_", "Year_"};
    // Hidden periods get their view too, so a later SetViewCount needs to build nothing.
    for (int i = 0; i < 4; ++i) {
        QWidget* view = CreateView(i);
        view->setObjectName(QString::fromLatin1(prefix[m_mode]) + QString::number(i + 1));
        Panels[i]->layout()->addWidget(view);
        m_views[static_cast<std::size_t>(i)] = view;
    }
    ShowDate(date);
    SetCountTexts(singular, plural);
    ArrangeViews();
    PublishEvent<ValueEvents::ChangeMainMenuVisibilityEvent>(
        ValueEvents::ChangeMainMenuVisibility {true, static_cast<int>(m_mode), false});
}

void TfraCalendarStrategy::DestroyViews()
{
    // The holder forgets the cells before they go.
    m_holder->Clear();
    // The slot is emptied before the delete starts, so View() cannot return a view that is being
    // destroyed.
    for (int i = 3; i >= 0; --i)
        delete std::exchange(m_views[static_cast<std::size_t>(i)], nullptr);
}

void TfraCalendarStrategy::ShowDate(SwToolkit::TDateTime date)
{
    if (m_mode == view_year)
        m_holder->DeselectAll();
    const StrategyAnchors anchors = AnchorStrategy(m_mode, date);
    // Later steps and ranges count from the stored anchor, not from the date passed in.
    m_date = anchors.Stored;
    for (int i = 0; i < 4; ++i)
        AnchorView(i, anchors.Views[static_cast<std::size_t>(i)]);
    PublishEvent<OnSetDayEvent>(
        OnSetDayData {anchors.Announced.From, anchors.Announced.To, static_cast<char>(m_mode)});
    if (m_mode == view_week)
        SelectShownRange();
}

void TfraCalendarStrategy::SetViewCount(int count)
{
    // Out of range counts are pulled in: 0 becomes 1 and 7 becomes 4. The minimum width depends on
    // the count, hence updateGeometry.
    m_viewCount = std::clamp(count, 1, 4);
    updateGeometry();
    ArrangeViews();
    SelectShownRange();
}

void TfraCalendarStrategy::Shift(int periods)
{
    // The year is left out because its ShowDate deselects by itself.
    if (m_mode != view_year)
        m_holder->DeselectAll();
    ShowDate(ShiftDate(m_mode, m_date, periods));
    PublishDate();
    // The week's ShowDate has selected its range already.
    if (m_mode != view_week)
        SelectShownRange();
}

void TfraCalendarStrategy::SelectShownRange()
{
    const TimeRange range = ShownRange(m_mode, m_date, m_viewCount);
    // The two flags say that the range neither adds to an earlier selection nor takes anything out
    // of it.
    PublishEvent<DateSelectedEvent>(DateSelectedData {range.From, range.To, false, false});
}

void TfraCalendarStrategy::SetDate(SwToolkit::TDateTime date)
{
    m_holder->DeselectAll();
    ShowDate(date);
}

void TfraCalendarStrategy::ArrangeViews()
{
    const StrategyLayout layout = ArrangeStrategy(width(), m_viewCount, g_bevelWidth);
    for (int i = 0; i < 4; ++i) {
        const Span& span = layout.Panels[static_cast<std::size_t>(i)];
        Panels[i]->setGeometry(span.Pos, 0, span.Size, height());
        Panels[i]->setVisible(span.Visible);
    }
    for (int i = 0; i < 3; ++i) {
        const Span& span = layout.Bevels[static_cast<std::size_t>(i)];
        Bevels[i]->setGeometry(span.Pos, 0, span.Size, height());
        Bevels[i]->setVisible(span.Visible);
    }
    // The model counts from 0, like ViewCountCaptions: one shown period is stored as 0, four as 3.
    CommonModels::Instance().ViewCountModel.SetValue(m_viewCount - 1);
}

QSize TfraCalendarStrategy::minimumSizeHint() const
{
    QSize view(0, 0);
    for (int i = 0; i < m_viewCount; ++i)
        if (const QWidget* panel = Panels[static_cast<std::size_t>(i)])
            view = view.expandedTo(panel->minimumSizeHint());
    // The bevels and their gaps between the periods; with four periods the
    // first one gives up their room once more.
    const int bevels = (m_viewCount - 1) * (g_bevelWidth + 2) * (m_viewCount == 4 ? 2 : 1);
    // A bevel takes 3 + 2 = 5 pixels, so one period adds 0, two add 5, three add 10 and four add 3
    // * 5 * 2 = 30.
    return {m_viewCount * view.width() + bevels, view.height()};
}

void TfraCalendarStrategy::PublishDate()
{
    PublishEvent<SetDateEvent>(m_date);
}

void TfraCalendarStrategy::SetCountTexts(int singular, int plural)
{
    const int counts[4] {StrOne, StrTwo, StrThree, StrFour};
    for (int i = 0; i < 4; ++i)
        CommonModels::Instance().ViewCountCaptions[i].SetValue(
            Ui::FromQString(Ui::ResCaption(counts[i]) + QStringLiteral(" ") + Ui::ResCaption(i == 0 ? singular : plural)));
}

bool TfraCalendarStrategy::event(QEvent* event)
{
    // A period that needs another size (a month row given more items) tells
    // the scroll area around the views.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::event(event);
}

void TfraCalendarStrategy::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ArrangeViews();
}

} // namespace Vaskel::Calendar
