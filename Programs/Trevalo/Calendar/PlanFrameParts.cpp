/*
 * Supplies building blocks for the frames that edit and send plans: named labels, a scroll area
 * around a body with the window size that suits it, and the pick of a team and athlete. The pick
 * lives in the Models::Plan::Holder singleton, not in the widgets: a choice in a box bound by
 * TTargetChoices goes to the holder's selection model, and ChosenTarget reads the ids back from
 * the holder. Boxes bound this way therefore share one choice.
 */
#include "Programs/Trevalo/Calendar/PlanFrameParts.h"

#include "Common/Ui/Form.h"
#include "Programs/Trevalo/Calendar/Model/PlanHolder.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

namespace Vaskel::Calendar {

QLabel* NewLabel(QWidget* parent, const char* name, const char* text)
{
    return Named(new QLabel(QString::fromLatin1(text), parent), name);
}

Ui::TForm* ModalHost(QWidget* frame)
{
    // window() gives the topmost widget around the frame, so the frame may sit at any depth; the
    // cast yields null when that widget is no TForm.
    auto* host = qobject_cast<Ui::TForm*>(frame->window());
    return host != nullptr && host->isModal() ? host : nullptr;
}

QScrollArea* ScrolledBody(QWidget* parent, QWidget* body)
{
    auto* area = Named(new QScrollArea(parent), "scrBody");
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(body);
    return area;
}

QSize WholeBodySize(const QWidget& window, const QScrollArea& scrolled, const QWidget& body)
{
    // The area asks for at most a part of its contents; the body's own wish
    // takes its place.
    const QSize extra = (body.sizeHint() - scrolled.sizeHint()).expandedTo(QSize(0, 0));
    // For example, a body asking for 600 x 500 in an area asking for 400 x 300 adds 200 x 200: a
    // window whose hint is 450 x 380 then gets 650 x 580, or keeps its present size where that is
    // larger.
    const QSize whole = window.size().expandedTo(window.sizeHint() + extra);
    const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return whole;
    // The frame of a window already shown, as the window manager draws it;
    // before there is one, a title bar and thin borders.
    const int title = std::max(window.style()->pixelMetric(QStyle::PM_TitleBarHeight), 2 * window.fontMetrics().height());
    QSize frame(8, title + 4);
    for (const QWidget* shown : QApplication::topLevelWidgets())
        if (shown->isVisible() && shown->frameGeometry().size() != shown->size()) {
            frame = shown->frameGeometry().size() - shown->size();
            break;
        }
    return whole.boundedTo(screen->availableGeometry().size() - frame);
}

TScheduleTarget ChosenTarget()
{
    Models::Plan::Holder& plan = Models::Plan::Holder::Instance();
    return {plan.GetTeamId(), plan.GetAthleteId()};
}

TTargetChoices::TTargetChoices(QComboBox* teams, QComboBox* athletes, const std::vector<QWidget*>& panels)
{
    Models::Plan::Holder& plan = Models::Plan::Holder::Instance();
    m_team = std::make_unique<BuilderToolkit::TSelectionAdapter<QComboBox>>(teams, plan.GetTeamSelectionModel());
    m_athlete = std::make_unique<BuilderToolkit::TSelectionAdapter<QComboBox>>(athletes,
                                                                               plan.GetAthleteSelectionModel());
    // activated comes only from the user's own pick, so an index set from the model is not written
    // back. The box is the context object, so the connection ends with the box.
    QObject::connect(teams, &QComboBox::activated, teams,
                     [&plan](int index) { plan.GetTeamSelectionModel()->SetSelection(index); });
    QObject::connect(athletes, &QComboBox::activated, athletes,
                     [&plan](int index) { plan.GetAthleteSelectionModel()->SetSelection(index); });
    std::vector<QWidget*> shown {teams, athletes};
    shown.insert(shown.end(), panels.begin(), panels.end());
    for (QWidget* control : shown)
        m_shown.push_back(std::make_unique<BuilderToolkit::TControlVisibleAdapter<QWidget>>(
            control, &ZkTools::CommonModels::Instance().EditionFlag()));
}

TTargetChoices::~TTargetChoices() = default;

} // namespace Vaskel::Calendar
