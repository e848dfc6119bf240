#pragma once
// The requests through which the plan and program editors have the plan and
// program models rebuilt on another plan or program, and the check of a
// plan's total duration.
#include "Common/Db/ADOQuery.h"
#include "Common/Db/ADOTable.h"
#include "Common/SWToolkit/ValueEvent.h"

namespace Vaskel::ValueEvents {

// Bind the plan models to the plan row planId of table (the calendar's Plan
// table or the programs' PlanTemplate table).
struct CreatePlanModels {
    Db::TADOQuery* dataSet;   // runs the activity list
    int planId;
    Db::TADOTable* table;
    Db::TADOQuery* query;     // runs the team and athlete lists
    int coachId;
    int teamId;               // to preselect; -1 none
    int athleteId;            // to preselect; -1 all
};
using CreatePlanModelsEvent = SwToolkit::TValueEvent<const CreatePlanModels&>;

// Reload the team and athlete pick lists of the plan models.
struct PlanModelsConfigValue {
    Db::TADOQuery* query;
    int coachId;
    int planId;
    int teamId;
    int athleteId;
};
using PlanModelsConfigValueEvent = SwToolkit::TValueEvent<PlanModelsConfigValue>;

// Make the plan's total duration the sum of its zone durations, when one of
// them changed since the last check.
struct CheckDurationSum {};
using CheckDurationSumEvent = SwToolkit::TValueEvent<const CheckDurationSum&>;

// A training program was selected: rebuild the program models on it.
struct CreateProgramModels {
    Db::TADOQuery* dataSet;   // not used by the models
    int programId;
    Db::TADOTable* table;     // PlanTemplate: where edited columns are written
    Db::TADOQuery* query;     // runs every statement of the models
};
using CreateProgramModelsEvent = SwToolkit::TValueEvent<const CreateProgramModels&>;

} // namespace Vaskel::ValueEvents

namespace Vaskel::ValueEvents {

// Place the plan (IsPlan) or the training program that the plan editors
// show last on the calendar, from Date on.
struct ScheduleData {
    double Date;   // date-time in days
    bool IsPlan;
};
using ScheduleDataEvent = SwToolkit::TValueEvent<ScheduleData>;

} // namespace Vaskel::ValueEvents
