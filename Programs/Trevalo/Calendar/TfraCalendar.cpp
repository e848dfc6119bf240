/*
 * Builds the calendar frame: a command bar, an optional date bar, the scrolled view and a
 * navigation bar, placed by hand in ArrangeBody. m_viewMode, m_viewCount and m_showDate hold the
 * state from which CreateStrategy makes the strategy, the widget inside the scroll area. A change
 * of mode replaces that widget, while steps and picked dates go to the existing one. The strategy
 * gets m_calendar by raw pointer, so the calendar must be made before it and destroyed after it.
 * Requests from outside arrive through event proxies, set up at the end of the constructor.
 */
#include "Programs/Trevalo/Calendar/TfraCalendar.h"

#include "Common/Ui/MessageBox.h"
#include "Common/Ui/ModelObserver.h"
#include "Programs/Trevalo/Calendar/Model/CalendarLayout.h"
#include "Programs/Trevalo/Calendar/Model/CalendarPeriods.h"
#include "Programs/Trevalo/Calendar/Model/TSelectionHolder.h"
#include "Programs/Trevalo/Calendar/TfraCalendarStrategy.h"
#include "Programs/Trevalo/Calendar/TfrmActivities.h"
#include "Programs/Trevalo/Calendar/TfrmAthletes.h"
#include "Programs/Trevalo/Common/ShellHolders.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>

namespace Vaskel::Calendar {
namespace {

constexpr Ui::TColor g_barColour = 9146516;
constexpr int g_buttonWidth = 23;
constexpr int g_navigationHeight = 35;
constexpr int g_showDateHeight = 40;
constexpr int g_stepFaceDarker = 160;   // per cent of the bar's colour

QToolButton* MakeButton(QWidget* parent, const char* name, const QString& hint, bool checkable)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setCheckable(checkable);
    return button;
}

// A plain child widget paints no background of its own; without autoFillBackground the palette's
// colour would not show.
void Colour(QWidget* panel, Ui::TColor colour)
{
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Ui::ToQColor(colour));
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
}

SwToolkit::TDateTime Now()
{
    return Ui::FromQDateTime(QDateTime::currentDateTime());
}

} // namespace

// Carries a filter model's value to a button, one way only: a click on the button is not written
// to the model here. The subscription is made after m_button is set, because Notify uses it.
class TfraCalendar::FilterButtonAdapter : public Ui::TModelObserver<ModelToolkit::IValueModel<bool>> {
public:
    FilterButtonAdapter(QToolButton* button, ModelToolkit::IValueModel<bool>* model)
        : TModelObserver(model), m_button(button)
    {
        SubscribeModel();
    }
    void Notify(const ModelToolkit::IValueModel<bool>::Event&) override { m_button->setChecked(m_model->GetValue()); }

private:
    QToolButton* m_button;   // not owned
};

TfraCalendar::TfraCalendar(QWidget* owner, const QList<QIcon>& images) : Ui::TfraBaseFrame(owner)
{
    BuildControls();
    auto& models = CommonModels::Instance();
    m_athleteButton = std::make_unique<FilterButtonAdapter>(btnAthletes, &models.AthleteFilterModel);
    m_activityButton = std::make_unique<FilterButtonAdapter>(btnActivities, &models.ActivityFilterModel);
    Shell::CalendarImageHolder::Instance().images = images;
    m_calendar = std::make_unique<TCalendar>(&models.CalendarItemModel);
    m_showDate = Now();
    m_viewMode = view_week;
    m_viewCount = 1;
    PressViewButton();
    CreateStrategy();
    // The proxies come last, so that no event can reach the frame before its strategy exists.
    m_setDate = std::make_unique<Proxy<SetDateEvent>>(this, &TfraCalendar::OnSetDate);
    m_changeViewCount = std::make_unique<Proxy<ChangeViewCountEvent>>(this, &TfraCalendar::OnChangeViewCount);
    m_dblClick = std::make_unique<Proxy<CalendarDblClickEvent>>(this, &TfraCalendar::OnDblClick);
}

TfraCalendar::~TfraCalendar()
{
    Ui::ReleaseControls(this);
    Ui::ShowErrors("FraCalendar::Destructor ", [this] {
        // The proxies go first, so that no event meets a frame half taken down. The strategy goes
        // before the calendar, whose raw pointer it was given.
        m_dblClick.reset();
        m_setDate.reset();
        m_changeViewCount.reset();
        m_strategy.reset();
        m_calendar.reset();
    });
    m_activityButton.reset();
    m_athleteButton.reset();
}

