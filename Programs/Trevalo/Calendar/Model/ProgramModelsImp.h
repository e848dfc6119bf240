#pragma once
// The training program models: the selected program's plans as rows of
// texts, its editable day, distance and zone-duration columns (edits go back
// to PlanTemplate), a date column computed from a start date, and the start
// date and repeat count used when the program is sent to the calendar.
// CreateProgramModels rebuilds every source on the program selected; the
// models handed out stay the same objects, so bound views follow.
//
// Every list is ordered by day and then by id, so that row i of every
// column is row i of the plan rows, also where two plans share a day, and an
// edit reaches the plan it was made on. Every statement binds the program's
// id.
//
// Subscribes to CreateProgramModels while it lives. Main thread only; not
// copyable.
#include "Common/SWToolkit/Acceptors.h"
#include "Common/SWToolkit/PluggableTextModel.h"
#include "Common/SWToolkit/PluggableValueModel.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Data/ListPersistence.h"
#include "Data/PlanListDatePersistent.h"
#include "Programs/Trevalo/Calendar/Model/PlanEvents.h"

#include <array>
#include <memory>
#include <vector>

namespace Vaskel::Program {

using TextModels = BuilderToolkit::TextModels;
using ColumnModel = ModelToolkit::TPluggableValueModel<TextModels>;

// Reads the date column once whenever the start date changes, so that the
// dates are computed from the new start.
class PlanListDateListener : private ModelToolkit::IValueModel<double>::Observer {
public:
    PlanListDateListener(ColumnModel* dateColumn, ModelToolkit::IValueModel<double>* startDate);
    ~PlanListDateListener();
    PlanListDateListener(const PlanListDateListener&) = delete;
    PlanListDateListener& operator=(const PlanListDateListener&) = delete;

private:
    void Notify(const ModelToolkit::IValueModel<double>::Event&) override;

    ColumnModel* m_dateColumn;                        // not owned
    ModelToolkit::IValueModel<double>* m_startDate;   // not owned
};

class ModelsImp {
public:
    ModelsImp() = default;
    ModelsImp(const ModelsImp&) = delete;
    ModelsImp& operator=(const ModelsImp&) = delete;

    void Notify(const ValueEvents::CreateProgramModelsEvent& event);

    ModelToolkit::IValueModel<std::vector<TextModels>>* GetPlanRows() { return &m_planRows; }
    ModelToolkit::IValueModel<TextModels>* GetDayColumn() { return &m_dayColumn; }
    ModelToolkit::IValueModel<TextModels>* GetDistanceColumn() { return &m_distanceColumn; }
    // Zones 1..6, in minutes.
    ModelToolkit::IValueModel<TextModels>* GetZoneDurationColumn(int zone) { return &m_zoneColumns.at(zone - 1); }
    ModelToolkit::IValueModel<TextModels>* GetDateColumn() { return &m_dateColumn; }
    ModelToolkit::IValueModel<double>* GetStartDate() { return &m_startDate; }
    ModelToolkit::ITextModel* GetRepeatWeeksText() { return &m_repeatWeeksText; }
    int GetRepeatWeeks() const { return m_repeatWeeks.GetValue(); }

private:
    using DistanceColumn = BuilderToolkit::TreeListColumnUnitPersistent<double, Units::TDistanceUnit<>>;
    using MinutesColumn = BuilderToolkit::TreeListColumnUnitPersistent<double, ZkTools::TMinuteSecConverter<>>;

    ModelToolkit::TTextAcceptor<char> m_digitTextAcceptor{"0123456789", true};
    ModelToolkit::TStringVectorAcceptor m_dayListAcceptor{1, 60, &m_digitTextAcceptor};
    ModelToolkit::TTextRangeAcceptor<int> m_repeatWeeksAcceptor{0, 30, &m_digitTextAcceptor};

    // The sources plugged in below read these stores: they are released only
    // after the models (declared later) are gone.
    std::shared_ptr<BuilderToolkit::TreeListPersistent> m_rowsPersistent;
    std::shared_ptr<BuilderToolkit::TreeListColumnPersistent<double>> m_dayPersistent;
    std::shared_ptr<BuilderToolkit::TreeListColumnPersistent<double>> m_datePersistent;
    std::shared_ptr<DistanceColumn> m_distancePersistent;
    std::array<std::shared_ptr<MinutesColumn>, 6> m_zonePersistents;

    ModelToolkit::TPluggableValueModel<std::vector<TextModels>> m_planRows;
    ColumnModel m_dayColumn;
    ColumnModel m_distanceColumn;
    std::array<ColumnModel, 6> m_zoneColumns;
    ColumnModel m_dateColumn;
    ModelToolkit::TPluggableValueModel<double> m_startDate;
    ModelToolkit::TPluggableValueModel<int> m_repeatWeeks;
    ModelToolkit::TPluggableTextModel m_repeatWeeksText;
    PlanListDateListener m_dateListener{&m_dateColumn, &m_startDate};

    SwToolkit::TValueEventObserverProxy<ModelsImp, ValueEvents::CreateProgramModelsEvent> m_createObserver{
        this, &ModelsImp::Notify};
};

} // namespace Vaskel::Program
