#include "Programs/Trevalo/Calendar/PlanFrameParts.h"

#include "Common/Ui/Form.h"
#include "Programs/Trevalo/Calendar/Model/PlanHolder.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"

#include <QComboBox>
#include <QLabel>

namespace Vaskel::Calendar {

QLabel* NewLabel(QWidget* parent, const char* name, const char* text)
{
    return Named(new QLabel(QString::fromLatin1(text), parent), name);
}

Ui::TForm* ModalHost(QWidget* frame)
{
    auto* host = qobject_cast<Ui::TForm*>(frame->window());
    return host != nullptr && host->isModal() ? host : nullptr;
}

TTargetChoices::TTargetChoices(QComboBox* teams, QComboBox* athletes, const std::vector<QWidget*>& panels)
{
    Models::Plan::Holder& plan = Models::Plan::Holder::Instance();
    m_team = std::make_unique<BuilderToolkit::TSelectionAdapter<QComboBox>>(teams, plan.GetTeamSelectionModel());
    m_athlete = std::make_unique<BuilderToolkit::TSelectionAdapter<QComboBox>>(athletes,
                                                                               plan.GetAthleteSelectionModel());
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