void TfraCalendar::BuildControls()
{
    setObjectName(QStringLiteral("fraCalendar"));
    lblTitle->setText(QStringLiteral(" Calendar"));
    QStyle* look = style();
    btnGoTreeMode = MakeButton(commandPanel, "btnGoTreeMode", QStringLiteral("Tree view"), true);
    btnGoTreeMode->setIcon(look->standardIcon(QStyle::SP_DirOpenIcon));
    btnGoCalendarMode = MakeButton(commandPanel, "btnGoCalendarMode", QStringLiteral("Calendar view"), true);
    btnGoCalendarMode->setIcon(look->standardIcon(QStyle::SP_FileDialogDetailedView));
    btnGoCalendarMode->setChecked(true);
    // A button group is exclusive by default, so checking one mode unchecks the other;
    // btnGoTreeModeClick relies on this.
    auto* modes = new QButtonGroup(this);
    modes->addButton(btnGoTreeMode);
    modes->addButton(btnGoCalendarMode);
    btnShowDate = MakeButton(commandPanel, "btnShowDate", QStringLiteral("Show Date"), true);
    btnShowDate->setIcon(look->standardIcon(QStyle::SP_FileDialogContentsView));
    btnAthletes = MakeButton(commandPanel, "btnAthletes", QStringLiteral("Select athletes"), true);
    btnAthletes->setIcon(look->standardIcon(QStyle::SP_DirHomeIcon));
    btnActivities = MakeButton(commandPanel, "btnActivities", QStringLiteral("Select activities"), true);
    btnActivities->setText(QStringLiteral("A"));
    QFont bold = btnActivities->font();
    bold.setBold(true);
    btnActivities->setFont(bold);
    // Side by side as large as each needs: the row grows with its buttons'
    // font. The filters and the actions follow a little apart, in a second
    // row when the frame is too narrow for one (ArrangeCommands).
    QHBoxLayout* row = CommandRow();
    row->setSpacing(1);
    for (QToolButton* command : {btnGoTreeMode, btnGoCalendarMode, btnShowDate, btnAthletes, btnActivities})
        command->setMinimumWidth(g_buttonWidth);
    for (QToolButton* command : {btnGoTreeMode, btnGoCalendarMode, btnShowDate})
        row->addWidget(command);
    m_filterRow = new QHBoxLayout;
    m_filterRow->setContentsMargins(0, 0, 0, 0);
    m_filterRow->setSpacing(1);
    // Behind the three buttons this is item 3 of the row, the index at which ArrangeCommands puts
    // the filters back.
    row->addLayout(m_filterRow);
    row->addStretch(1);
    m_secondRow = new QHBoxLayout;
    m_secondRow->setContentsMargins(row->contentsMargins());
    static_cast<QBoxLayout*>(commandPanel->layout())->addLayout(m_secondRow);
    imgActions = new QLabel(commandPanel);
    imgActions->setObjectName(QStringLiteral("imgActions"));
    imgActions->setPixmap(look->standardIcon(QStyle::SP_ArrowDown).pixmap(16, 16));
    imgActions->setAlignment(Qt::AlignCenter);
    imgActions->setToolTip(QStringLiteral("Actions"));
    imgActions->setMinimumWidth(24);
    m_filterRow->addSpacing(5);
    m_filterRow->addWidget(btnAthletes);
    m_filterRow->addWidget(btnActivities);
    m_filterRow->addSpacing(7);
    m_filterRow->addWidget(imgActions);
    imgActions->installEventFilter(this);

    pnlShowDate = new QWidget(this);
    pnlShowDate->setObjectName(QStringLiteral("pnlShowDate"));
    Colour(pnlShowDate, g_barColour);
    lblShowDate = new QLabel(QStringLiteral("Show Date"), pnlShowDate);
    lblShowDate->setObjectName(QStringLiteral("lblShowDate"));
    dxShowDate = new QDateEdit(pnlShowDate);
    dxShowDate->setObjectName(QStringLiteral("dxShowDate"));
    dxShowDate->setCalendarPopup(true);
    dxShowDate->setDate(QDate::currentDate());
    btnGo = new QToolButton(pnlShowDate);
    btnGo->setObjectName(QStringLiteral("btnGo"));
    btnGo->setText(QStringLiteral("GO"));
    btnGo->hide();
    auto* showDate = new QHBoxLayout(pnlShowDate);
    showDate->setContentsMargins(8, 4, 8, 4);
    showDate->addWidget(lblShowDate);
    showDate->addWidget(dxShowDate);
    showDate->addWidget(btnGo);
    showDate->addStretch(1);
    pnlShowDate->hide();

    scrViews = new QScrollArea(this);
    scrViews->setObjectName(QStringLiteral("scrViews"));
    scrViews->setFrameShape(QFrame::NoFrame);
    scrViews->setWidgetResizable(true);

    pnlNavigation = new QWidget(this);
    pnlNavigation->setObjectName(QStringLiteral("pnlNavigation"));
    Colour(pnlNavigation, g_barColour);
    m_viewButtons = new QButtonGroup(this);
    const char* const names[4] {"btnDayView", "btnWeekView", "btnMonthView", "btnYearView"};
    const char* const hints[4] {"Day View", "Week View", "Month View", "Year View"};
    const char* const letters[4] {"D", "W", "M", "Y"};
    QToolButton** const views[4] {&btnDayView, &btnWeekView, &btnMonthView, &btnYearView};
    // The loop index becomes the button's id and with it the view mode: ModeButtonClick takes the
    // id as the mode, and PressViewButton finds the button by it. The order of the tables above
    // must therefore follow CalendarViewMode.
    for (int i = 0; i < 4; ++i) {
        *views[i] = MakeButton(pnlNavigation, names[i], QString::fromLatin1(hints[i]), true);
        (*views[i])->setText(QString::fromLatin1(letters[i]));
        (*views[i])->setAutoRaise(false);
        (*views[i])->setGeometry(2 + 24 * i, 4, 21, 20);
        m_viewButtons->addButton(*views[i], i);
    }
    btnPrev = MakeButton(pnlNavigation, "btnPrev", QString(), false);
    btnPrev->setText(QStringLiteral("<<"));
    btnNext = MakeButton(pnlNavigation, "btnNext", QString(), false);
    btnNext->setText(QStringLiteral(">>"));
    for (QToolButton* step : {btnPrev, btnNext}) {
        step->setFont(bold);
        // White on the bar, and on the darker face the button shows while
        // the pointer rests on it or it is pressed.
        QPalette palette = step->palette();
        palette.setColor(QPalette::ButtonText, Qt::white);
        palette.setColor(QPalette::Button, Ui::ToQColor(g_barColour).darker(g_stepFaceDarker));
        step->setPalette(palette);
        step->setGeometry(0, 4, std::max(21, step->sizeHint().width()), 20);
    }
    // The bars grow with their buttons' font.
    const int buttonHeight = std::max(20, btnDayView->sizeHint().height());
    for (QToolButton* button : {btnDayView, btnWeekView, btnMonthView, btnYearView, btnPrev, btnNext})
        button->resize(std::max(button->width(), button->sizeHint().width()), buttonHeight);
    // right() is the last pixel inside a button, so adding 2 leaves one free: a button 21 wide at
    // x 2 ends at 22 and the next starts at 24. This follows the resize, as a wider button pushes
    // the others along.
    for (int i = 1; i < 4; ++i)
        (*views[i])->move((*views[i - 1])->geometry().right() + 2, 4);
    pnlNavigation->setMinimumHeight(std::max(g_navigationHeight, buttonHeight + 8));

    connect(btnPrev, &QToolButton::clicked, this, &TfraCalendar::DecDate);
    connect(btnNext, &QToolButton::clicked, this, &TfraCalendar::IncDate);
    connect(m_viewButtons, &QButtonGroup::idClicked, this, &TfraCalendar::ModeButtonClick);
    connect(btnShowDate, &QToolButton::clicked, this, &TfraCalendar::btnShowDateClick);
    // Connected only now, after the picker got today's date: that change would otherwise run
    // dxShowDateDateChange while there is no strategy to take it.
    connect(dxShowDate, &QDateEdit::dateChanged, this, &TfraCalendar::dxShowDateDateChange);
    connect(btnGoTreeMode, &QToolButton::clicked, this, &TfraCalendar::btnGoTreeModeClick);
    connect(btnAthletes, &QToolButton::clicked, this, &TfraCalendar::btnAthletesClick);
    connect(btnActivities, &QToolButton::clicked, this, &TfraCalendar::btnActivitiesClick);
}

