#pragma once
// The process-wide training program models (TSingleton<ModelShop>::Instance),
// rebuilt on every CreateProgramModels. The models handed out are the same
// objects for the whole run. Main thread only.
#include "Common/SWToolkit/Singleton.h"
#include "Programs/Trevalo/Calendar/Model/ProgramModelsImp.h"

#include <memory>

namespace Vaskel::Program {

class ModelShop : public SwToolkit::TSingleton<ModelShop> {
public:
    ModelToolkit::IValueModel<std::vector<TextModels>>* GetPlanRows() { return m_imp->GetPlanRows(); }
    ModelToolkit::IValueModel<TextModels>* GetDayColumn() { return m_imp->GetDayColumn(); }
    ModelToolkit::IValueModel<TextModels>* GetDistanceColumn() { return m_imp->GetDistanceColumn(); }
    ModelToolkit::IValueModel<TextModels>* GetZoneDurationColumn(int zone) { return m_imp->GetZoneDurationColumn(zone); }
    ModelToolkit::IValueModel<TextModels>* GetDateColumn() { return m_imp->GetDateColumn(); }
    ModelToolkit::IValueModel<double>* GetStartDate() { return m_imp->GetStartDate(); }
    ModelToolkit::ITextModel* GetRepeatWeeksText() { return m_imp->GetRepeatWeeksText(); }
    int GetRepeatWeeks() const { return m_imp->GetRepeatWeeks(); }

private:
    friend class SwToolkit::TSingleton<ModelShop>;
    ModelShop();

    std::unique_ptr<ModelsImp> m_imp;
};

} // namespace Vaskel::Program
