#pragma once
// The pair of text models through which the planning frames show and edit
// the name of the plan or program they work on. Each CreateItemModels event
// binds both to the Name column of the event's row.
#include "Common/Db/ADOTable.h"
#include "Common/OS/Singleton.h"
#include "Common/SWToolkit/PluggableTextModel.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"

#include <memory>

namespace Vaskel {

namespace ValueEvents {
struct CreateItemModels {
    int ItemId;                  // key (ID) of the row whose name is shown
    Db::TADOTable* Table;        // the table of that row
    Db::TDataSet* Query;         // not read here
    int Reserved;                // not read here
};
using CreateItemModelsEvent = SwToolkit::TValueEvent<CreateItemModels>;
} // namespace ValueEvents

namespace Item {

class ModelsImp {
public:
    ModelsImp() = default;
    ModelsImp(const ModelsImp&) = delete;
    ModelsImp& operator=(const ModelsImp&) = delete;

    void OnCreateItemModels(const ValueEvents::CreateItemModelsEvent& event);

    ModelToolkit::TPluggableTextModel m_programName;
    ModelToolkit::TPluggableTextModel m_planName;

private:
    SwToolkit::TValueEventObserverProxy<ModelsImp, ValueEvents::CreateItemModelsEvent> m_subscription{
        this, &ModelsImp::OnCreateItemModels};
};

class Models : public SwToolkit::TSingleton<Models> {
public:
    ModelToolkit::ITextModel& GetProgramNameModel() { return m_imp->m_programName; }
    ModelToolkit::ITextModel& GetPlanNameModel() { return m_imp->m_planName; }

private:
    friend class SwToolkit::TSingleton<Models>;
    Models() : m_imp(std::make_unique<ModelsImp>()) {}

    std::unique_ptr<ModelsImp> m_imp;
};

} // namespace Item
} // namespace Vaskel