// The old strategy is destroyed before the new one is made. A mode outside 0 to 3 is brought to
// the nearer end, so 7 becomes 3. Checking the button from code emits no click, so ModeButtonClick
// does not run as well.
void TfraCalendar::SetViewMode(int mode)
{
    m_strategy.reset();
    m_viewMode = static_cast<unsigned char>(std::clamp(mode, 0, 3));
    PressViewButton();
    CreateStrategy();
    TSelectionHolder::Instance().SetKind(0);
}

void TfraCalendar::SetViewCount(int count)
{
    // The count is remembered even without a strategy; CreateStrategy hands it to the next one, so
    // it survives a change of mode.
    m_viewCount = std::clamp(count, 1, 4);
    if (m_strategy)
        m_strategy->SetViewCount(m_viewCount);
}

void TfraCalendar::Reload(bool clearFilters)
{
    if (clearFilters) {
        m_calendar->ClearActivitySelection();
        m_calendar->ClearAthleteSelection();
    }
    m_calendar->LoadContents();
    raise();
}

void TfraCalendar::IncDate()
{
    TSelectionHolder::Instance().SetKind(0);
    m_strategy->Shift(1);
}

void TfraCalendar::DecDate()
{
    TSelectionHolder::Instance().SetKind(0);
    m_strategy->Shift(-1);
}

