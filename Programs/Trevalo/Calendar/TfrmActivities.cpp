/*
 * Fills the activity list and turns its selected rows into a list of ids. The constructor
 * subscribes two observers to the shared models and then publishes two requests: one answer adds
 * rows, the other selects among them, so the rows have to be there first. A row carries its id in
 * an item role, where a negative id marks the catch-all row. Collect rebuilds m_activityIds from
 * the rows, and PublishSelection sends whatever was collected last.
 */
#include "Programs/Trevalo/Calendar/TfrmActivities.h"

#include "Common/Ui/ResCaption.h"
#include "Programs/Trevalo/Calendar/CalendarTexts.h"
#include "Programs/Trevalo/Calendar/CalendarTree.h"
#include "Programs/Trevalo/Calendar/Model/CalendarEvents.h"

namespace Vaskel::Calendar {
namespace {

constexpr int g_collectMs = 50;
constexpr int IdRole = 0x0100;

} // namespace

TfrmActivities::TfrmActivities(QWidget* owner) : TfrmCalendarFilter(owner, "dxActivitiesList", g_collectMs)
{
    setObjectName(QStringLiteral("frmActivities"));
    setWindowTitle(QStringLiteral("Select Activities"));
    auto& models = CommonModels::Instance();
    // Both observers must be subscribed before the requests below go out, because the answers
    // reach the list through them.
    m_filler = std::make_unique<Adapter<ActivityItems>>(this, &models.ActivityModel, &TfrmActivities::AddActivities);
    m_restorer = std::make_unique<Adapter<std::vector<int>>>(this, &models.SelectedActivityIdsModel,
                                                             &TfrmActivities::RestoreActivities);
    AddActivity(Ui::FromQString(Ui::ResCaption(StrAllActivities)), -1);
    PublishEvent<GetActivitiesEvent>(GetActivitiesData {});
    PublishEvent<GetPrevSelectedActivitiesEvent>(PrevActivitiesData {});
    // Restoring is no choice of the user's: nothing waits to be collected.
    Timer().Stop();
    // The stop above dropped the pending run, so the restored ids are collected here; an OK
    // without further clicks then publishes them.
    Collect();
}

TfrmActivities::~TfrmActivities()
{
    // The observers call back through a plain pointer to this form, so they go before the base
    // class releases the list.
    m_restorer.reset();
    m_filler.reset();
}

void TfrmActivities::AddActivity(const std::string& name, int id)
{
    auto* row = new QTreeWidgetItem(List(), QStringList {Ui::ToQString(name)});
    row->setData(0, IdRole, id);
}

void TfrmActivities::SelectActivity(int id)
{
    for (int i = 0; i < List()->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = List()->topLevelItem(i);
        if (row->data(0, IdRole).toInt() != id)
            continue;
        row->setSelected(true);
        // NoUpdate moves the focus without touching the selection; the default would clear the
        // rows selected before.
        List()->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    }
}

bool TfrmActivities::IsCatchAll(const QTreeWidgetItem* row) const
{
    return row->data(0, IdRole).toInt() < 0;
}

// Rows with a negative id are skipped, so selecting just the catch-all row gives an empty list,
// which RestoreActivities maps back to that row.
void TfrmActivities::Collect()
{
    m_activityIds.clear();
    for (int i = 0; i < List()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = List()->topLevelItem(i);
        if (row->isSelected() && row->data(0, IdRole).toInt() >= 0)
            m_activityIds.push_back(row->data(0, IdRole).toInt());
    }
}

void TfrmActivities::PublishSelection()
{
    PublishEvent<SetSelectedActivitiesEvent>(SetActivitiesData {m_activityIds});
}

void TfrmActivities::PublishReset()
{
    PublishEvent<ResetActivitySelectionEvent>(ResetActivitySelectionData {});
}

void TfrmActivities::AddActivities(const ActivityItems& items)
{
    for (const auto& item : items)
        if (item)
            AddActivity(item->Name, item->ID);
}

void TfrmActivities::RestoreActivities(const std::vector<int>& ids)
{
    if (ids.empty())
        SelectActivity(-1);
    for (int id : ids)
        SelectActivity(id);
}

} // namespace Vaskel::Calendar
