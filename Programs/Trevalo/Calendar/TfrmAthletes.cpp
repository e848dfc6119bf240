/*
 * Builds a two-level list of teams and athletes and translates between its selected rows and two
 * id lists. Rows hold no data of their own but an index into m_data, which AddRow fills in step
 * with the rows. The constructor first has the teams delivered through TeamAdapter, then has the
 * current filter written into m_athleteIds and m_teamIds, and RestoreSelection marks the matching
 * rows. After that Collect overwrites both lists from the selection, and PublishSelection sends
 * them.
 */
#include "Programs/Trevalo/Calendar/TfrmAthletes.h"

#include "Common/Ui/ResCaption.h"
#include "Programs/Trevalo/Calendar/CalendarTexts.h"
#include "Programs/Trevalo/Calendar/CalendarTree.h"
#include "Programs/Trevalo/Calendar/Model/CalendarEvents.h"

#include <QTreeWidgetItemIterator>

namespace Vaskel::Calendar {
namespace {

constexpr int g_athleteCollectMs = 150;
constexpr int DataRole = 0x0100;

} // namespace

TfrmAthletes::TeamAdapter::TeamAdapter(TfrmAthletes* form, ModelToolkit::IValueModel<TeamItems>* model)
    : TModelObserver(model), m_form(form)
{
    SubscribeModel();
}

void TfrmAthletes::TeamAdapter::Notify(const ModelToolkit::IValueModel<TeamItems>::Event&)
{
    // Null entries are skipped, and the teams are added after any rows already in the list.
    for (const auto& team : m_model->GetValue())
        if (team)
            m_form->AddTeam(team->Name, team->ID, team->Type, team->Athletes);
}

TfrmAthletes::TfrmAthletes(QWidget* owner) : TfrmCalendarFilter(owner, "dxAthleteList", g_athleteCollectMs)
{
    setObjectName(QStringLiteral("frmAthletes"));
    setWindowTitle(QStringLiteral("Select Athletes"));
    List()->setRootIsDecorated(true);
    m_filler = std::make_unique<TeamAdapter>(this, &CommonModels::Instance().TeamModel);
    PublishEvent<GetTeamsEvent>(GetTeamsData {});
    // The event carries pointers to the form's own lists. RestoreSelection reads them on the next
    // line, so they must be filled by the time PublishEvent returns, and after the rows exist.
    PublishEvent<GetSelectedAthletesAndTeamsEvent>(TeamsAndAthletesData {&m_athleteIds, &m_teamIds});
    RestoreSelection();
    // Restoring is no choice of the user's: the filter stays as it came.
    Timer().Stop();
}

TfrmAthletes::~TfrmAthletes()
{
    m_filler.reset();
}

// A negative id marks the group whose row becomes the catch-all entry; its athletes become
// top-level rows and are not recorded in its AthleteIDs. For other teams the athletes become child
// rows, and their ids are also kept in the team's record for Collect.
void TfrmAthletes::AddTeam(const std::string& name, int id, int type,
                           const std::vector<std::shared_ptr<TeamAthlete>>& athletes)
{
    const std::string caption = id < 0 ? Ui::FromQString(Ui::ResCaption(StrAllAthletes)) : name;
    QTreeWidgetItem* team = AddRow(nullptr, caption, type, {id < 0 ? 'D' : 'B', id, {}});
    // The index is kept instead of a reference, because AddRow below appends to m_data and may
    // move its elements.
    const std::size_t teamIndex = m_data.size() - 1;
    for (const auto& athlete : athletes) {
        if (!athlete)
            continue;
        // The coach's own group lists its people beside "All Athletes".
        AddRow(id < 0 ? nullptr : team, athlete->Name, athlete->Type, {'C', athlete->ID, {}});
        if (id >= 0)
            m_data[teamIndex].AthleteIDs.push_back(athlete->ID);
    }
    team->setExpanded(true);
}

// Athletes are selected before teams so that the team pass can clear the child rows again. With
// athletes 3 and 4 in team 7 and all three ids in the filter, rows 3 and 4 are selected first,
// then team 7 is selected and its children are cleared. If both lists are empty, the first row is
// selected.
void TfrmAthletes::RestoreSelection()
{
    QTreeWidget* list = List();
    for (int id : m_athleteIds)
        for (QTreeWidgetItemIterator it(list); *it; ++it)
            if (Data(*it).Kind == 'C' && Data(*it).ID == id)
                Select(*it);
    for (int id : m_teamIds) {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (Data(list->topLevelItem(i)).ID == id)
                Select(list->topLevelItem(i));
        // A team stands for its athletes: none of them stays selected.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            for (int c = 0; c < list->topLevelItem(i)->childCount(); ++c)
                list->topLevelItem(i)->child(c)->setSelected(false);
    }
    if (m_athleteIds.empty() && m_teamIds.empty() && list->topLevelItemCount() > 0)
        Select(list->topLevelItem(0));
}

const TfrmAthletes::ItemData& TfrmAthletes::Data(const QTreeWidgetItem* row) const
{
    // The row must come from AddRow, which stores the index; records are not removed, so the index
    // stays valid.
    return m_data[static_cast<std::size_t>(row->data(0, DataRole).toInt())];
}

bool TfrmAthletes::IsCatchAll(const QTreeWidgetItem* row) const
{
    return Data(row).Kind == 'D';
}

// A team adds its own id and the ids of its athletes. Selecting team 7 with athletes 3 and 4 gives
// teams {7} and athletes {3, 4}. An athlete reached through two selected teams is listed twice.
void TfrmAthletes::Collect()
{
    m_athleteIds.clear();
    m_teamIds.clear();
    for (const QTreeWidgetItem* row : List()->selectedItems()) {
        const ItemData& data = Data(row);
        if (data.Kind == 'B') {
            m_teamIds.push_back(data.ID);
            m_athleteIds.insert(m_athleteIds.end(), data.AthleteIDs.begin(), data.AthleteIDs.end());
        } else if (data.Kind == 'C') {
            m_athleteIds.push_back(data.ID);
        } else {
            m_athleteIds.clear();
        }
    }
}

void TfrmAthletes::PublishSelection()
{
    PublishEvent<SelectedAthletesEvent>(SetSelectedData {m_athleteIds, m_teamIds});
}

void TfrmAthletes::PublishReset()
{
    PublishEvent<ResetAthleteSelectionEvent>(ResetAthleteSelectionData {});
}

QTreeWidgetItem* TfrmAthletes::AddRow(QTreeWidgetItem* parent, const std::string& name, int image, ItemData data)
{
    auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(List());
    row->setText(0, Ui::ToQString(name));
    row->setIcon(0, CalendarImage(image));
    // The size before the append is the index of the new record, so this line must stay ahead of
    // push_back; the first row gets 0.
    row->setData(0, DataRole, static_cast<int>(m_data.size()));
    m_data.push_back(std::move(data));
    return row;
}

void TfrmAthletes::Select(QTreeWidgetItem* row)
{
    row->setSelected(true);
    // NoUpdate keeps the rows selected earlier while the focus moves here.
    List()->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
}

} // namespace Vaskel::Calendar