// Unlike SetViewMode this presses no button, since the click already did, and it needs no clamp,
// as the ids are 0 to 3.
void TfraCalendar::ModeButtonClick(int tag)
{
    m_strategy.reset();
    m_viewMode = static_cast<unsigned char>(tag & 0xFF);
    CreateStrategy();
    TSelectionHolder::Instance().SetKind(0);
}

void TfraCalendar::btnShowDateClick()
{
    pnlShowDate->setVisible(btnShowDate->isChecked());
    ArrangeBody();
}

void TfraCalendar::dxShowDateDateChange()
{
    // The date is stored as well as passed on, because the next strategy starts from m_showDate
    // and the actions popup is given it.
    m_showDate = Ui::FromQDateTime(QDateTime(dxShowDate->date(), QTime(0, 0)));
    m_strategy->SetDate(m_showDate);
}

void TfraCalendar::btnGoTreeModeClick()
{
    // The click has just checked btnGoTreeMode. Checking this button unchecks it again, so the
    // frame goes on showing its own mode.
    btnGoCalendarMode->setChecked(true);
    PublishEvent<SwitchCalendarToTreeEvent>(true);
}

void TfraCalendar::btnAthletesClick()
{
    // The click has toggled the button, which releases it if it was pressed before; this keeps it
    // pressed while the dialog is open.
    btnAthletes->setChecked(true);
    TfrmAthletes dialog(this);
    if (dialog.ShowModal() == Ui::mrOk)
        m_calendar->LoadContents();
}

void TfraCalendar::btnActivitiesClick()
{
    btnActivities->setChecked(true);
    TfrmActivities dialog(this);
    if (dialog.ShowModal() == Ui::mrOk)
        m_calendar->LoadContents();
}

void TfraCalendar::imgActionsMouseDown()
{
    TSelectionHolder::Instance().ShowActionsPopup(m_calendar->Selected(), DateTimeToTimeT(m_showDate));
}

void TfraCalendar::AfterFrameResize(QObject*)
{
    ArrangeBody();
}

bool TfraCalendar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imgActions && event->type() == QEvent::MouseButtonPress) {
        imgActionsMouseDown();
        return true;
    }
    return Ui::TfraBaseFrame::eventFilter(watched, event);
}

void TfraCalendar::CreateStrategy()
{
    m_strategy = MakeCalendarStrategy(static_cast<CalendarViewMode>(m_viewMode), m_calendar.get(), m_showDate);
    // setWidget makes the area the strategy's parent, so the area would delete it too. m_strategy
    // therefore has to destroy it while the area still lives, which also takes it out of the area.
    scrViews->setWidget(m_strategy.get());
    ArrangeBody();
    // QScrollArea does not show a widget that is added while the area itself is visible.
    m_strategy->show();
    m_strategy->SetViewCount(m_viewCount);
}

