/*
 * Turns one CreateProgramModels event into a full set of list models over a program's PlanTemplate
 * rows. Each list gets a store built from a statement and the bound program id; the store is kept
 * in a member, wrapped by Over and plugged into a long-lived model. The start date and the day
 * column feed the date column, which the listener reads again when the start date changes. The
 * start date and repeat count are held in memory and have no store.
 */
#include "Programs/Trevalo/Calendar/Model/ProgramModelsImp.h"

#include "Common/SWToolkit/PersistentValueModel.h"
#include "Common/SWToolkit/ValueTextModel.h"
#include "Data/CalendarItems.h"

#include <ctime>
#include <string>

namespace Vaskel::Program {
namespace {

// The wrapper receives a bare pointer, so the caller has to keep the shared store in a member for
// as long as the model is plugged in.
template <class Value, class Store>
std::unique_ptr<ModelToolkit::IValueModel<Value>> Over(const std::shared_ptr<Store>& store,
                                                       ModelToolkit::IFunction1<bool, Value>* acceptor = nullptr)
{
    return std::make_unique<ModelToolkit::TPersistentValueModel<Value>>(store.get(), acceptor);
}

// The statement of one PlanTemplate column of a program: (id, value).
std::string ColumnStatement(const std::string& column)
{
    // A column name cannot be bound as a parameter, so it is spliced into the text; callers pass
    // literals or names built from a zone index. The ordering must stay the same as in the plan
    // rows statement, or an edit would land on another plan's row.
    return "SELECT ID, " + column + " FROM PlanTemplate WHERE TrainingProgramId=? ORDER BY day, ID";
}

} // namespace

// Both models must outlive the listener, because the destructor still unsubscribes from the start
// date.
PlanListDateListener::PlanListDateListener(ColumnModel* dateColumn, ModelToolkit::IValueModel<double>* startDate)
    : m_dateColumn(dateColumn), m_startDate(startDate)
{
    m_startDate->Subscribe(this);
}

PlanListDateListener::~PlanListDateListener()
{
    m_startDate->Unsubscribe(this);
}

void PlanListDateListener::Notify(const ModelToolkit::IValueModel<double>::Event&)
{
    m_dateColumn->GetValue();
}

// Selecting a program, even the same one again, drops the start date and repeat count entered
// before: they return to the current time and 1.
void ModelsImp::Notify(const ValueEvents::CreateProgramModelsEvent& event)
{
    const ValueEvents::CreateProgramModels& program = event.Value();
    const BuilderToolkit::SqlParameters id{program.programId};
    Db::TADOQuery* query = program.query;
    Db::TADOTable* table = program.table;

    // The literal 'Date' only holds a place among the selected columns. The outer join keeps a
    // plan without an activity in the list, so such a plan does not shift the rows against the
    // columns.
    m_rowsPersistent = std::make_shared<BuilderToolkit::TreeListPersistent>(
        query,
        "SELECT p.day, i.name,'Date',p.TotalDuration as 'Duration',p.Distance,a.Name as Activity,"
        "p.TrainingEffect,p.HRZone1Duration,p.HRZone2Duration,p.HRZone3Duration,p.HRZone4Duration,"
        "p.HRZone5Duration,p.HRZone6Duration,p.Notes FROM ((PlanTemplate p INNER JOIN Item i ON i.ID = p.ID) "
        "LEFT OUTER JOIN Activity a ON a.ID = p.ActivityId) WHERE p.TrainingProgramId=? ORDER BY p.day, p.ID",
        id);
    m_planRows.SetModel(Over<std::vector<TextModels>>(m_rowsPersistent));

    m_dayPersistent = std::make_shared<BuilderToolkit::TreeListColumnPersistent<double>>(
        query, ColumnStatement("day"), table, "day", "ID", -1);
    m_dayPersistent->SetParameters(id);
    // Of the column models, this is the one given an acceptor, which checks edited days.
    m_dayColumn.SetModel(Over<TextModels>(m_dayPersistent, &m_dayListAcceptor));

    m_distancePersistent =
        std::make_shared<DistanceColumn>(query, ColumnStatement("distance"), table, "distance", "ID", -1);
    m_distancePersistent->SetParameters(id);
    m_distanceColumn.SetModel(Over<TextModels>(m_distancePersistent));

    // Computed from the start date and the days; its statement never runs.
    auto dates = std::make_shared<BuilderToolkit::PlanListDatePersistent<double>>(
        query, "SELECT ID, Date FROM Plan WHERE TrainingProgramId=? ORDER BY day, ID", table, "Date", "ID",
        &m_startDate, &m_dayColumn);
    dates->SetParameters(id);
    m_datePersistent = dates;
    m_dateColumn.SetModel(Over<TextModels>(m_datePersistent));

    m_startDate.SetModel(std::make_unique<ModelToolkit::TValueModel<double>>(
        Calendar::TimeTToDateTime(static_cast<Calendar::CalendarTime>(std::time(nullptr)))));
    m_repeatWeeks.SetModel(std::make_unique<ModelToolkit::TValueModel<int>>(1, &m_repeatWeeksAcceptor));
    // The text is built over the pluggable m_repeatWeeks, not over the value model plugged into it
    // just above.
    m_repeatWeeksText.SetModel(std::make_unique<ModelToolkit::TValueTextModel<int>>(&m_repeatWeeks));

    for (std::size_t zone = 0; zone < m_zoneColumns.size(); ++zone) {
        // Array indexes start at 0 and column names at 1: index 0 gives HRZone1Duration, index 5
        // gives HRZone6Duration.
        const std::string column = "HRZone" + SwToolkit::ToString<int>(static_cast<int>(zone) + 1) + "Duration";
        m_zonePersistents[zone] = std::make_shared<MinutesColumn>(query, ColumnStatement(column), table, column, "ID", -1);
        m_zonePersistents[zone]->SetParameters(id);
        m_zoneColumns[zone].SetModel(Over<TextModels>(m_zonePersistents[zone]));
    }
}

} // namespace Vaskel::Program