void TfraCalendar::ArrangeCommands()
{
    const QMargins margins = CommandRow()->contentsMargins();
    // The 3 covers the spacing of 1 between the buttons and before the filters. With margins of 2
    // and 2, buttons of 23 each and filters of 90 this is 4 + 69 + 3 + 90 = 166, so a frame 160
    // wide moves the filters to the second row.
    const int oneRow = margins.left() + margins.right() + btnGoTreeMode->sizeHint().width() +
                       btnGoCalendarMode->sizeHint().width() + btnShowDate->sizeHint().width() + 3 +
                       m_filterRow->sizeHint().width();
    const bool below = width() < oneRow;
    // A nested layout's parent is the row that holds it, so the present place needs no flag of its
    // own. Nothing is moved when it is right already.
    if (below == (m_filterRow->parent() == m_secondRow))
        return;
    static_cast<QBoxLayout*>(m_filterRow->parent())->removeItem(m_filterRow);
    if (below)
        m_secondRow->addLayout(m_filterRow);
    else
        CommandRow()->insertLayout(3, m_filterRow);
    // The panel takes its new height at once, because ArrangeBody reads it right after this call.
    commandPanel->layout()->activate();
    commandPanel->resize(width(), commandPanel->layout()->sizeHint().height());
}

void TfraCalendar::ArrangeBody()
{
    ArrangeCommands();
    int top = commandPanel->y() + commandPanel->height();
    // isVisibleTo counts the panel as shown even while the frame itself is not on the screen yet;
    // isVisible would leave it out.
    if (pnlShowDate->isVisibleTo(this)) {
        const int height = std::max(g_showDateHeight, pnlShowDate->sizeHint().height());
        pnlShowDate->setGeometry(0, top, width(), height);
        top += height;
    }
    const int navigation = pnlNavigation->minimumHeight() + (StepsBelow() ? btnPrev->height() + 4 : 0);
    // The bars take their heights and the view gets the rest: with top at 70, a frame 600 high and
    // a navigation bar of 35, the view runs from 70 to 565. The max keeps its height from going
    // below zero in a low frame.
    const int bottom = std::max(top, height() - navigation);
    pnlNavigation->setGeometry(0, bottom, width(), navigation);
    scrViews->setGeometry(0, top, width(), bottom - top);
    ArrangeNavigation();
}

bool TfraCalendar::StepsBelow() const
{
    // With the year button ending at 89 and steps 30 wide, 89 + 2 + 30 + 1 + 30 + 2 = 154 is
    // needed, so at 150 the steps go below. The frame's width is used because ArrangeBody asks
    // before it has sized the bar.
    return btnYearView->x() + btnYearView->width() + 2 + btnPrev->width() + 1 + btnNext->width() + 2 > width();
}

void TfraCalendar::ArrangeNavigation()
{
    if (StepsBelow()) {
        const int top = btnDayView->y() + btnDayView->height() + 4;
        btnPrev->move(btnDayView->x(), top);
        btnNext->move(btnPrev->x() + btnPrev->width() + 2, top);
        return;
    }
    StepButtons steps = ArrangeStepButtons(pnlNavigation->width(), btnYearView->x() + btnYearView->width(),
                                           btnPrev->width(), btnNext->width());
    // In a narrow bar the steps keep inside its right edge.
    const int over = steps.NextLeft + btnNext->width() + 2 - pnlNavigation->width();
    if (over > 0) {
        steps.NextLeft -= over;
        steps.PrevLeft = std::min(steps.PrevLeft, steps.NextLeft - btnPrev->width() - 1);
    }
    btnPrev->move(steps.PrevLeft, btnDayView->y());
    btnNext->move(steps.NextLeft, btnDayView->y());
}

void TfraCalendar::PressViewButton()
{
    if (QAbstractButton* button = m_viewButtons->button(m_viewMode))
        button->setChecked(true);
}

void TfraCalendar::OnDblClick(const CalendarDblClickEvent&)
{
    // Going through SetViewMode changes the stored mode, the pressed button and the strategy
    // together.
    SetViewMode(ZoomIn(static_cast<CalendarViewMode>(m_viewMode)));
}

} // namespace Vaskel::Calendar
